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

#include "analysis/reports.h"
#include "analysis/trajectory.h"

namespace marrowick::tuner {

using analysis::Candidate;
using analysis::GoalEstimate;
using analysis::TuneOutcome;
using analysis::TuneRange;
using analysis::TuneSpec;
using analysis::Validated;

// The number of candidates a generation plays: the smallest budget.
int generationSize(const TuneSpec& spec);
// Why the spec cannot be searched, in one line; nullopt when it can.
std::optional<std::string> whyNotSearchable(const TuneSpec& spec);

struct TuneProgress {
    // Called on the search's thread with each candidate as it is first played, in order.
    std::function<void(std::size_t index, const Candidate&)> played;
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
