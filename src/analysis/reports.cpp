#include "analysis/reports.h"

#include <cmath>

#include "analysis/json_read.h"
#include "analysis/result_json.h"
#include "common/file_read.h"
#include "common/json.h"

namespace marrowick::analysis {

namespace {

using json_read::json;
namespace jw = marrowick::json;
using json_read::parsed;
using json_read::settingsFrom;
using json_read::valueOf;

// A miss as written: null stands for an unknown value's infinite miss.
double missOf(const json& j) {
    return j.is_null() ? std::numeric_limits<double>::infinity() : j.get<double>();
}

void appendGoalTexts(std::string& s, const std::vector<Goal>& goals) {
    s += "[";
    for (std::size_t g = 0; g < goals.size(); ++g) {
        if (g > 0) s += ",";
        jw::appendString(s, goals[g].text());
    }
    s += "]";
}

std::vector<Goal> goalsFrom(const json& j) {
    std::vector<Goal> goals;
    for (const json& text : j) {
        auto goal = parseGoal(text.get<std::string>());
        if (const auto* why = std::get_if<std::string>(&goal)) throw std::invalid_argument(*why);
        goals.push_back(std::get<Goal>(goal));
    }
    return goals;
}

int entryKeyed(const json& key) {
    const std::string name = key.get<std::string>();
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (kPanelEntries[i].key == name) return i;
    }
    throw std::invalid_argument("no setting is called \"" + name + "\"");
}

void appendVary(std::string& s, const std::vector<TuneRange>& vary) {
    s += "[";
    for (std::size_t i = 0; i < vary.size(); ++i) {
        s += i > 0 ? ",{\"setting\":" : "{\"setting\":";
        jw::appendString(s, kPanelEntries[vary[i].entry].key);
        s += ",\"low\":" + std::to_string(vary[i].low) +
             ",\"high\":" + std::to_string(vary[i].high) + "}";
    }
    s += "]";
}

std::vector<TuneRange> varyFrom(const json& j) {
    std::vector<TuneRange> vary;
    for (const json& r : j) {
        TuneRange range{entryKeyed(r.at("setting")), r.at("low").get<int>(),
                        r.at("high").get<int>()};
        const PanelEntry& e = kPanelEntries[range.entry];
        if (range.low > range.high || range.low < e.minimum || range.high > e.maximum)
            throw std::out_of_range("a searched range lies outside its setting's");
        vary.push_back(range);
    }
    return vary;
}

Candidate candidateFrom(const json& j, std::size_t goals) {
    Candidate c;
    c.settings = settingsFrom(j.at("settings"));
    const json& results = j.at("goals");
    if (results.size() != goals) throw std::invalid_argument("a candidate of other goals");
    for (const json& g : results)
        c.goals.push_back({valueOf(g.at("value")), missOf(g.at("miss"))});
    return c;
}

void appendValidated(std::string& s, const Validated& v) {
    s += "{\"candidate\":" + std::to_string(v.candidate);
    s += ",\"meets_all\":" + std::string(v.meetsAll ? "true" : "false") + ",\"margin\":";
    jw::appendFinite(s, v.margin);
    s += ",\"goals\":[";
    for (std::size_t g = 0; g < v.goals.size(); ++g) {
        s += g > 0 ? ",{\"value\":" : "{\"value\":";
        jw::appendFinite(s, v.goals[g].value);
        s += ",\"low\":";
        jw::appendFinite(s, v.goals[g].low);
        s += ",\"high\":";
        jw::appendFinite(s, v.goals[g].high);
        s += ",\"miss\":";
        jw::appendFinite(s, v.goals[g].miss);
        s += "}";
    }
    s += "]}";
}

Validated validatedFrom(const json& j, std::size_t candidates) {
    Validated v;
    v.candidate = j.at("candidate").get<std::size_t>();
    if (v.candidate >= candidates) throw std::out_of_range("a validated candidate never played");
    v.meetsAll = j.at("meets_all").get<bool>();
    v.margin = j.contains("margin") ? valueOf(j["margin"]) : kUnknown;
    for (const json& g : j.at("goals")) {
        v.goals.push_back({valueOf(g.at("value")), valueOf(g.at("low")), valueOf(g.at("high")),
                           missOf(g.at("miss"))});
    }
    return v;
}

void appendTuneHead(std::string& s, const TuneSpec& spec, const TuneOutcome& out) {
    s += "{\"tune\":{";
    jw::appendIntFields(s, {{"runs", spec.runs},
                            {"steps", spec.steps},
                            {"seed", static_cast<long long>(spec.seed)},
                            {"search_seed", static_cast<long long>(spec.searchSeed)},
                            {"budget", spec.budget}});
    s += ",\"algorithm\":";
    jw::appendString(s, out.algorithm);
    s += ",\"goals\":";
    appendGoalTexts(s, spec.goals);
    s += ",\"vary\":";
    appendVary(s, spec.vary);
    s += ",\"settings\":" + settingsObject(spec.base) + "}";
}

TuneSpec tuneSpecFrom(const json& t) {
    TuneSpec spec;
    spec.runs = t.at("runs").get<int>();
    spec.steps = t.at("steps").get<long long>();
    spec.seed = t.at("seed").get<std::uint64_t>();
    spec.searchSeed = t.at("search_seed").get<std::uint64_t>();
    spec.budget = t.at("budget").get<long long>();
    spec.goals = goalsFrom(t.at("goals"));
    spec.vary = varyFrom(t.at("vary"));
    spec.base = settingsFrom(t.at("settings"));
    if (t.at("algorithm").get<std::string>() == "ihs") spec.single = TuneSpec::Single::Ihs;
    if (spec.runs < 1 || spec.steps < 1 || spec.goals.empty() || spec.vary.empty())
        throw std::invalid_argument("a search of no runs, steps, goals or settings");
    return spec;
}

TuneOutcome tuneOutcomeFrom(const json& j, const TuneSpec& spec) {
    TuneOutcome out;
    out.algorithm = j.at("tune").at("algorithm").get<std::string>();
    for (const json& c : j.at("candidates"))
        out.candidates.push_back(candidateFrom(c, spec.goals.size()));
    for (const json& i : j.at("front")) {
        out.front.push_back(i.get<std::size_t>());
        if (out.front.back() >= out.candidates.size())
            throw std::out_of_range("a front of candidates never played");
    }
    const json& validation = j.at("validation");
    out.freshSeed = validation.at("seed").get<std::uint64_t>();
    out.freshRuns = validation.at("runs").get<int>();
    for (const json& v : validation.at("candidates")) {
        out.validated.push_back(validatedFrom(v, out.candidates.size()));
        if (out.validated.back().goals.size() != spec.goals.size())
            throw std::invalid_argument("a validation of other goals");
    }
    for (const json& g : j.value("unreachable", json::array()))
        out.unreachable.push_back(g.get<std::size_t>());
    const json& recommended = j.at("recommended");
    if (!recommended.is_null()) {
        const auto c = recommended.at("candidate").get<std::size_t>();
        for (std::size_t i = 0; i < out.validated.size(); ++i) {
            if (out.validated[i].candidate == c) out.recommended = i;
        }
        if (!out.recommended) throw std::invalid_argument("a recommendation never validated");
    }
    return out;
}

}  // namespace

double Candidate::miss() const {
    double sum = 0;
    for (const GoalResult& g : goals)
        sum += std::isfinite(g.miss) ? g.miss : kUnknownMiss;
    return sum;
}

std::string tuneJson(const TuneSpec& spec, const TuneOutcome& out) {
    std::string s;
    appendTuneHead(s, spec, out);
    s += ",\"candidates\":[";
    for (std::size_t c = 0; c < out.candidates.size(); ++c) {
        if (c > 0) s += ",";
        s += "{\"settings\":" + settingsObject(out.candidates[c].settings) + ",";
        appendGoalsJson(s, spec.goals, out.candidates[c].goals);
        s += "}";
    }
    s += "],\"front\":[";
    for (std::size_t i = 0; i < out.front.size(); ++i)
        s += (i > 0 ? "," : "") + std::to_string(out.front[i]);
    s += "],\"unreachable\":[";
    for (std::size_t i = 0; i < out.unreachable.size(); ++i)
        s += (i > 0 ? "," : "") + std::to_string(out.unreachable[i]);
    s += "],\"validation\":{";
    jw::appendIntFields(s,
                        {{"seed", static_cast<long long>(out.freshSeed)}, {"runs", out.freshRuns}});
    s += ",\"candidates\":[";
    for (std::size_t i = 0; i < out.validated.size(); ++i) {
        if (i > 0) s += ",";
        appendValidated(s, out.validated[i]);
    }
    s += "]},\"recommended\":";
    if (out.recommended) {
        const Validated& v = out.validated[*out.recommended];
        s += "{\"settings\":" + settingsObject(out.candidates[v.candidate].settings) +
             ",\"candidate\":" + std::to_string(v.candidate) + "}";
    } else {
        s += "null";
    }
    return s + "}\n";
}

std::variant<TuneReport, std::string> parseTuneJson(std::string_view text) {
    return parsed<TuneReport>(text, [](const json& j) {
        TuneReport r;
        r.spec = tuneSpecFrom(j.at("tune"));
        r.outcome = tuneOutcomeFrom(j, r.spec);
        return r;
    });
}

std::string candidateLine(std::size_t index, const Candidate& candidate,
                          const std::vector<Goal>& goals) {
    std::string s = "{\"candidate\":" + std::to_string(index) +
                    ",\"settings\":" + settingsObject(candidate.settings) + ",";
    appendGoalsJson(s, goals, candidate.goals);
    return s + "}";
}

std::variant<Candidate, std::string> parseCandidateLine(std::string_view line,
                                                        const std::vector<Goal>& goals) {
    return parsed<Candidate>(line, [&](const json& j) { return candidateFrom(j, goals.size()); });
}

std::string sensitivityJson(const SensitivitySpec& spec, bool around, const Sensitivity& s) {
    std::string j = "{\"metric\":";
    jw::appendString(j, spec.metric.metricKey());
    j += ",\"statistic\":";
    jw::appendString(j, kStatisticNames[spec.metric.statistic]);
    j += ",";
    jw::appendIntFields(j, {{"runs", spec.runs},
                            {"steps", spec.steps},
                            {"seed", static_cast<long long>(spec.seed)},
                            {"trajectories", spec.trajectories},
                            {"points", s.points}});
    j += ",\"settings\":" + settingsObject(spec.base) + ",\"around\":";
    j += around ? "true" : "false";
    j += ",\"base\":";
    jw::appendFinite(j, s.baseValue);
    j += ",\"effects\":[";
    for (std::size_t i = 0; i < s.effects.size(); ++i) {
        const Effect& e = s.effects[i];
        j += i > 0 ? ",{\"setting\":" : "{\"setting\":";
        jw::appendString(j, kPanelEntries[e.entry].key);
        j += ",\"mu_star\":";
        jw::appendFinite(j, e.muStar);
        j += ",\"sigma\":";
        jw::appendFinite(j, e.sigma);
        j += ",\"measured\":" + std::to_string(e.measured);
        if (around) {
            j += ",\"at_min\":";
            jw::appendFinite(j, e.low);
            j += ",\"at_max\":";
            jw::appendFinite(j, e.high);
        }
        j += "}";
    }
    return j + "]}\n";
}

std::variant<SensitivityReport, std::string> parseSensitivityJson(std::string_view text) {
    return parsed<SensitivityReport>(text, [](const json& j) {
        SensitivityReport r;
        const std::string statistic = j.at("statistic").get<std::string>();
        const std::string key = j.at("metric").get<std::string>();
        auto metric = parseMetric(statistic == "median" ? key : statistic + "(" + key + ")");
        if (const auto* why = std::get_if<std::string>(&metric)) throw std::invalid_argument(*why);
        r.spec.metric = std::get<Goal>(metric);
        r.spec.runs = j.at("runs").get<int>();
        r.spec.steps = j.at("steps").get<long long>();
        r.spec.seed = j.at("seed").get<std::uint64_t>();
        r.spec.trajectories = j.at("trajectories").get<int>();
        r.spec.base = settingsFrom(j.at("settings"));
        r.around = j.at("around").get<bool>();
        r.result.points = j.at("points").get<long long>();
        r.result.baseValue = valueOf(j.at("base"));
        for (const json& e : j.at("effects")) {
            Effect effect;
            effect.entry = entryKeyed(e.at("setting"));
            effect.muStar = valueOf(e.at("mu_star"));
            effect.sigma = valueOf(e.at("sigma"));
            effect.measured = e.at("measured").get<int>();
            if (r.around) {
                effect.low = valueOf(e.at("at_min"));
                effect.high = valueOf(e.at("at_max"));
            }
            r.spec.entries.push_back(effect.entry);
            r.result.effects.push_back(effect);
        }
        return r;
    });
}

SweepHeader reportHeader(const PanelValues& base, const std::vector<TuneRange>& moved, int runs,
                         long long steps, std::uint64_t seed, std::string program) {
    SweepHeader h;
    for (int i = 0; i < kPanelEntryCount; ++i)
        h.grid.axes[i] = {base[i]};
    for (const TuneRange& r : moved) {
        h.grid.axes[r.entry].clear();
        for (int v = r.low; v <= r.high; ++v)
            h.grid.axes[r.entry].push_back(v);
    }
    h.runs = runs;
    h.steps = steps;
    h.seed = seed;
    h.program = std::move(program);
    return h;
}

std::vector<TuneRange> wholeRanges(const std::vector<int>& entries) {
    std::vector<TuneRange> ranges;
    for (int e : entries)
        ranges.push_back({e, kPanelEntries[e].minimum, kPanelEntries[e].maximum});
    return ranges;
}

std::optional<std::string> reportKind(std::string_view text) {
    if (text.starts_with("{\"tune\":")) return "tune";
    if (text.starts_with("{\"metric\":")) return "sensitivity";
    return std::nullopt;
}

std::optional<std::string> readReportFile(const std::string& path) {
    std::string why, line;
    auto in = LineReader::open(path, kMaxResultLine, why);
    if (!in || !in->next(line) || !reportKind(line)) return std::nullopt;
    return line + "\n";
}

}  // namespace marrowick::analysis
