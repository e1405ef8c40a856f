/*
 * Reads designers' goals from text, writes them back in the same grammar, and measures how far a
 * point's results are from meeting them. Parsing splits a goal at its operator, resolves the
 * statistic and metric on the left and the bounds on the right, and returns either a Goal or a
 * one-line reason. Evaluation picks the goal's number from a point, then turns its distance from
 * the allowed interval into a scaled miss. The CSV and JSON writers expect results in the order of
 * the goals they came from.
 */
#include "analysis/goals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/json.h"

namespace marrowick::analysis {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One table serves both parsing and printing, so a name read by metricNamed is the name metricKey
// writes. With perLevel set, the name must be followed by an underscore and a milestone level.
struct MetricName {
    std::string_view name;
    Goal::Metric metric;
    bool perLevel;
};
constexpr MetricName kMetrics[] = {
    {"battles_to_level", Goal::Metric::BattlesToLevel, true},
    {"steps_to_level", Goal::Metric::StepsToLevel, true},
    {"deaths_before_level", Goal::Metric::DeathsToLevel, true},
    {"reached_level", Goal::Metric::ReachedLevel, true},
    {"final_level", Goal::Metric::FinalLevel, false},
    {"final_money", Goal::Metric::FinalMoney, false},
    {"final_hp_max", Goal::Metric::FinalHpMax, false},
    {"final_battles", Goal::Metric::FinalBattles, false},
    {"deaths_per_1000", Goal::Metric::DeathsPer1000, false},
};

std::string_view trimmed(std::string_view s) {
    // The cast matters: std::isspace is undefined for a negative char other than EOF.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Accepts a finite number that fills the whole text apart from outer spaces. The trim comes first
// because from_chars does not skip leading spaces. "12x" fails the end check, and "inf" parses but
// fails the finite check.
std::optional<double> number(std::string_view s) {
    s = trimmed(s);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string metricsAllowed() {
    std::string levels;
    // Built from the list of milestones, so the message follows any change to it.
    for (int level : kMilestoneLevels)
        levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    return "battles_to_level_N, steps_to_level_N, deaths_before_level_N, reached_level_N (N "
           "one of " +
           levels + "), final_level, final_money, final_hp_max, final_battles, deaths_per_1000";
}

std::string statisticsAllowed() {
    std::string names;
    for (std::string_view s : kStatisticNames)
        names += (names.empty() ? "" : ", ") + std::string(s);
    return names;
}

// The metric named by `key`, with its level; or why not.
std::variant<Goal, std::string> metricNamed(std::string_view key) {
    for (const MetricName& m : kMetrics) {
        // A prefix match is only a candidate. A metric without a level must end right there, and
        // one with a level must go on with "_"; otherwise the search moves on and may end in the
        // "is no metric" message.
        if (!key.starts_with(m.name)) continue;
        std::string_view rest = key.substr(m.name.size());
        Goal g;
        g.metric = m.metric;
        if (!m.perLevel) {
            if (rest.empty()) return g;
            continue;
        }
        if (rest.empty() || rest.front() != '_') continue;
        rest.remove_prefix(1);
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), g.level);
        // Checked here so that goalValue can index the milestones by this level without testing it
        // again.
        if (ec != std::errc{} || end != rest.data() + rest.size() || milestoneIndex(g.level) < 0) {
            return "\"" + std::string(key) + "\" names no milestone level; " + metricsAllowed();
        }
        return g;
    }
    return "\"" + std::string(key) + "\" is no metric; one of " + metricsAllowed();
}

// "p95(battles_to_level_10)" or "battles_to_level_10": the metric and its statistic.
std::variant<Goal, std::string> subject(std::string_view s) {
    s = trimmed(s);
    int statistic = 4;
    // Kept apart from the index, because a written "median" has the same index as the default.
    // This is how "median(reached_level_10)" can be refused while plain "reached_level_10" passes.
    bool named = false;
    if (const auto open = s.find('('); open != std::string_view::npos) {
        if (s.back() != ')') return std::string("a statistic's \"(\" needs its \")\"");
        const std::string_view name = trimmed(s.substr(0, open));
        const auto found = std::find(kStatisticNames.begin(), kStatisticNames.end(), name);
        if (found == kStatisticNames.end()) {
            return "\"" + std::string(name) + "\" is no statistic; one of " + statisticsAllowed();
        }
        statistic = static_cast<int>(found - kStatisticNames.begin());
        named = true;
        // Drops the name, the "(" and the final ")". For "p95(x)" the size is 6 and the bracket is
        // at 3, so one character is taken from position 4.
        s = trimmed(s.substr(open + 1, s.size() - open - 2));
    }
    auto metric = metricNamed(s);
    if (auto* g = std::get_if<Goal>(&metric)) {
        if (named && g->metric == Goal::Metric::ReachedLevel)
            return std::string("reached_level_N is a share of the runs and takes no statistic");
        g->statistic = statistic;
    }
    return metric;
}

// The shortest text that reads back as exactly `v`: a goal stored or shown is the goal given,
// 24.0000000001 as such, not rounded to 24.
std::string numberText(double v) {
    // The shortest round-trip form of a double needs at most 24 characters, so the buffer has room
    // to spare.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, v);
    return error == std::errc{} ? std::string(text, end) : std::string("nan");
}

}  // namespace

std::string Goal::metricKey() const {
    for (const MetricName& m : kMetrics) {
        if (m.metric == metric)
            return std::string(m.name) + (m.perLevel ? "_" + std::to_string(level) : "");
    }
    return {};
}

std::string Goal::metricText() const {
    const std::string key = metricKey();
    // The default statistic is left unwritten. For reached_level_N this is also what lets the text
    // be parsed again, since a statistic there is refused.
    return statistic == 4 ? key : std::string(kStatisticNames[statistic]) + "(" + key + ")";
}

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

// Together with highest() this reduces the four operators to one closed interval, so goalMiss and
// whyContradictory need no cases of their own. "x <= 300" becomes minus infinity to 300.
double Goal::lowest() const {
    return op == Op::AtMost ? -kInfinity : low;
}

double Goal::highest() const {
    return op == Op::AtLeast ? kInfinity : high;
}

std::variant<Goal, std::string> parseMetric(std::string_view text) {
    return subject(text);
}

std::variant<Goal, std::string> parseGoal(std::string_view text) {
    const std::string quoted = "goal \"" + std::string(trimmed(text)) + "\": ";
    auto refuse = [&](const std::string& why) { return quoted + why; };
    struct OpText {
        std::string_view text;
        Goal::Op op;
    };
    // The order matters: "=" is also found inside "<=" and ">=", so those two are tried first.
    // With "=" first, "final_level >= 20" would be cut into "final_level >" and "20". The spaces
    // around "in" keep it from matching letters within a word.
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
            const auto dots = rest.find("..");
            // Without ".." both ends are left empty, so a missing separator and an unreadable
            // number get the same refusal.
            const auto lo =
                dots == std::string_view::npos ? std::nullopt : number(rest.substr(0, dots));
            const auto hi =
                dots == std::string_view::npos ? std::nullopt : number(rest.substr(dots + 2));
            if (!lo || !hi) return refuse("a band is written LO..HI, two numbers");
            if (*lo > *hi) return refuse("the band's low end comes after its high end");
            g.low = *lo;
            g.high = *hi;
            return g;
        }
        const auto value = number(rest);
        if (!value) return refuse("\"" + std::string(trimmed(rest)) + "\" is not a number");
        // Both ends take the value because later code reads either one: text() prints high for
        // "<=", while goalScale uses low for all but a band.
        g.low = g.high = *value;
        return g;
    }
    return refuse("a goal is METRIC <= N, METRIC >= N, METRIC = N or METRIC in LO..HI");
}

std::optional<std::string> whyContradictory(const std::vector<Goal>& goals) {
    for (std::size_t i = 0; i < goals.size(); ++i) {
        for (std::size_t j = i + 1; j < goals.size(); ++j) {
            const Goal& a = goals[i];
            const Goal& b = goals[j];
            if (a.metricKey() != b.metricKey() || a.statistic != b.statistic) continue;
            // Two closed intervals meet when the larger low end is not above the smaller high end.
            // For ">= 20" and "<= 10" that is 20 against 10, so they clash, while ">= 10" and "<=
            // 10" still share 10. Checking pairs is enough: intervals on a line that meet two by
            // two all share a point.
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

// Stops at the first bad goal and returns only its reason. Blank text gives an empty list and a
// trailing ";" is accepted, but an empty piece before a further goal is refused by parseGoal.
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
    // Stays -1 for the final metrics, which do not use it. A goal on a level metric must carry a
    // milestone level, as parsed goals do.
    const int m = goal.level > 0 ? milestoneIndex(goal.level) : -1;
    const Distribution* d = nullptr;
    switch (goal.metric) {
        case Goal::Metric::BattlesToLevel:
            d = &point.milestones[m].battles;
            break;
        case Goal::Metric::StepsToLevel:
            d = &point.milestones[m].steps;
            break;
        case Goal::Metric::DeathsToLevel:
            d = &point.milestones[m].deaths;
            break;
        case Goal::Metric::ReachedLevel: {
            const MilestoneSummary& ms = point.milestones[m];
            // A share is a single number with no distribution behind it, so it returns here and
            // the statistic is not consulted. 30 of 40 runs give 0.75; the cast keeps the division
            // from being done in integers, and no runs at all gives unknown.
            return ms.runs == 0 ? kUnknown : static_cast<double>(ms.reached) / ms.runs;
        }
        case Goal::Metric::FinalLevel:
            d = &point.finals[kFinalLevel];
            break;
        case Goal::Metric::FinalMoney:
            d = &point.finals[kFinalMoney];
            break;
        case Goal::Metric::FinalHpMax:
            d = &point.finals[kFinalHpMax];
            break;
        case Goal::Metric::FinalBattles:
            d = &point.finals[kFinalBattles];
            break;
        case Goal::Metric::DeathsPer1000:
            d = &point.finals[kFinalDeathsPer1000];
            break;
    }
    return d->values()[static_cast<std::size_t>(goal.statistic)];
}

double goalScale(const Goal& goal) {
    // A band such as 5..5 or a bound of 0 has no size to divide by, so the distance then counts as
    // it is.
    const double scale = goal.op == Goal::Op::Within ? goal.high - goal.low : std::abs(goal.low);
    return scale > 0 ? scale : 1;
}

double goalMiss(const Goal& goal, double value) {
    // This must come before the interval test, or an infinite value would satisfy a ">=" goal.
    if (!std::isfinite(value)) return kInfinity;
    const double lo = goal.lowest(), hi = goal.highest();
    if (value >= lo && value <= hi) return 0;
    // For "in 180..220" a value of 230 lies 10 outside a band 40 wide, a miss of 0.25. Dividing by
    // the scale lets goals on money and on levels be compared.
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

std::string goalColumns(std::size_t goals) {
    std::string s;
    for (std::size_t i = 1; i <= goals; ++i) {
        const std::string k = "goal_" + std::to_string(i);
        // Each name starts with a comma, so the text can be put straight after an existing header.
        // appendGoalCells writes its three cells in this same order.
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

// Results are looked up by the goal's index, so there must be at least as many as goals, in the
// same order, as goalResults returns them.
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
