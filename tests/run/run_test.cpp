// A run held at a step: moved to step N, forward or back, it stands where a run of N steps
// ends, from the windows' fixed start and from a seed.
#include "run/run.h"

#include <gtest/gtest.h>

#include <atomic>

namespace marrowick {
namespace {

TEST(RunCursor, SeekingToAStepIsPlayingThatManySteps) {
    RunSpec spec;
    spec.settings[kEntryEnemyPower] = 24;
    spec.steps = 3000;
    for (const std::optional<std::uint64_t> seed : {std::optional<std::uint64_t>{}, {11}}) {
        RunCursor cursor(spec, seed);
        // Forward, back to the start and past it, then past the end: each clamped.
        for (const long long step : {57LL, 2999LL, 1LL, 0LL, -5LL, 3000LL, 99999LL, 1500LL}) {
            ASSERT_TRUE(cursor.seek(step));
            const long long at = std::clamp(step, 0LL, spec.steps);
            const RunResult played = playRun({spec.settings, at}, 0, seed);
            EXPECT_EQ(cursor.step(), at);
            EXPECT_EQ(cursor.sim().hero().stats(), played.hero) << at;
            EXPECT_EQ(talliesOf(cursor.sim().world()), played.tallies) << at;
            RunCursor fresh(spec, seed);
            fresh.seek(at);
            EXPECT_EQ(cursor.txtMes(), fresh.txtMes()) << at;
            EXPECT_EQ(cursor.sim().enemy().stats(), fresh.sim().enemy().stats()) << at;
        }
    }
}

// Cancelled, the cursor stops where it got to and says so; it can still be moved after.
TEST(RunCursor, ACancelledSeekStopsShortAndTheCursorMovesOn) {
    RunSpec spec;
    spec.steps = 5 * kRunChunk;
    RunCursor cursor(spec, 3);
    const std::atomic<bool> cancel{true};
    std::atomic<long long> progress{0};
    EXPECT_FALSE(cursor.seek(spec.steps, &progress, &cancel));
    EXPECT_LT(cursor.step(), spec.steps);
    EXPECT_EQ(progress.load(), cursor.step());
    ASSERT_TRUE(cursor.seek(100));
    EXPECT_EQ(cursor.sim().hero().stats(), playRun({spec.settings, 100}, 0, 3).hero);
}

}  // namespace
}  // namespace marrowick
