/*
 * Plays a hero's battles one action per step() call and leaves the rules to free functions of the
 * same namespace. Two things kept between calls choose the action: intTurn_, 0 for the hero and 1
 * for the enemy, and the enemy's Hp, where 0 on the hero's turn means no battle is on. The tallies
 * and the random source live in the World passed in, so they are shared with whoever else holds
 * it.
 */
#include "simulator/simulation.h"

#include "battle/battle.h"
#include "common/decimal.h"

namespace marrowick {

Simulation::Simulation(World& world, SettingsPanel& panel, TextBox& txtMes,
                       std::array<Label*, 3> lblParam, const HeroDisplay& heroDisplay)
    : world_(world),
      panel_(panel),
      txtMes_(&txtMes),
      lblParam_(lblParam),
      heroDisplay_(heroDisplay),
      objChara_{Character(world.random), Character(world.random)} {}

void Simulation::load() {
    world_.intSimMode = 1;
    intTurn_ = 0;
    world_.zeroTallies();
    subInitHero();
    panel_.loadSettings();
}

void Simulation::reset() {
    intTurn_ = 0;
    world_.zeroTallies();
    subInitHero();
    enemy().subClearParam();
    txtMes_->setText({});
}

void Simulation::subInitHero() {
    HeroDisplay display = heroDisplay_;
    display.hpMeter = nullptr;  // the simulator shows no HP meter
    // Qualified because the member of the same name hides the free function.
    marrowick::subInitHero(world_, hero(), display);
}

StepResult Simulation::step() {
    showTallies();
    if (intTurn_ == 0 && enemy().Hp() == 0) {
        if (belowThreshold(kEntryInn)) {
            subHotel();
            return {Action::Inn, Outcome::None};
        }
        subCallEnemy();
        return {Action::Call, Outcome::None};
    }
    if (intTurn_ == 0) {
        if (belowThreshold(kEntryEscape)) return {Action::Escape, subEscape()};
        return {Action::Attack, subAttackTurn()};
    }
    return {Action::Enemy, subAttackTurn()};
}

void Simulation::attachViews(TextBox& txtMes, std::array<Label*, 3> lblParam) {
    txtMes_ = &txtMes;
    lblParam_ = lblParam;
}

void Simulation::takeStateOf(const Simulation& other) {
    hero().restoreStats(other.hero().stats());
    enemy().restoreStats(other.enemy().stats());
    intTurn_ = other.intTurn_;
    const World& from = other.world_;
    setTallies(world_, talliesOf(from));
    // From the same position, later steps draw the same random numbers as the other run would.
    world_.random.moveTo(from.random.position());
    hero().subPrint();
}

void Simulation::showTallies() {
    const Int16 tallies[3] = {world_.intBattleCount, world_.intHotelCount, world_.intDeadCount};
    for (int i = 0; i < 3; ++i) {
        if (lblParam_[i] == nullptr) continue;
        // An Int16 takes at most six characters, as in "-32768".
        char buffer[8];
        lblParam_[i]->setText(decimalText(tallies[i], buffer));
    }
}

bool Simulation::belowThreshold(int panelEntry) const {
    // With an entry of 30 and HpMax 50 the limit is 15: Hp 14 passes, Hp 15 does not.
    return panel_.value(panelEntry) * hero().HpMax() / 100 > hero().Hp();
}

void Simulation::subCallEnemy() {
    marrowick::subCallEnemy(world_, hero(), enemy(), *txtMes_, nullptr);
    subSetTurn(0);
}

Outcome Simulation::subAttackTurn() {
    if (intTurn_ == 1) {
        // The attacker comes first; true means the defender died.
        const bool heroDead = fncAttack(enemy(), hero(), *txtMes_);
        if (heroDead) subLoseBattle(world_, enemy(), *txtMes_);
        subSetTurn(0);
        return heroDead ? Outcome::Lost : Outcome::None;
    }
    if (!fncAttack(hero(), enemy(), *txtMes_)) {
        subSetTurn(1);
        return Outcome::None;
    }
    // The turn is already 0 here, so it needs no reset.
    subWinBattle(world_, hero(), enemy(), *txtMes_);  // the simulator counts no wins
    return Outcome::Won;
}

void Simulation::subHotel() {
    fncHotel(world_, hero(), *txtMes_);
}

Outcome Simulation::subEscape() {
    const bool failed = subTryEscape(world_, hero(), enemy(), *txtMes_);
    // A failed escape uses up the hero's move, so the enemy acts next.
    subSetTurn(failed ? 1 : 0);
    return failed ? Outcome::None : Outcome::Escaped;
}

}  // namespace marrowick
