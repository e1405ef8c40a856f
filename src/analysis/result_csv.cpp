/*
 * Builds each table from two halves that must agree: a header function returns the column names
 * with their line break, and a row function appends finished lines to the caller's string. Both
 * halves lean on paired helpers, pointColumns with pointFields and distributionColumns with
 * distributionFields, so names and values come out in one order. Only that order ties a row to its
 * header, so both must be given the same `swept` list. No state is kept between calls.
 */
#include "analysis/result_csv.h"

#include <cmath>

#include "analysis/knobs.h"
#include "common/json.h"

namespace marrowick::analysis {

namespace {

// The comma goes in before the value, so a row's first value has to be written without this
// helper. NaN and infinity leave the comma alone: 2.5 and then NaN add ",2.5,".
void field(std::string& out, double v) {
    out.push_back(',');
    if (std::isfinite(v)) json::appendNumber(out, v);
}

// Callers cast int to long long because a plain int would be ambiguous between the two overloads.
void field(std::string& out, long long v) {
    out.push_back(',');
    json::appendNumber(out, v);
}

// The names must follow the order of Distribution::values(), which distributionFields writes.
// Prefix "steps" with statistic "mean" adds ",steps_mean".
void distributionColumns(std::string& out, std::string_view prefix) {
    for (std::string_view s : kStatisticNames) {
        out.push_back(',');
        out.append(prefix);
        out.push_back('_');
        out.append(s);
    }
}

void distributionFields(std::string& out, const Distribution& d) {
    for (double v : d.values())
        field(out, v);
}

// The point's index, its seven settings, then each constant of the rules swept.
std::string pointColumns(const std::vector<RuleAxis>& swept) {
    // The first name has no comma before it; each later one brings its own.
    std::string out = "point";
    for (const PanelEntry& e : kPanelEntries) {
        out.push_back(',');
        out.append(e.key);
    }
    for (const RuleAxis& a : swept)
        out.append(",").append(knobKey(a.knob));
    return out;
}

// p.settings has to run in the order of kPanelEntries for the values to stand under their names.
void pointFields(std::string& out, const PointResult& p, const std::vector<RuleAxis>& swept) {
    json::appendNumber(out, p.point);
    for (int v : p.settings)
        field(out, static_cast<long long>(v));
    // Looked up by knob in the order of `swept`; a list ordered unlike the header's would shift
    // values under other names.
    for (const RuleAxis& a : swept)
        field(out, static_cast<long long>(p.knobs()[a.knob]));
}

void runFields(std::string& out, const RunRecord& r) {
    json::appendNumber(out, r.result.run);
    out.push_back(',');
    // Without a seed the field stays empty but keeps its place: run 4 gives "4," and the next
    // field adds its own comma.
    if (r.result.seed) json::appendNumber(out, *r.result.seed);
}

}  // namespace

std::string summaryHeader(const std::vector<RuleAxis>& swept) {
    std::string out = pointColumns(swept) + ",runs,steps";
    for (std::string_view f : kFinalNames)
        distributionColumns(out, f);
    return out + "\n";
}

void appendSummaryRow(std::string& out, const PointResult& p, const std::vector<RuleAxis>& swept) {
    pointFields(out, p, swept);
    field(out, static_cast<long long>(p.runs));
    field(out, p.steps);
    // The finals have to be in the order of kFinalNames, which the header walks.
    for (const Distribution& d : p.finals)
        distributionFields(out, d);
    out.push_back('\n');
}

std::string milestonesHeader(const std::vector<RuleAxis>& swept) {
    std::string out = pointColumns(swept) + ",level,runs,reached";
    for (std::string_view what : {"steps", "battles", "deaths", "deaths_per_1000"})
        distributionColumns(out, what);
    return out + "\n";
}

void appendMilestoneRows(std::string& out, const PointResult& p,
                         const std::vector<RuleAxis>& swept) {
    for (const MilestoneSummary& m : p.milestones) {
        pointFields(out, p, swept);
        field(out, static_cast<long long>(m.level));
        field(out, static_cast<long long>(m.runs));
        field(out, static_cast<long long>(m.reached));
        distributionFields(out, m.steps);
        distributionFields(out, m.battles);
        distributionFields(out, m.deaths);
        distributionFields(out, m.deathsPer1000);
        out.push_back('\n');
    }
}

std::string seriesHeader(const std::vector<RuleAxis>& swept) {
    std::string out = pointColumns(swept) + ",step";
    for (std::string_view m : kMetricNames)
        distributionColumns(out, m);
    return out + "\n";
}

// The point's fields are repeated on each line; a point with an empty series adds no line.
void appendSeriesRows(std::string& out, const PointResult& p, const std::vector<RuleAxis>& swept) {
    for (const SeriesPoint& s : p.series) {
        pointFields(out, p, swept);
        field(out, s.step);
        for (const Distribution& d : s.metrics)
            distributionFields(out, d);
        out.push_back('\n');
    }
}

// The name goes in as it is, without CSV quoting, so it must hold no comma, quote or line break.
std::string metricHeader(const std::string& name, const std::vector<RuleAxis>& swept) {
    std::string out = pointColumns(swept);
    distributionColumns(out, name);
    return out + ",runs_counted\n";
}

// The distribution and its run count come from the caller; `p` supplies only the leading columns.
void appendMetricRow(std::string& out, const PointResult& p, const Distribution& d, int runs,
                     const std::vector<RuleAxis>& swept) {
    pointFields(out, p, swept);
    distributionFields(out, d);
    field(out, static_cast<long long>(runs));
    out.push_back('\n');
}

std::string runSeriesHeader() {
    std::string out = "run,seed,step";
    for (std::string_view m : kMetricNames) {
        out.push_back(',');
        out.append(m);
    }
    return out + "\n";
}

void appendRunSeriesRows(std::string& out, const RunRecord& r) {
    for (const Sample& s : r.samples) {
        runFields(out, r);
        field(out, s.step);
        for (double v : s.values)
            field(out, v);
        out.push_back('\n');
    }
}

std::string runMilestonesHeader() {
    return "run,seed,level,reached,step,battles,deaths\n";
}

// A level the run did not reach still gets its row, so each run adds kMilestoneCount rows.
void appendRunMilestoneRows(std::string& out, const RunRecord& r) {
    for (int m = 0; m < kMilestoneCount; ++m) {
        runFields(out, r);
        field(out, static_cast<long long>(kMilestoneLevels[m]));
        const auto& hit = r.milestones[m];
        field(out, hit ? 1LL : 0LL);
        if (hit) {
            field(out, hit->step);
            field(out, hit->battles);
            field(out, hit->deaths);
        } else {
            // Stands for step, battles and deaths, keeping seven columns: run 4 of seed 17 that
            // missed level L gives "4,17,L,0,,,".
            out.append(",,,");
        }
        out.push_back('\n');
    }
}

std::string sensitivityCsv(const Sensitivity& s) {
    std::string out =
        "setting,mu_star,mu_star_low,mu_star_high,sigma,sigma_low,sigma_high,moves,measured,"
        "at_min,at_base,at_max\n";
    for (const Effect& e : s.effects) {
        out.append(knobKey(e.entry));  // a setting's key, or a constant's name
        for (double v : {e.muStar, e.muStarLow, e.muStarHigh, e.sigma, e.sigmaLow, e.sigmaHigh})
            field(out, v);
        field(out, static_cast<long long>(e.moves));
        field(out, static_cast<long long>(e.measured));
        // The base value belongs to the whole screening, so it repeats in each row between that
        // setting's two ends.
        for (double v : {e.low, s.baseValue, e.high})
            field(out, v);
        out.push_back('\n');
    }
    return out;
}

}  // namespace marrowick::analysis
