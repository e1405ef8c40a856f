#pragma once
// One unattended run of the rules: the simulator's world-facing state and its turn step.
// The simulator window adds only its widgets and its timer; the headless runner calls the
// same step at full speed.
//
// Policy, at each step: between battles, the inn when 100 * Hp < inn% * HpMax, else call an
// enemy of the hero's level; on the hero's move, flee when 100 * Hp < escape% * HpMax, else
// attack; on the enemy's move, the enemy attacks.

#include <array>

#include "battle/hero.h"
#include "battle/world.h"
#include "character/character.h"
#include "simulator/settings_panel.h"
#include "toolkit/views.h"

namespace marrowick {

enum class Action { Inn, Call, Escape, Attack, Enemy };
// How a battle ended during a step, if it did.
enum class Outcome { None, Won, Escaped, Lost };

struct StepResult {
    Action action;
    Outcome outcome;
};

class Simulation {
  public:
    // All references must outlive the Simulation. lblParam may hold nulls.
    Simulation(World& world, SettingsPanel& panel, TextBox& txtMes, std::array<Label*, 3> lblParam,
               const HeroDisplay& heroDisplay);

    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // The load step's rules: simulator mode, hero's move, tallies zeroed, the hero set up,
    // and the four balance settings taken from the panel. No enemy, txtMes untouched.
    void load();
    // Hero's move, tallies zeroed, the hero set up again, the enemy cleared, txtMes emptied.
    // The panel, the balance settings and the mode flag are left as they are.
    void reset();
    // One turn step: the tally labels first (the counts before this step), then one action.
    StepResult step();

    // The message box and tally labels the steps write to from now on. Every step's text
    // begins anew, so a box attached before a step shows exactly what that step writes.
    void attachViews(TextBox& txtMes, std::array<Label*, 3> lblParam);
    // Stands where `other` stands: its hero and enemy, whose move it is, the tallies and the
    // random source's position. The panel, the balance settings and the views stay; the
    // hero's controls show the new numbers. `other`'s world must hold the same settings.
    void takeStateOf(const Simulation& other);

    Character& hero() { return objChara_[0]; }
    const Character& hero() const { return objChara_[0]; }
    Character& enemy() { return objChara_[1]; }
    const Character& enemy() const { return objChara_[1]; }
    Int16 intTurn() const { return intTurn_; }
    const World& world() const { return world_; }

  private:
    void showTallies();
    void subCallEnemy();
    Outcome subAttackTurn();
    void subHotel();
    Outcome subEscape();
    void subSetTurn(Int16 turn) { intTurn_ = turn; }
    void subInitHero();
    // True when the panel entry's percentage of the hero's HpMax lies strictly above its Hp.
    bool belowThreshold(int panelEntry) const;

    World& world_;
    SettingsPanel& panel_;
    TextBox* txtMes_;
    std::array<Label*, 3> lblParam_;
    HeroDisplay heroDisplay_;
    std::array<Character, 2> objChara_;
    Int16 intTurn_ = 0;
};

}  // namespace marrowick
