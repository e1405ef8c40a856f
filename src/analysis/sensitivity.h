#pragma once
// What matters most: Morris's elementary effects of each setting on one metric of the runs,
// on common seeds, and the one-at-a-time effects around a point for a tornado chart.
//
// Each setting's range is cut into four levels (0, 1/3, 2/3, 1 of it). A trajectory starts
// at a random point of levels 0 and 1/3 and moves one setting at a time, in a random order,
// by 2/3 of its range; each move's change of the metric over the move (in units of the
// whole range) is that setting's elementary effect there. Over r trajectories, mu* is the
// mean of the effects' sizes (how much the setting moves the metric) and sigma their
// standard deviation (how much that depends on the other settings).

#include <atomic>
#include <cstdint>
#include <vector>

#include "analysis/goals.h"

namespace marrowick::analysis {

struct SensitivitySpec {
    Goal metric;  // only its metric and statistic are read
    PanelValues base = kDefaultPanelValues;
    std::vector<int> entries;  // the settings screened, each over its whole range
    int runs = 16;
    long long steps = 20000;
    std::uint64_t seed = 0;  // the runs' seeds, and the trajectories' draws
    int trajectories = 10;
    int jobs = 1;
};

struct Effect {
    int entry = 0;
    double muStar = 0, sigma = 0;
    int measured = 0;  // effects whose two points both had the metric known
    // One at a time around the base: the metric with the setting at its minimum and its
    // maximum, the others as in the base.
    double low = kUnknown, high = kUnknown;
};

struct Sensitivity {
    double baseValue = kUnknown;  // the metric at the base point
    std::vector<Effect> effects;  // sorted by mu*, largest first
    long long points = 0;         // settings points played, each `runs` runs
};

// `around`: also the one-at-a-time effects around spec.base. Empty effects when cancelled.
Sensitivity screen(const SensitivitySpec& spec, bool around,
                   std::atomic<long long>* stepsDone = nullptr,
                   const std::atomic<bool>* cancel = nullptr);

}  // namespace marrowick::analysis
