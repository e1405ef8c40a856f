/*
 * Checks and converts parsed JSON into the values the analysis works with. tooDeep scans the raw
 * text before any parsing, while the other functions take parsed JSON and report bad input by
 * throwing, which readFrom in the header turns into a short message. Rules are rebuilt from their
 * changes first and only then compared with the stored fingerprint.
 */
#include "analysis/json_read.h"

#include "analysis/stats.h"

namespace marrowick::analysis::json_read {

// No result nests deeper than this; a line that does is refused before it is parsed, so that
// no file of brackets builds a tree of gigabytes.
constexpr int kMaxDepth = 16;

std::optional<std::string> tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that the quote in \" does not end the string.
            // Brackets inside strings are not counted.
            if (c == '\\') ++i;
            if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return "nests deeper than " + std::to_string(kMaxDepth) + ": not a result";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

double valueOf(const json& j) {
    return j.is_null() ? kUnknown : j.get<double>();
}

PanelValues settingsFrom(const json& j) {
    PanelValues v{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        v[i] = j.at(std::string(kPanelEntries[i].key)).get<int>();
    if (!withinRanges(v)) throw std::out_of_range("a setting is out of its range");
    return v;
}

Rules rulesFrom(const json& j) {
    const Rules rules = ruleChangesFrom(j.at("changes"));
    if (j.at("fingerprint").get<std::string>() != rulesFingerprint(rules))
        throw std::invalid_argument("a rules fingerprint that is not its changes'");
    return rules;
}

// Starts from default Rules, so an empty object gives the rules unchanged.
Rules ruleChangesFrom(const json& changes) {
    Rules rules;
    if (!changes.is_object()) throw std::invalid_argument("rules' changes that are no object");
    for (const auto& [name, value] : changes.items()) {
        const RuleInfo* rule = ruleNamed(name);
        if (rule == nullptr) throw std::invalid_argument("an unknown rule \"" + name + "\"");
        // Anything but an integer, such as 1.5 or "3", becomes a number below every int and so
        // fails the range check with the same message. The value stays a long long until that
        // check, so a large one is not cut down to an int that might pass.
        const long long v = value.is_number_integer() ? value.get<long long>() : -1LL << 40;
        if (v < rule->minimum || v > rule->maximum)
            throw std::out_of_range("the rule " + name + " outside " +
                                    std::to_string(rule->minimum) + " to " +
                                    std::to_string(rule->maximum));
        rules.*rule->value = static_cast<int>(v);
    }
    return rules;
}

}  // namespace marrowick::analysis::json_read
