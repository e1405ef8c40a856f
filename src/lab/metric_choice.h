#pragma once
// A metric of the runs as a designer picks it: the metric, its milestone level and its
// statistic, each from a list, read as the goal grammar's text. The What matters view and
// the tuner's goals share it.

#include <QComboBox>
#include <QString>

#include "analysis/goals.h"

namespace marrowick {
namespace lab {

struct MetricChoice {
    QComboBox *metric, *level, *statistic;

    // Three new lists, filled; the level and statistic are enabled only where they apply.
    static MetricChoice make();
    // "p95(battles_to_level_10)", or the median's "battles_to_level_10".
    QString text() const;
    // The lists set to show `goal`'s metric, level and statistic.
    void choose(const analysis::Goal& goal);
};

}  // namespace lab
}  // namespace marrowick
