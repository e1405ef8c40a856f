#pragma once
// The summary of one or many runs, as text or as one JSON object.

#include <string>
#include <vector>

#include "cli/options.h"
#include "run/run.h"

namespace marrowick::cli {

struct Spread {
    double mean, minimum, median, maximum;
};

// Over the runs: of the final level, deaths per 1000 battles and final money.
struct Aggregate {
    Spread level, deathsPer1000, money;
};

Aggregate aggregate(const std::vector<RunResult>& runs);

// "2h 46m 40s": how long `steps` ticks take in the simulator window at `speed`.
std::string windowTime(long long steps, int speed);

std::string textSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds);
std::string jsonSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds);

}  // namespace marrowick::cli
