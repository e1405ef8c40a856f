#pragma once
// What one run records for the balance tools: a sample of the hero and the counts every K
// steps, and the first time the hero reaches each milestone level.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace marrowick::analysis {

// What a sample holds besides its step, in this order.
enum Metric {
    kBattles,         // enemies called
    kLevel,           // the hero's
    kHpMax,           // the hero's
    kHp,              // the hero's
    kMoney,           // the hero's
    kExp,             // the hero's
    kInns,            // inn stays
    kDeaths,          // battles lost
    kEscapeAttempts,  // tries to flee, failed or not
    kEscapes,         // battles fled
    kWins,            // enemies defeated
    kDeathsPer1000,   // deaths per 1000 battles so far; 0 before the first battle
    kMetricCount
};
inline constexpr std::array<std::string_view, kMetricCount> kMetricNames{
    "battles", "level",  "hp_max",          "hp",      "money", "exp",
    "inns",    "deaths", "escape_attempts", "escapes", "wins",  "deaths_per_1000"};

// The levels whose first reaching a run records.
inline constexpr std::array<int, 7> kMilestoneLevels{2, 3, 5, 10, 15, 20, 24};
inline constexpr int kMilestoneCount = static_cast<int>(kMilestoneLevels.size());

// The index of `level` among kMilestoneLevels; -1 when it is not a milestone level.
constexpr int milestoneIndex(int level) {
    for (int m = 0; m < kMilestoneCount; ++m) {
        if (kMilestoneLevels[m] == level) return m;
    }
    return -1;
}

struct Sample {
    long long step = 0;  // 0 is the state after the load step
    std::array<double, kMetricCount> values{};
};

// The step, the battle count and the deaths so far when the hero first stood at a level.
struct MilestoneHit {
    long long step = 0;
    long long battles = 0;
    long long deaths = 0;
};

struct RunRecord {
    RunResult result;
    std::vector<Sample> samples;  // at steps 0, K, 2K, ... up to the run's last step
    std::array<std::optional<MilestoneHit>, kMilestoneCount> milestones;  // nullopt: not reached
};

// The default sample interval for `steps`: about 200 samples a run.
long long defaultSampleEvery(long long steps);

// Records a run's samples every `sampleEvery` steps (>= 1; 0 records none) and its
// milestones. Recording reads the run and changes nothing of it; with `untilLevel` (> 0) it
// stops the run once the hero reaches that level, where nothing more is asked of it.
class Recorder final : public RunObserver {
  public:
    explicit Recorder(long long sampleEvery, int untilLevel = 0)
        : sampleEvery_(sampleEvery), untilLevel_(untilLevel) {}
    bool keepGoing() const override { return !reachedEnd_; }

    void onLoad(const Simulation& sim, const RunSpec& spec,
                std::optional<std::uint64_t> seed) override;
    void onStep(const StepView& view) override;

    // The samples and milestones recorded, with the run's result added.
    RunRecord take(RunResult result);

  private:
    void sample(long long step, const CharacterStats& hero);
    void reachMilestones(long long step, int level);

    long long sampleEvery_;
    int untilLevel_;
    bool reachedEnd_ = false;
    long long untilSample_ = 0;
    long long battles_ = 0, inns_ = 0, deaths_ = 0, attempts_ = 0, escapes_ = 0, wins_ = 0;
    int nextMilestone_ = 0;
    RunRecord record_;
};

}  // namespace marrowick::analysis
