/*
 * Puts the analysis layer's settings, rules, run options and points into words for the lab, and
 * finds a point in a result by its swept values. Settings are looked up by number in one table,
 * and translated text is fetched under the context of its kind, while rule names, keys and flags
 * stay as written. The texts for axes and for points use the same captions, so a setting reads
 * alike in both.
 */
#include "lab/lab_result.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace marrowick {
namespace lab {

QString settingCaption(int entry) {
    return QCoreApplication::translate("marrowick::Settings", kPanelEntries[entry].label);
}

QString settingKey(int entry) {
    const std::string_view key = kPanelEntries[entry].key;
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString settingDescription(int entry) {
    const PanelEntry& e = kPanelEntries[entry];
    QString text = QCoreApplication::translate("marrowick::Settings", e.description);
    // An empty unit adds no brackets: the text goes straight on to the range.
    if (*e.unit != '\0')
        text +=
            QStringLiteral(" (%1)").arg(QCoreApplication::translate("marrowick::Settings", e.unit));
    return text +
           QObject::tr("; %1 to %2, by default %3").arg(e.minimum).arg(e.maximum).arg(e.initial);
}

QString ruleCaption(const RuleInfo& rule) {
    return QString::fromUtf8(rule.name.data(), static_cast<qsizetype>(rule.name.size()));
}

QString ruleDescription(const RuleInfo& rule) {
    QString text = QCoreApplication::translate("marrowick::Rules", rule.meaning);
    if (!text.isEmpty()) text[0] = text[0].toUpper();  // a tip is a sentence
    return text + QObject::tr("; %1 to %2, by default %3")
                      .arg(rule.minimum)
                      .arg(rule.maximum)
                      .arg(kDefaultRules.*rule.value);
}

// A knob that is not a rule's is used directly as an index into the settings' table, so the rule
// test must come first.
QString knobCaption(int knob) {
    return analysis::isRuleKnob(knob) ? ruleCaption(analysis::ruleOfKnob(knob))
                                      : settingCaption(knob);
}

QString runOptionCaption(analysis::RunOption option) {
    return QCoreApplication::translate("marrowick::RunOptions",
                                       analysis::runOption(option).caption);
}

QString runOptionFlag(analysis::RunOption option) {
    const std::string_view flag = analysis::runOption(option).flag;
    return QString::fromUtf8(flag.data(), static_cast<qsizetype>(flag.size()));
}

QString runOptionDescription(analysis::RunOption option) {
    QString text = QCoreApplication::translate("marrowick::RunOptions",
                                               analysis::runOption(option).description);
    if (!text.isEmpty()) text[0] = text[0].toUpper();  // a tip is a sentence
    return text;
}

QString axesText(const analysis::Grid& grid) {
    const std::string text =
        analysis::gridText(grid, [](int entry) { return settingCaption(entry).toStdString(); });
    return text.empty() ? QObject::tr("the default settings") : QString::fromStdString(text);
}

QString pointText(const analysis::Grid& grid, const analysis::Knobs& point) {
    QStringList parts;
    for (int knob : grid.varyingKnobs())
        parts << QStringLiteral("%1 = %2").arg(knobCaption(knob)).arg(point[knob]);
    return parts.join(QStringLiteral(", "));
}

// Settings that do not vary are left out of the comparison, so a point that differs only in those
// still matches. Where one knob varies over 20 and 40, a point with 40 gives 1 and one with 30
// gives nullopt. Where nothing varies, the first point matches whatever it is asked for.
std::optional<std::size_t> pointIndex(const LabResult& result, const analysis::Knobs& point) {
    const std::vector<int> varying = result.header.grid.varyingKnobs();
    for (std::size_t i = 0; i < result.points.size(); ++i) {
        const analysis::Knobs k = result.points[i].knobs();
        if (std::all_of(varying.begin(), varying.end(),
                        [&](int knob) { return k[knob] == point[knob]; }))
            return i;
    }
    return std::nullopt;
}

// NaN stands for a statistic not known. Others get six significant digits: 1234567 becomes
// 1.23457e+06.
QString valueText(double v) {
    return std::isnan(v) ? QObject::tr("not reached") : QString::number(v, 'g', 6);
}

}  // namespace lab
}  // namespace marrowick
