#pragma once
// One headless run: a World of its own, the settings panel set from the spec, and the
// simulator's turn step called at full speed, with optional observers of every step.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "character/character_stats.h"
#include "run/observer.h"
#include "run/run_spec.h"

namespace marrowick {

struct RunResult {
    int run = 0;
    std::optional<std::uint64_t> seed;
    long long steps = 0;
    Tallies tallies;  // the World's, as the run ended
    // Counted by the runner, without the tallies' 16-bit limit.
    long long battles = 0, wins = 0, escapes = 0, defeats = 0;
    // Set when an invariant check found one broken; the run stopped there.
    std::optional<std::string> breach;
    CharacterStats hero;
};

// Deaths per 1000 battles; 0 before any battle.
double deathsPer1000(long long deaths, long long battles);
// The same for a run, counted without the tallies' limit.
double deathsPer1000(const RunResult& r);

// Steps a run plays between two looks at its progress counter and its cancel flag.
inline constexpr long long kRunChunk = 1 << 16;

// Plays `spec.steps` turn steps from `seed` (nullopt: the windows' fixed start state),
// stopping early when the observer asks, or within kRunChunk steps of `cancel` (if set)
// turning true. `progress`, if set, is advanced by the steps played, every kRunChunk steps
// and at the end.
RunResult playRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                  RunObserver* observer = nullptr, std::atomic<long long>* progress = nullptr,
                  const std::atomic<bool>* cancel = nullptr);

struct RunWorkspace;

// A run held at one step, to be looked at and moved through step by step. Moving forward
// plays on; moving back plays again from the start. Either way the steps on the way keep no
// texts and run at full speed; the step stood at shows exactly what it wrote.
class RunCursor {
  public:
    RunCursor(const RunSpec& spec, std::optional<std::uint64_t> seed);
    ~RunCursor();
    RunCursor(const RunCursor&) = delete;
    RunCursor& operator=(const RunCursor&) = delete;

    // Stands after step `step`, clamped to 0 (the load step) .. spec.steps. `progress`, if
    // set, is advanced by the steps played on the way, every kRunChunk steps and at the end.
    // Once `cancel` (if set) holds true the cursor stops within kRunChunk steps, where it
    // got to, with no text or result of that step kept, and false is returned.
    bool seek(long long step, std::atomic<long long>* progress = nullptr,
              const std::atomic<bool>* cancel = nullptr);
    long long step() const { return step_; }
    const RunSpec& spec() const { return spec_; }
    const Simulation& sim() const;
    // What the step stood at wrote into the message box; "" at the load step.
    const std::string& txtMes() const;
    // The tally labels as the step stood at left them (the counts before it).
    const std::array<MemoryLabel, 3>& lblParam() const;
    // What the step stood at did; nullopt at the load step.
    const std::optional<StepResult>& lastResult() const { return last_; }

  private:
    RunSpec spec_;
    std::optional<std::uint64_t> seed_;
    std::unique_ptr<RunWorkspace> w_;
    long long step_ = 0;
    std::optional<StepResult> last_;
};

}  // namespace marrowick
