#pragma once
// One headless run: a World of its own, the settings panel set from the options, and the
// simulator's turn step called at full speed, with optional observers of every step.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "simulator/simulation.h"

namespace marrowick::cli {

// What the runner sees of a run, after each step.
struct StepView {
    long long step;  // counting from 1
    StepResult result;
    const std::vector<float>& draws;  // filled only when an observer asks for draws
    const Simulation& sim;
    const std::string& txtMes;  // these two are blank unless an observer asks for texts
    const std::array<MemoryLabel, 3>& lblParam;
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // True when the observer needs each step's draws (which costs speed).
    virtual bool wantsDraws() const { return false; }
    // True when the observer reads the message box and the tally labels; otherwise the run
    // leaves them blank, which is faster and changes nothing else.
    virtual bool wantsTexts() const { return false; }
    virtual void onLoad(const Simulation&, const SimOptions&, std::optional<std::uint64_t>) {}
    virtual void onStep(const StepView&) = 0;
    // False stops the run after the step just seen.
    virtual bool keepGoing() const { return true; }
};

struct HeroValues {
    std::string name;
    Int16 level, hpMax, hp, strength, deffence, speed, exp, expMax, money;
};

struct RunResult {
    int run = 0;
    std::optional<std::uint64_t> seed;
    long long steps = 0;
    Int16 intBattleCount = 0, intHotelCount = 0, intDeadCount = 0, intEscapeCount = 0,
          intWinCount = 0;
    // Counted by the runner, without the tallies' 16-bit limit.
    long long battles = 0, wins = 0, escapes = 0, defeats = 0;
    // Set when --check found an invariant broken; the run stopped there.
    std::optional<std::string> breach;
    HeroValues hero;
};

HeroValues heroValues(const Character& c);

// Plays `options.steps` turn steps from `seed` (nullopt: the fixed start state). Every
// `progressEvery` steps `progress` (if set) is advanced by that many.
RunResult playRun(const SimOptions& options, int run, std::optional<std::uint64_t> seed,
                  RunObserver* observer = nullptr, std::atomic<long long>* progress = nullptr);

}  // namespace marrowick::cli
