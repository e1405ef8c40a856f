#pragma once
// The tuner: the settings that meet a designer's goals, searched for over seeded runs. Every
// candidate plays on the same seeds (common random numbers), so two candidates differ by
// their settings alone; a candidate already played is not played again. The search is
// pagmo2's: NSGA-II over one objective per goal's miss for two or more goals, extended ant
// colony (gaco) for one. The candidates of the final front are then played again on fresh
// seeds the search never saw, and each goal reported with a bootstrap 95 % interval.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/goals.h"
#include "analysis/trajectory.h"

namespace marrowick::tuner {

// A setting searched over, within its entry's range.
struct TuneRange {
    int entry = 0;
    int low = 0, high = 0;
};

struct TuneSpec {
    std::vector<TuneRange> vary;
    PanelValues base = kDefaultPanelValues;  // the settings not searched
    std::vector<analysis::Goal> goals;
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

// The number of candidates a generation plays: the smallest budget.
int generationSize(const TuneSpec& spec);
// Why the spec cannot be searched, in one line; nullopt when it can.
std::optional<std::string> whyNotSearchable(const TuneSpec& spec);

struct Candidate {
    PanelValues settings{};
    std::vector<analysis::GoalResult> goals;  // on the search's seeds
    double miss() const;                      // the goals' misses summed
};

// One goal on the fresh seeds: the statistic and its bootstrap 95 % interval.
struct GoalEstimate {
    double value = analysis::kUnknown, low = analysis::kUnknown, high = analysis::kUnknown;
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

struct TuneProgress {
    std::atomic<long long> steps{0};                                        // run steps played
    std::atomic<long long> candidates{0};                                   // played so far
    std::atomic<double> bestMiss{std::numeric_limits<double>::infinity()};  // misses summed
};

TuneOutcome tune(const TuneSpec& spec, TuneProgress* progress = nullptr,
                 const std::atomic<bool>* cancel = nullptr);

// A goal's per-run value, as the point's distribution is made of: the battles to a level
// (never reached: analysis::kNeverReached), 1 or 0 for whether it was reached, a final
// number.
double runGoalValue(const analysis::Goal& goal, const analysis::RunRecord& run);
// The goal's statistic over `values` (runGoalValue of each run).
double statisticOf(const analysis::Goal& goal, std::vector<double> values);

}  // namespace marrowick::tuner
