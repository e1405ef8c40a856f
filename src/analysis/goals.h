#pragma once
// A designer's goals for a point: one grammar for the command line and the lab.
//
//   goal      := [STATISTIC "("] METRIC [")"] (OP NUMBER | "in" NUMBER ".." NUMBER)
//   OP        := "<=" | ">=" | "="
//   STATISTIC := mean | min | p5 | p25 | median | p75 | p95 | max     (median by default)
//   METRIC    := battles_to_level_N | steps_to_level_N | deaths_before_level_N
//              | reached_level_N | final_level | final_money | final_hp_max
//              | final_battles | deaths_per_1000                      (N a milestone level)
//
// reached_level_N is the share of the runs that reached level N, 0 to 1: it takes no
// statistic.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/result.h"

namespace marrowick::analysis {

struct Goal {
    enum class Metric {
        BattlesToLevel,
        StepsToLevel,
        DeathsToLevel,
        ReachedLevel,
        FinalLevel,
        FinalMoney,
        FinalHpMax,
        FinalBattles,
        DeathsPer1000
    } metric = Metric::FinalLevel;
    int level = 0;      // a milestone level, for the four "level" metrics
    int statistic = 4;  // its index in kStatisticNames: the median
    enum class Op { AtMost, AtLeast, Equal, Within } op = Op::AtLeast;
    double low = 0, high = 0;  // the band of Within; otherwise both the value

    // "p95(battles_to_level_10) <= 300", "battles_to_level_10 in 180..220".
    std::string text() const;
    // "battles_to_level_10", the metric with its level.
    std::string metricKey() const;
    // "p95(battles_to_level_10)", or for the median "battles_to_level_10": what is measured.
    std::string metricText() const;
    // The values the goal allows: [low, high], open-ended for <= and >=.
    double lowest() const;
    double highest() const;
};

// A metric and its statistic alone, "p95(battles_to_level_10)" or "final_level", as a goal
// without its bound; on failure one line naming what is allowed.
std::variant<Goal, std::string> parseMetric(std::string_view text);

// One goal from text; on failure one line naming what is wrong and what is allowed.
std::variant<Goal, std::string> parseGoal(std::string_view text);

// The goals as one line, their texts joined by "; " (a history lists them so), and read
// back; on failure why, naming the goal.
std::string goalsText(const std::vector<Goal>& goals);
std::variant<std::vector<Goal>, std::string> parseGoalsText(std::string_view text);

// Why the goals cannot all hold: two on the same statistic of the same metric whose
// allowed values do not meet ("final_level >= 20 and final_level <= 10 allow no value");
// nullopt when they can.
std::optional<std::string> whyContradictory(const std::vector<Goal>& goals);

// The goal's statistic at `point`; kUnknown when it is not known (too few runs reached the
// level).
double goalValue(const Goal& goal, const PointResult& point);

// What a goal's distances are measured in: its band's width, or its value's size; 1 for 0.
double goalScale(const Goal& goal);

// How far `value` lies outside the goal, over its scale (the band's width, or the value's
// size, 1 for 0): 0 when it holds, infinity when the value is unknown, so that an unknown
// statistic is never taken for a pass.
double goalMiss(const Goal& goal, double value);

// Each goal at a point: its value, its miss, whether it holds.
struct GoalResult {
    double value = kUnknown;
    double miss = 0;
    bool met() const { return miss == 0; }
};
std::vector<GoalResult> goalResults(const std::vector<Goal>& goals, const PointResult& point);

// The columns the goals add to a summary row: ",goal_1,goal_1_miss,goal_1_met" for each goal
// in order (a header without its newline), and a row's values (unknown ones empty, an unknown
// value's miss "inf").
std::string goalColumns(std::size_t goals);
void appendGoalCells(std::string& out, const std::vector<GoalResult>& results);
// The goals as a point line's JSON field, without braces: "goals":[{"goal":"...","value":..,
// "miss":..,"met":..}, ...], null for what is not known.
void appendGoalsJson(std::string& out, const std::vector<Goal>& goals,
                     const std::vector<GoalResult>& results);

}  // namespace marrowick::analysis
