#include "analysis/trajectory.h"

#include <gtest/gtest.h>

#include "analysis/result.h"
#include "analysis/sweep.h"

namespace marrowick::analysis {
namespace {

// Recording only reads: the run draws the same numbers and ends in the same state.
TEST(Recorder, RecordingDoesNotChangeTheRun) {
    const RunSpec spec{kDefaultPanelValues, 30000};
    const RunResult plain = playRun(spec, 0, 7);
    const RunRecord recorded = recordRun(spec, 0, 7, 1000, nullptr, nullptr);
    EXPECT_EQ(recorded.result.hero, plain.hero);
    EXPECT_EQ(recorded.result.battles, plain.battles);
    EXPECT_EQ(recorded.result.defeats, plain.defeats);
    EXPECT_EQ(recorded.result.tallies, plain.tallies);
}

TEST(Recorder, SamplesEveryKStepsFromTheLoadStepAndMilestonesInOrder) {
    const RunRecord r = recordRun({kDefaultPanelValues, 10500}, 0, 3, 1000, nullptr, nullptr);
    ASSERT_EQ(r.samples.size(), 11u);  // steps 0, 1000, ..., 10000
    EXPECT_EQ(r.samples[0].step, 0);
    EXPECT_EQ(r.samples[0].values[kLevel], 1);
    EXPECT_EQ(r.samples[0].values[kBattles], 0);
    EXPECT_EQ(r.samples[10].step, 10000);
    EXPECT_LE(r.samples[10].values[kBattles], static_cast<double>(r.result.battles));
    for (std::size_t i = 1; i < r.samples.size(); ++i)
        EXPECT_GE(r.samples[i].values[kLevel], r.samples[i - 1].values[kLevel]);
    long long lastStep = 0;
    for (const auto& hit : r.milestones) {
        ASSERT_TRUE(hit);  // the default run reaches level 24 within 10 000 steps
        EXPECT_GE(hit->step, lastStep);
        lastStep = hit->step;
    }
}

// A sweep that keeps no trajectory records no samples, and comes to the same finals and
// milestones as one that does.
TEST(Sweep, WithoutATrajectoryNoRunRecordsSamples) {
    SweepSpec spec;
    spec.grid = Grid::single(kDefaultPanelValues);
    spec.grid.axes[kEntryEnemyPower] = {3, 20};
    spec.runs = 3;
    spec.steps = 5000;
    spec.sampleEvery = 1;
    const SweepOutcome kept = runSweep(spec, 4);
    spec.keepSeries = false;
    const SweepOutcome summary = runSweep(spec, 4);
    ASSERT_EQ(summary.points.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(kept.points[i].series.size(), 5001u);
        EXPECT_TRUE(summary.points[i].series.empty());
        EXPECT_EQ(summary.points[i].finals, kept.points[i].finals);
        EXPECT_EQ(summary.points[i].milestones, kept.points[i].milestones);
    }
    EXPECT_TRUE(recordRun({kDefaultPanelValues, 5000}, 0, 1, 0, nullptr, nullptr).samples.empty());
}

// The memory a request's samples would take, counted without overflowing.
TEST(Sweep, SampleMemoryIsCountedWithoutOverflow) {
    EXPECT_EQ(sampleBytes(16, 999, 1), 16 * 1000 * static_cast<long long>(sizeof(Sample)));
    EXPECT_EQ(sampleBytes(16, 1000000, 0), 0);
    EXPECT_FALSE(sampleBytes(1000000, 1'000'000'000'000LL, 1));
    const long long every = smallestSampleEvery(16, 1000000);
    EXPECT_LE(*sampleBytes(16, 1000000, every), kMaxSampleBytes);
    EXPECT_GT(*sampleBytes(16, 1000000, every - 1), kMaxSampleBytes);
    SweepSpec huge;
    huge.grid = Grid::single(kDefaultPanelValues);
    for (int e = 0; e < kPanelEntryCount; ++e) {
        huge.grid.axes[e].clear();
        for (int v = kPanelEntries[e].minimum; v <= kPanelEntries[e].maximum; ++v)
            huge.grid.axes[e].push_back(v);
    }
    huge.runs = 1000;
    huge.steps = 1'000'000'000;
    EXPECT_FALSE(huge.totalSteps());
    huge.shardCount = 1000000;
    huge.shardIndex = 999999;
    EXPECT_EQ(huge.pointCount(), (huge.grid.size() - 999999 + 999999) / 1000000);
}

// Of three runs, only the long one reaches the high levels: they count as reached in 1 of 3
// and their medians are unknown, never the one run's value.
TEST(Aggregate, MilestonesCountTheRunsThatNeverGotThere) {
    const PanelValues settings = kDefaultPanelValues;
    std::vector<RunRecord> runs;
    for (long long steps : {300LL, 400LL, 20000LL})
        runs.push_back(recordRun({settings, steps}, 0, 1, 100, nullptr, nullptr));
    const PointResult p = aggregate(0, settings, runs, 20000);
    const MilestoneSummary& level24 = p.milestones[kMilestoneCount - 1];
    EXPECT_EQ(level24.level, 24);
    EXPECT_EQ(level24.runs, 3);
    EXPECT_EQ(level24.reached, 1);
    EXPECT_TRUE(std::isnan(level24.battles.median));
    EXPECT_EQ(level24.battles.min, static_cast<double>(runs[2].milestones.back()->battles));
    const MilestoneSummary& level2 = p.milestones[0];
    EXPECT_EQ(level2.reached, 3);
    EXPECT_FALSE(std::isnan(level2.battles.median));
    ASSERT_EQ(p.series.size(), 4u);  // the shortest run's samples: 0, 100, 200, 300
}

}  // namespace
}  // namespace marrowick::analysis
