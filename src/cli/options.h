#pragma once
// The command line of marrowick-sim.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "run/run_spec.h"

namespace marrowick::cli {

struct SimOptions {
    // The settings panel's seven entries, by index.
    PanelValues settings = kDefaultPanelValues;
    long long steps = RunSpec{}.steps;
    // Absent: the windows' fixed start state (one run) or seed 0 (several runs).
    std::optional<std::uint64_t> seed;
    int runs = 1;
    int jobs = 1;
    std::string trace;  // "" none, "-" standard output
    std::string csv;    // "" none, "-" standard output
    bool json = false;
    bool quiet = false;
    bool check = false;  // assert the rules' invariants after every step

    RunSpec spec() const { return {settings, steps}; }
    int speed() const { return settings[kEntrySpeed]; }
};

// What parsing decided when it is not a run: print `text` to standard output (help,
// version) or standard error (errors), then exit with `status`.
struct ExitNow {
    int status;
    std::string text;
};

inline constexpr int kExitUsage = 2;
inline constexpr int kExitInvariant = 3;

// "--enemy-power": the option that sets settings panel entry `entry`, 0 <= entry < 7.
std::string optionName(int entry);

std::variant<SimOptions, ExitNow> parseOptions(const std::vector<std::string>& args);

}  // namespace marrowick::cli
