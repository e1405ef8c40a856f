/*
 * Writes sweep results as lines of JSON and reads them back. A result opens with headerLine, which
 * describes the sweep, and goes on with one pointLine per grid point; parseHeader and parsePoint
 * turn these back into structs and share the key names with the writers. SweepReader streams a
 * file point by point and keeps the header, from which it gives each point its rules.
 * readSweepFile and readResultFile gather all points at once, the latter also taking the summary
 * of plain runs. Refused input comes back as text, in a variant or through why().
 */
#include "analysis/result_json.h"

#include "analysis/grid.h"

#include <cmath>
#include <sstream>

#include "analysis/json_read.h"
#include "common/file_read.h"
#include "common/fingerprint.h"
#include "common/printable.h"

#include "common/json.h"

namespace marrowick::analysis {

namespace {

using nlohmann::json;

// Format 2 spells every key in snake_case; format 1 wrote the sample interval and the
// milestone levels in camelCase, and is still read.
constexpr int kFormat = 2;
// parseHeader accepts formats from this one up to kFormat, so both ends of the range must have a
// branch there for keys that changed.
constexpr int kOldestFormat = 1;
// Every key of a result, for its writer and its reader.
namespace key {
// The key that marks a result; its value "sweep" is what parseHeader tests first.
constexpr const char* kKind = "marrowick";
constexpr const char* kFormatKey = "format";
constexpr const char* kProgram = "program";
constexpr const char* kRules = "rules";
constexpr const char* kAxes = "axes";
constexpr const char* kRuleAxes = "rule_axes";
constexpr const char* kPoints = "points";
constexpr const char* kRuns = "runs";
constexpr const char* kSeed = "seed";
constexpr const char* kSteps = "steps";
constexpr const char* kSampleEvery = "sample_every";
// Used for reading alone; headerLine writes the snake_case key.
constexpr const char* kSampleEveryOfFormat1 = "sampleEvery";
constexpr const char* kMilestoneLevels = "milestone_levels";
constexpr const char* kShard = "shard";
constexpr const char* kIndex = "index";
constexpr const char* kCount = "count";
constexpr const char* kPoint = "point";
constexpr const char* kSettings = "settings";
constexpr const char* kFinal = "final";
constexpr const char* kMilestones = "milestones";
constexpr const char* kSeries = "series";
constexpr const char* kStep = "step";
constexpr const char* kLevel = "level";
constexpr const char* kReached = "reached";
constexpr const char* kBattles = "battles";
constexpr const char* kDeaths = "deaths";
// The one key of a milestone that parsePoint lets be missing.
constexpr const char* kDeathsPer1000 = "deaths_per_1000";
}  // namespace key

// JSON has no literal for NaN or infinity, so an unknown statistic is written as null and its key
// stays in place.
void appendValue(std::string& out, double v) {
    if (std::isfinite(v)) {
        marrowick::json::appendNumber(out, v);
    } else {
        out += "null";
    }
}

// Pairs values()[i] with kStatisticNames[i]; distributionFrom relies on the same pairing to put
// each statistic back in its slot.
void appendDistribution(std::string& out, const Distribution& d) {
    out.push_back('{');
    const auto values = d.values();
    for (int i = 0; i < Distribution::kCount; ++i) {
        if (i > 0) out.push_back(',');
        marrowick::json::appendKey(out, kStatisticNames[i]);
        appendValue(out, values[i]);
    }
    out.push_back('}');
}

// Works for vectors and fixed arrays alike, as it needs only iteration; an empty sequence gives
// "[]".
template <typename Sequence>
void appendArray(std::string& out, const Sequence& values) {
    out.push_back('[');
    bool first = true;
    for (const auto& v : values) {
        if (!first) out.push_back(',');
        first = false;
        marrowick::json::appendNumber(out, v);
    }
    out.push_back(']');
}

void appendSettings(std::string& out, const PanelValues& v) {
    out.push_back('{');
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (i > 0) out.push_back(',');
        marrowick::json::appendKey(out, kPanelEntries[i].key);
        marrowick::json::appendNumber(out, v[i]);
    }
    out.push_back('}');
}

void appendMilestone(std::string& out, const MilestoneSummary& m) {
    out.push_back('{');
    marrowick::json::appendIntFields(
        out, {{key::kLevel, m.level}, {key::kRuns, m.runs}, {key::kReached, m.reached}});
    // The first pair is spelled out so that the braced ones after it take its type. Pointers keep
    // the distributions from being copied into the list.
    for (auto [key, d] : {std::pair{key::kSteps, &m.steps},
                          {key::kBattles, &m.battles},
                          {key::kDeaths, &m.deaths},
                          {key::kDeathsPer1000, &m.deathsPer1000}}) {
        out.push_back(',');
        marrowick::json::appendKey(out, key);
        appendDistribution(out, *d);
    }
    out.push_back('}');
}

// Turns the samples from rows into columns: one array of steps, then for each metric an object
// with one array per statistic. Entry i of each array belongs to step[i], so all arrays have the
// length of the series. Two samples at steps 0 and 100 give "step":[0,100] and two numbers or
// nulls under each statistic.
void appendSeries(std::string& out, const std::vector<SeriesPoint>& series) {
    out.push_back('{');
    marrowick::json::appendKey(out, key::kStep);
    out.push_back('[');
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (i > 0) out.push_back(',');
        marrowick::json::appendNumber(out, series[i].step);
    }
    out.push_back(']');
    for (int m = 0; m < kMetricCount; ++m) {
        out.push_back(',');
        marrowick::json::appendKey(out, kMetricNames[m]);
        out.push_back('{');
        for (int s = 0; s < Distribution::kCount; ++s) {
            if (s > 0) out.push_back(',');
            marrowick::json::appendKey(out, kStatisticNames[s]);
            out.push_back('[');
            for (std::size_t i = 0; i < series.size(); ++i) {
                if (i > 0) out.push_back(',');
                appendValue(out, series[i].metrics[m].values()[s]);
            }
            out.push_back(']');
        }
        out.push_back('}');
    }
    out.push_back('}');
}

// --- Reading --------------------------------------------------------------------------------

using json_read::parsed;
using json_read::rulesFrom;
using json_read::settingsFrom;
using json_read::tooDeep;
using json_read::valueOf;

// The statistics in their order (mean, min, p5 ... max): each quantile at most the next, the
// mean within the extremes.
Distribution distributionFrom(const json& j) {
    std::array<double, Distribution::kCount> v{};
    for (int i = 0; i < Distribution::kCount; ++i)
        v[i] = valueOf(j.at(std::string(kStatisticNames[i])));
    // Starts at 1 because slot 0 holds the mean, which has no place among the quantiles. The mean
    // is held against min and max below: a mean of 4 fits between 1 and 9, a mean of 10 does not.
    for (int i = 1; i + 1 < Distribution::kCount; ++i)
        json_read::inOrder(v[i], v[i + 1], "a distribution's quantiles");
    json_read::inOrder(v[1], v[0], "a distribution's mean and min");
    json_read::inOrder(v[0], v[Distribution::kCount - 1], "a distribution's mean and max");
    return Distribution::fromValues(v);
}

// Undoes appendSeries, gathering the columns back into one SeriesPoint per step. The step array
// sets the number of samples.
std::vector<SeriesPoint> seriesFrom(const json& j) {
    const json& steps = j.at(key::kStep);
    std::vector<SeriesPoint> series(steps.size());
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i].step = steps.at(i).get<long long>();
    for (int m = 0; m < kMetricCount; ++m) {
        const json& metric = j.at(std::string(kMetricNames[m]));
        for (std::size_t i = 0; i < series.size(); ++i) {
            std::array<double, Distribution::kCount> v{};
            // at(i) throws when a statistic's array is shorter than the step array, so a truncated
            // column is refused and not filled with zeros.
            for (int s = 0; s < Distribution::kCount; ++s)
                v[s] = valueOf(metric.at(std::string(kStatisticNames[s])).at(i));
            series[i].metrics[m] = Distribution::fromValues(v);
        }
    }
    return series;
}

}  // namespace

// Takes the interval from sampleInterval(), so the header records the spacing in use. The
// program's text is passed separately since a spec has none.
SweepHeader SweepHeader::of(const SweepSpec& spec, std::string program) {
    SweepHeader h;
    h.grid = spec.grid;
    h.runs = spec.runs;
    h.steps = spec.steps;
    h.seed = spec.seed;
    h.sampleEvery = spec.sampleInterval();
    h.program = std::move(program);
    h.shardIndex = spec.shardIndex;
    h.shardCount = spec.shardCount;
    h.rules = spec.rules;
    return h;
}

SweepSpec SweepHeader::spec() const {
    SweepSpec s;
    s.grid = grid;
    s.runs = runs;
    s.steps = steps;
    // A spec gets seed 0 when the header has none, so a header without a seed and one with seed 0
    // give the same spec. Compare headers, not specs, where that difference matters.
    s.seed = seed.value_or(0);
    s.sampleEvery = sampleEvery;
    s.shardIndex = shardIndex;
    s.shardCount = shardCount;
    s.rules = rules;
    return s;
}

// What makes `h` another sweep than `first`, as "its steps: 3000 against 5000"; "" when
// nothing does.
std::string whatDiffers(const SweepHeader& h, const SweepHeader& first) {
    auto against = [](const std::string& what, const std::string& a, const std::string& b) {
        return what + ": " + a + " against " + b;
    };
    auto seed = [](const SweepHeader& x) {
        return x.seed ? std::to_string(*x.seed) : std::string("the fixed start");
    };
    // The tests run in turn and the first difference ends the search, so two headers that differ
    // in runs and steps are reported by their runs alone.
    if (h.grid.axes != first.grid.axes)
        return against("its grid", gridText(h.grid), gridText(first.grid));
    if (h.runs != first.runs)
        return against("its runs", std::to_string(h.runs), std::to_string(first.runs));
    if (h.steps != first.steps)
        return against("its steps", std::to_string(h.steps), std::to_string(first.steps));
    if (h.seed != first.seed) return against("its seed", seed(h), seed(first));
    if (h.sampleEvery != first.sampleEvery)
        return against("its sample interval", std::to_string(h.sampleEvery),
                       std::to_string(first.sampleEvery));
    if (h.program != first.program) return against("its program", h.program, first.program);
    if (h.rules != first.rules)
        return against("its rules", rulesText(h.rules), rulesText(first.rules));
    return {};
}

// Shard index and count are left out on purpose of the comparison, so the parts of one sweep match
// each other.
bool SweepHeader::sameSweep(const SweepHeader& o) const {
    return grid.axes == o.grid.axes && grid.ruleAxes == o.grid.ruleAxes && runs == o.runs &&
           steps == o.steps && seed == o.seed && sampleEvery == o.sampleEvery &&
           program == o.program && rules == o.rules;
}

// Hashes the header as if it were shard 0 of 1, for which headerLine writes no shard object. Shard
// 2 of 4 and the undivided sweep thus get one fingerprint. Since the text itself is hashed, a
// change in headerLine's keys, their order or the format number changes the fingerprint of the
// same sweep.
std::string sweepFingerprint(const SweepHeader& h) {
    SweepHeader whole = h;
    whole.shardIndex = 0;
    whole.shardCount = 1;
    return fingerprint(headerLine(whole));
}

// Returns one line without its line break. Optional parts (rules, rule axes, shard) are written
// only when they differ from the plain case, and parseHeader treats their absence as that case.
std::string headerLine(const SweepHeader& h) {
    std::string out = "{";
    marrowick::json::appendKey(out, key::kKind);
    // This pair has to stay first and without spaces: readResultFile searches for exactly this
    // text to tell a broken sweep header from a summary of plain runs.
    out.append("\"sweep\",");
    marrowick::json::appendIntFields(out, {{key::kFormatKey, kFormat}});
    // Default rules are left out, so a header without this key means the default ones.
    if (h.rules != kDefaultRules) {
        out.push_back(',');
        marrowick::json::appendKey(out, key::kRules);
        out.append(rulesJson(h.rules));
    }
    out.push_back(',');
    marrowick::json::appendKey(out, key::kProgram);
    marrowick::json::appendString(out, h.program);
    out.push_back(',');
    marrowick::json::appendKey(out, key::kAxes);
    out.push_back('{');
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (i > 0) out.push_back(',');
        marrowick::json::appendKey(out, kPanelEntries[i].key);
        appendArray(out, h.grid.axes[i]);
    }
    out.push_back('}');
    // The constants of the rules swept, after the settings and faster than they.
    if (!h.grid.ruleAxes.empty()) {
        out.push_back(',');
        marrowick::json::appendKey(out, key::kRuleAxes);
        out.push_back('{');
        for (std::size_t i = 0; i < h.grid.ruleAxes.size(); ++i) {
            if (i > 0) out.push_back(',');
            marrowick::json::appendKey(out, knobKey(h.grid.ruleAxes[i].knob));
            appendArray(out, h.grid.ruleAxes[i].values);
        }
        out.push_back('}');
    }
    // States how point indexes map to values: with axes [1,2] and [5,6], points 0 to 3 are (1,5),
    // (1,6), (2,5) and (2,6). parseHeader does not read back this text, the point count, the
    // milestone levels or the quantile note, yet they are part of the fingerprint.
    out.append(",\"order\":\"last axis fastest\",");
    marrowick::json::appendIntFields(out, {{key::kPoints, h.grid.size()}, {key::kRuns, h.runs}});
    out.push_back(',');
    marrowick::json::appendKey(out, key::kSeed);
    // null and 0 are different here: null means there is no seed, 0 is a seed like others.
    if (h.seed) {
        marrowick::json::appendNumber(out, *h.seed);
    } else {
        out += "null";
    }
    out.push_back(',');
    marrowick::json::appendIntFields(out,
                                     {{key::kSteps, h.steps}, {key::kSampleEvery, h.sampleEvery}});
    out.push_back(',');
    marrowick::json::appendKey(out, key::kMilestoneLevels);
    appendArray(out, kMilestoneLevels);
    out.append(",\"quantiles\":\"linear interpolation (type 7)\"");
    // A sweep in one piece has no shard object, which sweepFingerprint depends on.
    if (h.shardCount > 1) {
        out.push_back(',');
        marrowick::json::appendKey(out, key::kShard);
        out.push_back('{');
        marrowick::json::appendIntFields(
            out, {{key::kIndex, h.shardIndex}, {key::kCount, h.shardCount}});
        out.push_back('}');
    }
    out.push_back('}');
    return out;
}

std::string settingsObject(const PanelValues& settings) {
    std::string out;
    appendSettings(out, settings);
    return out;
}

// Writes one point without a line break. The point's rules are not in the line; SweepReader::next
// works them out again from the index and the header.
std::string pointLine(const PointResult& p) {
    std::string out = "{";
    marrowick::json::appendIntFields(out, {{key::kPoint, p.point}});
    out.push_back(',');
    marrowick::json::appendKey(out, key::kSettings);
    appendSettings(out, p.settings);
    out.push_back(',');
    marrowick::json::appendIntFields(out, {{key::kRuns, p.runs}, {key::kSteps, p.steps}});
    out.push_back(',');
    marrowick::json::appendKey(out, key::kFinal);
    out.push_back('{');
    for (int f = 0; f < kFinalCount; ++f) {
        if (f > 0) out.push_back(',');
        marrowick::json::appendKey(out, kFinalNames[f]);
        appendDistribution(out, p.finals[f]);
    }
    out.append("},");
    marrowick::json::appendKey(out, key::kMilestones);
    out.push_back('[');
    // Milestones go out as an array in index order, and parsePoint reads them back by position,
    // not by level.
    for (int m = 0; m < kMilestoneCount; ++m) {
        if (m > 0) out.push_back(',');
        appendMilestone(out, p.milestones[m]);
    }
    out.append("],");
    marrowick::json::appendKey(out, key::kSeries);
    appendSeries(out, p.series);
    out.push_back('}');
    return out;
}

namespace {

// {"level_up.hp_divisor":[3,4,5],...}: each a constant of the rules with two or more values
// in its range, none twice; they run in the rules' table order, as they are written,
// whatever the order of the keys.
std::vector<RuleAxis> ruleAxesFrom(const json& j) {
    std::vector<RuleAxis> axes;
    for (const auto& [name, values] : j.items()) {
        // A negative result means that no knob has this name; a knob that is a setting is refused
        // as well, since settings have their own axes.
        const int knob = knobNamed(name, true);
        if (knob < 0 || !isRuleKnob(knob))
            throw std::invalid_argument("a rule axis of \"" + name +
                                        "\", no constant of the rules");
        RuleAxis axis{knob, values.get<std::vector<int>>()};
        // The checks run on a sorted copy because the axis must keep its written order, which the
        // point indexes follow. For [5,3,5] the copy is [3,5,5], where the equal neighbours reveal
        // the duplicate and the two ends give the range.
        std::vector<int> sorted = axis.values;
        std::sort(sorted.begin(), sorted.end());
        // The size test has to come first: front() and back() on an empty vector are undefined.
        if (axis.values.size() < 2 ||
            std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() ||
            sorted.front() < knobMinimum(knob) || sorted.back() > knobMaximum(knob))
            throw std::out_of_range("the rule axis " + name + " holds values it cannot");
        axes.push_back(std::move(axis));
    }
    // The JSON object hands out its keys in alphabetical order, so the axes are put in knob order
    // here. As the last axis runs fastest, another order would give the same index to a different
    // point.
    std::sort(axes.begin(), axes.end(),
              [](const RuleAxis& a, const RuleAxis& b) { return a.knob < b.knob; });
    return axes;
}

}  // namespace

std::variant<SweepHeader, std::string> parseHeader(std::string_view line) {
    return parsed<SweepHeader>(line, [](const json& j) {
        // A missing key reads as "" and is refused like a wrong value.
        if (j.value(key::kKind, "") != "sweep") throw std::invalid_argument("not a sweep result");
        const int format = j.at(key::kFormatKey).get<int>();
        // Checked before the other keys are read, so a format 3 file is refused by its number and
        // not by some key it lacks.
        if (format < kOldestFormat || format > kFormat)
            throw std::invalid_argument("a result of format " + std::to_string(format) +
                                        ", where this program reads formats " +
                                        std::to_string(kOldestFormat) + " to " +
                                        std::to_string(kFormat));
        SweepHeader h;
        h.program = j.at(key::kProgram).get<std::string>();
        // Rules not the game's own; a result without them played those.
        if (j.contains(key::kRules)) h.rules = rulesFrom(j.at(key::kRules));
        // at() throws on a missing key, so each setting needs its axis, even one with a single
        // value.
        for (int i = 0; i < kPanelEntryCount; ++i)
            h.grid.axes[i] =
                j.at(key::kAxes).at(std::string(kPanelEntries[i].key)).get<std::vector<int>>();
        for (int i = 0; i < kPanelEntryCount; ++i) {
            // One empty axis would make the whole grid empty, as the number of points is the
            // product of the axis lengths.
            if (h.grid.axes[i].empty()) throw std::invalid_argument("an axis without values");
        }
        if (j.contains(key::kRuleAxes)) h.grid.ruleAxes = ruleAxesFrom(j.at(key::kRuleAxes));
        // Has to wait until the settings' axes and the rule axes are both filled, since both
        // multiply the number of points.
        if (h.grid.tooLarge()) throw std::out_of_range("a grid of more points than can be counted");
        h.runs = j.at(key::kRuns).get<int>();
        // The seed key must be there even when its value is null.
        if (!j.at(key::kSeed).is_null()) h.seed = j.at(key::kSeed).get<std::uint64_t>();
        h.steps = j.at(key::kSteps).get<long long>();
        h.sampleEvery =
            j.at(format == 1 ? key::kSampleEveryOfFormat1 : key::kSampleEvery).get<long long>();
        if (j.contains(key::kShard)) {
            h.shardIndex = j[key::kShard].at(key::kIndex).get<int>();
            h.shardCount = j[key::kShard].at(key::kCount).get<int>();
        }
        return h;
    });
}

// Reads what pointLine writes, but leaves p.rules for the caller to set, because the line does not
// hold them. SweepReader::next and readResultFile each do so.
std::variant<PointResult, std::string> parsePoint(std::string_view line) {
    return parsed<PointResult>(line, [](const json& j) {
        PointResult p;
        p.point = j.at(key::kPoint).get<long long>();
        p.settings = settingsFrom(j.at(key::kSettings));
        p.runs = j.at(key::kRuns).get<int>();
        p.steps = j.at(key::kSteps).get<long long>();
        for (int f = 0; f < kFinalCount; ++f)
            p.finals[f] = distributionFrom(j.at(key::kFinal).at(std::string(kFinalNames[f])));
        const json& milestones = j.at(key::kMilestones);
        for (int m = 0; m < kMilestoneCount; ++m) {
            // at(m) throws when there are fewer than kMilestoneCount entries, so a short list is
            // refused.
            const json& mj = milestones.at(m);
            MilestoneSummary& s = p.milestones[m];
            s.level = mj.at(key::kLevel).get<int>();
            s.runs = mj.at(key::kRuns).get<int>();
            s.reached = mj.at(key::kReached).get<int>();
            s.steps = distributionFrom(mj.at(key::kSteps));
            s.battles = distributionFrom(mj.at(key::kBattles));
            s.deaths = distributionFrom(mj.at(key::kDeaths));
            // Written by builds that kept it; unknown in older results.
            if (mj.contains(key::kDeathsPer1000))
                s.deathsPer1000 = distributionFrom(mj.at(key::kDeathsPer1000));
        }
        p.series = seriesFrom(j.at(key::kSeries));
        return p;
    });
}

}  // namespace marrowick::analysis

namespace marrowick::analysis {

namespace {

// Every point `reader` gives, or why it stopped, naming the file.
std::variant<ReadResult, std::string> readAll(SweepReader& reader, const std::string& path) {
    ReadResult r{reader.header(), {}};
    // next() ends the loop both at the end of the file and on a bad line; only why() tells them
    // apart. On a failure the points gathered so far are dropped and the reason is returned alone.
    while (auto point = reader.next())
        r.points.push_back(std::move(*point));
    if (!reader.why().empty()) return "\"" + path + "\" " + reader.why();
    return r;
}

// A result file opened, with its first line read off.
struct OpenedResult {
    LineReader in;
    std::string first;
};

std::variant<OpenedResult, std::string> openResult(const std::string& path) {
    std::string why;
    auto reader = LineReader::open(path, kMaxResultLine, why);
    if (!reader) return "\"" + path + "\" " + why;
    OpenedResult opened{std::move(*reader), {}};
    // No first line has two causes: with an empty why() the file has no content, otherwise the
    // read itself failed.
    if (!opened.in.next(opened.first)) {
        return opened.in.why().empty() ? "\"" + path + "\" is empty"
                                       : "\"" + path + "\": " + opened.in.why();
    }
    return opened;
}

}  // namespace

std::variant<ReadResult, std::string> readSweepFile(const std::string& path) {
    auto opened = SweepReader::open(path);
    if (auto* why = std::get_if<std::string>(&opened)) return *why;
    return readAll(std::get<SweepReader>(opened), path);
}

std::variant<SweepReader, std::string> SweepReader::open(const std::string& path) {
    auto opened = openResult(path);
    if (auto* why = std::get_if<std::string>(&opened)) return *why;
    // The names refer into `opened`, so moving `in` below hands the reader on at its present
    // position, just after the header.
    auto& [in, first] = std::get<OpenedResult>(opened);
    auto header = parseHeader(first);
    if (auto* why = std::get_if<std::string>(&header))
        return "\"" + path + "\" is not a sweep result: " + *why;
    return SweepReader(std::move(in), std::move(std::get<SweepHeader>(header)));
}

std::optional<PointResult> SweepReader::next() {
    // A recorded failure is tested first, so after a bad line each further call returns nothing
    // and reads no more. At a plain end of file why_ stays empty.
    if (!why_.empty() || !in_.next(line_)) {
        if (why_.empty() && !in_.why().empty()) why_ = in_.why();
        return std::nullopt;
    }
    auto point = parsePoint(line_);
    if (auto* why = std::get_if<std::string>(&point)) {
        why_ = "line " + std::to_string(in_.lineNumber()) + ": " + *why;
        return std::nullopt;
    }
    ++read_;
    PointResult& p = std::get<PointResult>(point);
    // Rebuilds the rules this point was played under: the header's rules, with the swept constants
    // set to their values at the point's index.
    p.rules = header_.grid.rulesAt(p.point, header_.rules);
    // `p` is a reference into the variant, so without the move the whole point would be copied.
    return std::move(p);
}

// Tries the first line as a sweep header, and if that fails takes the whole file as one JSON
// object. Both ways end in the same ReadResult, the second with a single point and a header made
// up from it.
std::variant<ReadResult, std::string> readResultFile(const std::string& path) {
    auto opened = openResult(path);
    if (auto* why = std::get_if<std::string>(&opened)) return *why;
    auto& [in, first] = std::get<OpenedResult>(opened);
    ReadResult r;
    auto header = parseHeader(first);
    if (std::holds_alternative<SweepHeader>(header)) {
        SweepReader reader(std::move(in), std::move(std::get<SweepHeader>(header)));
        return readAll(reader, path);
    }
    // A sweep's header that does not hold is said as such, not read again as something else.
    if (first.find("{\"marrowick\":\"sweep\"") != std::string::npos)
        return "\"" + path + "\" is not a sweep result: " + std::get<std::string>(header);
    // The summary of plain runs: one object (one line as written), its trajectories under
    // "point".
    std::string text = std::move(first), line;
    // Joins an object spread over several lines. Dropping the line breaks does no harm, since JSON
    // allows none inside a token.
    while (in.next(line)) {
        // Tested before appending, so the joined text does not grow past the limit set for one
        // line.
        if (text.size() + line.size() > kMaxResultLine)
            return "\"" + path + "\" holds a summary longer than any result";
        text += line;
    }
    if (!in.why().empty()) return "\"" + path + "\": " + in.why();
    // Nesting is checked on the text before json::parse builds a tree from it.
    if (auto deep = tooDeep(text)) return "\"" + path + "\" " + *deep;
    try {
        const json summary = json::parse(text);
        if (!summary.contains("point"))
            return std::string("neither a sweep nor runs with trajectories (marrowick-sim --json)");
        // Written out and parsed again so that the point passes through the same checks as a line
        // of a sweep.
        auto point = parsePoint(summary["point"].dump());
        if (auto* why = std::get_if<std::string>(&point)) return *why;
        r.points.push_back(std::move(std::get<PointResult>(point)));
        // The rules the runs played, where not the game's own.
        if (summary.contains(key::kRules)) r.header.rules = rulesFrom(summary[key::kRules]);
        r.points.back().rules = r.header.rules;
        // Run k was played from seed S + k, S the first run's; a null seed is the fixed start.
        const json runs = summary.value("runs", json::array());
        // Hides the outer `first`, whose text was moved away above. Without runs, or without a
        // seed in the first one, this is a JSON null.
        const json first = runs.empty() ? json() : runs.front().value("seed", json());
        // A seed of 7 is kept, while -1, null or a string leaves the header without one. The sign
        // is checked because converting -1 to an unsigned type would give a huge seed.
        if (first.is_number_unsigned() ||
            (first.is_number_integer() && first.get<long long>() >= 0))
            r.header.seed = first.get<std::uint64_t>();
        else
            r.header.seed = std::nullopt;
    } catch (const std::bad_alloc&) {
        throw;  // more than memory allows, which the program says; the file is not at fault
    } catch (const std::exception& e) {
        // The parser's message can quote bytes of the file, so it goes through printable.
        return "not a result of marrowick-sim: " + printable(e.what());
    }
    // There is exactly one point here, as the other ways out of the try block return or throw.
    const PointResult& p = r.points.front();
    r.header.grid = Grid::single(p.settings);
    r.header.runs = p.runs;
    r.header.steps = p.steps;
    // The summary gives no interval of its own, so it is taken from the first two samples: steps 0
    // and 100 give 100. With fewer than two samples it is 1.
    r.header.sampleEvery = p.series.size() > 1 ? p.series[1].step - p.series[0].step : 1;
    return r;
}

// Reads the "goals" array of a point's line, which parsePoint passes over. The result is all or
// nothing, and an empty list can mean no goals, an unreadable line or a goal that does not parse.
std::vector<Goal> goalsOfPointLine(std::string_view line) {
    std::vector<Goal> goals;
    if (tooDeep(line)) return goals;
    json point;
    try {
        point = json::parse(line);
    } catch (const json::parse_error&) {
        return goals;
    }
    if (!point.is_object() || !point.contains("goals") || !point["goals"].is_array()) return goals;
    for (const json& g : point["goals"]) {
        // Goals already gathered are given up too: if the second of three is malformed, the first
        // is not returned, so a caller does not take part of a list for the whole.
        if (!g.is_object() || !g.contains("goal") || !g["goal"].is_string()) return {};
        auto goal = parseGoal(g["goal"].get<std::string>());
        if (!std::holds_alternative<Goal>(goal)) return {};
        goals.push_back(std::get<Goal>(goal));
    }
    return goals;
}

}  // namespace marrowick::analysis
