#pragma once
// The numbers of a point a designer reads across a sweep: one per kind, a distribution over
// the point's runs, named the same in the lab, its exports and the command line.

#include <optional>
#include <string>
#include <string_view>

#include "analysis/result.h"

namespace marrowick::analysis {

struct SweepSpec;

struct PointMetric {
    enum Kind {
        BattlesToLevel,
        DeathsToLevel,
        DeathsPer1000ToLevel,  // deaths per 1000 battles before the level, run by run
        FinalLevel,
        FinalMoney,
        DeathsPer1000
    } kind;
    int level = 10;  // a milestone level, for the two "to level" kinds

    bool toLevel() const {
        return kind == BattlesToLevel || kind == DeathsToLevel || kind == DeathsPer1000ToLevel;
    }
    // Its milestone's index among kMilestoneLevels (for the "to level" kinds).
    int milestone() const { return milestoneIndex(level); }
    // Whether its values are counts (whole numbers), as an axis ticks them.
    bool whole() const { return kind != DeathsPer1000 && kind != DeathsPer1000ToLevel; }
};

// "battles_to_level_10", "deaths_before_level_10", "deaths_per_1000_before_level_10",
// "final_level", "final_money", "deaths_per_1000".
std::string metricKey(PointMetric metric);

// The metric a key names: one of metricKey's forms, or one of the "to level" forms without
// its "_N" for `level` (which must be a milestone level); nullopt otherwise.
std::optional<PointMetric> parsePointMetric(std::string_view key, int level = 10);
// The keys parsePointMetric takes, for an error's "one of".
std::string pointMetricKeys();

// The metric's distribution over the point's runs.
const Distribution& valueOf(const PointResult& point, PointMetric metric);
// The runs its distribution stands on: those that reached the level for a "to level" kind,
// every run otherwise.
int runsCounted(const PointResult& point, PointMetric metric);

// One metric at every point as CSV: a first line "# " naming the metric, what the sweep
// varies, its runs, steps and seed; then one row per point with its settings, the metric's
// statistics and the runs they stand on.
std::string metricTable(const SweepSpec& spec, PointMetric metric,
                        std::span<const PointResult> points);

}  // namespace marrowick::analysis
