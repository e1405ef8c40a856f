/*
 * Turns finished runs into the summary text or JSON of a command. textSummary and jsonSummary take
 * the same arguments and build the whole result as one string, leaving the writing to the caller.
 * In text, a single run gets a block of its own, while several get a table row each and then the
 * spreads that analysis::finalsOf works out over them; the JSON has the same shape for one run as
 * for many. A point, when given, adds milestone lines to the text and a field of its own to the
 * JSON. No state is kept between calls.
 */
#include "cli/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/result_json.h"
#include "cli/trace.h"
#include "common/duration.h"
#include "common/json.h"
#include "simulator/settings_panel.h"

namespace marrowick::cli {

namespace {

// The result is cut at 511 characters, so callers format about a line at a time and join the
// pieces. The arguments go through C varargs: a std::string has to be passed as c_str(), and an
// integer has to match its pattern, %lld for long long and %d for int or shorter.
std::string format(const char* pattern, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

std::string seedText(const RunResult& r) {
    return r.seed ? std::to_string(*r.seed) : std::string("fixed");
}

std::string runBlock(const RunResult& r, const SimOptions& o) {
    const CharacterStats& h = r.hero;
    std::string s = format("run %d (seed %s): %lld steps\n", r.run, seedText(r).c_str(), r.steps);
    s += format("  tallies: battles %d, inn stays %d, deaths %d, escape attempts %d, wins %d\n",
                r.tallies.intBattleCount, r.tallies.intHotelCount, r.tallies.intDeadCount,
                r.tallies.intEscapeCount, r.tallies.intWinCount);
    s += format("  enemies defeated %lld, escaped from %lld, defeats %lld\n", r.wins, r.escapes,
                r.defeats);
    s += format(
        "  hero %s: level %d, Hp %d/%d, strength %d, defence %d, speed %d, experience %d "
        "(%d), money %d\n",
        h.name.c_str(), h.level, h.hp, h.hpMax, h.strength, h.deffence, h.speed, h.exp, h.expMax,
        h.money);
    s += format("  in the simulator window at speed %d: %lld steps x %lld ms = %s\n", o.speed(),
                r.steps, paceIntervalMs(o.speed()), windowTime(r.steps, o.speed()).c_str());
    return s;
}

// The column widths repeat those of the header line in textSummary (5, 10, 8, 7, 7, 8, 6, 7, 9),
// so a change to one has to be made in the other.
std::string runRow(const RunResult& r) {
    const CharacterStats& h = r.hero;
    return format("%5d %10s %8d %7d %7d %8lld %6d %7d %9.1f\n", r.run, seedText(r).c_str(),
                  r.tallies.intBattleCount, r.tallies.intHotelCount, r.tallies.intDeadCount, r.wins,
                  h.level, h.money, deathsPer1000(r));
}

std::string spreadLine(const char* what, const analysis::Distribution& s) {
    return format("  %-24s mean %10.2f  min %10.2f  median %10.2f  max %10.2f\n", what, s.mean,
                  s.min, s.median, s.max);
}

// Writes no comma before the key or after the object; jsonSummary puts them between its calls.
void appendSpread(std::string& out, std::string_view key, const analysis::Distribution& s) {
    json::appendKey(out, key);
    out.push_back('{');
    const std::pair<std::string_view, double> parts[] = {
        {"mean", s.mean}, {"min", s.min}, {"median", s.median}, {"max", s.max}};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) out.push_back(',');
        json::appendKey(out, parts[i].first);
        json::appendNumber(out, parts[i].second);
    }
    out.push_back('}');
}

void appendRun(std::string& out, const RunResult& r, const SimOptions& o) {
    const CharacterStats& h = r.hero;
    out.push_back('{');
    json::appendIntFields(out, {{"run", r.run}});
    out.push_back(',');
    json::appendKey(out, "seed");
    // A run without a seed is null here, where the text says "fixed", so the field is never a
    // string. to_string keeps every digit of a large seed, which a double would round above 2^53.
    out += r.seed ? std::to_string(*r.seed) : std::string("null");
    out.push_back(',');
    json::appendIntFields(out, {{"steps", r.steps}});
    out.push_back(',');
    appendTallies(out, r.tallies);
    out.push_back(',');
    json::appendIntFields(out, {{"enemies_defeated", r.wins},
                                {"escapes", r.escapes},
                                {"defeats", r.defeats},
                                {"window_ms", r.steps * paceIntervalMs(o.speed())}});
    out.push_back(',');
    json::appendKey(out, "hero");
    appendStats(out, h);
    out.push_back('}');
}

// The steps the runs played, fewer than asked when one stopped early.
double stepsPlayed(const std::vector<RunResult>& runs) {
    // A double because both summaries divide it by seconds; whole step counts stay exact in it up
    // to 2^53.
    double total = 0;
    for (const RunResult& r : runs)
        total += static_cast<double>(r.steps);
    return total;
}

}  // namespace

std::string windowTime(long long steps, int speed) {
    // The product is in milliseconds and the division makes it seconds: 100000 steps at an
    // interval of 100 ms are 10000000 ms, or 10000 s, shown as 2h 46m 40s. Converting `steps`
    // first keeps the multiplication out of integer range limits.
    return durationText(static_cast<double>(steps) * paceIntervalMs(speed) / 1000);
}

std::string milestoneLines(const analysis::PointResult& point) {
    std::string s;
    for (const analysis::MilestoneSummary& m : point.milestones) {
        s += format("  battles to level %2d: ", m.level);
        // NaN stands for a median that was not reached. The deaths figure is then left out too,
        // but the count of runs that did reach the level is printed in either case.
        if (std::isnan(m.battles.median)) {
            s += "median not reached";
        } else {
            s += format("median %.0f", m.battles.median);
            // A quartile can be missing while the median is known, so the pair is tested
            // separately and shown only when both are numbers.
            if (!std::isnan(m.battles.p25) && !std::isnan(m.battles.p75))
                s += format(" (p25 %.0f, p75 %.0f)", m.battles.p25, m.battles.p75);
            s += format(", %.0f deaths on the way", m.deaths.median);
        }
        s += format("; reached in %d of %d runs\n", m.reached, m.runs);
    }
    return s;
}

std::string textSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds,
                        const analysis::PointResult* point) {
    std::string s;
    if (runs.size() == 1) {
        s = runBlock(runs.front(), o);
    } else {
        s = format("%5s %10s %8s %7s %7s %8s %6s %7s %9s\n", "run", "seed", "battles", "inn",
                   "deaths", "defeated", "level", "money", "deaths/k");
        for (const RunResult& r : runs)
            s += runRow(r);
        const auto a = analysis::finalsOf(runs);
        // Needs at least one run, as both iterators are dereferenced below.
        const auto [fewest, most] = std::minmax_element(
            runs.begin(), runs.end(),
            [](const RunResult& x, const RunResult& y) { return x.steps < y.steps; });
        // If even the shortest run has the steps asked for, none stopped early and one window time
        // holds for all. With 1000 asked and runs of 640 and 1000 steps, the other branch reports
        // 640 to 1000 of 1000.
        if (fewest->steps == o.steps) {
            s += format("over %zu runs of %lld steps (window time each: %s at speed %d):\n",
                        runs.size(), o.steps, windowTime(o.steps, o.speed()).c_str(), o.speed());
        } else {
            // Stopped early (an output failed, or a signal): what was played, not what was asked.
            s += format("over %zu runs stopped after %lld to %lld of their %lld steps:\n",
                        runs.size(), fewest->steps, most->steps, o.steps);
        }
        s += spreadLine("final level", a[analysis::kFinalLevel]);
        s += spreadLine("deaths per 1000 battles", a[analysis::kFinalDeathsPer1000]);
        s += spreadLine("final money", a[analysis::kFinalMoney]);
    }
    if (point != nullptr) s += milestoneLines(*point);
    const double total = stepsPlayed(runs);
    s += format("%.0f turn steps per second (%.0f steps in %.3f s)\n",
                seconds > 0 ? total / seconds : 0.0, total, seconds);
    return s;
}

std::string jsonSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds,
                        const analysis::PointResult* point) {
    // Format 2 spells every key in snake_case; the summaries before had no format and
    // several keys in camelCase.
    std::string s = "{\"marrowick\":\"runs\",\"format\":2";
    // No comma is written here, so appendRulesField has to bring its own in front of whatever it
    // adds.
    appendRulesField(s, o.rules);
    s.append(",\"runs\":[");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) s.push_back(',');
        appendRun(s, runs[i], o);
    }
    s.append("],\"aggregate\":{");
    const auto a = analysis::finalsOf(runs);
    appendSpread(s, "final_level", a[analysis::kFinalLevel]);
    s.push_back(',');
    appendSpread(s, "deaths_per_1000", a[analysis::kFinalDeathsPer1000]);
    s.push_back(',');
    appendSpread(s, "final_money", a[analysis::kFinalMoney]);
    // The comma can be written already because "seconds" follows in every case; the optional point
    // ends with a comma of its own for the same reason.
    s.append("},");
    if (point != nullptr) {
        json::appendKey(s, "point");
        s += analysis::pointLine(*point);
        s.push_back(',');
    }
    const double total = stepsPlayed(runs);
    json::appendKey(s, "seconds");
    json::appendNumber(s, seconds);
    s.push_back(',');
    json::appendKey(s, "steps_per_second");
    // A time of zero gives a rate of 0, since the division would yield infinity or NaN, which JSON
    // has no number for.
    json::appendNumber(s, seconds > 0 ? total / seconds : 0.0);
    s.append("}\n");
    return s;
}

}  // namespace marrowick::cli
