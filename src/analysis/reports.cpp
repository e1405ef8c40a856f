/*
 * Writes tune and screening reports as JSON, reads them back with checks, and derives from them
 * the verdicts, knife edges and CSV a designer sees. Each append function has a reader that
 * expects the same keys, so a change to one side needs the same change to the other. Readers throw
 * on a bad value. A tune's spec is read before its outcome, because goals, ranges and rules in the
 * outcome are checked against it. Verdict words are written for people and other tools but never
 * read back: they are worked out again from the values and intervals. readReportFile joins both
 * halves, parsing a file and writing it out again in the current format.
 */
#include "analysis/reports.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "analysis/json_read.h"
#include "analysis/result_json.h"
#include "common/file_read.h"
#include "common/json.h"

namespace marrowick::analysis {

namespace {

using json_read::json;
namespace jw = marrowick::json;
using json_read::parsed;
using json_read::readFrom;
using json_read::settingsFrom;
using json_read::tooDeep;
using json_read::valueOf;

// The documents' formats. A document without one is of the first format, which had none.
// A tune document of format 2 adds the confirmation of the one chosen; a screening of format
// 2, the effects' intervals, the moves of each and the points at the 16-bit limit.
constexpr int kFormat = 1;
constexpr int kTuneFormat = 2;
// The writers stamp these numbers and checkFormat takes everything from 1 up to them, so raising
// one obliges the reader to go on handling the older documents.
constexpr int kSensitivityFormat = 2;

// The document's format, from 1 to `newest`; throws otherwise.
int checkFormat(const json& j, int newest = kFormat) {
    if (!j.contains("format")) return 1;
    const json& f = j["format"];
    // The type is tested first, so that a string or a fraction is refused with this message
    // instead of failing in get. An unsigned number past the signed range converts to a negative
    // one and fails the test against 1.
    if (!f.is_number_integer() || f.get<long long>() < 1 || f.get<long long>() > newest) {
        throw std::invalid_argument("a document of format " + f.dump() + "; this program reads " +
                                    (newest == 1 ? "1" : "1 to " + std::to_string(newest)));
    }
    return static_cast<int>(f.get<long long>());
}

// ,"rules":{..} where the rules played are not the game's own; a document without them was
// played by those.
void appendRules(std::string& s, const Rules& rules) {
    // Leaving the default out is what lets rulesOf take a missing "rules" as Rules{}.
    if (rules == kDefaultRules) return;
    s += ",\"rules\":" + rulesJson(rules);
}
Rules rulesOf(const json& j) {
    return j.contains("rules") ? json_read::rulesFrom(j.at("rules")) : Rules{};
}

// A whole number `field` of `j` from `low` to `high`; throws, naming the field, otherwise.
long long whole(const json& j, const char* field, long long low,
                long long high = std::numeric_limits<long long>::max()) {
    // The parser keeps a number without a minus sign as unsigned and one with it as signed, so
    // each is compared in its own type. With bounds -32768 to 32767, 40000 fails in the first
    // branch and -40000 in the second; 3.0 is a floating number, enters neither and is refused.
    const json& v = j.at(field);
    bool fits = false;
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        // A low bound of 0 or less holds for every unsigned number. It must not be cast: -32768
        // would become a huge unsigned value and refuse them all.
        fits = u <= static_cast<unsigned long long>(high) &&
               (low <= 0 || u >= static_cast<unsigned long long>(low));
    } else if (v.is_number_integer()) {
        fits = v.get<long long>() >= low && v.get<long long>() <= high;
    }
    if (!fits) {
        throw std::out_of_range("\"" + std::string(field) + "\" must be a whole number from " +
                                std::to_string(low) + ", not " + v.dump());
    }
    return v.get<long long>();
}

// A seed: any whole number. Seeds are written as signed 64-bit numbers, so one past 2^63 (the
// fresh seeds of a search from a seed near it) stands as a negative number.
std::uint64_t seedField(const json& j, const char* field) {
    const json& v = j.at(field);
    if (!v.is_number_integer())
        throw std::out_of_range("\"" + std::string(field) + "\" must be a whole number, not " +
                                v.dump());
    // The cast undoes the one made in writing: 2^63 + 5 is written as -9223372036854775803, and
    // converting that back modulo 2^64 gives 2^63 + 5 again.
    return v.is_number_unsigned() ? v.get<std::uint64_t>()
                                  : static_cast<std::uint64_t>(v.get<long long>());
}

// An index below `count`, named `what` when it is not.
std::size_t indexBelow(const json& j, std::size_t count, const char* what) {
    // A negative number is refused before the conversion to std::size_t, where it would wrap to a
    // large index.
    if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<long long>() >= 0))
        throw std::out_of_range(std::string(what) + " " + j.dump() + " is no index");
    const auto i = j.get<std::size_t>();
    if (i >= count)
        throw std::out_of_range(std::string(what) + " " + j.dump() + " is past the end");
    return i;
}

// A miss as written: null stands for an unknown value's infinite miss; never negative.
double missOf(const json& j) {
    if (j.is_null()) return std::numeric_limits<double>::infinity();
    const double miss = j.get<double>();
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(miss >= 0)) throw std::out_of_range("a miss of " + j.dump() + ", below 0");
    return miss;
}

// Goals travel as their own text, the form parseGoal takes, so a change to Goal::text() changes
// the document as well.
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
        // parseGoal reports a bad goal as a string; it is turned into an exception here, as the
        // other readers of this file report theirs.
        auto goal = parseGoal(text.get<std::string>());
        if (const auto* why = std::get_if<std::string>(&goal)) throw std::invalid_argument(*why);
        goals.push_back(std::get<Goal>(goal));
    }
    return goals;
}

// The keys of a screening's effect, for its writer and its reader alike.
namespace effect_key {
constexpr const char* kMuStar = "mu_star";
constexpr const char* kSigma = "sigma";
constexpr const char* kMeasured = "measured";
constexpr const char* kMoves = "moves";
constexpr const char* kMuStarLow = "mu_star_low";
constexpr const char* kMuStarHigh = "mu_star_high";
constexpr const char* kSigmaLow = "sigma_low";
constexpr const char* kSigmaHigh = "sigma_high";
constexpr const char* kAtMin = "at_min";
constexpr const char* kAtMax = "at_max";
}  // namespace effect_key

// The knob an object names: {"setting":"enemy_power",...} or {"rule":"level_up.hp_divisor",...}.
int knobKeyed(const json& j) {
    const bool rule = j.contains("rule");
    const std::string name = j.at(rule ? "rule" : "setting").get<std::string>();
    // Rules and settings share one numbering of knobs, and knobNamed tells a rule by the prefix
    // "rule:", which the document leaves out because the key "rule" already says it.
    const int knob = knobNamed(rule ? "rule:" + name : name);
    // Three checks: the name is known, it is of the kind its key claims, and it is spelled exactly
    // as knobKey writes it. So {"setting":"rule:level_up.hp_divisor"} is refused although
    // knobNamed may find it, because the knob is a rule under the key for settings.
    if (knob < 0 || isRuleKnob(knob) != rule || knobKey(knob) != name)
        throw std::invalid_argument(std::string(rule ? "no rule" : "no setting") + " is called \"" +
                                    name + "\"");
    return knob;
}

// "{"setting":"enemy_power"" or "{"rule":"level_up.hp_divisor"", the object left open.
void appendKnobKey(std::string& s, int knob) {
    // The caller appends the remaining fields, each with a leading comma, and the closing brace.
    s += isRuleKnob(knob) ? "{\"rule\":" : "{\"setting\":";
    jw::appendString(s, knobKey(knob));
}

void appendVary(std::string& s, const std::vector<TuneRange>& vary) {
    s += "[";
    for (std::size_t i = 0; i < vary.size(); ++i) {
        if (i > 0) s += ",";
        appendKnobKey(s, vary[i].entry);
        s += ",\"low\":" + std::to_string(vary[i].low) +
             ",\"high\":" + std::to_string(vary[i].high) + "}";
    }
    s += "]";
}

std::vector<TuneRange> varyFrom(const json& j) {
    std::vector<TuneRange> vary;
    for (const json& r : j) {
        // The 16-bit bounds make the casts to int lossless; the knob's own limits, which may be
        // narrower, are tested next. A range of one value, low equal to high, is accepted.
        TuneRange range{knobKeyed(r), static_cast<int>(whole(r, "low", -32768, 32767)),
                        static_cast<int>(whole(r, "high", -32768, 32767))};
        if (range.low > range.high || range.low < knobMinimum(range.entry) ||
            range.high > knobMaximum(range.entry))
            throw std::out_of_range("a searched range lies outside its setting's");
        vary.push_back(range);
    }
    return vary;
}

// A candidate's settings, and its rules where they are not the game's own:
// "settings":{...},"rules":{NAME:value,...}, as the changes of rulesJson.
std::string candidateKnobs(const Candidate& c) {
    // Returns bare fields without braces, so that the caller can put them inside an object with
    // fields of its own, as tuneJson and candidateLine do.
    std::string s = "\"settings\":" + settingsObject(c.settings);
    // Only the changed rules are written. candidateFrom reads their absence as the defaults a new
    // Candidate holds, not as the rules of the search.
    if (c.rules != kDefaultRules) s += ",\"rules\":" + ruleChangesJson(c.rules);
    return s;
}

Candidate candidateFrom(const json& j, std::size_t goals) {
    Candidate c;
    c.settings = settingsFrom(j.at("settings"));
    if (j.contains("rules")) c.rules = json_read::ruleChangesFrom(j.at("rules"));
    const json& results = j.at("goals");
    // Results are matched to goals by position alone. The counts must agree, since whyNoneMet
    // indexes a candidate's goals by the spec's goal numbers without a further test.
    if (results.size() != goals) throw std::invalid_argument("a candidate of other goals");
    for (const json& g : results)
        c.goals.push_back({valueOf(g.at("value")), missOf(g.at("miss"))});
    return c;
}

// The goals and estimates run in parallel: estimate g is judged by goals[g], so there must be at
// least as many goals as estimates.
void appendEstimates(std::string& s, const std::vector<Goal>& goals,
                     const std::vector<GoalEstimate>& estimates) {
    s += "[";
    for (std::size_t g = 0; g < estimates.size(); ++g) {
        s += g > 0 ? ",{\"value\":" : "{\"value\":";
        jw::appendFinite(s, estimates[g].value);
        s += ",\"low\":";
        jw::appendFinite(s, estimates[g].low);
        s += ",\"high\":";
        jw::appendFinite(s, estimates[g].high);
        s += ",\"miss\":";
        jw::appendFinite(s, estimates[g].miss);
        s += ",\"verdict\":";
        // The verdict is derived at the moment of writing. estimatesFrom ignores it, so a document
        // whose verdicts were edited by hand gets the computed ones when it is written again.
        jw::appendString(s, verdictWord(verdictOf(goals[g], estimates[g])));
        s += "}";
    }
    s += "]";
}

std::vector<GoalEstimate> estimatesFrom(const json& j, std::size_t goals) {
    std::vector<GoalEstimate> out;
    for (const json& g : j) {
        out.push_back({valueOf(g.at("value")), valueOf(g.at("low")), valueOf(g.at("high")),
                       missOf(g.at("miss"))});
        // An interval whose low end is above its high end would make verdictOf's test of the two
        // ends meaningless.
        json_read::inOrder(out.back().low, out.back().high, "a goal's interval");
    }
    // Counted after the loop, because estimates pair with goals by position and verdictOfAll would
    // otherwise quietly leave the unpaired ones out.
    if (out.size() != goals) throw std::invalid_argument("a confirmation of other goals");
    return out;
}

void appendConfirmation(std::string& s, const std::vector<Goal>& goals, const Confirmation& c) {
    s += "{";
    jw::appendIntFields(s, {{"candidate", static_cast<long long>(c.candidate)},
                            {"seed", static_cast<long long>(c.seed)},
                            {"runs", c.runs}});
    s += ",\"verdict\":";
    // The verdict over all goals is the worst of theirs, as verdictOfAll gives it; each goal's own
    // verdict follows inside "goals".
    jw::appendString(s, verdictWord(verdictOfAll(goals, c.goals)));
    s += ",\"goals\":";
    appendEstimates(s, goals, c.goals);
    s += ",\"neighbours\":[";
    for (std::size_t i = 0; i < c.neighbours.size(); ++i) {
        const Neighbour& n = c.neighbours[i];
        if (i > 0) s += ",";
        // A neighbour is the confirmed candidate with one knob at another value, so the knob and
        // that value are enough to name it.
        appendKnobKey(s, n.entry);
        s += ",\"value\":" + std::to_string(n.value) + ",\"verdict\":";
        jw::appendString(s, verdictWord(verdictOfAll(goals, n.goals)));
        s += ",\"goals\":";
        appendEstimates(s, goals, n.goals);
        s += "}";
    }
    s += "]}";
}

Confirmation confirmationFrom(const json& j, const TuneSpec& spec, std::size_t candidates) {
    Confirmation c;
    // `candidates` is the number of candidates already read; the index is only meaningful against
    // that list.
    c.candidate = indexBelow(j.at("candidate"), candidates, "the confirmed candidate");
    c.seed = seedField(j, "seed");
    c.runs = static_cast<int>(whole(j, "runs", 1, std::numeric_limits<int>::max()));
    c.goals = estimatesFrom(j.at("goals"), spec.goals.size());
    for (const json& n : j.at("neighbours")) {
        Neighbour neighbour{knobKeyed(n), static_cast<int>(whole(n, "value", -32768, 32767)),
                            estimatesFrom(n.at("goals"), spec.goals.size())};
        // A neighbour must lie on a knob the search varied and within its range. With enemy_power
        // searched from 8 to 12, a neighbour at 13 is refused, and so is one on a knob that is not
        // in `vary`.
        const bool searched =
            std::any_of(spec.vary.begin(), spec.vary.end(), [&](const TuneRange& r) {
                return r.entry == neighbour.entry && neighbour.value >= r.low &&
                       neighbour.value <= r.high;
            });
        if (!searched) throw std::out_of_range("a neighbour outside the searched ranges");
        c.neighbours.push_back(std::move(neighbour));
    }
    return c;
}

// The same numbers as appendEstimates writes but without verdict words, so the two layouts are not
// interchangeable for a tool that reads them.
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
    v.candidate = indexBelow(j.at("candidate"), candidates, "the validated candidate");
    v.meetsAll = j.at("meets_all").get<bool>();
    // The margin is optional in the document; without it the value is kUnknown, which keeps it
    // apart from a margin of 0.
    v.margin = j.contains("margin") ? valueOf(j["margin"]) : kUnknown;
    for (const json& g : j.at("goals")) {
        v.goals.push_back({valueOf(g.at("value")), valueOf(g.at("low")), valueOf(g.at("high")),
                           missOf(g.at("miss"))});
        json_read::inOrder(v.goals.back().low, v.goals.back().high, "a goal's interval");
    }
    return v;
}

void appendTuneHead(std::string& s, const TuneSpec& spec, const TuneOutcome& out) {
    // The text must begin with exactly these bytes, as reportKind recognises a tune by them. The
    // outer object stays open at the end: tuneJson adds the candidates and what follows.
    s += "{\"tune\":{";
    jw::appendIntFields(s, {{"format", kTuneFormat},
                            {"runs", spec.runs},
                            {"steps", spec.steps},
                            {"seed", static_cast<long long>(spec.seed)},
                            {"search_seed", static_cast<long long>(spec.searchSeed)},
                            {"budget", spec.budget},
                            {"until_level", spec.untilLevel}});
    s += ",\"algorithm\":";
    jw::appendString(s, out.algorithm);
    s += ",\"goals\":";
    appendGoalTexts(s, spec.goals);
    s += ",\"vary\":";
    appendVary(s, spec.vary);
    s += ",\"settings\":" + settingsObject(spec.base);
    appendRules(s, spec.rules);
    s += "}";
}

TuneSpec tuneSpecFrom(const json& t) {
    TuneSpec spec;
    // Checked before the other fields, so that a document of a newer format is refused for its
    // format and not for some field that changed with it.
    checkFormat(t, kTuneFormat);
    spec.runs = static_cast<int>(whole(t, "runs", 1, std::numeric_limits<int>::max()));
    spec.steps = whole(t, "steps", 1);
    spec.seed = seedField(t, "seed");
    spec.searchSeed = seedField(t, "search_seed");
    spec.budget = whole(t, "budget", 1);
    // An absent "until_level" leaves the spec's default. 0 is let through without the milestone
    // test; a positive level must be one of the milestones.
    if (t.contains("until_level")) {
        spec.untilLevel = static_cast<int>(whole(t, "until_level", 0, 32767));
        if (spec.untilLevel != 0 && milestoneIndex(spec.untilLevel) < 0)
            throw std::out_of_range("\"until_level\" is no level a goal may name");
    }
    spec.goals = goalsFrom(t.at("goals"));
    spec.vary = varyFrom(t.at("vary"));
    spec.base = settingsFrom(t.at("settings"));
    spec.rules = rulesOf(t);
    if (t.at("algorithm").get<std::string>() == "ihs") spec.single = TuneSpec::Single::Ihs;
    // Runs and steps were already held to at least 1 above; what this adds is the refusal of empty
    // goals and an empty list of searched knobs.
    if (spec.runs < 1 || spec.steps < 1 || spec.goals.empty() || spec.vary.empty())
        throw std::invalid_argument("a search of no runs, steps, goals or settings");
    return spec;
}

TuneOutcome tuneOutcomeFrom(const json& j, const TuneSpec& spec) {
    TuneOutcome out;
    out.algorithm = j.at("tune").at("algorithm").get<std::string>();
    // Candidates come first because the front, the validation, the confirmation and the
    // recommendation all name them by index, and each index is checked against this list's size.
    for (const json& c : j.at("candidates")) {
        out.candidates.push_back(candidateFrom(c, spec.goals.size()));
        // Its rules are the search's but for the constants searched, each within its range.
        Knobs searched = out.candidates.back().knobs(),
              base{out.candidates.back().settings, spec.rules};
        // `base` starts as the candidate's settings under the search's rules and takes over each
        // searched constant. Whatever still differs is a rule the search never varied. If only
        // constant A is searched, from 2 to 6, a candidate with A at 4 passes, and one that also
        // changed B fails the comparison below.
        for (const TuneRange& r : spec.vary) {
            if (!isRuleKnob(r.entry)) continue;
            // Only rules are held to their ranges here. The settings are not compared with the
            // search's, since `base` took them from the candidate itself.
            if (searched[r.entry] < r.low || searched[r.entry] > r.high)
                throw std::out_of_range("a candidate's rule outside the searched ranges");
            base.set(r.entry, searched[r.entry]);
        }
        if (base != searched) throw std::invalid_argument("a candidate of other rules");
    }
    for (const json& i : j.at("front"))
        out.front.push_back(indexBelow(i, out.candidates.size(), "the front's candidate"));
    const json& validation = j.at("validation");
    out.freshSeed = seedField(validation, "seed");
    out.freshRuns = static_cast<int>(whole(validation, "runs", 0, std::numeric_limits<int>::max()));
    for (const json& v : validation.at("candidates")) {
        out.validated.push_back(validatedFrom(v, out.candidates.size()));
        if (out.validated.back().goals.size() != spec.goals.size())
            throw std::invalid_argument("a validation of other goals");
    }
    // Older documents may lack the list; the default is an empty array, so the loop does nothing.
    for (const json& g : j.value("unreachable", json::array()))
        out.unreachable.push_back(indexBelow(g, spec.goals.size(), "the unreachable goal"));
    // A missing confirmation and one written as null are treated alike. value() returns a
    // temporary, which the reference keeps alive to the end of the if statement.
    if (const json& c = j.value("confirmation", json()); !c.is_null())
        out.confirmation = confirmationFrom(c, spec, out.candidates.size());
    const json& recommended = j.at("recommended");
    if (!recommended.is_null()) {
        const auto c = indexBelow(recommended.at("candidate"), out.candidates.size(),
                                  "the recommended candidate");
        // The document names the recommended candidate by its index among the candidates, while
        // the outcome holds its place among the validated. Candidate 7 standing third in the
        // validation gives a recommended of 2.
        for (std::size_t i = 0; i < out.validated.size(); ++i) {
            if (out.validated[i].candidate == c) out.recommended = i;
        }
        if (!out.recommended) throw std::invalid_argument("a recommendation never validated");
        // When a confirmation is present, the candidate it measured has to be the one recommended,
        // or the report would show the estimates of one beside the settings of another.
        if (out.confirmation && out.confirmation->candidate != c)
            throw std::invalid_argument("a recommendation other than the confirmed candidate");
    }
    return out;
}

TuneReport tuneReportFrom(const json& j) {
    TuneReport r;
    // The spec must be complete before the next line, which checks the outcome against its goals,
    // ranges and rules.
    r.spec = tuneSpecFrom(j.at("tune"));
    r.outcome = tuneOutcomeFrom(j, r.spec);
    return r;
}

SensitivityReport sensitivityReportFrom(const json& j) {
    SensitivityReport r;
    const int format = checkFormat(j, kSensitivityFormat);
    const std::string statistic = j.at("statistic").get<std::string>();
    const std::string key = j.at("metric").get<std::string>();
    // The document keeps the metric's key and its statistic apart; they are joined into the
    // grammar's form for the parser. "p95" and "battles_to_level_10" become
    // "p95(battles_to_level_10)", and a median is the bare key.
    auto metric = parseMetricStatistic(statistic == "median" ? key : statistic + "(" + key + ")");
    if (const auto* why = std::get_if<std::string>(&metric)) throw std::invalid_argument(*why);
    r.spec.metric = std::get<MetricStatistic>(metric);
    r.spec.runs = static_cast<int>(whole(j, "runs", 1, std::numeric_limits<int>::max()));
    r.spec.steps = whole(j, "steps", 1);
    r.spec.seed = seedField(j, "seed");
    r.spec.trajectories =
        static_cast<int>(whole(j, "trajectories", 1, std::numeric_limits<int>::max()));
    r.spec.base = settingsFrom(j.at("settings"));
    r.spec.rules = rulesOf(j);
    r.around = j.at("around").get<bool>();
    r.result.points = whole(j, "points", 0);
    // The first format kept no count of the points known: none is said to be at the limit.
    r.result.known = format >= 2 ? whole(j, "known", 0, r.result.points) : r.result.points;
    // Each count is bounded by the one before it: of 120 points with 110 known, at most 110 can be
    // at the limit. So "known" has to be read first.
    r.result.atCap = format >= 2 ? whole(j, "at_cap", 0, r.result.known) : 0;
    r.result.baseValue = valueOf(j.at("base"));
    for (const json& e : j.at("effects")) {
        Effect effect;
        effect.entry = knobKeyed(e);
        effect.muStar = valueOf(e.at(effect_key::kMuStar));
        effect.sigma = valueOf(e.at(effect_key::kSigma));
        // A setting moves once a trajectory: no more of its moves are measured.
        effect.measured = static_cast<int>(whole(e, effect_key::kMeasured, 0, r.spec.trajectories));
        // Each trajectory moves every setting once.
        effect.moves = r.spec.trajectories;
        if (format >= 2) {
            // Measured moves cannot exceed the moves made, nor these the trajectories: with 10
            // trajectories and 7 measured, "moves" must be from 7 to 10. The intervals exist from
            // format 2 on; an older document leaves them at Effect's defaults.
            effect.moves = static_cast<int>(
                whole(e, effect_key::kMoves, effect.measured, r.spec.trajectories));
            effect.muStarLow = valueOf(e.at(effect_key::kMuStarLow));
            effect.muStarHigh = valueOf(e.at(effect_key::kMuStarHigh));
            effect.sigmaLow = valueOf(e.at(effect_key::kSigmaLow));
            effect.sigmaHigh = valueOf(e.at(effect_key::kSigmaHigh));
            json_read::inOrder(effect.muStarLow, effect.muStarHigh, "mu*'s interval");
            json_read::inOrder(effect.sigmaLow, effect.sigmaHigh, "sigma's interval");
        }
        // Sizes of changes, and their spread: never below 0.
        for (const double size : {effect.muStar, effect.sigma, effect.muStarLow, effect.sigmaLow})
            json_read::inOrder(0, size, "mu* and sigma, and their intervals,");
        // A knob may have one effect only, since the entries list mirrors the effects one for one
        // and in the same order.
        if (std::find(r.spec.entries.begin(), r.spec.entries.end(), effect.entry) !=
            r.spec.entries.end())
            throw std::invalid_argument("a setting screened twice");
        // These two ends are written just for a screening around its base, so they are required
        // only then.
        if (r.around) {
            effect.low = valueOf(e.at(effect_key::kAtMin));
            effect.high = valueOf(e.at(effect_key::kAtMax));
        }
        r.spec.entries.push_back(effect.entry);
        // A constant of the rules is screened over the range its "low" and "high" give.
        if (isRuleKnob(effect.entry)) {
            // Each end is held to the knob's own limits. Settings carry no "low" and "high" in the
            // document, so `ranges` gets an entry for rule constants only.
            const KnobRange range{effect.entry,
                                  static_cast<int>(whole(e, "low", knobMinimum(effect.entry),
                                                         knobMaximum(effect.entry))),
                                  static_cast<int>(whole(e, "high", knobMinimum(effect.entry),
                                                         knobMaximum(effect.entry)))};
            if (range.low >= range.high)
                throw std::out_of_range("a constant screened over no range");
            r.spec.ranges.push_back(range);
        }
        r.result.effects.push_back(effect);
    }
    return r;
}

}  // namespace

Verdict verdictOf(const Goal& goal, const GoalEstimate& e) {
    // A NaN or infinite value is never inside, and goalMiss is not asked about it. An estimate
    // with an unknown value is therefore Missed, and one with a known value but an unknown end is
    // at best Uncertain.
    const auto inside = [&](double v) { return std::isfinite(v) && goalMiss(goal, v) == 0; };
    // The estimate itself decides first. For a goal accepting 20 to 30: 25 with interval 22 to 28
    // is Met, 25 with 22 to 33 is Uncertain, and 31 with 26 to 36 is Missed although its interval
    // reaches into the goal.
    if (!inside(e.value)) return Verdict::Missed;
    // A goal's accepted values are one interval: both ends inside hold all between.
    return inside(e.low) && inside(e.high) ? Verdict::Met : Verdict::Uncertain;
}

std::string_view verdictWord(Verdict v) {
    // These words go into the JSON and the CSV, so renaming one changes both outputs. Without a
    // default case a compiler can warn when a new Verdict has no word here.
    switch (v) {
        case Verdict::Met:
            return "met";
        case Verdict::Uncertain:
            return "uncertain";
        case Verdict::Missed:
            return "missed";
    }
    // Reached only by a value that is none of the enumerators; it is given the worst word.
    return "missed";
}

Verdict verdictOfAll(const std::vector<Goal>& goals, const std::vector<GoalEstimate>& estimates) {
    // The worst verdict wins. Missed returns at once, while Uncertain only lowers the result, as a
    // later goal may still be Missed. With no goals or no estimates the answer stays Met.
    Verdict all = Verdict::Met;
    for (std::size_t g = 0; g < goals.size() && g < estimates.size(); ++g) {
        const Verdict v = verdictOf(goals[g], estimates[g]);
        if (v == Verdict::Missed) return v;
        if (v == Verdict::Uncertain) all = v;
    }
    return all;
}

std::vector<int> knifeEdges(const std::vector<Goal>& goals, const Confirmation& c) {
    std::vector<int> edges;
    // An edge means falling from meeting the goals to missing them, so there are none unless the
    // confirmed candidate itself is Met.
    if (verdictOfAll(goals, c.goals) != Verdict::Met) return edges;
    for (const Neighbour& n : c.neighbours) {
        if (std::find(edges.begin(), edges.end(), n.entry) != edges.end()) continue;
        // A knob is an edge when each of its neighbours misses. With enemy_power confirmed at 10,
        // Missed at both 9 and 11 makes it one; Missed at 9 and Uncertain at 11 does not.
        // Neighbours of other knobs pass the test untouched, and n itself is always among those
        // judged.
        const bool allMiss =
            std::all_of(c.neighbours.begin(), c.neighbours.end(), [&](const Neighbour& m) {
                return m.entry != n.entry || verdictOfAll(goals, m.goals) == Verdict::Missed;
            });
        if (allMiss) edges.push_back(n.entry);
    }
    return edges;
}

NoneMet whyNoneMet(const TuneSpec& spec, const TuneOutcome& out) {
    NoneMet why;
    for (const Candidate& c : out.candidates)
        why.metOnSearch += c.miss() == 0 ? 1 : 0;
    // Starts below any possible miss, so the first goal is taken even when its best miss is 0. The
    // strict comparison further down keeps the earlier goal on a tie.
    double worst = -1;
    for (std::size_t g = 0; g < spec.goals.size(); ++g) {
        // The binding goal is the one whose closest candidate is still the farthest away. With
        // misses of 0.4 and 0.1 for goal 0, and 0.3 and 0.5 for goal 1, the bests are 0.1 and 0.3,
        // so goal 1 binds with a bestMiss of 0.3. Without candidates the best stays infinite and
        // goal 0 is named.
        double best = std::numeric_limits<double>::infinity();
        for (const Candidate& c : out.candidates)
            best = std::min(best, c.goals[g].miss);
        if (best > worst) {
            worst = best;
            why.binding = g;
            why.bestMiss = best;
        }
    }
    // No size means the count overflowed, and a space that large is never reported as wholly
    // searched.
    const auto space = searchSpaceSize(spec);
    why.wholeSpace = space && static_cast<long long>(out.candidates.size()) >= *space;
    return why;
}

std::optional<long long> searchSpaceSize(const TuneSpec& spec) {
    long long space = 1;
    for (const TuneRange& r : spec.vary) {
        // Ranges include both ends: 1 to 10 and 0 to 4 make 10 * 5 = 50 combinations. Three ranges
        // of all 16-bit values give 2^48, which fits; four give 2^64, which overflows and returns
        // nullopt. An empty `vary` is one combination.
        if (__builtin_mul_overflow(space, r.high - r.low + 1LL, &space)) return std::nullopt;
    }
    return space;
}

double Candidate::miss() const {
    // Misses are not negative, so a sum of 0 means that every goal is met, which whyNoneMet counts
    // on. A miss that is not finite, such as one missOf read from null, adds kUnknownMiss instead.
    double sum = 0;
    for (const GoalResult& g : goals)
        sum += std::isfinite(g.miss) ? g.miss : kUnknownMiss;
    return sum;
}

std::string tuneCsv(const TuneSpec& spec, const TuneOutcome& outcome) {
    std::string out = "candidate";
    for (const PanelEntry& e : kPanelEntries)
        out.append(",").append(e.key);
    // Then each constant searched, by its name.
    std::vector<int> rules;
    // Only searched rules get a column, in the order of `vary`. The rows walk this same list,
    // which keeps their cells under the right names.
    for (const TuneRange& r : spec.vary) {
        if (isRuleKnob(r.entry)) rules.push_back(r.entry);
    }
    for (int knob : rules)
        out.append(",").append(knobKey(knob));
    // goalColumns and the appendGoalCells call in the rows must agree on the number and order of
    // columns; the sum of the misses follows in one of its own.
    out += goalColumns(spec.goals.size()) + ",miss";
    for (std::size_t g = 1; g <= spec.goals.size(); ++g) {
        // Fresh goals are numbered from 1: the first gives fresh_goal_1, fresh_goal_1_low and
        // fresh_goal_1_high.
        const std::string n = "fresh_goal_" + std::to_string(g);
        out += "," + n + "," + n + "_low," + n + "_high";
    }
    out += ",fresh_verdict,recommended\n";
    // The front's estimates by candidate; the one confirmed is told by its confirmation.
    std::vector<const std::vector<GoalEstimate>*> fresh(outcome.candidates.size(), nullptr);
    // The pointers refer into `outcome` and are used only within this call. The confirmation is
    // stored after the validation so that it replaces the validated estimates of the same
    // candidate.
    for (const Validated& v : outcome.validated)
        if (v.candidate < fresh.size()) fresh[v.candidate] = &v.goals;
    const auto& confirmed = outcome.confirmation;
    if (confirmed && confirmed->candidate < fresh.size())
        fresh[confirmed->candidate] = &confirmed->goals;
    // Turns the place among the validated into a candidate index, the numbering the rows use. An
    // empty optional compares unequal to every row, so then none is marked.
    const std::optional<std::size_t> chosen =
        outcome.recommended && *outcome.recommended < outcome.validated.size()
            ? std::optional(outcome.validated[*outcome.recommended].candidate)
            : std::nullopt;
    for (std::size_t i = 0; i < outcome.candidates.size(); ++i) {
        const Candidate& c = outcome.candidates[i];
        out += std::to_string(i);
        for (const int value : c.settings)
            out += "," + std::to_string(value);
        for (int knob : rules)
            out += "," + std::to_string(c.knobs()[knob]);
        appendGoalCells(out, c.goals);
        out.push_back(',');
        marrowick::json::appendFinite(out, c.miss(), "inf");
        for (std::size_t g = 0; g < spec.goals.size(); ++g) {
            // A candidate without fresh estimates still gets three empty cells a goal, so that
            // each row keeps as many cells as the header.
            const GoalEstimate* e = fresh[i] && g < fresh[i]->size() ? &(*fresh[i])[g] : nullptr;
            for (const double v :
                 {e ? e->value : kUnknown, e ? e->low : kUnknown, e ? e->high : kUnknown}) {
                out.push_back(',');
                marrowick::json::appendFinite(out, v, "");
            }
        }
        out.push_back(',');
        if (fresh[i]) out += verdictWord(verdictOfAll(spec.goals, *fresh[i]));
        out += chosen == i ? ",recommended\n" : ",\n";
    }
    return out;
}

std::optional<std::size_t> bestSoFar(const std::vector<Candidate>& candidates) {
    std::optional<std::size_t> best;
    // The strict comparison keeps the earliest of equal candidates; an empty list gives nullopt.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!best || candidates[i].miss() < candidates[*best].miss()) best = i;
    return best;
}

std::string tuneJson(const TuneSpec& spec, const TuneOutcome& out) {
    std::string s;
    // Leaves the outer object open, so each part from here on starts with a comma and the last
    // line closes it.
    appendTuneHead(s, spec, out);
    s += ",\"candidates\":[";
    for (std::size_t c = 0; c < out.candidates.size(); ++c) {
        if (c > 0) s += ",";
        s += "{" + candidateKnobs(out.candidates[c]) + ",";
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
    s += "]},\"confirmation\":";
    // The key is written even without a confirmation, as null, which tuneOutcomeFrom reads the
    // same way as a missing key.
    if (out.confirmation) {
        appendConfirmation(s, spec.goals, *out.confirmation);
    } else {
        s += "null";
    }
    s += ",\"recommended\":";
    if (out.recommended) {
        // The knobs are repeated here for someone who wants only the answer; tuneOutcomeFrom reads
        // back the candidate's index alone. v.candidate must be a valid index into the candidates.
        const Validated& v = out.validated[*out.recommended];
        s += "{" + candidateKnobs(out.candidates[v.candidate]) +
             ",\"candidate\":" + std::to_string(v.candidate) + "}";
    } else {
        s += "null";
    }
    return s + "}\n";
}

std::variant<TuneReport, std::string> parseTuneJson(std::string_view text) {
    return parsed<TuneReport>(text, tuneReportFrom);
}

std::string candidateLine(std::size_t index, const Candidate& candidate,
                          const std::vector<Goal>& goals) {
    // One line without its newline, which the caller adds. The index is for the line's reader:
    // parseCandidateLine does not return it.
    std::string s =
        "{\"candidate\":" + std::to_string(index) + "," + candidateKnobs(candidate) + ",";
    appendGoalsJson(s, goals, candidate.goals);
    return s + "}";
}

std::variant<Candidate, std::string> parseCandidateLine(std::string_view line,
                                                        const std::vector<Goal>& goals) {
    // The goals have to be those the line was written for. Only their number is compared, so a
    // line made for other goals of the same count would be accepted.
    return parsed<Candidate>(line, [&](const json& j) { return candidateFrom(j, goals.size()); });
}

std::string sensitivityJson(const SensitivitySpec& spec, bool around, const Sensitivity& s) {
    // "metric" has to stay the first key, ahead of the format, because both reportKind and
    // opensAReport recognise a screening by it.
    std::string j = "{\"metric\":";
    jw::appendString(j, spec.metric.key());
    j += ",\"format\":" + std::to_string(kSensitivityFormat) + ",\"statistic\":";
    jw::appendString(j, kStatisticNames[spec.metric.statistic]);
    j += ",";
    jw::appendIntFields(j, {{"runs", spec.runs},
                            {"steps", spec.steps},
                            {"seed", static_cast<long long>(spec.seed)},
                            {"trajectories", spec.trajectories},
                            {"points", s.points},
                            {"known", s.known},
                            {"at_cap", s.atCap}});
    j += ",\"settings\":" + settingsObject(spec.base);
    appendRules(j, spec.rules);
    j += ",\"around\":";
    j += around ? "true" : "false";
    j += ",\"base\":";
    jw::appendFinite(j, s.baseValue);
    j += ",\"effects\":[";
    for (std::size_t i = 0; i < s.effects.size(); ++i) {
        const Effect& e = s.effects[i];
        if (i > 0) j += ",";
        appendKnobKey(j, e.entry);
        // The range screened is written for rule constants only, and sensitivityReportFrom demands
        // it for them. It comes from the spec, since an Effect's low and high are the values
        // at_min and at_max instead.
        if (isRuleKnob(e.entry)) {
            const KnobRange range = screenedRange(spec, e.entry);
            j +=
                ",\"low\":" + std::to_string(range.low) + ",\"high\":" + std::to_string(range.high);
        }
        auto field = [&j](const char* key, double v) {
            j += ",\"" + std::string(key) + "\":";
            jw::appendFinite(j, v);
        };
        field(effect_key::kMuStar, e.muStar);
        field(effect_key::kSigma, e.sigma);
        j += ",\"" + std::string(effect_key::kMeasured) + "\":" + std::to_string(e.measured) +
             ",\"" + effect_key::kMoves + "\":" + std::to_string(e.moves);
        field(effect_key::kMuStarLow, e.muStarLow);
        field(effect_key::kMuStarHigh, e.muStarHigh);
        field(effect_key::kSigmaLow, e.sigmaLow);
        field(effect_key::kSigmaHigh, e.sigmaHigh);
        // The reader asks for these two under the same flag, which was written above as "around".
        if (around) {
            field(effect_key::kAtMin, e.low);
            field(effect_key::kAtMax, e.high);
        }
        j += "}";
    }
    return j + "]}\n";
}

std::variant<SensitivityReport, std::string> parseSensitivityJson(std::string_view text) {
    return parsed<SensitivityReport>(text, sensitivityReportFrom);
}

SweepHeader reportHeader(const PanelValues& base, const std::vector<TuneRange>& moved, int runs,
                         long long steps, std::uint64_t seed, std::string program) {
    SweepHeader h;
    // Every setting begins as an axis of one value, its base, so a setting that was not moved
    // stays fixed in the header's grid.
    for (int i = 0; i < kPanelEntryCount; ++i)
        h.grid.axes[i] = {base[i]};
    for (const TuneRange& r : moved) {
        if (isRuleKnob(r.entry)) continue;  // a grid's axes are the settings'
        // Emptied first, or the base value would stand twice on the axis. A range of 8 to 11 then
        // gives 8, 9, 10, 11, both ends included.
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
    // Takes settings and rule constants alike, as the limits come from the knob's own minimum and
    // maximum.
    for (int e : entries)
        ranges.push_back({e, knobMinimum(e), knobMaximum(e)});
    return ranges;
}

std::optional<std::string> reportKind(std::string_view text) {
    // Matches the exact bytes the writers here produce. The same document with spaces or line
    // breaks gives nullopt; opensAReport is the test that allows for layout.
    if (text.starts_with("{\"tune\":")) return "tune";
    if (text.starts_with("{\"metric\":")) return "sensitivity";
    return std::nullopt;
}

namespace {

// Whether a file's first bytes open an object whose first key is a report's ("tune" or
// "metric"), however it is laid out: a sweep's result, opened by its header, is not read whole.
bool opensAReport(const std::string& path) {
    std::string why;
    // The head is enough because only the first key matters. A file whose first key lies beyond
    // these 4096 bytes is not taken for a report.
    const auto head = readFileHead(path, 4096, why);
    if (!head) return false;
    std::string_view text(reinterpret_cast<const char*>(head->data()), head->size());
    // A byte order mark, as some editors write before UTF-8, which the parser skips too.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto skip = [&text] {
        // The cast is needed because std::isspace is undefined for negative values, which a plain
        // char may hold for bytes above 127.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
    };
    skip();
    if (!text.starts_with('{')) return false;
    text.remove_prefix(1);
    skip();
    // The closing quote is part of the match, so a longer key such as "metrics" does not pass. A
    // report whose first key is another one is not recognised either.
    return text.starts_with("\"tune\"") || text.starts_with("\"metric\"");
}

}  // namespace

std::optional<std::variant<ReportDocument, std::string>> readReportFile(const std::string& path) {
    // There are three outcomes: nullopt when the file is not taken as a report or cannot be read
    // as one, a string when it is a report with something wrong in it, and otherwise the document.
    if (!opensAReport(path)) return std::nullopt;
    std::string why;
    const auto bytes = readSmallFile(path, kMaxResultLine, why);
    if (!bytes) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Nesting is tested on the raw text before the parser sees it.
    if (tooDeep(text)) return std::nullopt;
    // Parsed with exceptions: memory running out is then thrown, for the program to say,
    // where the parser without them ends the process.
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error&) {
        return std::nullopt;  // a sweep's lines, or no JSON
    }
    if (!j.is_object()) return std::nullopt;
    using Read = std::variant<ReportDocument, std::string>;
    if (j.contains("tune")) {
        auto tune = readFrom<TuneReport>(j, tuneReportFrom);
        if (const auto* bad = std::get_if<std::string>(&tune)) return Read{"a tune: " + *bad};
        const auto& r = std::get<TuneReport>(tune);
        // The text returned is not the file's own but a fresh one from the writer: verdicts are
        // computed again, the layout is the compact one, and an older document comes out marked
        // with the current format.
        return Read{ReportDocument{"tune", tuneJson(r.spec, r.outcome)}};
    }
    // Both keys are required here, as "metric" alone does not make an object a screening; without
    // "effects" it falls through to nullopt.
    if (j.contains("metric") && j.contains("effects")) {
        auto screening = readFrom<SensitivityReport>(j, sensitivityReportFrom);
        if (const auto* bad = std::get_if<std::string>(&screening))
            return Read{"a screening: " + *bad};
        const auto& r = std::get<SensitivityReport>(screening);
        return Read{ReportDocument{"sensitivity", sensitivityJson(r.spec, r.around, r.result)}};
    }
    return std::nullopt;
}

}  // namespace marrowick::analysis
