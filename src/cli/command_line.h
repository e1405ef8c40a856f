#pragma once
// The command lines marrowick-sim prints for a designer to run: a run of a point played again
// alone, a setting's option.

#include <string>

#include "analysis/runs.h"

namespace marrowick::cli {

// The command that plays run `run` of the point again, alone:
// "marrowick-sim --enemy-power 28 --steps 100000 --seed 1234" (settings at their defaults are
// left out, and the seed when the run starts from the fixed start).
std::string replayCommand(const analysis::PointRuns& point, int run);
// "--enemy-power": the option of settings panel entry `entry`.
std::string settingOption(int entry);

}  // namespace marrowick::cli
