/*
 * Turns the results drawn on a tab into CSV text and makes up a file name to save it under.
 * drawnCsv picks the analysis layer's writer by the tab and runs it over the drawn results in
 * turn. With more than one result, a label tells them apart: before each line of a series or of
 * milestones, on a heading line above a metric table. exportFileName shares nothing with it but
 * the tabs.
 */
#include "lab/tab_export.h"

#include <array>

#include "analysis/metric.h"
#include "analysis/result_csv.h"

namespace marrowick {
namespace lab {

namespace {

// Each line of `part` started with "label,".
std::string labelled(const std::string& part, const std::string& label) {
    std::string out;
    std::size_t start = 0;
    while (start < part.size()) {
        const std::size_t end = part.find('\n', start);
        // The count takes the line break along, so two lines "1,2" and "3,4" labelled "A" become
        // "A,1,2" and "A,3,4", each still ended.
        out += label + "," + part.substr(start, end - start + 1);
        start = end == std::string::npos ? part.size() : end + 1;
    }
    return out;
}

}  // namespace

std::string drawnCsv(const std::vector<Drawn>& drawn, ExportedTab tab, SweepMetric metric) {
    const bool comparing = drawn.size() > 1;
    // The constants of the rules the first result sweeps, a column each; a point of the
    // other gives its own value of them.
    const std::vector<analysis::RuleAxis> swept = drawn.empty()
                                                      ? std::vector<analysis::RuleAxis>{}
                                                      : drawn.front().result->header.grid.ruleAxes;
    // One `swept` serves the header and every result's rows, so that the columns line up under the
    // single header.
    auto rows = [&](const std::string& header, auto append) {
        std::string csv = (comparing ? "result," : "") + header;
        for (const Drawn& one : drawn) {
            std::string part;
            append(part, one.result->points[one.point], swept);
            csv += comparing ? labelled(part, one.label.toStdString()) : part;
        }
        return csv;
    };
    switch (tab) {
        case ExportedTab::Trajectory:
            return rows(analysis::seriesHeader(swept), analysis::appendSeriesRows);
        case ExportedTab::Milestones:
            return rows(analysis::milestonesHeader(swept), analysis::appendMilestoneRows);
        default: {
            std::string csv;
            for (const Drawn& one : drawn) {
                if (comparing) csv += "# " + one.label.toStdString() + "\n";
                csv += analysis::metricTable(one.result->header.spec(), metric, one.result->points);
            }
            return csv;
        }
    }
}

QString exportFileName(long long id, ExportedTab tab, const QString& suffix) {
    static constexpr std::array<const char*, 4> kKinds{"trajectory", "milestones", "sweep", "tune"};
    // The tab's number is the index, so the names must keep the order of ExportedTab; for a tab
    // without a name at() throws.
    const QString kind = QLatin1String(kKinds.at(static_cast<std::size_t>(tab)));
    return id != 0 ? QStringLiteral("marrowick-%1-%2%3").arg(id).arg(kind, suffix)
                   : QStringLiteral("marrowick-%1%2").arg(kind, suffix);
}

}  // namespace lab
}  // namespace marrowick
