/*
 * Parses the values of a sweep's axes and numbers the points of their combinations. parseAxis
 * gives each axis its values; Grid then treats a point's index as a mixed-radix number whose
 * lowest digits pick the rule constants and whose higher digits pick the settings. rulesAt() and
 * at() each decode their own part of the same index, so they must agree on the order of the axes
 * and on ruleCombinations(). No points are stored: each is computed from its index when asked for.
 */
#include "analysis/grid.h"

#include <algorithm>
#include <charconv>

namespace marrowick::analysis {

namespace {

std::variant<int, std::string> parseValue(int entry, std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars moves past all the digits even when the number overflows, so "99999999999" counts
    // as whole and is reported as too large, while "12x" and "" are no whole numbers.
    const bool whole = !text.empty() && end == text.data() + text.size();
    if (whole && ec == std::errc::result_out_of_range)
        return "\"" + std::string(text) + "\" is too large";
    if (!whole || ec != std::errc{}) return "\"" + std::string(text) + "\" is not a whole number";
    const int minimum = knobMinimum(entry), maximum = knobMaximum(entry);
    if (value < minimum || value > maximum) {
        return std::to_string(value) + " is outside " + std::to_string(minimum) + " to " +
               std::to_string(maximum);
    }
    return value;
}

std::variant<std::vector<int>, std::string> parseRange(int entry, std::string_view text,
                                                       std::size_t dots) {
    const std::string_view from = text.substr(0, dots);
    std::string_view to = text.substr(dots + 2);
    // Without a colon the step is 1. "1..301:20" splits into "1", "301" and "20" and gives 1, 21,
    // 41 and so on up to 301, 16 values; "1..30:20" stops at 21, for the high end is included only
    // when a step lands on it.
    std::string_view step = "1";
    if (const auto colon = to.find(':'); colon != std::string_view::npos) {
        step = to.substr(colon + 1);
        to = to.substr(0, colon);
    }
    const auto low = parseValue(entry, from);
    if (const auto* why = std::get_if<std::string>(&low)) return *why;
    const auto high = parseValue(entry, to);
    if (const auto* why = std::get_if<std::string>(&high)) return *why;
    int by = 0;
    const auto [end, ec] = std::from_chars(step.data(), step.data() + step.size(), by);
    const bool whole = !step.empty() && end == step.data() + step.size();
    // A negative step that overflows skips this message and gets the next one, which asks for at
    // least 1.
    if (whole && ec == std::errc::result_out_of_range && step.front() != '-')
        return "the step \"" + std::string(step) + "\" is larger than any range";
    if (!whole || ec != std::errc{} || by < 1)
        return "the step \"" + std::string(step) + "\" is not a whole number of at least 1";
    const int a = std::get<int>(low), b = std::get<int>(high);
    if (a > b)
        return "the range runs backwards, from " + std::to_string(a) + " down to " +
               std::to_string(b);
    std::vector<int> values;
    // Counts in long long because the last addition may pass the largest int before the loop ends.
    for (long long v = a; v <= b; v += by)
        values.push_back(static_cast<int>(v));
    return values;
}

}  // namespace

std::variant<std::vector<int>, std::string> parseAxis(int entry, std::string_view text) {
    if (text.empty()) return std::string("no value given");
    // Ranges are recognized before lists, so the two do not mix: "1..3,7" is read as a range whose
    // upper end "3,7" is no whole number.
    if (const auto dots = text.find(".."); dots != std::string_view::npos)
        return parseRange(entry, text, dots);
    std::vector<int> values;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // After the last comma `comma` is npos, and substr cuts the oversized length at the end of
        // the text. A trailing comma leaves an empty last piece, which parseValue refuses.
        const auto value = parseValue(entry, text.substr(start, comma - start));
        if (const auto* why = std::get_if<std::string>(&value)) return *why;
        const int v = std::get<int>(value);
        if (std::find(values.begin(), values.end(), v) != values.end())
            return std::to_string(v) + " is listed twice";
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return values;
}

Grid Grid::single(const PanelValues& values) {
    Grid g;
    for (int i = 0; i < kPanelEntryCount; ++i)
        g.axes[i] = {values[i]};
    return g;
}

namespace {

// The points of the rule axes alone.
long long ruleCombinations(const std::vector<RuleAxis>& axes) {
    long long n = 1;
    for (const RuleAxis& a : axes)
        n *= static_cast<long long>(a.values.size());
    return n;
}

}  // namespace

// The product is not checked for overflow, so tooLarge() has to be asked first where the axes may
// be long.
long long Grid::size() const {
    long long n = ruleCombinations(ruleAxes);
    for (const auto& axis : axes)
        n *= static_cast<long long>(axis.size());
    return n;
}

bool Grid::tooLarge() const {
    long long n = 1;
    for (const RuleAxis& a : ruleAxes) {
        if (__builtin_mul_overflow(n, static_cast<long long>(a.values.size()), &n)) return true;
    }
    for (const auto& axis : axes) {
        if (__builtin_mul_overflow(n, static_cast<long long>(axis.size()), &n)) return true;
    }
    return false;
}

// Peels off one digit for each rule axis, the last axis first. With rule axes of 2 and 3 values,
// index 13 gives 13 % 3 = 1 for the last and 4 % 2 = 0 for the first; the 2 left over belongs to
// the settings and is ignored. Rules that are not swept keep their value from `rules`.
Rules Grid::rulesAt(long long index, const Rules& rules) const {
    Knobs k{{}, rules};
    for (auto a = ruleAxes.rbegin(); a != ruleAxes.rend(); ++a) {
        const auto n = static_cast<long long>(a->values.size());
        k.set(a->knob, a->values[static_cast<std::size_t>(index % n)]);
        index /= n;
    }
    return k.rules;
}

PanelValues Grid::at(long long index) const {
    // Drops the digits that rulesAt() reads: with 6 rule combinations, indices 12 to 17 all become
    // 2 and share the same settings.
    index /= ruleCombinations(ruleAxes);
    PanelValues v{};
    for (int i = kPanelEntryCount - 1; i >= 0; --i) {
        // An axis of one value contributes digit 0 and leaves the index as it is. An empty axis
        // would divide by zero, hence the rule that each holds at least one.
        const auto n = static_cast<long long>(axes[i].size());
        v[i] = axes[i][static_cast<std::size_t>(index % n)];
        index /= n;
    }
    return v;
}

std::vector<int> Grid::varying() const {
    std::vector<int> entries;
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (axes[i].size() > 1) entries.push_back(i);
    }
    return entries;
}

std::vector<int> Grid::varyingKnobs() const {
    std::vector<int> knobs = varying();
    for (const RuleAxis& a : ruleAxes)
        knobs.push_back(a.knob);
    return knobs;
}

const std::vector<int>& Grid::valuesOf(int knob) const {
    // Static, so that the reference returned for a constant that is not swept stays valid. The
    // other references point into the grid and live only as long as it does.
    static const std::vector<int> none;
    if (!isRuleKnob(knob)) return axes[knob];
    for (const RuleAxis& a : ruleAxes) {
        if (a.knob == knob) return a.values;
    }
    return none;
}

std::string gridText(const Grid& grid, const std::function<std::string(int entry)>& name) {
    std::string s;
    auto add = [&](int e, const std::string& values) {
        if (!s.empty()) s += ", ";
        s += (name ? name(e) : std::string(kPanelEntries[e].key)) + " " + values;
    };
    for (int e : grid.varying()) {
        const auto& v = grid.axes[e];
        // Shows the first and last values in the order given, not the smallest and largest: the
        // list "30,5,17" reads "30..5 (3)".
        add(e, std::to_string(v.front()) + ".." + std::to_string(v.back()) + " (" +
                   std::to_string(v.size()) + ")");
    }
    for (int e = 0; e < kPanelEntryCount; ++e) {
        const auto& v = grid.axes[e];
        if (v.size() == 1 && v.front() != kPanelEntries[e].initial)
            add(e, std::to_string(v.front()));
    }
    // Written without `add`, whose `name` and kPanelEntries cover only the panel's entries, not a
    // rule's knob.
    for (const RuleAxis& a : grid.ruleAxes) {
        if (!s.empty()) s += ", ";
        s += knobKey(a.knob) + " " + std::to_string(a.values.front()) + ".." +
             std::to_string(a.values.back()) + " (" + std::to_string(a.values.size()) + ")";
    }
    return s;
}

}  // namespace marrowick::analysis
