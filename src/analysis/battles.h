#pragma once
// The battles of one run, a row each: when it began and ended, whom the hero met, how it
// ended and where it left the hero. What the run's table, its chart and --battles show.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "character/character_stats.h"
#include "run/observer.h"

namespace marrowick::analysis {

enum class BattleEnd { Won, Fled, Killed };
// The one set of words every file and table gives the ends of battles.
std::string_view battleEndName(BattleEnd end);  // "won", "fled", "killed"
// How a step's outcome ended the battle, for an outcome that ended one (not None).
BattleEnd battleEndOf(Outcome outcome);

struct BattleRow {
    long long battle = 0;                   // counting from 1
    long long firstStep = 0, lastStep = 0;  // the enemy's call, and the step that ended it
    CharacterStats enemy;                   // as it was called
    BattleEnd end = BattleEnd::Won;
    long long innsBefore = 0;           // inn stays since the battle before ended
    int hpStart = 0, hpEnd = 0;         // the hero's, after the call and after the last step
    int hpMax = 0;                      // the hero's, at the call
    int level = 0, exp = 0, money = 0;  // the hero's, after the last step
};

// Hands each battle to `onBattle` as it ends. A battle still going when the run stops has
// no row.
class BattleLog final : public RunObserver {
  public:
    explicit BattleLog(std::function<void(const BattleRow&)> onBattle)
        : onBattle_(std::move(onBattle)) {}
    void onStep(const StepView& view) override;

  private:
    std::function<void(const BattleRow&)> onBattle_;
    BattleRow open_;
    long long battles_ = 0, inns_ = 0;
};

// Every battle of one run, played again from its seed.
std::vector<BattleRow> battlesOf(const RunSpec& spec, std::optional<std::uint64_t> seed);

// The CSV header and one row, with its newline.
inline constexpr std::string_view kBattlesHeader =
    "battle,first_step,last_step,enemy_level,enemy_hp_max,enemy_strength,enemy_deffence,"
    "enemy_speed,enemy_exp,enemy_money,outcome,inns_before,hp_start,hp_end,hp_max,level,exp,"
    "money\n";
void appendBattleRow(std::string& out, const BattleRow& row);

}  // namespace marrowick::analysis
