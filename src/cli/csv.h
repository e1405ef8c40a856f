#pragma once
// One CSV row per finished battle (won, escaped or lost).

#include <ostream>
#include <string>

#include "run/observer.h"

namespace marrowick::cli {

class CsvWriter final : public RunObserver {
  public:
    // Rows go to `direct` as they come when it is set; otherwise they collect in rows().
    CsvWriter(int run, std::ostream* direct) : run_(run), direct_(direct) {}
    ~CsvWriter() override { flush(); }
    void onStep(const StepView& view) override;
    // Rows that can no longer be written stop their run.
    bool keepGoing() const override { return direct_ == nullptr || direct_->good(); }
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

}  // namespace marrowick::cli
