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
#include "analysis/result_json.h"
#include "analysis/sensitivity.h"

namespace marrowick::analysis {

// A miss handed to a search in place of an unknown one (infinity): worse than any measured.
inline constexpr double kUnknownMiss = 1e9;

// A setting searched over, within its entry's range.
struct TuneRange {
    int entry = 0;
    int low = 0, high = 0;
};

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
};

struct Candidate {
    PanelValues settings{};
    std::vector<GoalResult> goals;  // on the search's seeds
    double miss() const;            // the goals' misses summed
};

// One goal on the fresh seeds: the statistic and its bootstrap 95 % interval.
struct GoalEstimate {
    double value = kUnknown, low = kUnknown, high = kUnknown;
    double miss = 0;
};

struct Validated {
    std::size_t candidate = 0;  // its index among the candidates played
    std::vector<GoalEstimate> goals;
    bool meetsAll = false;
    // How far inside every goal it stands, over each goal's scale (the least of them); for
    // a candidate that misses, minus its misses summed.
    double margin = 0;
};

struct TuneOutcome {
    std::vector<Candidate> candidates;       // in the order first played
    std::vector<std::size_t> front;          // the best of them, each validated
    std::vector<Validated> validated;        // in the front's order
    std::optional<std::size_t> recommended;  // index into validated: meets all, widest margin
    std::uint64_t freshSeed = 0;             // the first seed of the validation's runs
    int freshRuns = 0;
    std::string algorithm;      // "NSGA-II" or "gaco"
    long long evaluations = 0;  // the search algorithm's, repeats included
    bool cancelled = false;     // stopped early: the front holds the best so far, not validated
    // The goals no candidate could measure: a level no run reached within the steps.
    std::vector<std::size_t> unreachable;
};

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
