#pragma once
// The tuner's and the screening's results as documents: what the command line writes with
// --json, the history keeps, and the lab reads back. Each is one JSON object; reading one
// back gives what was written, or why it cannot be read in a few words. No pagmo, no Qt:
// the lab reads what marrowick-tune writes without linking the search.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/goals.h"
#include "analysis/knobs.h"
#include "analysis/result_json.h"
#include "analysis/sensitivity.h"

namespace marrowick::analysis {

// A miss handed to a search in place of an unknown one (infinity): worse than any measured.
inline constexpr double kUnknownMiss = 1e9;

// A setting or a constant of the rules searched over (a knob), within its range.
using TuneRange = KnobRange;

struct TuneSpec {
    std::vector<TuneRange> vary;
    PanelValues base = kDefaultPanelValues;  // the settings not searched
    std::vector<Goal> goals;
    int runs = 32;
    long long steps = 100000;
    std::uint64_t seed = 0;        // the runs' seeds S to S + runs - 1
    std::uint64_t searchSeed = 0;  // the search's own random choices
    long long budget = 2000;       // candidates played at most, the validation not counted
    // For one goal: extended ant colony (a generation a batch), or improved harmony search
    // (one candidate at a time), kept to measure the one against the other.
    enum class Single { Gaco, Ihs } single = Single::Gaco;
    int jobs = 1;
    // A level every goal names, the highest: each run stops once the hero reaches it, and
    // `steps` is then the most a run plays. 0: every run plays its steps.
    int untilLevel = 0;
    Rules rules;  // what every candidate plays by, the game's own unless given
};

struct Candidate {
    PanelValues settings{};
    std::vector<GoalResult> goals;  // on the search's seeds
    Rules rules{};                  // the search's, with the constants searched at its values
    double miss() const;            // the goals' misses summed
    Knobs knobs() const { return {settings, rules}; }
};

// The candidate of a search stopped before its end that misses least on the search's seeds,
// the first played of equals; nullopt when none was played.
std::optional<std::size_t> bestSoFar(const std::vector<Candidate>& candidates);

// One goal on the fresh seeds: the statistic and its bootstrap 95 % interval.
struct GoalEstimate {
    double value = kUnknown, low = kUnknown, high = kUnknown;
    double miss = 0;
};

// What a goal's interval says of it: met when the whole 95 % interval lies inside the goal;
// uncertain when the statistic does but the interval crosses a bound; missed otherwise (an
// unknown statistic too).
enum class Verdict { Met, Uncertain, Missed };
Verdict verdictOf(const Goal& goal, const GoalEstimate& estimate);
// "met", "uncertain" or "missed".
std::string_view verdictWord(Verdict v);
// Every goal met: met; any missed: missed; else uncertain.
Verdict verdictOfAll(const std::vector<Goal>& goals, const std::vector<GoalEstimate>& estimates);

// The seeds of a search's three sets of runs, none meeting another (a search's runs are far
// fewer than 2^40): the search plays S to S + runs - 1; the front is compared on S + 2^40 on,
// and the one chosen confirmed on S + 2^41 on, whose runs alone are reported of it.
inline constexpr std::uint64_t kSelectionSeedOffset = std::uint64_t{1} << 40;
inline constexpr std::uint64_t kConfirmationSeedOffset = std::uint64_t{1} << 41;

// A setting one step from the confirmed one, each searched setting moved by one either way,
// played on the confirmation's seeds.
struct Neighbour {
    int entry = 0;  // a knob
    int value = 0;
    std::vector<GoalEstimate> goals;
};

// The candidate chosen among the front, played again on the confirmation's seeds: runs
// doubled from 4 x the search's while a goal is uncertain, up to 16 x.
struct Confirmation {
    std::size_t candidate = 0;  // its index among the candidates played
    std::uint64_t seed = 0;
    int runs = 0;  // the runs the verdicts rest on
    std::vector<GoalEstimate> goals;
    std::vector<Neighbour> neighbours;
};

// The searched settings on whose every neighbour (one step either way, where the range
// goes on) the confirmed setting's goals are missed: only its value there meets them.
std::vector<int> knifeEdges(const std::vector<Goal>& goals, const Confirmation& c);

struct Validated {
    std::size_t candidate = 0;  // its index among the candidates played
    std::vector<GoalEstimate> goals;
    bool meetsAll = false;
    // How far inside every goal it stands, over each goal's scale (the least of them); for
    // a candidate that misses, minus its misses summed.
    double margin = 0;
};

struct TuneOutcome {
    std::vector<Candidate> candidates;  // in the order first played
    std::vector<std::size_t> front;     // the best of them, each validated
    std::vector<Validated> validated;   // in the front's order
    // Index into validated of the candidate confirmed, when every goal was met on the
    // confirmation's seeds.
    std::optional<std::size_t> recommended;
    std::uint64_t freshSeed = 0;  // the first seed of the selection's runs (the front's)
    int freshRuns = 0;
    // The candidate chosen among the front (meeting every goal on the selection's seeds, the
    // nearest the base settings; or else the nearest to meeting them), confirmed; none when
    // nothing was validated. Documents of format 1 hold none.
    std::optional<Confirmation> confirmation;
    std::string algorithm;      // "NSGA-II" or "gaco"
    long long evaluations = 0;  // the search algorithm's, repeats included
    bool cancelled = false;     // stopped early: the front holds the best so far, not validated
    // The goals no candidate could measure: a level no run reached within the steps.
    std::vector<std::size_t> unreachable;
};

// Every candidate of a search as CSV, in the order played: its index, the seven settings,
// each goal's value, miss and whether it holds on the search's seeds, and the misses summed;
// then, for the candidates of the front, each goal's value and 95 % interval on fresh seeds,
// the verdict of every goal, and "recommended" for the one confirmed. What both of the Tune
// tab's charts draw and its table lists.
std::string tuneCsv(const TuneSpec& spec, const TuneOutcome& outcome);

// Why a search that played to its end recommends nothing.
struct NoneMet {
    long long metOnSearch = 0;  // candidates meeting every goal on the search's seeds
    // Where none did: the goal whose smallest miss among the candidates is the largest, and
    // that miss (0 when each goal was met alone, never all together).
    std::size_t binding = 0;
    double bestMiss = 0;
    bool wholeSpace = false;  // every setting of the searched ranges was played
};
NoneMet whyNoneMet(const TuneSpec& spec, const TuneOutcome& out);
// The points of the searched ranges; nullopt past what a count holds.
std::optional<long long> searchSpaceSize(const TuneSpec& spec);

// The tuner's spec and outcome as one JSON object with its newline: the search's settings
// ("tune"), every candidate played with its goals, the front, the validation, and
// "recommended" (its "settings" keyed as a sweep's points are), or null.
std::string tuneJson(const TuneSpec& spec, const TuneOutcome& out);
struct TuneReport {
    TuneSpec spec;
    TuneOutcome outcome;
};
std::variant<TuneReport, std::string> parseTuneJson(std::string_view text);

// One candidate as the tuner reports it the moment it is played (a line of its own, no
// newline), and read back against the goals it was measured by.
std::string candidateLine(std::size_t index, const Candidate& candidate,
                          const std::vector<Goal>& goals);
std::variant<Candidate, std::string> parseCandidateLine(std::string_view line,
                                                        const std::vector<Goal>& goals);

// The screening's spec and effects as one JSON object with its newline.
std::string sensitivityJson(const SensitivitySpec& spec, bool around, const Sensitivity& s);
struct SensitivityReport {
    SensitivitySpec spec;
    bool around = false;
    Sensitivity result;
};
std::variant<SensitivityReport, std::string> parseSensitivityJson(std::string_view text);

// The header a history lists a report by: its runs, steps and seed, and as axes the settings
// it moved over the ranges it moved them, the others at their base values.
SweepHeader reportHeader(const PanelValues& base, const std::vector<TuneRange>& moved, int runs,
                         long long steps, std::uint64_t seed, std::string program);
// The settings a screening moves, each over its whole range.
std::vector<TuneRange> wholeRanges(const std::vector<int>& entries);

// "tune" or "sensitivity" for a document of either kind; nullopt for anything else.
std::optional<std::string> reportKind(std::string_view text);
// A report file's document, checked, in the one form this program writes it (one line, with
// its newline), however the file lays it out.
struct ReportDocument {
    std::string kind;  // "tune" or "sensitivity"
    std::string text;
};
// The report a file holds: nullopt when it holds none (a sweep's result, a file that cannot
// be read), or why a tune's or a screening's document there cannot be read, in a few words
// naming the field at fault.
std::optional<std::variant<ReportDocument, std::string>> readReportFile(const std::string& path);

}  // namespace marrowick::analysis
