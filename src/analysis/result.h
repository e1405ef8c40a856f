#pragma once
// The result model of the balance tools: what a point of a sweep (or a set of runs, a sweep
// of one point) comes to over its runs. The command line writes it as CSV and JSON, the
// history stores it, the lab draws it; none of them computes a statistic of its own.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/knobs.h"
#include "analysis/stats.h"
#include "analysis/trajectory.h"
#include "simulator/settings_panel.h"

namespace marrowick::analysis {

// Where the runs ended, each as a distribution over the runs.
enum FinalMetric {
    kFinalLevel,
    kFinalHpMax,
    kFinalMoney,
    kFinalBattles,
    kFinalDeathsPer1000,
    kFinalCount
};
inline constexpr std::array<std::string_view, kFinalCount> kFinalNames{
    "level", "hp_max", "money", "battles", "deaths_per_1000"};

// One milestone level over the runs: how many reached it, and when. A run that never reached
// it counts as kNeverReached in each distribution (see distributionOf).
struct MilestoneSummary {
    int level = 0;
    int runs = 0;
    int reached = 0;
    Distribution steps, battles, deaths;  // deaths: before reaching it
    // Deaths per 1000 battles before reaching it, run by run: the rate on the way, not
    // diluted by the steps after it (unknown in results written before it was kept).
    Distribution deathsPer1000;

    bool operator==(const MilestoneSummary&) const = default;
};

// One sample point over the runs: each metric's distribution at that step.
struct SeriesPoint {
    long long step = 0;
    std::array<Distribution, kMetricCount> metrics;

    bool operator==(const SeriesPoint&) const = default;
};

struct PointResult {
    long long point = 0;  // its index among the sweep's points
    PanelValues settings{};
    // The rules its runs played: the sweep's, with each constant swept at its value. Not
    // written in a point's line: its sweep's header gives them (Grid::rulesAt).
    Rules rules{};
    int runs = 0;
    long long steps = 0;
    std::array<Distribution, kFinalCount> finals;
    std::array<MilestoneSummary, kMilestoneCount> milestones;
    std::vector<SeriesPoint> series;

    bool operator==(const PointResult&) const = default;
    // Its settings and rules, by knob.
    Knobs knobs() const { return {settings, rules}; }
};

// Where the runs ended, each final metric's distribution over them.
std::array<Distribution, kFinalCount> finalsOf(std::span<const RunResult> runs);

// What the runs of one point come to. Every record holds the same steps and samples.
PointResult aggregate(long long point, const PanelValues& settings,
                      const std::vector<RunRecord>& runs, long long steps);

}  // namespace marrowick::analysis
