#pragma once
// What the lab's File menu writes of the tab shown, apart from the window: the numbers of a
// chart as CSV from the analysis layer's writers, and the file name offered for them.

#include <QString>
#include <string>
#include <vector>

#include "lab/charts.h"

namespace marrowick {
namespace lab {

// The tabs whose charts are exported, in the lab's order.
enum class ExportedTab { Trajectory, Milestones, Sweep, Tune };

// The numbers behind the results drawn on `tab` as CSV: a point's series or milestones, or
// the sweep's `metric` at every point. Comparing, each row starts with whose it is ("A", "B")
// under a first column "result", and a sweep's table is headed "# A", "# B".
std::string drawnCsv(const std::vector<Drawn>& drawn, ExportedTab tab, SweepMetric metric);

// "marrowick-12-sweep.csv" for stored result 12 (0: not stored, "marrowick-sweep.csv").
QString exportFileName(long long id, ExportedTab tab, const QString& suffix);

}  // namespace lab
}  // namespace marrowick
