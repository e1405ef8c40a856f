#pragma once
// marrowick-sim --check: the rules' invariants, asserted after every step of a run.

#include <optional>
#include <string>

#include "run/observer.h"

namespace marrowick::cli {

class InvariantCheck final : public RunObserver {
  public:
    bool wantsDraws() const override { return true; }
    void onLoad(const Simulation& sim, const RunSpec&, std::optional<std::uint64_t>) override;
    void onStep(const StepView& view) override;
    bool keepGoing() const override { return !breach_; }
    // "step 12: the enemy's Hp 30 is above its HpMax 27", once one is broken.
    const std::optional<std::string>& breach() const { return breach_; }

  private:
    void fail(long long step, const std::string& what);
    std::optional<std::string> breach_;
    Tallies tallies_;
};

}  // namespace marrowick::cli
