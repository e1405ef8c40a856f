#pragma once
// A metric of the runs as a designer picks it: the metric, its milestone level and its
// statistic, each from a list filled from the analysis layer's catalogue. The What matters
// view and the tuner's goals share it.

#include <QComboBox>
#include <QString>

#include "analysis/metric.h"

namespace marrowick {
namespace lab {

struct MetricChoice {
    QComboBox *metric, *level, *statistic;

    // Three new lists, filled; the level and statistic are enabled only where they apply.
    static MetricChoice make();
    // The metric and statistic chosen.
    analysis::MetricStatistic measure() const;
    // "p95(battles_to_level_10)", or the median's "battles_to_level_10".
    QString text() const { return QString::fromStdString(measure().text()); }
    // The lists set to show `measure`.
    void choose(const analysis::MetricStatistic& measure);
};

}  // namespace lab
}  // namespace marrowick
