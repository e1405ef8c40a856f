#pragma once
// What watches a headless run: an observer sees the state after the load step and after
// every turn step, and may stop the run.

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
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

// A step no run reaches: what textsFrom() and drawsFrom() say of an observer that never
// needs texts or draws.
inline constexpr long long kNoStep = std::numeric_limits<long long>::max();

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // True when the observer needs each step's draws (which costs speed).
    virtual bool wantsDraws() const { return false; }
    // True when the observer reads the message box and the tally labels; otherwise the run
    // leaves them blank, which is faster and changes nothing else.
    virtual bool wantsTexts() const { return false; }
    // The first step shown to onStep; the steps before it play at full speed, keeping
    // neither texts nor draws for this observer. 0: onLoad too is shown, else it is not.
    virtual long long firstStep() const { return 0; }
    // From which step the run must keep the texts and the draws for this observer.
    virtual long long textsFrom() const {
        return wantsTexts() ? std::max(1LL, firstStep()) : kNoStep;
    }
    virtual long long drawsFrom() const {
        return wantsDraws() ? std::max(1LL, firstStep()) : kNoStep;
    }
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
    long long firstStep() const override {
        return leastOf([](const RunObserver* o) { return o->firstStep(); });
    }
    long long textsFrom() const override {
        return leastOf([](const RunObserver* o) { return o->textsFrom(); });
    }
    long long drawsFrom() const override {
        return leastOf([](const RunObserver* o) { return o->drawsFrom(); });
    }
    void onLoad(const Simulation& sim, const RunSpec& spec,
                std::optional<std::uint64_t> seed) override {
        for (RunObserver* observer : observers_) {
            if (observer->firstStep() == 0) observer->onLoad(sim, spec, seed);
        }
    }
    void onStep(const StepView& view) override {
        for (RunObserver* observer : observers_) {
            if (view.step >= observer->firstStep()) observer->onStep(view);
        }
    }
    bool keepGoing() const override {
        return std::all_of(observers_.begin(), observers_.end(),
                           [](const RunObserver* o) { return o->keepGoing(); });
    }

  private:
    template <typename Step>
    long long leastOf(Step step) const {
        long long least = kNoStep;
        for (const RunObserver* o : observers_)
            least = std::min(least, step(o));
        return least;
    }

    std::vector<RunObserver*> observers_;
};

// Shows `inner` only steps `from` onwards (`from` >= 0; 0 shows the load step too).
class FromStep final : public RunObserver {
  public:
    FromStep(RunObserver& inner, long long from) : inner_(inner), from_(from) {}
    bool wantsDraws() const override { return inner_.wantsDraws(); }
    bool wantsTexts() const override { return inner_.wantsTexts(); }
    long long firstStep() const override { return from_; }
    void onLoad(const Simulation& sim, const RunSpec& spec,
                std::optional<std::uint64_t> seed) override {
        inner_.onLoad(sim, spec, seed);
    }
    void onStep(const StepView& view) override { inner_.onStep(view); }
    bool keepGoing() const override { return inner_.keepGoing(); }

  private:
    RunObserver& inner_;
    long long from_;
};

}  // namespace marrowick
