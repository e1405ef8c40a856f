#pragma once
// The state that the rules share across a process: the four balance settings, the mode flag,
// the five tallies and the random source. The windows of one process share one World by
// reference; every headless run makes its own, so parallel runs share nothing.

#include <array>
#include <cstdint>
#include <string_view>

#include "battle/rules.h"
#include "common/int16.h"
#include "common/random.h"

namespace marrowick {

struct World {
    World() = default;
    explicit World(std::uint64_t seed) : random(seed) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Percentage to which the hero's ExpMax is scaled at each level-up.
    Int16 intLvUpSpeed = 0;
    // Which window drives the rules: 0 the game window, 1 the simulator.
    Int16 intSimMode = 0;
    // Enemy strength, and experience and money an enemy carries per level.
    Int16 intEnemyPower = 0;
    Int16 intExpRate = 0;
    Int16 intMoneyRate = 0;

    // Tallies; each stops at 32767 (count16).
    Int16 intDeadCount = 0;
    Int16 intHotelCount = 0;
    Int16 intBattleCount = 0;
    Int16 intWinCount = 0;
    Int16 intEscapeCount = 0;

    RandomSource random;
    // The constants of the rules: the game's own unless a designer's rules are given.
    Rules rules;

    void zeroTallies() {
        intDeadCount = intHotelCount = intBattleCount = intWinCount = intEscapeCount = 0;
    }
};

// The five tallies taken as one value: what a run ends with, what a check compares.
struct Tallies {
    Int16 intBattleCount = 0, intHotelCount = 0, intDeadCount = 0, intEscapeCount = 0,
          intWinCount = 0;
    bool operator==(const Tallies&) const = default;
};

// Each tally by its name in the rules (what a check's message says) and its key in files, in
// the order every file writes them, where it stands in the World and in Tallies: the writers
// and checks walk this table.
struct TallyField {
    std::string_view name;
    std::string_view key;
    Int16 World::*inWorld;
    Int16 Tallies::*inTallies;
};
inline constexpr std::array<TallyField, 5> kTallyFields{{
    {"intBattleCount", "battle_count", &World::intBattleCount, &Tallies::intBattleCount},
    {"intHotelCount", "hotel_count", &World::intHotelCount, &Tallies::intHotelCount},
    {"intDeadCount", "dead_count", &World::intDeadCount, &Tallies::intDeadCount},
    {"intEscapeCount", "escape_count", &World::intEscapeCount, &Tallies::intEscapeCount},
    {"intWinCount", "win_count", &World::intWinCount, &Tallies::intWinCount},
}};

inline Tallies talliesOf(const World& w) {
    Tallies t;
    for (const TallyField& f : kTallyFields)
        t.*f.inTallies = w.*f.inWorld;
    return t;
}
inline void setTallies(World& w, const Tallies& t) {
    for (const TallyField& f : kTallyFields)
        w.*f.inWorld = t.*f.inTallies;
}

}  // namespace marrowick
