/*
 * Fills three linked lists and translates between their selection and the goal grammar's text.
 * Metric keys hold "_N" where a level belongs; text() puts the chosen level in its place and
 * choose() turns a goal's key back into the "_N" form to find its entry. The metric list drives
 * the other two, through a connection made in make().
 */
#include "lab/metric_choice.h"

#include <QCoreApplication>

#include "analysis/trajectory.h"
#include "lab/compact_combo.h"

namespace marrowick {
namespace lab {

namespace {

struct MetricName {
    const char* key;   // the goal grammar's, "_N" for a level
    const char* name;  // for the list, translated
};
const MetricName kMetrics[] = {
    {"battles_to_level_N",
     QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "battles to レベル N")},
    {"deaths_before_level_N",
     QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "deaths before レベル N")},
    {"steps_to_level_N", QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "steps to レベル N")},
    {"reached_level_N",
     QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "share of the runs reaching レベル N")},
    {"final_level", QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "final レベル")},
    {"final_money", QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "final 金")},
    {"final_hp_max", QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "final HP (maximum)")},
    {"final_battles", QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "battles in the run")},
    {"deaths_per_1000",
     QT_TRANSLATE_NOOP("marrowick::lab::MetricChoice", "deaths per 1000 battles")},
};

// Index of the median in analysis::kStatisticNames. It must follow that array's order, since
// text() leaves out the statistic's name at this index.
constexpr int kMedian = 4;

QString tr(const char* text) {
    return QCoreApplication::translate("marrowick::lab::MetricChoice", text);
}

}  // namespace

MetricChoice MetricChoice::make() {
    MetricChoice c{compactComboBox(), compactComboBox(), compactComboBox()};
    for (const MetricName& m : kMetrics)
        c.metric->addItem(tr(m.name), QString::fromLatin1(m.key));
    for (int l : analysis::kMilestoneLevels)
        c.level->addItem(QString::number(l), l);
    c.level->setCurrentIndex(c.level->findData(10));
    for (std::string_view s : analysis::kStatisticNames)
        c.statistic->addItem(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    c.statistic->setCurrentIndex(kMedian);
    c.metric->setAccessibleName(tr("Metric"));
    c.level->setAccessibleName(tr("Level N"));
    c.statistic->setAccessibleName(tr("Statistic"));
    // Connected after the lists are filled, so it first runs on a later change; until then both
    // lists stay enabled, which suits the first metric, battles_to_level_N. The lambda copies the
    // three pointers, so the MetricChoice itself may go away.
    QObject::connect(c.metric, &QComboBox::currentIndexChanged, c.level, [c] {
        const QString key = c.metric->currentData().toString();
        c.level->setEnabled(key.endsWith(QStringLiteral("_N")));
        c.statistic->setEnabled(!key.startsWith(QStringLiteral("reached")));
    });
    return c;
}

QString MetricChoice::text() const {
    QString key = metric->currentData().toString();
    key.replace(QStringLiteral("_N"), QLatin1Char('_') + level->currentText());
    // A share of runs has no statistic, so "reached" keys stay bare whatever that disabled list
    // still shows.
    if (statistic->currentIndex() != kMedian && !key.startsWith(QStringLiteral("reached")))
        key = statistic->currentText() + QLatin1Char('(') + key + QLatin1Char(')');
    return key;
}

void MetricChoice::choose(const analysis::Goal& goal) {
    QString key = QString::fromStdString(goal.metricKey());
    if (goal.level > 0) {
        level->setCurrentIndex(level->findData(goal.level));
        // "battles_to_level_10" is cut at its last underscore and becomes "battles_to_level_N".
        // Keys without a level skip this, so "deaths_per_1000" keeps its number.
        key = key.left(key.lastIndexOf(QLatin1Char('_'))) + QStringLiteral("_N");
    }
    metric->setCurrentIndex(metric->findData(key));
    statistic->setCurrentIndex(goal.statistic);
}

}  // namespace lab
}  // namespace marrowick
