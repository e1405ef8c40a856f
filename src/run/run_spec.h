#pragma once
// What one headless run is asked to play: the settings panel's seven values, a number of
// turn steps, and the rules.

#include "battle/rules.h"
#include "simulator/settings_panel.h"

namespace marrowick {

// The turn steps a run plays where none are asked: a plain run's, a sweep's.
inline constexpr long long kDefaultRunSteps = 10000;

struct RunSpec {
    RunSpec() = default;
    // The rules, where not given, are the game's own.
    RunSpec(const PanelValues& settings, long long steps, const Rules& rules = {})
        : settings(settings), steps(steps), rules(rules) {}

    PanelValues settings = kDefaultPanelValues;  // each within its entry's range
    long long steps = kDefaultRunSteps;          // >= 0
    Rules rules;                                 // the game's own unless given
};

}  // namespace marrowick
