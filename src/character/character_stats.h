#pragma once
// A combatant's numbers and name as a plain value: what a trajectory snapshots and a report
// prints, with no random source and no display bindings. Character holds one and hands it out.

#include <string>

#include "common/int16.h"

namespace marrowick {

struct CharacterStats {
    Int16 hpMax = 0;
    Int16 hp = 0;
    Int16 strength = 0;
    Int16 deffence = 0;
    Int16 speed = 0;
    Int16 level = 0;
    Int16 exp = 0;
    Int16 expMax = 0;
    Int16 money = 0;
    std::string name = "0";  // a cleared combatant's name

    friend bool operator==(const CharacterStats&, const CharacterStats&) = default;
};

}  // namespace marrowick
