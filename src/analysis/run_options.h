#pragma once
// The options of every batch of seeded runs, each declared once: its flag, the name of its
// value, its range and its words. The command line's options, the lab's form and its Tune tab
// take them from here; each request's default stays with the request (SweepSpec, TuneSpec,
// SensitivitySpec), which the help then shows.

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "simulator/settings_panel.h"  // MARROWICK_TRANSLATE_NOOP

namespace marrowick::analysis {

enum class RunOption { Runs, Steps, Seed, Jobs, SampleEvery, Trajectories };

struct RunOptionInfo {
    RunOption option;
    std::string_view flag;       // "--runs"
    std::string_view valueName;  // "K", as the help names the value
    long long minimum;
    long long maximum;
    // The lab's caption and what the option does (the help's words and the lab's tip),
    // translated in the lab.
    const char* caption;
    const char* description;
};

inline constexpr auto kRunOptions = std::to_array<RunOptionInfo>({
    {RunOption::Runs, "--runs", "K", 1, 1'000'000,
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Runs at each point"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions",
                              "independent runs, run k from the seed + k")},
    // 0 steps plays the load step alone: a sweep of the starting state.
    {RunOption::Steps, "--steps", "N", 0, 1'000'000'000'000LL,
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Turn steps per run"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "turn steps each run plays")},
    {RunOption::Seed, "--seed", "S", 0, std::numeric_limits<long long>::max(),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Seed of the first run"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions",
                              "the seed of run 0; run k plays from this seed + k")},
    {RunOption::Jobs, "--jobs", "J", 1, 4096,
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Threads"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "threads playing the runs")},
    // Absent (0 in the lab): about 200 samples a run.
    {RunOption::SampleEvery, "--sample-every", "K", 1, 1'000'000'000'000LL,
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "A sample every (steps)"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions",
                              "record a sample of the hero and the counts every K steps")},
    {RunOption::Trajectories, "--trajectories", "R", 2, 1000,
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Trajectories"),
     MARROWICK_TRANSLATE_NOOP("marrowick::RunOptions", "Morris trajectories r")},
});

// Each row stands at its option's index, as runOption() takes it.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < kRunOptions.size(); ++i) {
        if (static_cast<std::size_t>(kRunOptions[i].option) != i) return false;
    }
    return true;
}
static_assert(rowsInOrder(), "kRunOptions out of the order of RunOption");

constexpr const RunOptionInfo& runOption(RunOption option) {
    return kRunOptions[static_cast<std::size_t>(option)];
}

}  // namespace marrowick::analysis
