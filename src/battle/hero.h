#pragma once
// The hero's set-up, the same routine in both windows; they differ only in what they bind.

#include <string>
#include <string_view>

#include "battle/world.h"
#include "character/character.h"
#include "toolkit/views.h"

namespace marrowick {

// The controls that show the hero. Any of them may be null (unbound).
struct HeroDisplay {
    PictureBox* hpMeter = nullptr;  // pctLifeMeter(0)
    Label* lblLevel = nullptr;
    Label* lblHpMax = nullptr;
    Label* lblHp = nullptr;
    Label* lblAttack = nullptr;
    Label* lblDeffence = nullptr;
    Label* lblSpeed = nullptr;
    Label* lblExp = nullptr;
    Label* lblExpMax = nullptr;
    Label* lblMoney = nullptr;
    ImageBox* imgLooks = nullptr;  // imgLooks(0); used in the game mode only
};

// The hero's starting values: オレ, level 1, 20/20 HP, 9/5/5, experience 0 of 99, no money.
// In the game mode (intSimMode 0) the portrait is loaded into display.imgLooks and stood on
// the portrait line; otherwise the portrait is left unbound. Ends with subPrint.
void subInitHero(const World& world, Character& hero, const HeroDisplay& display);
// Binds `c`'s meter and number labels to `display` (its name to none); the portrait is left.
void bindDisplay(Character& c, const HeroDisplay& display);

// For tests that need a short, known game: puts the hero, as subInitHero left it, at the state
// `given` names, "hp=8,exp=98,money=0" (any name may be left out; hp from 1 to HpMax, exp
// below ExpMax, money from 0 to 32767), and ends with subPrint. Returns what is wrong with
// `given`, with nothing changed, or an empty text.
std::string startHeroAt(Character& hero, std::string_view given);

}  // namespace marrowick
