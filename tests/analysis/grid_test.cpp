/*
 * Checks how the text of one axis becomes a list of values or a reason for refusal, and how
 * several axes combine into numbered points. The parsing cases form a table run through one
 * parameterised test. The grid tests start from a single point, widen chosen axes, then compare
 * chosen points with values worked by hand. Rule constants take part as axes too, read back
 * through rulesAt rather than at.
 */
#include "analysis/grid.h"

#include <gtest/gtest.h>

namespace marrowick::analysis {
namespace {

struct AxisCase {
    int entry;
    const char* text;
    std::vector<int> values;  // expected, when good
    // Null marks a good case and selects the branch that compares values; otherwise the whole
    // message must match.
    const char* why;          // expected reason, when bad
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AxisCase. The entry indexes kPanelEntries and must be within it.
void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << kPanelEntries[c.entry].key << " \"" << c.text << "\"";
}

class Axes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(Axes, ParseOrSayWhy) {
    const AxisCase& c = GetParam();
    const auto parsed = parseAxis(c.entry, c.text);
    if (c.why == nullptr) {
        // The streamed std::get<1> is evaluated only on failure, when the variant holds the
        // reason; on success it would throw.
        ASSERT_TRUE(std::holds_alternative<std::vector<int>>(parsed)) << std::get<1>(parsed);
        EXPECT_EQ(std::get<std::vector<int>>(parsed), c.values);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.why);
    }
}

// A range's end is included only when a step lands on it: 1..301:100 ends at 301, but 1..250:100
// stops at 201.
INSTANTIATE_TEST_SUITE_P(
    Table, Axes,
    ::testing::Values(
        AxisCase{kEntryEnemyPower, "17", {17}, nullptr},
        AxisCase{kEntryEnemyPower, "5,17,30", {5, 17, 30}, nullptr},
        AxisCase{kEntryEnemyPower, "28..30", {28, 29, 30}, nullptr},
        AxisCase{kEntryExpRate, "1..301:100", {1, 101, 201, 301}, nullptr},
        AxisCase{kEntryExpRate, "1..250:100", {1, 101, 201}, nullptr},
        AxisCase{kEntryInn, "7..7", {7}, nullptr},
        AxisCase{kEntryEnemyPower, "", {}, "no value given"},
        AxisCase{kEntryEnemyPower, "31", {}, "31 is outside 1 to 30"},
        AxisCase{kEntryEnemyPower, "0..5", {}, "0 is outside 1 to 30"},
        AxisCase{kEntryEnemyPower, "20..10", {}, "the range runs backwards, from 20 down to 10"},
        AxisCase{
            kEntryEnemyPower, "1..10:0", {}, "the step \"0\" is not a whole number of at least 1"},
        AxisCase{kEntryEnemyPower, "1..", {}, "\"\" is not a whole number"},
        AxisCase{kEntryEnemyPower, "5,,6", {}, "\"\" is not a whole number"},
        AxisCase{kEntryEnemyPower, "5,6,5", {}, "5 is listed twice"},
        AxisCase{kEntryLvUpSpeed, "1.5", {}, "\"1.5\" is not a whole number"}));

TEST(Grid, PointsRunWithTheLastAxisFastest) {
    Grid g = Grid::single(kDefaultPanelValues);
    g.axes[kEntryEnemyPower] = {1, 2};
    g.axes[kEntryEscape] = {10, 20, 30};
    // Fatal on purpose: the loop below indexes the six expected pairs by point number.
    ASSERT_EQ(g.size(), 6);
    EXPECT_EQ(g.varying(), (std::vector<int>{kEntryEnemyPower, kEntryEscape}));
    const std::pair<int, int> expected[] = {{1, 10}, {1, 20}, {1, 30}, {2, 10}, {2, 20}, {2, 30}};
    for (long long i = 0; i < g.size(); ++i) {
        const PanelValues v = g.at(i);
        EXPECT_EQ(std::pair(v[kEntryEnemyPower], v[kEntryEscape]), expected[i]) << i;
        EXPECT_EQ(v[kEntryExpRate], kPanelEntries[kEntryExpRate].initial);
    }
}

// Constants of the rules change faster than every setting, the last of them fastest; the
// rules of a point are the sweep's with each at its value.
TEST(Grid, TheConstantsOfTheRulesChangeFastest) {
    Grid g = Grid::single(kDefaultPanelValues);
    g.axes[kEntryEnemyPower] = {1, 2};
    const int divisor = knobNamed("rule:level_up.hp_divisor");
    const int price = knobNamed("rule:inn.price_percent");
    g.ruleAxes = {{divisor, {3, 4}}, {price, {50, 100, 150}}};
    ASSERT_EQ(g.size(), 12);
    Rules base;
    base.hitLeastPercent = 60;  // set by the sweep, not swept
    // Point 7 is 1*6 + 0*3 + 1: the second enemy power, the first divisor and the second price,
    // hence 2, 3 and 100.
    const Rules at7 = g.rulesAt(7, base);
    EXPECT_EQ(g.at(7)[kEntryEnemyPower], 2);
    EXPECT_EQ(at7.levelUpHpDivisor, 3);
    EXPECT_EQ(at7.innPricePercent, 100);
    EXPECT_EQ(at7.hitLeastPercent, 60);
    EXPECT_EQ(g.rulesAt(11, base).levelUpHpDivisor, 4);
    EXPECT_EQ(gridText(g),
              "enemy_power 1..2 (2), level_up.hp_divisor 3..4 (2), "
              "inn.price_percent 50..150 (3)");
    // A constant's values within its own range.
    EXPECT_EQ(std::get<std::string>(parseAxis(divisor, "0..3")), "0 is outside 1 to 32767");
}

}  // namespace
}  // namespace marrowick::analysis
