/*
 * Builds three linked lists, for a metric, its milestone level and its statistic, and turns what
 * they show into a measure and back. make fills them from the analysis layer's catalogue, measure
 * reads them and choose sets them, so the rows must stay in the catalogue's order.
 */
#include "lab/metric_choice.h"

#include <QCoreApplication>

#include "analysis/trajectory.h"
#include "lab/charts.h"
#include "lab/compact_combo.h"

namespace marrowick {
namespace lab {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("marrowick::lab::MetricChoice", text);
}

// The list holds the catalogue in its order; none chosen reads as its first.
const analysis::MetricInfo& chosenInfo(const QComboBox& metric) {
    // An empty choice has index -1, which max lifts to 0; at() throws on an index beyond the
    // catalogue.
    return analysis::kMetricCatalogue.at(
        static_cast<std::size_t>(std::max(0, metric.currentIndex())));
}

}  // namespace

MetricChoice MetricChoice::make() {
    MetricChoice c{compactComboBox(), compactComboBox(), compactComboBox()};
    for (const analysis::MetricInfo& m : analysis::kMetricCatalogue)
        c.metric->addItem(metricName({m.kind}, QStringLiteral("N")),
                          QString::fromLatin1(m.key.data(), static_cast<qsizetype>(m.key.size())) +
                              (m.perLevel ? QStringLiteral("_N") : QString()));
    for (int l : analysis::kMilestoneLevels)
        c.level->addItem(QString::number(l), l);
    c.level->setCurrentIndex(c.level->findData(10));
    for (std::string_view s : analysis::kStatisticNames)
        c.statistic->addItem(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    c.statistic->setCurrentIndex(analysis::kMedianStatistic);
    c.metric->setAccessibleName(tr("Metric"));
    c.level->setAccessibleName(tr("Level N"));
    c.statistic->setAccessibleName(tr("Statistic"));
    // The struct of pointers is captured by value, so the handler outlives the local c; with the
    // level list as context, the connection ends when that list is destroyed.
    QObject::connect(c.metric, &QComboBox::currentIndexChanged, c.level, [c] {
        c.level->setEnabled(chosenInfo(*c.metric).perLevel);
        c.statistic->setEnabled(!chosenInfo(*c.metric).share);
    });
    return c;
}

analysis::MetricStatistic MetricChoice::measure() const {
    // A share has no spread to choose from, so it is measured as the median whatever row the
    // statistic list stands on.
    const analysis::MetricInfo& info = chosenInfo(*metric);
    return {{info.kind, level->currentData().toInt()},
            info.share ? analysis::kMedianStatistic : statistic->currentIndex()};
}

void MetricChoice::choose(const analysis::MetricStatistic& measure) {
    // A measure without a level leaves the level list as it was.
    if (measure.metric.toLevel()) level->setCurrentIndex(level->findData(measure.metric.level));
    // The kind's number serves as the row.
    metric->setCurrentIndex(static_cast<int>(measure.metric.kind));
    statistic->setCurrentIndex(measure.statistic);
}

}  // namespace lab
}  // namespace marrowick
