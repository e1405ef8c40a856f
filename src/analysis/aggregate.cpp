/*
 * Folds the records of one point's runs into a single PointResult of distributions. aggregate()
 * drives it: the end results are copied out for finalsOf(), each milestone goes through
 * milestoneOf(), and seriesOf() lines the samples up across runs. The first two reduce each run to
 * one number through over(); the series does so per sample and metric. No state is kept between
 * calls.
 */
#include "analysis/result.h"

#include <algorithm>

namespace marrowick::analysis {

namespace {

template <typename Run, typename ValueOf>
Distribution over(std::span<const Run> runs, ValueOf valueOf) {
    std::vector<double> values;
    values.reserve(runs.size());
    for (const Run& r : runs)
        values.push_back(valueOf(r));
    return distributionOf(std::move(values));
}

// m indexes both kMilestoneLevels and each record's milestones, so it must stay below
// kMilestoneCount.
MilestoneSummary milestoneOf(const std::vector<RunRecord>& runs, int m) {
    MilestoneSummary s;
    s.level = kMilestoneLevels[m];
    s.runs = static_cast<int>(runs.size());
    s.reached = static_cast<int>(std::count_if(
        runs.begin(), runs.end(), [m](const RunRecord& r) { return r.milestones[m].has_value(); }));
    auto field = [&](long long MilestoneHit::*member) {
        return over(std::span<const RunRecord>(runs), [&](const RunRecord& r) {
            const auto& hit = r.milestones[m];
            // A run that missed the milestone still contributes a value, so the distribution
            // covers all runs and not just the successful ones.
            return hit ? static_cast<double>((*hit).*member) : kNeverReached;
        });
    };
    s.steps = field(&MilestoneHit::step);
    s.battles = field(&MilestoneHit::battles);
    s.deaths = field(&MilestoneHit::deaths);
    s.deathsPer1000 = over(std::span<const RunRecord>(runs), [&](const RunRecord& r) {
        const auto& hit = r.milestones[m];
        if (!hit) return kNeverReached;
        // Guards the division when the level came without a battle; 3 deaths in 1500 battles give
        // 2.
        return hit->battles > 0
                   ? 1000.0 * static_cast<double>(hit->deaths) / static_cast<double>(hit->battles)
                   : 0.0;
    });
    return s;
}

std::vector<SeriesPoint> seriesOf(const std::vector<RunRecord>& runs) {
    std::vector<SeriesPoint> series;
    // front() below needs at least one run.
    if (runs.empty()) return series;
    std::size_t samples = runs.front().samples.size();
    // Cut to the shortest run, so that index i exists in every one: 200, 200 and 198 samples give
    // 198 points.
    for (const RunRecord& r : runs)
        samples = std::min(samples, r.samples.size());
    series.resize(samples);
    std::vector<double> values(runs.size());
    for (std::size_t i = 0; i < samples; ++i) {
        // The step is read from the first run alone, so the runs must have been sampled at the
        // same steps.
        series[i].step = runs.front().samples[i].step;
        for (int m = 0; m < kMetricCount; ++m) {
            // Overwrites every slot, which lets one buffer serve all samples and metrics.
            for (std::size_t r = 0; r < runs.size(); ++r)
                values[r] = runs[r].samples[i].values[m];
            series[i].metrics[m] = distributionOf(values);
        }
    }
    return series;
}

}  // namespace

std::array<Distribution, kFinalCount> finalsOf(std::span<const RunResult> runs) {
    auto of = [&](auto valueOf) { return over(runs, valueOf); };
    std::array<Distribution, kFinalCount> d;
    d[kFinalLevel] = of([](const RunResult& r) { return static_cast<double>(r.hero.level); });
    d[kFinalHpMax] = of([](const RunResult& r) { return static_cast<double>(r.hero.hpMax); });
    d[kFinalMoney] = of([](const RunResult& r) { return static_cast<double>(r.hero.money); });
    d[kFinalBattles] = of([](const RunResult& r) { return static_cast<double>(r.battles); });
    d[kFinalDeathsPer1000] = of([](const RunResult& r) { return deathsPer1000(r); });
    return d;
}

PointResult aggregate(long long point, const PanelValues& settings,
                      const std::vector<RunRecord>& runs, long long steps) {
    PointResult p;
    p.point = point;
    p.settings = settings;
    p.runs = static_cast<int>(runs.size());
    p.steps = steps;
    std::vector<RunResult> results;
    results.reserve(runs.size());
    for (const RunRecord& r : runs)
        results.push_back(r.result);
    p.finals = finalsOf(results);
    for (int m = 0; m < kMilestoneCount; ++m)
        p.milestones[m] = milestoneOf(runs, m);
    p.series = seriesOf(runs);
    return p;
}

}  // namespace marrowick::analysis
