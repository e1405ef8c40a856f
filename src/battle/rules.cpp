#include "battle/rules.h"

#include "common/fingerprint.h"

namespace marrowick {

std::string canonicalRules(const Rules& rules) {
    std::string out;
    for (const RuleInfo& r : kRuleTable)
        out += std::string(r.name) + "=" + std::to_string(rules.*r.value) + "\n";
    return out;
}

std::string rulesFingerprint(const Rules& rules) {
    return fingerprint(canonicalRules(rules));
}

}  // namespace marrowick
