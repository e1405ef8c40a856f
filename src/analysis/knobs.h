#pragma once
// What a search or a screening may turn: the seven settings of the panel and every constant
// of the rules, as one index. Knob k < kPanelEntryCount is the panel's entry k; the others
// are the rules' constants, kRuleTable[k - kPanelEntryCount]. A point of such a search is
// its settings and its rules together.

#include <compare>
#include <string>
#include <string_view>

#include "battle/rules.h"
#include "simulator/settings_panel.h"

namespace marrowick::analysis {

inline constexpr int kKnobCount = kPanelEntryCount + static_cast<int>(kRuleTable.size());

constexpr bool isRuleKnob(int knob) {
    return knob >= kPanelEntryCount;
}
constexpr const RuleInfo& ruleOfKnob(int knob) {
    return kRuleTable[static_cast<std::size_t>(knob - kPanelEntryCount)];
}

// The settings and the rules a run is played by.
struct Knobs {
    PanelValues settings = kDefaultPanelValues;
    Rules rules{};

    int operator[](int knob) const;
    void set(int knob, int value);
    bool operator==(const Knobs&) const = default;
    // Settings first, then the constants in the table's order.
    std::strong_ordering operator<=>(const Knobs& o) const;
};

// A knob over the values from `low` to `high`, within its range.
struct KnobRange {
    int entry = 0;  // a knob: a setting, or kPanelEntryCount + the constant's index
    int low = 0, high = 0;
};

int knobMinimum(int knob);
int knobMaximum(int knob);
// "enemy_power", or the constant's own name, "level_up.hp_divisor": as files key them.
std::string knobKey(int knob);
// "enemy-power", or "rule:level_up.hp_divisor": as --vary and --only name them.
std::string knobOption(int knob);
// The knob a command line or a file names: a setting by its key or option name, a rule as
// "rule:NAME" (or, where `bareRule`, its NAME alone); -1 for none.
int knobNamed(std::string_view name, bool bareRule = false);

}  // namespace marrowick::analysis
