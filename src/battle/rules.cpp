/*
 * Finds a constant by name and turns a rule set into text, a fingerprint or JSON. The functions
 * walk kRuleTable and read each value through its member pointer, so a new row enters these forms
 * by itself and its place sets the order. The lists of changes rest on ruleDifferences against
 * kDefaultRules, while the fingerprint covers the canonical text with the unchanged constants too.
 */
#include "battle/rules.h"

#include "common/fingerprint.h"
#include "common/json.h"

namespace marrowick {

const RuleInfo* ruleNamed(std::string_view name) {
    for (const RuleInfo& r : kRuleTable) {
        // The pointer is into the static table, so it stays valid for the whole run.
        if (r.name == name) return &r;
    }
    return nullptr;
}

std::string canonicalRules(const Rules& rules) {
    std::string out;
    // Renaming, moving or adding a row alters this text, and with it what rulesFingerprint hashes,
    // even for unchanged values.
    for (const RuleInfo& r : kRuleTable)
        out += std::string(r.name) + "=" + std::to_string(rules.*r.value) + "\n";
    return out;
}

std::string rulesFingerprint(const Rules& rules) {
    return fingerprint(canonicalRules(rules));
}

std::vector<RuleDifference> ruleDifferences(const Rules& from, const Rules& to) {
    std::vector<RuleDifference> differences;
    for (const RuleInfo& r : kRuleTable) {
        if (from.*r.value != to.*r.value) differences.push_back({&r, from.*r.value, to.*r.value});
    }
    return differences;
}

std::vector<std::string> ruleAssignments(const Rules& rules) {
    std::vector<std::string> assignments;
    for (const RuleDifference& d : ruleDifferences(kDefaultRules, rules))
        assignments.push_back(std::string(d.rule->name) + "=" + std::to_string(d.to));
    return assignments;
}

std::string ruleChanges(const Rules& rules) {
    std::string changes;
    for (const RuleDifference& d : ruleDifferences(kDefaultRules, rules)) {
        changes += (changes.empty() ? "" : ", ") + std::string(d.rule->name) + " " +
                   std::to_string(d.from) + " -> " + std::to_string(d.to);
    }
    return changes;
}

std::string rulesText(const Rules& rules) {
    if (rules == kDefaultRules) return "the game's own";
    return rulesFingerprint(rules) + " (" + ruleChanges(rules) + ")";
}

std::string ruleChangesJson(const Rules& rules) {
    std::string out = "{";
    for (const RuleDifference& d : ruleDifferences(kDefaultRules, rules)) {
        // A length above 1 means an entry already follows the brace; no changes give "{}".
        if (out.size() > 1) out.push_back(',');
        json::appendKey(out, d.rule->name);
        json::appendNumber(out, d.to);
    }
    return out + "}";
}

std::string rulesJson(const Rules& rules) {
    std::string out = "{";
    json::appendKey(out, "fingerprint");
    json::appendString(out, rulesFingerprint(rules));
    out.append(",");
    json::appendKey(out, "changes");
    return out + ruleChangesJson(rules) + "}";
}

}  // namespace marrowick
