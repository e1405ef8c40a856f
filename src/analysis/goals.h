#pragma once
// A designer's goals for a point: one grammar for the command line and the lab.
//
//   goal      := METRIC (OP NUMBER | "in" NUMBER ".." NUMBER)
//   OP        := "<=" | ">=" | "="
//
// METRIC is the metric grammar of analysis/metric.h: "p95(battles_to_level_10)".

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/metric.h"
#include "analysis/result.h"

namespace marrowick::analysis {

struct Goal {
    PointMetric metric;
    int statistic = kMedianStatistic;  // its index in kStatisticNames
    enum class Op { AtMost, AtLeast, Equal, Within } op = Op::AtLeast;
    double low = 0, high = 0;  // the band of Within; otherwise both the value

    // "p95(battles_to_level_10) <= 300", "battles_to_level_10 in 180..220".
    std::string text() const;
    // What is measured: the metric and its statistic.
    MetricStatistic measure() const { return {metric, statistic}; }
    // "battles_to_level_10", the metric with its level.
    std::string metricKey() const { return analysis::metricKey(metric); }
    // "p95(battles_to_level_10)", or for the median "battles_to_level_10".
    std::string metricText() const { return measure().text(); }
    // The values the goal allows: [low, high], open-ended for <= and >=.
    double lowest() const;
    double highest() const;
};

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
