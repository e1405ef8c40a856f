/*
 * Gives settings and rule constants one index, so that callers can read, set, compare and name
 * either kind without telling them apart. Each function branches on isRuleKnob and goes to the
 * rule table or to the panel's entries; the index itself is not checked.
 */
#include "analysis/knobs.h"

namespace marrowick::analysis {

int Knobs::operator[](int knob) const {
    return isRuleKnob(knob) ? rules.*ruleOfKnob(knob).value : settings[knob];
}

void Knobs::set(int knob, int value) {
    if (isRuleKnob(knob))
        rules.*ruleOfKnob(knob).value = value;
    else
        settings[knob] = value;
}

std::strong_ordering Knobs::operator<=>(const Knobs& o) const {
    for (int k = 0; k < kKnobCount; ++k) {
        if (const auto c = (*this)[k] <=> o[k]; c != 0) return c;
    }
    return std::strong_ordering::equal;
}

int knobMinimum(int knob) {
    return isRuleKnob(knob) ? ruleOfKnob(knob).minimum : kPanelEntries[knob].minimum;
}

int knobMaximum(int knob) {
    return isRuleKnob(knob) ? ruleOfKnob(knob).maximum : kPanelEntries[knob].maximum;
}

std::string knobKey(int knob) {
    return std::string(isRuleKnob(knob) ? ruleOfKnob(knob).name : kPanelEntries[knob].key);
}

std::string knobOption(int knob) {
    return isRuleKnob(knob) ? "rule:" + knobKey(knob) : settingName(knob);
}

int knobNamed(std::string_view name, bool bareRule) {
    constexpr std::string_view kRulePrefix = "rule:";
    const bool prefixed = name.starts_with(kRulePrefix);
    if (prefixed || bareRule) {
        const RuleInfo* rule = ruleNamed(prefixed ? name.substr(kRulePrefix.size()) : name);
        // The pointer's distance from the table's start is the rule's index: with seven panel
        // entries, the third rule is knob 9.
        if (rule != nullptr) return kPanelEntryCount + static_cast<int>(rule - kRuleTable.data());
        // A mistyped "rule:" name ends here, while a bare name that is no rule may still be a
        // setting.
        if (prefixed) return -1;
    }
    return panelEntryNamed(name);
}

}  // namespace marrowick::analysis
