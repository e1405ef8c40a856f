// The goals' grammar, what each goal reads off a point, and how far a point misses it.
#include "analysis/goals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marrowick::analysis {
namespace {

// The reason is fetched only when the expectation fails, since the variant holds a string only
// then. A default Goal lets the test go on after that failure.
Goal parsed(std::string_view text) {
    auto g = parseGoal(text);
    EXPECT_TRUE(std::holds_alternative<Goal>(g)) << std::get<std::string>(g);
    return std::holds_alternative<Goal>(g) ? std::get<Goal>(g) : Goal{};
}

// Each case gives the text as typed, its normal form and its two bounds. The normal form settles
// the spacing and drops "median", the statistic a bare metric stands for.
TEST(Goals, WrittenFormsReadBackAsTheyAreMeant) {
    struct Case {
        const char* text;
        const char* normal;
        double lowest, highest;
    };
    // A one-sided goal leaves its other end infinite.
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {
             Case{"battles_to_level_10 in 180..220", "battles_to_level_10 in 180..220", 180, 220},
             Case{"  p95(battles_to_level_10)<=300 ", "p95(battles_to_level_10) <= 300", -inf, 300},
             Case{"mean( final_money ) >= 1000", "mean(final_money) >= 1000", 1000, inf},
             Case{"median(final_level) = 24", "final_level = 24", 24, 24},
             Case{"reached_level_20 >= 0.9", "reached_level_20 >= 0.9", 0.9, inf},
             Case{"deaths_per_1000 <= 2.5", "deaths_per_1000 <= 2.5", -inf, 2.5},
             // A number is kept to the last digit given, so that the goal stored is the one met.
             Case{"final_level >= 24.0000000001", "final_level >= 24.0000000001", 24.0000000001,
                  inf},
             Case{"final_money <= 1e-3", "final_money <= 0.001", -inf, 0.001},
         }) {
        const Goal g = parsed(c.text);
        EXPECT_EQ(g.text(), c.normal);
        // Compared exactly, not nearly: a bound rounded on the way in would fail here.
        EXPECT_EQ(g.lowest(), c.lowest) << c.text;
        EXPECT_EQ(g.highest(), c.highest) << c.text;
    }
}

// Only a telling fragment of each message is checked, so the rest of its wording may change
// freely.
TEST(Goals, ABadGoalNamesWhatIsWrongAndWhatIsAllowed) {
    for (const auto& [text, says] : std::vector<std::pair<const char*, const char*>>{
             {"battles_to_level_11 <= 5", "no milestone level"},
             {"battles_to_lvl_10 <= 5", "is no metric; one of battles_to_level_N"},
             {"p99(final_level) >= 3", "is no statistic; one of mean, min, p5"},
             {"mean(reached_level_10) >= 0.5", "takes no statistic"},
             {"final_level >= lots", "\"lots\" is not a number"},
             {"final_level in 10..5", "low end comes after"},
             {"final_level in 5", "LO..HI"},
             {"final_level", "METRIC <= N"},
             {"p95(final_level >= 3", "needs its \")\""},
         }) {
        const auto g = parseGoal(text);
        // Stops the test here, because std::get below would throw if the text had parsed as a
        // goal.
        ASSERT_TRUE(std::holds_alternative<std::string>(g)) << text;
        const std::string& why = std::get<std::string>(g);
        EXPECT_NE(why.find(says), std::string::npos) << why;
        // The reason has to fit on one line.
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(Goals, ContradictionsAreOnlyThoseOfOneStatisticOfOneMetric) {
    // The p5 goal in the middle conflicts with neither neighbour: a low 5th percentile can go with
    // a high median. The message must therefore name the first and third goals.
    const auto why = whyContradictory({parsed("final_level >= 20"), parsed("p5(final_level) <= 10"),
                                       parsed("final_level <= 10")});
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "final_level >= 20 and final_level <= 10 allow no value together");
    // Both bounds are inclusive, so exactly 10 still meets the two goals.
    EXPECT_FALSE(whyContradictory({parsed("final_level >= 10"), parsed("final_level <= 10")}));
}

// A band is scaled by its width and a one-sided goal by its own bound; a value inside misses by
// exactly 0.
TEST(Goals, TheMissIsTheDistanceOutsideOverTheGoalsScale) {
    const Goal band = parsed("battles_to_level_10 in 180..220");
    const Goal most = parsed("deaths_before_level_10 <= 2");
    const Goal zero = parsed("deaths_per_1000 <= 0");
    EXPECT_EQ(goalMiss(band, 200), 0);
    // The edge of the band counts as inside.
    EXPECT_EQ(goalMiss(band, 180), 0);
    EXPECT_DOUBLE_EQ(goalMiss(band, 240), 0.5);  // 20 past a band 40 wide
    // 10 short of 180, over the same width of 40.
    EXPECT_DOUBLE_EQ(goalMiss(band, 170), 0.25);
    // 3 above the bound, over the bound itself: (5 - 2) / 2.
    EXPECT_DOUBLE_EQ(goalMiss(most, 5), 1.5);
    EXPECT_DOUBLE_EQ(goalMiss(zero, 3), 3);             // a goal of 0 is measured in units
    EXPECT_TRUE(std::isinf(goalMiss(band, kUnknown)));  // unknown is never a pass
}

// The median, p95 and mean get different values, so reading the wrong one shows up.
TEST(Goals, EachReadsItsStatisticOffThePoint) {
    PointResult p;
    // Milestones are stored by index, not by level, so the level is converted first.
    const int ten = milestoneIndex(10);
    p.milestones[ten].runs = 8;
    p.milestones[ten].reached = 6;
    p.milestones[ten].battles.median = 190;
    p.milestones[ten].battles.p95 = kUnknown;  // the runs that never got there
    p.finals[kFinalMoney].mean = 1234;
    // No statistic is named, so the median is read.
    EXPECT_EQ(goalValue(parsed("battles_to_level_10 in 180..220"), p), 190);
    // An unknown comes through as NaN, which equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(goalValue(parsed("p95(battles_to_level_10) <= 300"), p)));
    // The share of runs that got there: 6 of 8.
    EXPECT_EQ(goalValue(parsed("reached_level_10 >= 0.5"), p), 0.75);
    EXPECT_EQ(goalValue(parsed("mean(final_money) >= 1000"), p), 1234);
}

}  // namespace
}  // namespace marrowick::analysis
