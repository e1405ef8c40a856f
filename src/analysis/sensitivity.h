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
#include "analysis/knobs.h"

namespace marrowick::analysis {

constexpr int kDefaultTrajectories = 20;

struct SensitivitySpec {
    MetricStatistic metric;
    PanelValues base = kDefaultPanelValues;
    // The knobs screened: each setting over its whole range, each constant of the rules over
    // its range in `ranges` (its whole range where none is given there).
    std::vector<int> entries;
    std::vector<KnobRange> ranges;
    int runs = 16;
    long long steps = 20000;
    std::uint64_t seed = 0;  // the runs' seeds, and the trajectories' draws
    // Twenty: the top setting of the battles to level 10 around the default settings is the
    // same for 9 of 10 seeds (7 of 10 with ten trajectories).
    int trajectories = kDefaultTrajectories;
    int jobs = 1;
    Rules rules;  // what every point plays by, the game's own unless given
};

struct Effect {
    int entry = 0;
    double muStar = 0, sigma = 0;  // sigma: the sample standard deviation of the effects
    int measured = 0;              // effects whose two points both had the metric known
    // One at a time around the base: the metric with the setting at its minimum and its
    // maximum, the others as in the base.
    double low = kUnknown, high = kUnknown;
    int moves = 0;  // the setting's moves, one a trajectory; measured or not
    // 95 % percentile-bootstrap intervals over the trajectories' effects; unknown below two.
    double muStarLow = kUnknown, muStarHigh = kUnknown, sigmaLow = kUnknown, sigmaHigh = kUnknown;
};

struct Sensitivity {
    double baseValue = kUnknown;  // the metric at the base point
    // Sorted by mu*, largest first; in the settings' order where the metric is pinned.
    std::vector<Effect> effects;
    long long points = 0;  // settings points played, each `runs` runs
    long long known = 0;   // of those, the points where the metric was known
    long long atCap = 0;   // of those, the points where it stood at its limit (limitOf)
    // Pinned at its limit at most points: its effects measure the few others, not ranked.
    bool pinned() const { return atCap * 2 > known; }
};

// A setting's moves of which more than a quarter had an end where the metric is unknown:
// the metric is undefined over much of its range.
bool mostlyUnknown(const Effect& e);
// Whether the metric stops at the highest level the level-up pace allows (battle's
// levelCap), rather than at the 16-bit limit, 32767, of every stored number.
bool stopsAtLevelCap(const MetricStatistic& metric);
// Where the metric stops at `point`, played by `rules`.
double limitOf(const MetricStatistic& metric, const PanelValues& point, const Rules& rules = {});
// The values knob `entry` is screened over.
KnobRange screenedRange(const SensitivitySpec& spec, int entry);
// Whether the top two settings' mu* intervals overlap: they cannot be told apart.
bool topTwoOverlap(const Sensitivity& s);

// `around`: also the one-at-a-time effects around spec.base. Empty effects when cancelled.
Sensitivity screen(const SensitivitySpec& spec, bool around,
                   std::atomic<long long>* stepsDone = nullptr,
                   const std::atomic<bool>* cancel = nullptr);

}  // namespace marrowick::analysis
