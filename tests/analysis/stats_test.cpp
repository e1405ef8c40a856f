#include "analysis/stats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marrowick::analysis {
namespace {

// Linear interpolation (type 7), worked by hand: h = (n - 1) p.
TEST(Quantile, LinearBetweenTheNearestOrderStatistics) {
    const std::vector<double> four{1, 2, 4, 8};  // h = 3p
    struct Row {
        double p, expected;
    };
    for (const Row& r : {Row{0, 1}, Row{0.05, 1.15}, Row{0.25, 1.75}, Row{0.5, 3}, Row{0.75, 5},
                         Row{0.95, 7.4}, Row{1, 8}}) {
        EXPECT_NEAR(quantile(four, r.p), r.expected, 1e-12) << r.p;
    }
    const std::vector<double> one{42};
    EXPECT_EQ(quantile(one, 0.5), 42);
    // Outside its domain, unknown: never a read past the values.
    EXPECT_TRUE(std::isnan(quantile({}, 0.5)));
    EXPECT_TRUE(std::isnan(quantile(four, 1.5)));
    EXPECT_TRUE(std::isnan(quantile(four, -0.1)));
}

// Round steps, whole ones for whole quantities: never 8.25 for an enemy strength.
TEST(Ticks, RoundAndWholeWhereAsked) {
    struct Row {
        double low, high;
        bool whole;
        double first, last, step;
    };
    for (const Row& r :
         {Row{1, 30, true, 0, 30, 5}, Row{0, 25, true, 0, 25, 5},
          Row{0, 6183.63, true, 0, 7000, 1000}, Row{1, 3, true, 1, 3, 1}, Row{2, 2, true, 2, 3, 1},
          Row{0, 0.37, false, 0, 0.4, 0.1}, Row{0, 100000, true, 0, 100000, 20000}}) {
        const Ticks t = niceTicks(r.low, r.high, 8, r.whole);
        EXPECT_DOUBLE_EQ(t.first, r.first) << r.low << ".." << r.high;
        EXPECT_DOUBLE_EQ(t.last, r.last) << r.low << ".." << r.high;
        EXPECT_DOUBLE_EQ(t.step, r.step) << r.low << ".." << r.high;
    }
}

TEST(Difference, BMinusAAndItsShareOfA) {
    struct Row {
        double a, b, absolute, percent;
    };
    const double u = kUnknown;
    for (const Row& r : {Row{200, 250, 50, 25}, Row{80, 60, -20, -25}, Row{0, 3, 3, u},
                         Row{u, 3, u, u}, Row{5, u, u, u}, Row{kNeverReached, 5, u, u}}) {
        const Difference d = difference(r.a, r.b);
        EXPECT_TRUE(d.absolute == r.absolute || (std::isnan(d.absolute) && std::isnan(r.absolute)))
            << r.a << " " << r.b;
        EXPECT_TRUE(d.percent == r.percent || (std::isnan(d.percent) && std::isnan(r.percent)))
            << r.a << " " << r.b;
    }
}

TEST(Distribution, OfValuesInAnyOrder) {
    const Distribution d = distributionOf({8, 1, 4, 2});
    EXPECT_EQ(d.mean, 3.75);
    EXPECT_EQ(d.min, 1);
    EXPECT_EQ(d.median, 3);
    EXPECT_EQ(d.max, 8);
    EXPECT_TRUE(std::isnan(distributionOf({}).median));
}

// A run that never got there ranks last: the statistics it would decide are not known, and
// it is never dropped to make a median look better.
TEST(Distribution, RunsThatNeverReachedRankLastAndLeaveWhatTheyDecideUnknown) {
    const Distribution three = distributionOf({10, 20, 30, kNeverReached});  // h = 3p
    EXPECT_EQ(three.min, 10);
    EXPECT_EQ(three.median, 25);         // between 20 and 30, both reached
    EXPECT_TRUE(std::isnan(three.p75));  // h = 2.25: between 30 and a run that never got there
    EXPECT_TRUE(std::isnan(three.mean));
    EXPECT_TRUE(std::isnan(three.max));

    const Distribution one = distributionOf({10, kNeverReached, kNeverReached});
    EXPECT_EQ(one.min, 10);
    EXPECT_TRUE(std::isnan(one.median));  // fewer than half reached it

    const Distribution none = distributionOf({kNeverReached, kNeverReached});
    EXPECT_TRUE(std::isnan(none.min));
    EXPECT_TRUE(std::isnan(none.p5));
}

}  // namespace
}  // namespace marrowick::analysis
