/*
 * Reads rules from TOML text, a file or NAME=VALUE assignments, and writes a complete commented
 * rules file. parseRules starts from the defaults and lets apply walk the nested tables, joining
 * keys into the dotted names of kRuleTable, while applyRule changes a set that already exists.
 * rulesGiven takes the file first and the assignments after it, so an assignment wins over the
 * file. Reading stops at the first fault, which comes back as text in place of the rules.
 */
#include "battle/rules_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>

#include "common/file_read.h"

namespace marrowick {

namespace {

// 1048576 bytes; the "1 MB" in readRulesFile's message states the same limit, so the two change
// together.
constexpr std::size_t kMostRulesBytes = 1 << 20;

std::string allowed(const RuleInfo& r) {
    return "takes a whole number from " + std::to_string(r.minimum) + " to " +
           std::to_string(r.maximum);
}

std::string ruleNames() {
    std::string names;
    for (const RuleInfo& r : kRuleTable)
        names += (names.empty() ? "" : ", ") + std::string(r.name);
    return names;
}

// A value as the file wrote it, for a message.
std::string shown(const toml::node& node) {
    if (const auto* s = node.as_string()) return "\"" + s->get() + "\"";
    std::ostringstream out;
    if (const auto* f = node.as_floating_point()) {
        // As a number with a point, the way it was written: 4.0 is no 4.
        out << *f;
    } else if (const auto* b = node.as_boolean()) {
        out << (b->get() ? "true" : "false");
    } else if (node.is_array()) {
        out << "an array";
    } else if (const auto* i = node.as_integer()) {
        out << i->get();
    } else {
        // What remains here is a date or a time, since apply handles tables before it asks for
        // this text.
        out << "a " << node.type();
    }
    return out.str();
}

// Whether some constant lies under the table `name` ("level_up", "hero.start").
bool namesATable(const std::string& name) {
    for (const RuleInfo& r : kRuleTable) {
        // The added dot makes only whole name parts match: "hero" and "hero.start" are tables,
        // "level" is not, though "level_up.hp_divisor" begins with it.
        if (r.name.starts_with(name + ".")) return true;
    }
    return false;
}

// Sets the constants `table` names, under `prefix`; why not, at the first fault.
std::string apply(Rules& rules, const toml::table& table, const std::string& prefix) {
    // A [hero.start] table with speed = 7 arrives as "hero", then "hero.start", then
    // "hero.start.speed", which is looked up. Constants set before a fault stay set in `rules`;
    // parseRules then returns the text and drops its local copy.
    for (const auto& [key, node] : table) {
        const std::string name = prefix + std::string(key.str());
        if (const auto* inner = node.as_table()) {
            if (!namesATable(name))
                return "unknown table [" + name + "]; the rules are " + ruleNames();
            if (std::string why = apply(rules, *inner, name + "."); !why.empty()) return why;
            continue;
        }
        const RuleInfo* rule = ruleNamed(name);
        if (rule == nullptr) return "unknown rule \"" + name + "\"; the rules are " + ruleNames();
        const auto* value = node.as_integer();
        // as_integer gives null for 4.0 or "4", so neither is converted. The range is checked on
        // the 64-bit value, before it is narrowed to int.
        if (value == nullptr || value->get() < rule->minimum || value->get() > rule->maximum)
            return name + " = " + shown(node) + ": " + allowed(*rule);
        rules.*rule->value = static_cast<int>(value->get());
    }
    return {};
}

}  // namespace

std::variant<Rules, std::string> parseRules(std::string_view text, std::string_view source) {
    const std::string head = "rules \"" + std::string(source) + "\": ";
    // toml::parse reports bad syntax by throwing; the catch turns that into the same kind of
    // one-line text as a fault found by apply.
    try {
        const toml::table table = toml::parse(text, source);
        Rules rules;
        if (std::string why = apply(rules, table, ""); !why.empty()) return head + why;
        return rules;
    } catch (const toml::parse_error& e) {
        return head + "not TOML (line " + std::to_string(e.source().begin.line) + ", column " +
               std::to_string(e.source().begin.column) + ": " + std::string(e.description()) + ")";
    }
}

std::variant<Rules, std::string> readRulesFile(const std::string& path) {
    // Only a regular file is read, its type told by the file opened: a folder, a FIFO or a
    // device is refused before anything waits on it or reads without end.
    std::string why;
    const auto bytes = readSmallFile(path, kMostRulesBytes, why);
    if (!bytes) {
        // This matches the opening words of readSmallFile's reason; other reasons are passed on as
        // they are.
        if (why.starts_with("is larger")) why = "larger than any rules file (1 MB)";
        return "rules \"" + path + "\": " + why;
    }
    return parseRules(std::string(bytes->begin(), bytes->end()), path);
}

std::string applyRule(Rules& rules, std::string_view given) {
    const std::size_t equals = given.find('=');
    if (equals == std::string_view::npos)
        return "--rule takes NAME=VALUE, not \"" + std::string(given) + "\"";
    const std::string_view name = given.substr(0, equals), text = given.substr(equals + 1);
    const RuleInfo* rule = ruleNamed(name);
    if (rule == nullptr)
        return "unknown rule \"" + std::string(name) + "\"; the rules are " + ruleNames();
    long long value = 0;
    // The whole text must be a number: "4x", "+4" and an empty value are refused here, while "-1"
    // parses and fails the range check. `rules` is written only after these checks, so a refusal
    // leaves it as it was.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < rule->minimum ||
        value > rule->maximum)
        return std::string(name) + "=" + std::string(text) + ": " + allowed(*rule);
    rules.*rule->value = static_cast<int>(value);
    return {};
}

std::variant<Rules, std::string> rulesGiven(const std::string& file,
                                            const std::vector<std::string>& given) {
    Rules rules;
    if (!file.empty()) {
        auto read = readRulesFile(file);
        if (auto* why = std::get_if<std::string>(&read)) return *why;
        rules = std::get<Rules>(read);
    }
    // The views point into the strings of `given`, which outlive this call, so no names are
    // copied.
    std::vector<std::string_view> named;
    for (const std::string& g : given) {
        if (std::string why = applyRule(rules, g); !why.empty()) return why;
        // A constant set twice: which one the user meant is not for the program to guess.
        const std::string_view name = std::string_view(g).substr(0, g.find('='));
        // Only the assignments are compared with each other; a constant set in the file may be set
        // again here. The second value is already in `rules` by now, but that local set is dropped
        // when the text is returned.
        if (std::find(named.begin(), named.end(), name) != named.end())
            return "--rule " + std::string(name) + " is given twice; give it once";
        named.push_back(name);
    }
    return rules;
}

std::string rulesToml(const Rules& rules) {
    std::string out =
        "# The rules of Marrowick: every constant of the battle rules, with its meaning and the\n"
        "# range within which the rules stay defined. A rules file names only those it "
        "changes.\n";
    std::string table;
    for (const RuleInfo& r : kRuleTable) {
        // Splitting at the last dot turns "hero.start.hp_max" into the table "hero.start" and the
        // key "hp_max".
        const std::size_t dot = r.name.rfind('.');
        const std::string group(r.name.substr(0, dot)), key(r.name.substr(dot + 1));
        // A header is written when the group changes, so the rows of one group must stand together
        // in kRuleTable. A group that came back later would get a second header, and TOML does not
        // allow a table to be defined twice.
        if (group != table) {
            out += "\n[" + group + "]\n";
            table = group;
        }
        // The values are those of `rules`, not the defaults, so parseRules reads the same set back
        // as long as each value is within its range.
        out += "# " + std::string(r.meaning) + " (" + std::to_string(r.minimum) + " to " +
               std::to_string(r.maximum) + ")\n" + key + " = " + std::to_string(rules.*r.value) +
               "\n";
    }
    return out;
}

}  // namespace marrowick
