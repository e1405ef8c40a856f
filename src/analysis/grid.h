#pragma once
// The settings a sweep covers: for each of the panel's seven entries a list of values, the
// points being every combination of them.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/knobs.h"
#include "simulator/settings_panel.h"

namespace marrowick::analysis {

// An entry's values from text: one value ("17"), a list ("5,17,30") or a range with an
// optional step ("1..30", "1..301:20": from 1 by 20 while at most 301). Every value must lie
// within the entry's range, a list may not repeat a value, a range may not run backwards
// and its step is at least 1. On failure, the reason in a few words ("31 is outside 1 to 30").
// `entry` may be a constant of the rules too (a knob), its values within the constant's range.
std::variant<std::vector<int>, std::string> parseAxis(int entry, std::string_view text);

// A constant of the rules swept: its knob (kPanelEntryCount + its index in the rules' table)
// and its values, two or more.
struct RuleAxis {
    int knob = 0;
    std::vector<int> values;
    bool operator==(const RuleAxis&) const = default;
};

struct Grid {
    // Entry i's values; every axis holds at least one.
    std::array<std::vector<int>, kPanelEntryCount> axes;
    // The constants of the rules swept beside the settings, in the rules' table order; a
    // point's rules are the sweep's with each of these at its value.
    std::vector<RuleAxis> ruleAxes;

    // One value per entry: the grid of one point.
    static Grid single(const PanelValues& values);

    long long size() const;
    // Whether the points are more than a long long counts (constants of the rules swept
    // over their whole ranges can be); size() is then not to be asked.
    bool tooLarge() const;
    // Point `index` (0 <= index < size()): the points run through the combinations with the
    // last entry (escape) changing fastest and the first (speed) slowest, each axis in the
    // order its values were given; the constants of the rules change faster still, the last
    // fastest. at() gives the point's settings, rulesAt() its rules, from `rules` the sweep's.
    PanelValues at(long long index) const;
    Rules rulesAt(long long index, const Rules& rules) const;
    // The entries whose axis holds more than one value (the settings').
    std::vector<int> varying() const;
    // The knobs that vary: the settings' (varying()), then each constant of the rules swept.
    std::vector<int> varyingKnobs() const;
    // Knob `knob`'s values: a setting's axis, or a constant's swept (none where it is not).
    const std::vector<int>& valuesOf(int knob) const;
};

// What a grid varies and sets, by the entries' keys: "enemy_power 1..30 (30), escape 20..40
// (2)" for the axes of more than one value, then ", inn 40" for each single value that is not
// the panel's default; "" when it is the default point. `name`, when given, names an entry in
// place of its key (a caption in the user's language).
std::string gridText(const Grid& grid, const std::function<std::string(int entry)>& name = {});

}  // namespace marrowick::analysis
