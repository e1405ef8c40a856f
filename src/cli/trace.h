#pragma once
// The JSON Lines trace of a run: the state after the load step, then one object per step.

#include <ostream>
#include <string>

#include "battle/rules.h"
#include "run/observer.h"

namespace marrowick::cli {

class TraceWriter final : public RunObserver {
  public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}
    // Writes out the lines still held, dropping a failure: see ~CsvWriter.
    ~TraceWriter() override {
        try {
            flush();
        } catch (...) {
        }
    }
    // Writes out the lines still held.
    void flush();
    bool wantsDraws() const override { return true; }
    bool wantsTexts() const override { return true; }
    void onLoad(const Simulation& sim, const RunSpec& spec,
                std::optional<std::uint64_t> seed) override;
    void onStep(const StepView& view) override;
    // A trace that can no longer be written stops its run.
    bool keepGoing() const override { return out_.good(); }

  private:
    void endLine();

    std::ostream& out_;
    std::string line_;  // the lines not yet written out
};

// {"name":..,"level":..,...,"money":..} with JSON integers.
void appendCharacter(std::string& out, const Character& c);
void appendStats(std::string& out, const CharacterStats& v);

// "battle_count":..,"hotel_count":..,... without braces.
void appendTallies(std::string& out, const Tallies& tallies);
// ,"rules":{"fingerprint":..,"changes":{..}} where the rules are not the game's own: a file of
// the game's own rules holds none, and one without is read as of those rules.
void appendRulesField(std::string& out, const Rules& rules);

std::string_view actionName(Action action);

}  // namespace marrowick::cli
