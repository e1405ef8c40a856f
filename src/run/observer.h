#pragma once
// What watches a headless run: an observer sees the state after the load step and after
// every turn step, and may stop the run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "run/run_spec.h"
#include "simulator/simulation.h"

namespace marrowick {

// What the runner shows of a run, after each step.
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
    virtual void onLoad(const Simulation&, const RunSpec&, std::optional<std::uint64_t>) {}
    virtual void onStep(const StepView&) = 0;
    // False stops the run after the step just seen.
    virtual bool keepGoing() const { return true; }
};

// Hands every step to each of its observers, in order; null ones are left out.
class ObserverList final : public RunObserver {
  public:
    explicit ObserverList(std::initializer_list<RunObserver*> observers) {
        for (RunObserver* o : observers) {
            if (o != nullptr) observers_.push_back(o);
        }
    }
    bool empty() const { return observers_.empty(); }
    bool wantsDraws() const override {
        return std::any_of(observers_.begin(), observers_.end(),
                           [](const RunObserver* o) { return o->wantsDraws(); });
    }
    bool wantsTexts() const override {
        return std::any_of(observers_.begin(), observers_.end(),
                           [](const RunObserver* o) { return o->wantsTexts(); });
    }
    void onLoad(const Simulation& sim, const RunSpec& spec,
                std::optional<std::uint64_t> seed) override {
        for (RunObserver* observer : observers_)
            observer->onLoad(sim, spec, seed);
    }
    void onStep(const StepView& view) override {
        for (RunObserver* observer : observers_)
            observer->onStep(view);
    }
    bool keepGoing() const override {
        return std::all_of(observers_.begin(), observers_.end(),
                           [](const RunObserver* o) { return o->keepGoing(); });
    }

  private:
    std::vector<RunObserver*> observers_;
};

}  // namespace marrowick
