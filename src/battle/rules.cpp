#include "battle/rules.h"

#include "common/fingerprint.h"
#include "common/json.h"

namespace marrowick {

const RuleInfo* ruleNamed(std::string_view name) {
    for (const RuleInfo& r : kRuleTable) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

std::string canonicalRules(const Rules& rules) {
    std::string out;
    for (const RuleInfo& r : kRuleTable)
        out += std::string(r.name) + "=" + std::to_string(rules.*r.value) + "\n";
    return out;
}

std::string rulesFingerprint(const Rules& rules) {
    return fingerprint(canonicalRules(rules));
}

std::vector<std::string> ruleAssignments(const Rules& rules) {
    std::vector<std::string> assignments;
    for (const RuleInfo& r : kRuleTable) {
        if (rules.*r.value != kDefaultRules.*r.value)
            assignments.push_back(std::string(r.name) + "=" + std::to_string(rules.*r.value));
    }
    return assignments;
}

std::string ruleChanges(const Rules& rules) {
    std::string changes;
    for (const RuleInfo& r : kRuleTable) {
        if (rules.*r.value == kDefaultRules.*r.value) continue;
        changes += (changes.empty() ? "" : ", ") + std::string(r.name) + " " +
                   std::to_string(kDefaultRules.*r.value) + " -> " + std::to_string(rules.*r.value);
    }
    return changes;
}

std::string rulesText(const Rules& rules) {
    if (rules == kDefaultRules) return "the game's own";
    return rulesFingerprint(rules) + " (" + ruleChanges(rules) + ")";
}

std::string rulesJson(const Rules& rules) {
    std::string out = "{";
    json::appendKey(out, "fingerprint");
    json::appendString(out, rulesFingerprint(rules));
    out.append(",");
    json::appendKey(out, "changes");
    out.push_back('{');
    bool first = true;
    for (const RuleInfo& r : kRuleTable) {
        if (rules.*r.value == kDefaultRules.*r.value) continue;
        if (!first) out.push_back(',');
        first = false;
        json::appendKey(out, r.name);
        json::appendNumber(out, rules.*r.value);
    }
    out.append("}}");
    return out;
}

}  // namespace marrowick
