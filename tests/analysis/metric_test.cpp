#include "analysis/metric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "analysis/colour_scale.h"
#include "analysis/goals.h"
#include "analysis/runs.h"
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

// Every metric of the catalogue, at a low and a high level where it takes one and at every
// statistic it takes: its text reads back the same through each consumer's grammar (a goal,
// a screening's --metric, a chart's --metric, runs --by), and its value at a point is the
// statistic of the values its runs give one by one, as the tuner reckons them.
TEST(MetricCatalogue, EveryMetricReadsBackAndAgreesRunByRun) {
    const RunSpec spec{kDefaultPanelValues, 4000};
    std::vector<RunRecord> runs;
    for (int run = 0; run < 5; ++run)
        runs.push_back(recordRun(spec, run, 40 + run, 0, nullptr, nullptr));
    const PointResult point = aggregate(0, kDefaultPanelValues, runs, spec.steps);
    for (const MetricInfo& info : kMetricCatalogue) {
        for (int level : info.perLevel ? std::vector<int>{2, 24} : std::vector<int>{10}) {
            const PointMetric metric{info.kind, level};
            const std::string key = metricKey(metric);
            ASSERT_EQ(std::get<PointMetric>(parsePointMetric(key)), metric) << key;
            std::vector<double> values;
            for (const RunRecord& r : runs)
                values.push_back(runValue(r, metric).value_or(kNeverReached));
            for (int statistic = 0; statistic < Distribution::kCount; ++statistic) {
                const MetricStatistic measure{metric, statistic};
                const auto parsed = parseMetricStatistic(measure.text());
                if (info.share && statistic != kMedianStatistic) {
                    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << measure.text();
                    continue;
                }
                ASSERT_EQ(std::get<MetricStatistic>(parsed), measure) << measure.text();
                const auto goal = parseGoal(measure.text() + " >= 1");
                EXPECT_EQ(std::get<Goal>(goal).measure(), measure) << measure.text();
                const double expected = info.share
                                            ? std::accumulate(values.begin(), values.end(), 0.0) / 5
                                            : distributionOf(values).values()[statistic];
                const double got = statisticOf(point, measure);
                EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
                    << measure.text() << ": " << got << " from the point, " << expected
                    << " run by run";
            }
            const auto figure = parseRunFigure(key, std::nullopt, spec.steps);
            EXPECT_EQ(std::get<PointMetric>(std::get<RunFigure>(figure)), metric) << key;
            const auto atStep = parseRunFigure(key, 100, spec.steps);
            if (info.trajectory == kMetricCount) {
                EXPECT_TRUE(std::holds_alternative<std::string>(atStep)) << key;
            } else {
                EXPECT_EQ(std::get<SampleAt>(std::get<RunFigure>(atStep)).metric, info.trajectory);
            }
        }
    }
}

// Bad keys, levels and statistics are refused in one line naming what is allowed.
TEST(MetricCatalogue, BadMetricsAreRefusedSayingWhatIsAllowed) {
    EXPECT_EQ(std::get<PointMetric>(parsePointMetric("battles_to_level", 24)).level, 24);
    for (const char* bad :
         {"battles_to_level_11", "battles_to_level_", "battles_to_level_1x", "battles_to_level",
          "battles_to_level_100000", "final_hp", "", "deaths_per_100", "p95(final_level",
          "p99(final_level)", "p95(reached_level_10)", "deaths_per_1000_before_level"}) {
        const auto parsed = parseMetricStatistic(bad);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad;
        EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
    }
    const std::string why = std::get<std::string>(parseMetricStatistic("final_hp"));
    EXPECT_NE(why.find("final_hp_max"), std::string::npos) << why;
    EXPECT_NE(why.find("reached_level_N"), std::string::npos) << why;
    // Runs are ranked by each one's own value: no statistic; and only at a step that is run.
    EXPECT_TRUE(std::holds_alternative<std::string>(
        parseRunFigure("p95(battles_to_level_10)", std::nullopt, 100)));
    EXPECT_TRUE(std::holds_alternative<std::string>(parseRunFigure("deaths", 101, 100)));
    EXPECT_EQ(
        std::get<SampleAt>(std::get<RunFigure>(parseRunFigure("inns", std::nullopt, 100))).step,
        100);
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
