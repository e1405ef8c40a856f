/*
 * Turns the steps of a run into one row per finished battle and writes rows as CSV text. A log
 * watches each step, opens a row at a call and hands it on at the next outcome. Replaying a run
 * collects those rows in order of ending.
 */
#include "analysis/battles.h"

#include "common/json.h"
#include "run/run.h"

namespace marrowick::analysis {

std::string_view battleEndName(BattleEnd end) {
    switch (end) {
        case BattleEnd::Won:
            return "won";
        case BattleEnd::Fled:
            return "fled";
        case BattleEnd::Killed:
            return "killed";
    }
    return "?";
}

// Whatever is neither Won nor Escaped comes out as Killed, None included, so onStep filters None
// out first.
BattleEnd battleEndOf(Outcome outcome) {
    return outcome == Outcome::Won       ? BattleEnd::Won
           : outcome == Outcome::Escaped ? BattleEnd::Fled
                                         : BattleEnd::Killed;
}

void BattleLog::onStep(const StepView& v) {
    const CharacterStats& hero = v.sim.hero().stats();
    if (v.result.action == Action::Inn) ++inns_;
    if (v.result.action == Action::Call) {
        open_ = BattleRow{};
        open_.battle = ++battles_;
        open_.firstStep = v.step;
        open_.enemy = v.sim.enemy().stats();
        open_.innsBefore = inns_;
        open_.hpStart = hero.hp;
        open_.hpMax = hero.hpMax;
        // Two inn steps and then a call give innsBefore 2, and the count restarts at 0 for the
        // next row.
        inns_ = 0;
    }
    // Numbers start at 1, so battle 0 marks that no row is open and an outcome then is ignored.
    if (v.result.outcome == Outcome::None || open_.battle == 0) return;
    open_.lastStep = v.step;
    open_.end = battleEndOf(v.result.outcome);
    open_.hpEnd = hero.hp;
    open_.level = hero.level;
    open_.exp = hero.exp;
    open_.money = hero.money;
    onBattle_(open_);
    open_.battle = 0;
}

std::vector<BattleRow> battlesOf(const RunSpec& spec, std::optional<std::uint64_t> seed) {
    std::vector<BattleRow> rows;
    BattleLog log([&](const BattleRow& row) { rows.push_back(row); });
    playRun(spec, 0, seed, &log);
    return rows;
}

void appendBattleRow(std::string& out, const BattleRow& r) {
    const CharacterStats& e = r.enemy;
    // Column order must match kBattlesHeader: ten fields, the outcome, then seven. The casts give
    // the braced list the single element type it needs.
    for (long long f : {r.battle, r.firstStep, r.lastStep, static_cast<long long>(e.level),
                        static_cast<long long>(e.hpMax), static_cast<long long>(e.strength),
                        static_cast<long long>(e.deffence), static_cast<long long>(e.speed),
                        static_cast<long long>(e.exp), static_cast<long long>(e.money)}) {
        json::appendNumber(out, f);
        out.push_back(',');
    }
    out.append(battleEndName(r.end));
    for (long long f :
         {r.innsBefore, static_cast<long long>(r.hpStart), static_cast<long long>(r.hpEnd),
          static_cast<long long>(r.hpMax), static_cast<long long>(r.level),
          static_cast<long long>(r.exp), static_cast<long long>(r.money)}) {
        out.push_back(',');
        json::appendNumber(out, f);
    }
    out.push_back('\n');
}

}  // namespace marrowick::analysis
