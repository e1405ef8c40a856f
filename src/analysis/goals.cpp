/*
 * Turns goal text into Goal values and back, and measures how far a point lies from each goal.
 * parseGoal finds the operator, hands the text before it to the metric parser and reads the number
 * or band after it. lowest() and highest() then present each operator as an interval, and both the
 * contradiction check and goalMiss work on that interval alone. goalResults keeps the order of the
 * goals, so the writers of CSV cells and JSON match a result to its goal by position. Parse
 * failures come back as the string side of the variant.
 */
#include "analysis/goals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/json.h"
#include "common/trimmed.h"

namespace marrowick::analysis {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The whole of the trimmed text must be one finite number: "300x" stops the conversion early,
// "1e999" is out of range, and "inf" and "nan", which from_chars accepts, fail the isfinite test.
// A leading "+" is refused too.
std::optional<double> number(std::string_view s) {
    s = trimmed(s);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "p95(battles_to_level_10)" or "battles_to_level_10": the metric and its statistic.
std::variant<Goal, std::string> subject(std::string_view s) {
    // Only the metric and statistic are filled in here; op and the two ends keep their defaults
    // until parseGoal sets them.
    auto parsed = parseMetricStatistic(s);
    if (const auto* why = std::get_if<std::string>(&parsed)) return *why;
    const MetricStatistic& measure = std::get<MetricStatistic>(parsed);
    Goal g;
    g.metric = measure.metric;
    g.statistic = measure.statistic;
    return g;
}

// The shortest text that reads back as exactly `v`: a goal stored or shown is the goal given,
// 24.0000000001 as such, not rounded to 24.
std::string numberText(double v) {
    // The longest shortest-form double takes 24 characters, as "-2.2250738585072014e-308" does, so
    // 32 are enough.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, v);
    return error == std::errc{} ? std::string(text, end) : std::string("nan");
}

}  // namespace

// Writes the same operator spellings that parseGoal looks for, so that the text can be read back.
// A change to one needs the same change to the other.
std::string Goal::text() const {
    const std::string s = metricText();
    switch (op) {
        case Op::AtMost:
            return s + " <= " + numberText(high);
        case Op::AtLeast:
            return s + " >= " + numberText(low);
        case Op::Equal:
            return s + " = " + numberText(low);
        case Op::Within:
            return s + " in " + numberText(low) + ".." + numberText(high);
    }
    return s;
}

double Goal::lowest() const {
    return op == Op::AtMost ? -kInfinity : low;
}

double Goal::highest() const {
    return op == Op::AtLeast ? kInfinity : high;
}

std::variant<Goal, std::string> parseGoal(std::string_view text) {
    const std::string quoted = "goal \"" + std::string(trimmed(text)) + "\": ";
    auto refuse = [&](const std::string& why) { return quoted + why; };
    struct OpText {
        std::string_view text;
        Goal::Op op;
    };
    // The order matters: "=" also occurs inside "<=" and ">=", so trying it first would split
    // "final_level <= 10" into the subject "final_level <" and the number 10. The spaces in " in "
    // keep it from matching letters within a metric's name.
    for (const OpText& o : {OpText{"<=", Goal::Op::AtMost}, OpText{">=", Goal::Op::AtLeast},
                            OpText{"=", Goal::Op::Equal}, OpText{" in ", Goal::Op::Within}}) {
        const auto at = text.find(o.text);
        if (at == std::string_view::npos) continue;
        auto parsed = subject(text.substr(0, at));
        if (auto* why = std::get_if<std::string>(&parsed)) return refuse(*why);
        Goal g = std::get<Goal>(parsed);
        g.op = o.op;
        const std::string_view rest = text.substr(at + o.text.size());
        if (o.op == Goal::Op::Within) {
            // The band is split before either number is read, at the first "..": "180..220" gives
            // "180" and "220". Without the dots both ends are nullopt and share one message with
            // an unreadable number.
            const auto dots = rest.find("..");
            const auto lo =
                dots == std::string_view::npos ? std::nullopt : number(rest.substr(0, dots));
            const auto hi =
                dots == std::string_view::npos ? std::nullopt : number(rest.substr(dots + 2));
            if (!lo || !hi) return refuse("a band is written LO..HI, two numbers");
            // Equal ends pass: "5..5" is a band of the single value 5, for which goalScale falls
            // back to 1.
            if (*lo > *hi) return refuse("the band's low end comes after its high end");
            g.low = *lo;
            g.high = *hi;
            return g;
        }
        const auto value = number(rest);
        if (!value) return refuse("\"" + std::string(trimmed(rest)) + "\" is not a number");
        // Both ends are set whatever the operator, because text() reads high for "<=" while
        // goalScale reads low for all but a band.
        g.low = g.high = *value;
        return g;
    }
    return refuse("a goal is METRIC <= N, METRIC >= N, METRIC = N or METRIC in LO..HI");
}

// Comparing pairs is enough: intervals on a line that meet two by two all share a point. Goals on
// different statistics of one metric are not compared.
std::optional<std::string> whyContradictory(const std::vector<Goal>& goals) {
    for (std::size_t i = 0; i < goals.size(); ++i) {
        for (std::size_t j = i + 1; j < goals.size(); ++j) {
            const Goal& a = goals[i];
            const Goal& b = goals[j];
            if (a.measure() != b.measure()) continue;
            // Ends that touch are compatible: "<= 10" and ">= 10" both allow 10. With ">= 20" and
            // "<= 10" the larger low end is 20 and the smaller high end 10, so nothing is left.
            if (std::max(a.lowest(), b.lowest()) <= std::min(a.highest(), b.highest())) continue;
            return a.text() + " and " + b.text() + " allow no value together";
        }
    }
    return std::nullopt;
}

std::string goalsText(const std::vector<Goal>& goals) {
    std::string s;
    for (const Goal& g : goals)
        s += (s.empty() ? "" : "; ") + g.text();
    return s;
}

// Blank text gives an empty list, and a semicolon after the last goal is accepted because only
// blank text remains. An empty item between two semicolons is passed to parseGoal and refused. The
// first failure ends the reading.
std::variant<std::vector<Goal>, std::string> parseGoalsText(std::string_view text) {
    std::vector<Goal> goals;
    while (!trimmed(text).empty()) {
        const auto end = text.find(';');
        auto goal = parseGoal(text.substr(0, end));
        if (const auto* why = std::get_if<std::string>(&goal)) return *why;
        goals.push_back(std::get<Goal>(goal));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return goals;
}

double goalValue(const Goal& goal, const PointResult& point) {
    return statisticOf(point, goal.measure());
}

double goalScale(const Goal& goal) {
    const double scale = goal.op == Goal::Op::Within ? goal.high - goal.low : std::abs(goal.low);
    return scale > 0 ? scale : 1;
}

double goalMiss(const Goal& goal, double value) {
    // Tested first because NaN compares false with both ends and would otherwise come out as a NaN
    // miss.
    if (!std::isfinite(value)) return kInfinity;
    const double lo = goal.lowest(), hi = goal.highest();
    if (value >= lo && value <= hi) return 0;
    // The infinite end of a one-sided goal is never the one crossed, so the distance is finite
    // arithmetic on the goal's own number. For "in 180..220" a value of 240 lies 20 outside a
    // width of 40, a miss of 0.5; for "<= 300" a value of 330 misses by 30 / 300 = 0.1.
    const double distance = value < lo ? lo - value : value - hi;
    return distance / goalScale(goal);
}

std::vector<GoalResult> goalResults(const std::vector<Goal>& goals, const PointResult& point) {
    std::vector<GoalResult> results;
    results.reserve(goals.size());
    for (const Goal& g : goals) {
        const double value = goalValue(g, point);
        results.push_back({value, goalMiss(g, value)});
    }
    return results;
}

// Numbers the goals from 1. The three names for each goal must stay in step with the three cells
// appendGoalCells writes, and both begin with a comma because they extend an existing row.
std::string goalColumns(std::size_t goals) {
    std::string s;
    for (std::size_t i = 1; i <= goals; ++i) {
        const std::string k = "goal_" + std::to_string(i);
        s += "," + k + "," + k + "_miss," + k + "_met";
    }
    return s;
}

void appendGoalCells(std::string& out, const std::vector<GoalResult>& results) {
    for (const GoalResult& r : results) {
        out.push_back(',');
        marrowick::json::appendFinite(out, r.value, "");
        out.push_back(',');
        marrowick::json::appendFinite(out, r.miss, "inf");
        out.append(r.met() ? ",1" : ",0");
    }
}

// `results` must hold an entry for each goal in the same order, as goalResults returns them, since
// both are read at index i. Any comma before the field is left to the caller.
void appendGoalsJson(std::string& out, const std::vector<Goal>& goals,
                     const std::vector<GoalResult>& results) {
    marrowick::json::appendKey(out, "goals");
    out.push_back('[');
    for (std::size_t i = 0; i < goals.size(); ++i) {
        if (i > 0) out.push_back(',');
        out.push_back('{');
        marrowick::json::appendKey(out, "goal");
        marrowick::json::appendString(out, goals[i].text());
        out.push_back(',');
        marrowick::json::appendKey(out, "value");
        marrowick::json::appendFinite(out, results[i].value);
        out.push_back(',');
        marrowick::json::appendKey(out, "miss");
        marrowick::json::appendFinite(out, results[i].miss);
        out.append(results[i].met() ? ",\"met\":true}" : ",\"met\":false}");
    }
    out.push_back(']');
}

}  // namespace marrowick::analysis
