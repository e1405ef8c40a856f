#pragma once
// The command line of marrowick-sim: plain runs, and the subcommands sweep, merge and
// history.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "analysis/goals.h"
#include "analysis/knobs.h"
#include "analysis/reports.h"
#include "analysis/sensitivity.h"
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
    // The steps --trace and --log write: from `from` (0: the load step too) to `to` (0:
    // every step); the run stops after `to`.
    long long from = 0, to = 0;
    std::string battles;  // one CSV row per finished battle, "" none
    std::string log;      // the narration, step by step, "" none

    // Trajectories: recorded when any of these is asked for, or for --json.
    long long sampleEvery = 0;      // 0: about 200 samples a run
    std::string series;             // samples as CSV
    std::string milestones;         // milestones as CSV
    bool aggregate = false;         // one row per sample point or level, over the runs
    std::optional<std::string> db;  // store the runs in this history
    std::string name;               // the name they are stored under

    Rules rules;  // --rules FILE and each --rule, over the game's own

    RunSpec spec() const { return {settings, steps, rules}; }
    // The sample interval in steps: sampleEvery, or about 200 samples a run.
    long long sampleInterval() const;
    int speed() const { return settings[kEntrySpeed]; }
    bool records() const {
        return json || sampleEvery > 0 || !series.empty() || !milestones.empty() || db;
    }
    // Samples: only the outputs that hold a trajectory need them.
    bool samples() const { return json || !series.empty() || db; }
};

struct SweepOptions {
    std::array<std::string, kPanelEntryCount> axes;  // each as given: a value, list or range
    int runs = 1;
    long long steps = analysis::SweepSpec{}.steps;
    std::uint64_t seed = 0;
    long long sampleEvery = 0;
    int jobs = 1;
    int shardIndex = 0, shardCount = 1;
    std::string json, summary, milestones, series;  // "" none, "-" standard output
    std::optional<std::string> db;
    std::string name;
    Rules rules;  // --rules FILE and each --rule, over the game's own
    // The constants of the rules swept (--rule NAME=LO..HI or a list), in the table's order.
    std::vector<analysis::RuleAxis> ruleAxes;
    bool yes = false;  // more points than kMaxPointsUnasked
    bool quiet = false;
    std::string resume;      // "" none: the partial --json result of a run cut short
    bool emitSlurm = false;  // print a Slurm job for this sweep instead of playing it
    // Each point says whether these hold, and by how much it misses them.
    std::vector<analysis::Goal> goals;
};

struct MergeOptions {
    std::vector<std::string> inputs;  // JSON Lines results of the shards
    std::string output;               // the merged result
    std::string summary, milestones, series;
    std::optional<std::string> db;  // store the merged sweep in this history ("" the default)
    std::string name;
    std::vector<analysis::Goal> goals;  // measured at every point, as sweep --goal does
};

struct HistoryOptions {
    enum class Action { List, Show, Rename, Delete, Import } action = Action::List;
    std::string db;  // "" the default database
    long long id = 0;
    std::string name;
    std::string file;  // the result file to import
    std::string json, summary, milestones, series;
    std::vector<analysis::Goal> goals;  // show: measured at every point, as sweep --goal does
};

// The runs of one point of a stored sweep or result file, played again and put in order.
struct RunsOptions {
    std::string file;                    // a result file; "" for a stored sweep
    std::optional<std::string> db;       // the history holding `id` ("" the default one)
    long long id = 0;                    // the stored sweep
    long long point = 0;                 // its index among the sweep's points
    std::string by = "deaths_per_1000";  // a point metric's key, or a trajectory's with `step`
    std::optional<long long> step;       // where a trajectory's value is read (default: the end)
    int limit = 20;                      // rows printed, 0 every run
    int jobs = 1;
    std::string csv;  // every run as CSV, "" none, "-" standard output
    bool bestFirst = false;
    bool quiet = false;
    std::optional<Rules> rules;  // --rules and --rule; nullopt: the rules that played the result
};

// The tuner's search for settings that meet goals.
struct TuneOptions {
    std::vector<std::string> vary;               // "enemy-power" or "exp-rate=1..101", as given
    std::vector<std::array<int, 3>> ranges;      // from vary: each entry, and its low and high
    PanelValues settings = kDefaultPanelValues;  // the settings not searched
    std::vector<analysis::Goal> goals;
    int runs = analysis::TuneSpec{}.runs;
    long long steps = analysis::TuneSpec{}.steps;
    // Without --steps, where every goal names a level: the highest, at which each run stops
    // (`steps` then the most it plays). 0: every run plays its steps.
    int untilLevel = 0;
    std::uint64_t seed = 0;
    std::optional<std::uint64_t> searchSeed;  // the search's choices; --seed by default
    bool harmony = false;    // one goal searched by harmony search (ihs) instead of gaco
    bool emitSlurm = false;  // print a Slurm job that runs this search over MPI ranks
    bool stream = false;     // each candidate on standard output as it is played, a line each
    long long budget = analysis::TuneSpec{}.budget;
    int jobs = 1;
    std::string json;  // every candidate, the front, the validation; "" none, "-" stdout
    std::optional<std::string> db;  // the history to store it in ("" the default one)
    std::string name;               // the name to store it under
    bool quiet = false;
    Rules rules;  // --rules FILE and each --rule, over the game's own
};

// Which settings move a metric most.
struct SensitivityOptions {
    analysis::MetricStatistic metric;
    PanelValues settings = kDefaultPanelValues;  // the base point
    std::vector<int> entries;                    // screened; every setting by default
    std::vector<analysis::KnobRange> ranges;     // the constants of the rules screened, each range
    int runs = analysis::SensitivitySpec{}.runs;
    long long steps = analysis::SensitivitySpec{}.steps;
    std::uint64_t seed = 0;
    int trajectories = analysis::kDefaultTrajectories;
    bool around = false;
    int jobs = 1;
    std::string json;
    std::optional<std::string> db;  // the history to store it in ("" the default one)
    std::string name;               // the name to store it under
    bool quiet = false;
    Rules rules;  // --rules FILE and each --rule, over the game's own
};

// What parsing decided when it is not a run: print `text` to standard output (help,
// version) or standard error (errors), then exit with `status`.
struct ExitNow {
    int status;
    std::string text;
};

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInvariant = 3;
inline constexpr int kExitInterrupted = 130;  // 128 + SIGINT; SIGTERM gives 143
// A sweep of more points than this asks for --yes.
inline constexpr long long kMaxPointsUnasked = 10000;

using Command = std::variant<SimOptions, SweepOptions, MergeOptions, HistoryOptions, RunsOptions,
                             TuneOptions, SensitivityOptions, ExitNow>;

// "--enemy-power": the option that sets settings panel entry `entry`, 0 <= entry < 7.
std::string optionName(int entry);

Command parseCommand(const std::vector<std::string>& args);

}  // namespace marrowick::cli
