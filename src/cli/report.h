#pragma once
// The summary of one or many runs, as text or as one JSON object.

#include <string>
#include <vector>

#include "analysis/result.h"
#include "cli/options.h"
#include "run/run.h"

namespace marrowick::cli {

// "2h 46m 40s": how long `steps` ticks take in the simulator window at `speed`.
std::string windowTime(long long steps, int speed);

// The summaries; `point` (if set) adds the milestones and, in JSON, the trajectory over the
// runs.
std::string textSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds,
                        const analysis::PointResult* point = nullptr);
std::string jsonSummary(const std::vector<RunResult>& runs, const SimOptions& o, double seconds,
                        const analysis::PointResult* point = nullptr);

// "battles to level 10: median 812 (p25 790, p75 840), 3 deaths on the way; reached in 61
// of 64 runs", one line per milestone level.
std::string milestoneLines(const analysis::PointResult& point);

}  // namespace marrowick::cli
