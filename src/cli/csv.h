#pragma once
// One CSV row per finished battle (won, escaped or lost).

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

// Hands every step to each of up to two observers.
class BothObservers final : public RunObserver {
public:
    BothObservers(RunObserver* a, RunObserver* b) : a_(a), b_(b) {}
    bool wantsDraws() const override {
        return (a_ != nullptr && a_->wantsDraws()) || (b_ != nullptr && b_->wantsDraws());
    }
    void onLoad(const Simulation& sim, const SimOptions& o,
                std::optional<std::uint64_t> seed) override {
        if (a_ != nullptr) a_->onLoad(sim, o, seed);
        if (b_ != nullptr) b_->onLoad(sim, o, seed);
    }
    void onStep(const StepView& view) override {
        if (a_ != nullptr) a_->onStep(view);
        if (b_ != nullptr) b_->onStep(view);
    }

private:
    RunObserver* a_;
    RunObserver* b_;
};

}  // namespace marrowick::cli
