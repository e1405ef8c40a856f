#pragma once
// marrowick --chart KIND --input FILE --output FILE.svg|png: a chart of a marrowick-sim
// result drawn offscreen, without a display. What does not fit the result (a sweep chart of
// a grid, a trajectory of a sweep with no point chosen) is refused, never drawn wrong.

#include <QString>
#include <QStringList>

namespace marrowick {
namespace lab {

// The kinds, as the command line names them.
QStringList chartKinds();

struct ChartRequest {
    QString kind, input, output, size = QStringLiteral("1200x800");
    QString metric;     // for sweep and heatmap; "" for battles to level 10
    QString level;      // the N of a "to level" metric named without one; "" for 10
    QStringList point;  // SETTING=VALUE each, choosing the point of a trajectory
};

// Draws the chart; 0 when written, 1 when it could not be written, 2 for a bad request (one
// line on standard error).
int drawChartCommand(const ChartRequest& request);

}  // namespace lab
}  // namespace marrowick
