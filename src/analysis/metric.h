#pragma once
// The metrics of the runs a designer reads, sets goals on, screens and ranks runs by: one
// catalogue, kMetricCatalogue, says for each its key, whether it takes a milestone level and a
// statistic, which way is better, its unit and its words; how its value comes from a point
// and from a run is written once, here. Sweeps, goals, the tuner, the screening, `runs --by`,
// `--chart` and the lab all take their metrics from it, by one grammar:
//
//   metric    := [STATISTIC "("] KEY [")"]
//   KEY       := battles_to_level_N | steps_to_level_N | deaths_before_level_N
//              | deaths_per_1000_before_level_N | reached_level_N | final_level
//              | final_money | final_hp_max | final_battles | deaths_per_1000
//   STATISTIC := mean | min | p5 | p25 | median | p75 | p95 | max   (median by default)
//
// N is a milestone level. reached_level_N is the share of the runs that reached level N, 0 to
// 1: it takes no statistic.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/result.h"
#include "simulator/settings_panel.h"  // MARROWICK_TRANSLATE_NOOP

namespace marrowick::analysis {

struct SweepSpec;

// The index of the median in kStatisticNames, the statistic a metric means unless told.
inline constexpr int kMedianStatistic = 4;

struct PointMetric {
    enum Kind {
        BattlesToLevel,
        StepsToLevel,
        DeathsToLevel,
        DeathsPer1000ToLevel,  // deaths per 1000 battles before the level, run by run
        ReachedLevel,          // the share of the runs that reached the level
        FinalLevel,
        FinalMoney,
        FinalHpMax,
        FinalBattles,
        DeathsPer1000,
        kKindCount
    } kind = FinalLevel;
    int level = 10;  // a milestone level, for the kinds that take one

    // Whether the kind takes a milestone level (the "to level" kinds and reached_level_N).
    bool toLevel() const;
    // Its milestone's index among kMilestoneLevels (for the kinds that take a level).
    int milestone() const { return milestoneIndex(level); }
    // Whether its values are counts (whole numbers), as an axis ticks them.
    bool whole() const;

    // The same metric: the same kind, and the same level where it takes one.
    bool operator==(const PointMetric& other) const {
        return kind == other.kind && (!toLevel() || level == other.level);
    }
};

// One metric of the catalogue.
struct MetricInfo {
    PointMetric::Kind kind;
    std::string_view key;  // "battles_to_level": a kind that takes a level has "_N" after it
    bool perLevel;         // takes a milestone level
    bool share;            // a share of the runs, 0 to 1, that takes no statistic
    bool higherIsWorse;    // more battles, more deaths; a lower level, less money
    bool whole;            // its values are counts
    // The trajectory it follows at a step (final_level is the level at the last step), or
    // kMetricCount where it has none.
    Metric trajectory;
    // Its words for the help and the lab ("%1" for the level), translated in the lab, and
    // what it counts.
    const char* words;
    const char* unit;
};

inline constexpr std::array<MetricInfo, PointMetric::kKindCount> kMetricCatalogue{{
    {PointMetric::BattlesToLevel, "battles_to_level", true, false, true, true, kMetricCount,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "battles to レベル %1"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "battles")},
    {PointMetric::StepsToLevel, "steps_to_level", true, false, true, true, kMetricCount,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "steps to レベル %1"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "turn steps")},
    {PointMetric::DeathsToLevel, "deaths_before_level", true, false, true, true, kMetricCount,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths before レベル %1"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths")},
    {PointMetric::DeathsPer1000ToLevel, "deaths_per_1000_before_level", true, false, true, false,
     kMetricCount,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths per 1000 battles before レベル %1"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths per 1000 battles")},
    {PointMetric::ReachedLevel, "reached_level", true, true, false, false, kMetricCount,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "share of the runs reaching レベル %1"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "share of the runs")},
    {PointMetric::FinalLevel, "final_level", false, false, false, true, kLevel,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "final レベル"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "レベル")},
    {PointMetric::FinalMoney, "final_money", false, false, false, true, kMoney,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "final 金"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "金")},
    {PointMetric::FinalHpMax, "final_hp_max", false, false, false, true, kHpMax,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "final HP (maximum)"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "HP")},
    {PointMetric::FinalBattles, "final_battles", false, false, false, true, kBattles,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "battles in the run"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "battles")},
    {PointMetric::DeathsPer1000, "deaths_per_1000", false, false, true, false, kDeathsPer1000,
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths per 1000 battles"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Metric", "deaths per 1000 battles")},
}};

const MetricInfo& infoOf(PointMetric::Kind kind);
inline const MetricInfo& infoOf(PointMetric metric) {
    return infoOf(metric.kind);
}

// "battles_to_level_10", "final_level".
std::string metricKey(PointMetric metric);

// A metric with the statistic of it that is read: what a goal bounds, what the screening
// and `runs --by` rank by.
struct MetricStatistic {
    PointMetric metric;
    int statistic = kMedianStatistic;  // its index in kStatisticNames

    // "p95(battles_to_level_10)", or for the median "battles_to_level_10".
    std::string text() const;
    // "battles_to_level_10", the metric alone.
    std::string key() const { return metricKey(metric); }
    bool operator==(const MetricStatistic&) const = default;
};

// A metric by its key alone: one of metricKey's forms, or a level kind's key without its "_N"
// for `level`; on failure one line naming what is allowed.
std::variant<PointMetric, std::string> parsePointMetric(std::string_view key, int level = 10);
// A metric and its statistic by the grammar above (a level kind's key without its "_N" for
// `level`, where one is given); on failure one line naming what is allowed.
std::variant<MetricStatistic, std::string> parseMetricStatistic(std::string_view text,
                                                                int level = -1);
// The keys the grammar takes, for an error's "one of".
std::string pointMetricKeys();

// The metric's distribution over the point's runs. A share is one number whatever the
// statistic: each of its statistics is the share (unknown without runs).
Distribution valueOf(const PointResult& point, PointMetric metric);
// The statistic of the metric at the point; kUnknown where it is not known.
double statisticOf(const PointResult& point, const MetricStatistic& measure);
// The runs its distribution stands on: those that reached the level for a "to level" kind,
// every run otherwise.
int runsCounted(const PointResult& point, PointMetric metric);

// The metric in one run: nullopt for a level the run never reached; 1 or 0 for a share
// (whether it reached the level).
std::optional<double> runValue(const RunRecord& record, PointMetric metric);

// One metric at every point as CSV: a first line "# " naming the metric, what the sweep
// varies, its runs, steps and seed; then one row per point with its settings, the metric's
// statistics and the runs they stand on.
std::string metricTable(const SweepSpec& spec, PointMetric metric,
                        std::span<const PointResult> points);

}  // namespace marrowick::analysis
