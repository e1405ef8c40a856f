// Morris screening: a setting that cannot change the metric shows exactly 0, one that does
// shows its effect, and the one-at-a-time ends are the metric at those points.
#include "analysis/sensitivity.h"

#include <gtest/gtest.h>

#include "analysis/sweep.h"

namespace marrowick::analysis {
namespace {

SensitivitySpec spec() {
    SensitivitySpec s;
    s.metric = std::get<MetricStatistic>(parseMetricStatistic("final_level"));
    s.entries = {kEntrySpeed, kEntryExpRate};
    // At 100 % the experience needed never grows, and the level has no cap short of 32767:
    // at the default pace most of exp rate's range ends at level 24 within these steps.
    s.base[kEntryLvUpSpeed] = 100;
    s.runs = 4;
    s.steps = 3000;
    s.trajectories = 4;
    s.jobs = 2;
    return s;
}

TEST(Sensitivity, ThePaceMovesNothingAndExperienceMovesTheLevels) {
    const Sensitivity s = screen(spec(), false);
    ASSERT_EQ(s.effects.size(), 2u);
    EXPECT_EQ(s.effects[0].entry, kEntryExpRate);  // sorted by mu*
    EXPECT_GT(s.effects[0].muStar, 0);
    const Effect& speed = s.effects[1];
    EXPECT_EQ(speed.entry, kEntrySpeed);
    EXPECT_EQ(speed.muStar, 0);  // exactly: the pace changes the window's time alone
    EXPECT_EQ(speed.sigma, 0);
    EXPECT_EQ(speed.measured, 4);
    EXPECT_EQ(speed.moves, 4);
    // The intervals hold their statistic; one of effects all 0 is [0, 0].
    EXPECT_LE(s.effects[0].muStarLow, s.effects[0].muStar);
    EXPECT_GE(s.effects[0].muStarHigh, s.effects[0].muStar);
    EXPECT_EQ(speed.muStarHigh, 0);
    EXPECT_FALSE(s.pinned());
}

// Money stops at the 16-bit limit within 100 000 steps at most points: the metric is pinned
// there, and its effects, which measure the few points below, are left in the settings'
// order rather than ranked.
TEST(Sensitivity, AMetricPinnedAtItsLimitIsNotRanked) {
    SensitivitySpec sp = spec();
    sp.metric = std::get<MetricStatistic>(parseMetricStatistic("final_money"));
    sp.base = kDefaultPanelValues;
    sp.entries = {kEntrySpeed, kEntryMoneyRate};
    sp.steps = 100000;
    sp.runs = 2;
    const Sensitivity s = screen(sp, false);
    EXPECT_TRUE(s.pinned()) << s.atCap << " of " << s.known;
    ASSERT_EQ(s.effects.size(), 2u);
    EXPECT_EQ(s.effects[0].entry, kEntrySpeed);
    EXPECT_GT(s.effects[1].muStar, s.effects[0].muStar);  // ranked, it would come first
    EXPECT_FALSE(topTwoOverlap(s));                       // no ranking, no top two
}

// The final level stops at the level cap of each point's level-up pace (7 at 300 %), not at
// 32767: where most points stand there, it is pinned too.
TEST(Sensitivity, AFinalLevelAtItsPacesCapIsPinned) {
    SensitivitySpec sp = spec();
    sp.metric = std::get<MetricStatistic>(parseMetricStatistic("final_level"));
    sp.base[kEntryLvUpSpeed] = 300;
    sp.entries = {kEntrySpeed, kEntryExpRate};
    sp.runs = 2;
    sp.steps = 20000;
    const Sensitivity s = screen(sp, false);
    EXPECT_TRUE(s.pinned()) << s.atCap << " of " << s.known;
    sp.base[kEntryLvUpSpeed] = 100;  // no cap
    EXPECT_FALSE(screen(sp, false).pinned());
}

// The metric at one point, played as a sweep of that point alone.
double metricAt(const SensitivitySpec& sp, int entry, int value) {
    SweepSpec one;
    one.grid = Grid::single(sp.base);
    one.grid.axes[entry] = {value};
    one.runs = sp.runs;
    one.steps = sp.steps;
    return statisticOf(runSweep(one, 2).points.front(), sp.metric);
}

TEST(Sensitivity, TheEndsAroundTheBaseAreTheMetricThere) {
    const SensitivitySpec sp = spec();
    const Sensitivity s = screen(sp, true);
    const auto& exp = *std::find_if(s.effects.begin(), s.effects.end(),
                                    [](const Effect& e) { return e.entry == kEntryExpRate; });
    EXPECT_EQ(exp.low, metricAt(sp, kEntryExpRate, 1));
    EXPECT_EQ(exp.high, metricAt(sp, kEntryExpRate, 301));
    EXPECT_EQ(s.baseValue, metricAt(sp, kEntryExpRate, sp.base[kEntryExpRate]));
}

// A constant of the rules is screened over the range given, each point played by its own
// rules: its ends around the base are the metric a sweep of the base plays by those rules.
// The final level's cap is the rules' too: a hero who needs more experience at the start
// meets the 16-bit limit of it levels earlier.
TEST(Sensitivity, AConstantOfTheRulesIsScreenedOverItsRange) {
    SensitivitySpec sp = spec();
    const int divisor = knobNamed("rule:level_up.hp_divisor");
    sp.entries = {kEntryExpRate, divisor};
    sp.ranges = {{divisor, 3, 8}};
    const Sensitivity s = screen(sp, true);
    const auto& rule = *std::find_if(s.effects.begin(), s.effects.end(),
                                     [&](const Effect& e) { return e.entry == divisor; });
    auto playedBy = [&](int value) {
        SweepSpec one;
        one.grid = Grid::single(sp.base);
        one.runs = sp.runs;
        one.steps = sp.steps;
        one.rules.levelUpHpDivisor = value;
        return statisticOf(runSweep(one, 2).points.front(), sp.metric);
    };
    EXPECT_EQ(rule.low, playedBy(3));
    EXPECT_EQ(rule.high, playedBy(8));

    const MetricStatistic level = std::get<MetricStatistic>(parseMetricStatistic("final_level"));
    Rules slow;
    slow.heroStartExpMax = 5000;
    EXPECT_LT(limitOf(level, kDefaultPanelValues, slow), limitOf(level, kDefaultPanelValues));
}

}  // namespace
}  // namespace marrowick::analysis
