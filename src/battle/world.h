#pragma once
// The state that the rules share across a process: the four balance settings, the mode flag,
// the five tallies and the random source. The windows of one process share one World by
// reference; every headless run makes its own, so parallel runs share nothing.

#include <cstdint>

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

    void zeroTallies() {
        intDeadCount = intHotelCount = intBattleCount = intWinCount = intEscapeCount = 0;
    }
};

}  // namespace marrowick
