#pragma once
// Two readable records of one run: its battles as CSV rows (--battles), and the message
// box's narration step by step, headed as a terminal reads it (--log).

#include <ostream>
#include <string>

#include "analysis/battles.h"
#include "run/observer.h"

namespace marrowick::cli {

// Text held until it is worth a write, then written out; whatever is left at the end.
class BufferedOut {
  public:
    explicit BufferedOut(std::ostream& out) : out_(out) {}
    // Writes out what is left, dropping a failure: see ~CsvWriter.
    ~BufferedOut() {
        try {
            flush();
        } catch (...) {
        }
    }
    std::string& text() { return text_; }
    void maybeFlush() {
        if (text_.size() >= kFlushBytes) flush();
    }
    void flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }
    bool good() const { return out_.good(); }

  private:
    static constexpr std::size_t kFlushBytes = 1 << 16;
    std::ostream& out_;
    std::string text_;
};

// One CSV row per finished battle, after analysis::kBattlesHeader.
class BattlesWriter final : public RunObserver {
  public:
    explicit BattlesWriter(std::ostream& out);
    void onStep(const StepView& view) override { log_.onStep(view); }
    bool keepGoing() const override { return out_.good(); }
    void flush() { out_.flush(); }

  private:
    BufferedOut out_;
    analysis::BattleLog log_;
};

// Each step as "step 12: オレ HP 15/20, お前 HP 7/13" (the enemy's part only while one is
// there), then the message box's lines as it showed them after that step.
class NarrationLog final : public RunObserver {
  public:
    explicit NarrationLog(std::ostream& out) : out_(out) {}
    bool wantsTexts() const override { return true; }
    void onStep(const StepView& view) override;
    bool keepGoing() const override { return out_.good(); }
    void flush() { out_.flush(); }

  private:
    BufferedOut out_;
};

// The message box's text as it shows it: "\r\n" line ends as "\n", and a last line ended.
void appendShownText(std::string& out, std::string_view text);

}  // namespace marrowick::cli
