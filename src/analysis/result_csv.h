#pragma once
// The result model as CSV tables that open straight into a spreadsheet or pandas: a header
// line of column names, then rows; a value that is not known (a quantile of runs that never
// reached a milestone) is an empty field. Every row of a point's tables starts with the
// point's index, its seven settings and, where `swept` names them, the constants of the
// rules a sweep varies (its grid's rule axes).

#include <string>

#include "analysis/grid.h"
#include "analysis/result.h"
#include "analysis/sensitivity.h"

namespace marrowick::analysis {

// One row per point: where its runs ended.
std::string summaryHeader(const std::vector<RuleAxis>& swept = {});
void appendSummaryRow(std::string& out, const PointResult& p,
                      const std::vector<RuleAxis>& swept = {});

// One row per point and milestone level.
std::string milestonesHeader(const std::vector<RuleAxis>& swept = {});
void appendMilestoneRows(std::string& out, const PointResult& p,
                         const std::vector<RuleAxis>& swept = {});

// One row per point and sample step: each metric's distribution over the runs.
std::string seriesHeader(const std::vector<RuleAxis>& swept = {});
void appendSeriesRows(std::string& out, const PointResult& p,
                      const std::vector<RuleAxis>& swept = {});

// One row per point: one metric's distribution (its columns `name`_mean ...) and the runs it
// stands on.
std::string metricHeader(const std::string& name, const std::vector<RuleAxis>& swept = {});
void appendMetricRow(std::string& out, const PointResult& p, const Distribution& d, int runs,
                     const std::vector<RuleAxis>& swept = {});

// Per run, before aggregation: one row per sample, and one row per milestone level.
std::string runSeriesHeader();
void appendRunSeriesRows(std::string& out, const RunRecord& r);
std::string runMilestonesHeader();
void appendRunMilestoneRows(std::string& out, const RunRecord& r);

// A screening: one row per setting, in its order (the largest mu* first): mu* and sigma with
// their 95 % intervals, the setting's moves and those measured, and the metric with the
// setting at its minimum, at the base point and at its maximum (empty where not played).
std::string sensitivityCsv(const Sensitivity& s);

}  // namespace marrowick::analysis
