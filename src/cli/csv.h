#pragma once
// One CSV row per finished battle (won, escaped or lost).

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>

#include "cli/run.h"

namespace marrowick::cli {

class CsvWriter final : public RunObserver {
  public:
    // Rows go to `direct` as they come when it is set; otherwise they collect in rows().
    CsvWriter(int run, std::ostream* direct) : run_(run), direct_(direct) {}
    ~CsvWriter() override { flush(); }
    void onStep(const StepView& view) override;
    std::string& rows() { return rows_; }
    void flush();

    static constexpr std::string_view kHeader =
        "run,battle,step,outcome,level,hp,hpmax,exp,expmax,money,intBattleCount,"
        "intHotelCount,intDeadCount,intEscapeCount,intWinCount\n";

  private:
    int run_;
    std::ostream* direct_;
    long long battle_ = 0;
    std::string rows_;
};

// Hands every step to each of its observers; null ones are left out.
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
    void onLoad(const Simulation& sim, const SimOptions& o,
                std::optional<std::uint64_t> seed) override {
        for (RunObserver* observer : observers_)
            observer->onLoad(sim, o, seed);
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

}  // namespace marrowick::cli
