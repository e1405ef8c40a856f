/*
 * Ties a checkbox, a list of the rules' constants and two bounds into a knob range for a search,
 * or a reason to refuse it. Choosing a constant resets both bounds through fitToRule(), so
 * whatever fills the widget must set the choice first and the bounds after it. range() reports the
 * bounds as they stand, and whyNot() is what tells whether they can be searched.
 */
#include "lab/rule_range.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

#include "lab/compact_combo.h"
#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

namespace {

const QString kKey = QStringLiteral("tune/rule/");

}  // namespace

RuleRange::RuleRange(QWidget* parent)
    : QWidget(parent),
      check_(new QCheckBox(tr("A constant of the rules"))),
      choice_(compactComboBox()),
      low_(new QSpinBox()),
      high_(new QSpinBox()) {
    for (std::size_t i = 0; i < kRuleTable.size(); ++i) {
        // A constant's knob number is its place in kRuleTable counted on from the panel's
        // settings. It travels as the item's data, so lookups go by knob and not by row.
        const int knob = kPanelEntryCount + static_cast<int>(i);
        choice_->addItem(ruleCaption(kRuleTable[i]), knob);
        choice_->setItemData(static_cast<int>(i), ruleDescription(kRuleTable[i]), Qt::ToolTipRole);
    }
    choice_->setCurrentIndex(choice_->findData(analysis::knobNamed("rule:level_up.hp_divisor")));
    check_->setToolTip(tr("Search one constant of the rules beside the settings"));
    choice_->setAccessibleName(tr("Constant of the rules searched"));
    low_->setAccessibleName(tr("The constant from"));
    high_->setAccessibleName(tr("The constant to"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(check_, 0, 0, 1, 4);
    grid->addWidget(choice_, 1, 0);
    grid->addWidget(low_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("..")), 1, 2);
    grid->addWidget(high_, 1, 3);
    // Called by hand, as the first choice was made before the list's signal was connected.
    fitToRule();
    auto enable = [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{choice_, low_, high_})
            w->setEnabled(check_->isChecked());
    };
    enable();
    connect(check_, &QCheckBox::toggled, this, enable);
    connect(choice_, &QComboBox::currentIndexChanged, this, &RuleRange::fitToRule);
}

void RuleRange::fitToRule() {
    const int knob = choice_->currentData().toInt();
    const int own = kDefaultRules.*analysis::ruleOfKnob(knob).value;
    for (QSpinBox* b : {low_, high_})
        b->setRange(analysis::knobMinimum(knob), analysis::knobMaximum(knob));
    // From half the game's own value to twice it: a range worth a first look.
    low_->setValue(own / 2);
    // An own value of 10 gives 5..20. For 0, doubling gives no width, so own + 1 makes it 0..1.
    // The boxes clamp what passes the constant's limits.
    high_->setValue(std::max(own * 2, own + 1));
    choice_->setToolTip(ruleDescription(analysis::ruleOfKnob(knob)));
}

std::optional<analysis::KnobRange> RuleRange::range() const {
    if (!check_->isChecked()) return std::nullopt;
    return analysis::KnobRange{choice_->currentData().toInt(), low_->value(), high_->value()};
}

void RuleRange::setRange(const std::optional<analysis::KnobRange>& range) {
    check_->setChecked(range.has_value());
    if (!range) return;
    // Before the bounds: a change of choice runs fitToRule(), which would overwrite them.
    choice_->setCurrentIndex(choice_->findData(range->entry));
    low_->setValue(range->low);
    high_->setValue(range->high);
}

QString RuleRange::whyNot() const {
    // Equal bounds are refused too: 5..5 holds one value, 5..6 passes.
    if (!check_->isChecked() || low_->value() < high_->value()) return {};
    return tr("The range of %1 must hold two values or more.").arg(choice_->currentText());
}

void RuleRange::save(QSettings& s) const {
    s.setValue(kKey + QStringLiteral("on"), check_->isChecked());
    s.setValue(kKey + QStringLiteral("name"), choice_->currentText());
    s.setValue(kKey + QStringLiteral("from"), low_->value());
    s.setValue(kKey + QStringLiteral("to"), high_->value());
}

void RuleRange::restore(const QSettings& s) {
    // Looked up by the caption save() wrote; one the list does not hold leaves the choice alone.
    const int at = choice_->findText(s.value(kKey + QStringLiteral("name")).toString());
    if (at >= 0) choice_->setCurrentIndex(at);
    loadValue(*low_, s.value(kKey + QStringLiteral("from")));
    loadValue(*high_, s.value(kKey + QStringLiteral("to")));
    check_->setChecked(s.value(kKey + QStringLiteral("on"), false).toBool());
}

}  // namespace lab
}  // namespace marrowick
