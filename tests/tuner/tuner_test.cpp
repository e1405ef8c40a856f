// The tuner's own promises, read off a small search: the budget is a hard stop, no candidate
// is played twice, the front is the candidates none beats on every goal, each validated goal
// stands within its bootstrap interval, its margin says whether it meets the goals, and the
// three sets of runs are on seeds apart.
#include "tuner/tuner.h"

#include <gtest/gtest.h>

#include <set>

#include "analysis/goals.h"

namespace marrowick::tuner {
namespace {

analysis::Goal goal(const char* text) {
    return std::get<analysis::Goal>(analysis::parseGoal(text));
}

TuneSpec smallSearch() {
    TuneSpec spec;
    spec.vary = {{kEntryEnemyPower, 5, 30}, {kEntryInn, 20, 80}};
    spec.goals = {goal("battles_to_level_5 in 40..80"), goal("p95(deaths_before_level_5) <= 1")};
    spec.runs = 4;
    spec.steps = 3000;
    spec.seed = 9;
    spec.budget = 2 * generationSize(spec);
    spec.jobs = 2;
    return spec;
}

// Whether `a` is no worse than `b` on every goal and better on one, on the search's seeds.
bool dominates(const Candidate& a, const Candidate& b) {
    bool better = false;
    for (std::size_t g = 0; g < a.goals.size(); ++g) {
        if (a.goals[g].miss > b.goals[g].miss) return false;
        better = better || a.goals[g].miss < b.goals[g].miss;
    }
    return better;
}

TEST(Tuner, ASearchKeepsItsPromises) {
    const TuneSpec spec = smallSearch();
    const TuneOutcome out = tune(spec);
    ASSERT_FALSE(out.cancelled);
    ASSERT_FALSE(out.candidates.empty());
    EXPECT_LE(static_cast<long long>(out.candidates.size()), spec.budget);
    std::set<PanelValues> played;
    for (const Candidate& c : out.candidates)
        EXPECT_TRUE(played.insert(c.settings).second) << "a candidate played twice";

    ASSERT_FALSE(out.front.empty());
    ASSERT_EQ(out.validated.size(), out.front.size());
    for (std::size_t f : out.front) {
        for (const Candidate& other : out.candidates)
            EXPECT_FALSE(dominates(other, out.candidates[f])) << "the front holds a beaten one";
    }
    for (const Validated& v : out.validated) {
        ASSERT_EQ(v.goals.size(), spec.goals.size());
        for (const GoalEstimate& e : v.goals) {
            if (!std::isfinite(e.value)) continue;
            EXPECT_LE(e.low, e.value);
            EXPECT_LE(e.value, e.high);
        }
        EXPECT_EQ(v.meetsAll, v.margin >= 0) << v.margin;
    }
    EXPECT_EQ(out.freshSeed, spec.seed + analysis::kSelectionSeedOffset);
    ASSERT_TRUE(out.confirmation);
    EXPECT_EQ(out.confirmation->seed, spec.seed + analysis::kConfirmationSeedOffset);
    EXPECT_GE(out.confirmation->runs, 4 * spec.runs);
    // The search's seeds end long before the selection's, and those before the confirmation's.
    EXPECT_LT(spec.seed + static_cast<std::uint64_t>(spec.runs), out.freshSeed);
    EXPECT_LT(out.freshSeed + static_cast<std::uint64_t>(out.freshRuns), out.confirmation->seed);
}

// A search stopped at once plays nothing more and validates nothing.
TEST(Tuner, ACancelledSearchStopsAndValidatesNothing) {
    const std::atomic<bool> cancel{true};
    const TuneOutcome out = tune(smallSearch(), nullptr, &cancel);
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(out.validated.empty());
    EXPECT_FALSE(out.confirmation);
}

}  // namespace
}  // namespace marrowick::tuner
