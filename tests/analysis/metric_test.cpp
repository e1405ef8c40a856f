#include "analysis/metric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/colour_scale.h"
#include "analysis/sweep.h"

namespace marrowick::analysis {
namespace {

// Positions worked by hand over 0, 1, 3, 9, 99 and the unknowns a heat map holds.
TEST(ColourScale, LinearLogAndRankPositions) {
    const std::vector<double> cells{0, 1, 3, 9, 99, kUnknown, kNeverReached};
    const ColourScale linear(ColourScale::Linear, cells);
    EXPECT_DOUBLE_EQ(linear.position(9), 9.0 / 99);
    EXPECT_DOUBLE_EQ(linear.valueAt(0.5), 49.5);
    const ColourScale log(ColourScale::Log, cells);
    EXPECT_DOUBLE_EQ(log.position(9), std::log(10.0) / std::log(100.0));  // 0.5: no washing out
    EXPECT_NEAR(log.valueAt(0.5), 9, 1e-9);
    const ColourScale rank(ColourScale::Quantile, cells);
    EXPECT_DOUBLE_EQ(rank.position(3), 0.5);  // the middle of five
    EXPECT_DOUBLE_EQ(rank.position(99), 1);
    EXPECT_DOUBLE_EQ(rank.valueAt(0.5), 3);
    for (const ColourScale* s : {&linear, &log, &rank}) {
        EXPECT_TRUE(std::isnan(s->position(kUnknown)));
        EXPECT_TRUE(std::isnan(s->position(kNeverReached)));
        EXPECT_DOUBLE_EQ(s->position(0), 0);
    }
    // Ties share a colour; a value outside a range the designer set takes its end.
    const ColourScale ties(ColourScale::Quantile, std::vector<double>{5, 5, 5, 7});
    EXPECT_DOUBLE_EQ(ties.position(5), 1.0 / 3);
    const ColourScale set(ColourScale::Linear, cells, 1.0, 9.0);
    EXPECT_DOUBLE_EQ(set.position(0), 0);
    EXPECT_DOUBLE_EQ(set.position(5), 0.5);
    EXPECT_DOUBLE_EQ(set.position(99), 1);
    // Nothing known: no position, never a division by zero.
    const ColourScale none(ColourScale::Linear, std::vector<double>{kUnknown});
    EXPECT_FALSE(none.known());
    EXPECT_TRUE(std::isnan(none.position(1)));
}

TEST(PointMetric, KeysReadBackAndBadOnesAreRefused) {
    for (auto m :
         {PointMetric{PointMetric::BattlesToLevel, 20}, PointMetric{PointMetric::DeathsToLevel, 10},
          PointMetric{PointMetric::FinalLevel}, PointMetric{PointMetric::FinalMoney},
          PointMetric{PointMetric::DeathsPer1000}}) {
        const auto back = parsePointMetric(metricKey(m));
        ASSERT_TRUE(back) << metricKey(m);
        EXPECT_EQ(back->kind, m.kind);
        if (m.toLevel()) {
            EXPECT_EQ(back->level, m.level);
        }
    }
    EXPECT_EQ(parsePointMetric("battles_to_level", 24)->level, 24);
    for (const char* bad : {"battles_to_level_11", "battles_to_level_", "battles_to_level_1x",
                            "battles_to_level_100000", "final_hp", "", "deaths_per_100"})
        EXPECT_FALSE(parsePointMetric(bad)) << bad;
    EXPECT_FALSE(parsePointMetric("battles_to_level", 11));
}

// A heat map's export: the sweep named in its first line, then each point's settings and
// the metric's statistics, as the result holds them.
TEST(MetricTable, NamesTheSweepAndHoldsEveryPoint) {
    SweepSpec spec;
    spec.grid = Grid::single(kDefaultPanelValues);
    spec.grid.axes[kEntryEnemyPower] = {10, 20};
    spec.grid.axes[kEntryEscape] = {20, 40};
    spec.runs = 2;
    spec.steps = 600;
    spec.seed = 7;
    const auto points = runSweep(spec, 2).points;
    const PointMetric deaths{PointMetric::DeathsToLevel, 5};
    const std::string table = metricTable(spec, deaths, points);
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "# deaths_before_level_5 over enemy_power 10..20 (2), escape 20..40 (2); 2 runs of "
              "600 steps at each point, seed 7");
    EXPECT_NE(table.find("\npoint,speed,enemy_power,exp_rate,money_rate,lvup_speed,inn,escape,"
                         "deaths_before_level_5_mean,"),
              std::string::npos);
    EXPECT_NE(table.find(",runs_counted\n"), std::string::npos);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2 + 4);
    EXPECT_NE(table.find("\n3,5,20,5,11,130,50,40,"), std::string::npos);
}

// Deaths per 1000 battles before a level, run by run: the rate on the way there, from each
// run's own count at the milestone.
TEST(PointMetric, DeathsPer1000BeforeALevelIsEachRunsOwnRate) {
    const RunSpec spec{kDefaultPanelValues, 30000};
    std::vector<RunRecord> runs;
    for (int run = 0; run < 6; ++run)
        runs.push_back(recordRun(spec, run, 100 + run, 0, nullptr, nullptr));
    const PointResult p = aggregate(0, kDefaultPanelValues, runs, spec.steps);
    const int m = milestoneIndex(10);
    std::vector<double> rates;
    for (const RunRecord& r : runs) {
        const auto& hit = r.milestones[m];
        ASSERT_TRUE(hit);
        rates.push_back(hit->battles ? 1000.0 * hit->deaths / hit->battles : 0.0);
    }
    EXPECT_EQ(p.milestones[m].deathsPer1000, distributionOf(rates));
    EXPECT_EQ(valueOf(p, {PointMetric::DeathsPer1000ToLevel, 10}), distributionOf(rates));
}

}  // namespace
}  // namespace marrowick::analysis
