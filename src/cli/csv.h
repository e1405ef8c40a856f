#pragma once
// One CSV row per finished battle (won, escaped or lost).

#include <ostream>
#include <string>

#include "run/observer.h"

namespace marrowick::cli {

// Where the rows of several runs go, each run's in its turn.
class RowSink {
  public:
    virtual ~RowSink() = default;
    // Takes some of run `run`'s rows; false once the output has failed.
    virtual bool write(int run, std::string_view rows) = 0;
};

class CsvWriter final : public RunObserver {
  public:
    // Rows go to `direct`, or to `sink`, in chunks as they come.
    CsvWriter(int run, std::ostream* direct) : run_(run), direct_(direct) {}
    CsvWriter(int run, RowSink* sink) : run_(run), sink_(sink) {}
    // Flushes what is left; when a run ends by an exception its output is discarded anyway,
    // so a failure here (out of memory) is dropped rather than thrown from a destructor.
    ~CsvWriter() override {
        try {
            flush();
        } catch (...) {
        }
    }
    void onStep(const StepView& view) override;
    // Rows that can no longer be written stop their run.
    bool keepGoing() const override { return direct_ != nullptr ? direct_->good() : sinkOk_; }
    void flush();

    // "run,battle,step,outcome,level,hp,hp_max,exp,exp_max,money,battle_count,...\n".
    static std::string header();

  private:
    int run_;
    std::ostream* direct_ = nullptr;
    RowSink* sink_ = nullptr;
    bool sinkOk_ = true;
    long long battle_ = 0;
    std::string rows_;
};

}  // namespace marrowick::cli
