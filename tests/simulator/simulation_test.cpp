/*
 * Plays a Simulation one step at a time with chosen random draws, so that hits, misses, escapes
 * and rewards can be worked out by hand. The fixture loads a fresh simulation for every test, and
 * its step() queues the draws, runs sim.step() and demands that none are left over. Tests change
 * Hp, money or a panel percentage between steps to force a branch, then read the step's result,
 * the message box, the labels and the tallies in World.
 */
#include "simulator/simulation.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::FakeLabel;
using testing::FakeTextBox;

// Eleven growth draws of 0 make a level-1 enemy of HpMax 27, Strength 3, Deffence 3,
// Speed 3. Against it the hero (speed 5, strength 9) hits when the draw is at least 0.25
// and deals 6 at a damage draw of 0.5; the enemy always hits the hero and deals 1 when its
// second damage draw is at least 0.5, else 0.
const std::vector<float> kWeakEnemy(11, 0.0f);

class SimulationTest : public ::testing::Test {
  protected:
    SimulationTest() { sim.load(); }

    // A leftover draw means that the step took another branch than the test meant. EXPECT is used
    // because the ASSERT macros cannot stand in a function that returns a value.
    StepResult step(std::vector<float> draws) {
        world.random.script(std::move(draws));
        const StepResult result = sim.step();
        EXPECT_EQ(world.random.scriptedLeft(), 0u) << "the step drew fewer values than scripted";
        return result;
    }
    void startBattle() { ASSERT_EQ(step(kWeakEnemy).action, Action::Call); }
    // A hero's attack that leaves the enemy standing, so that the enemy moves next.
    void passTurnToEnemy() { ASSERT_EQ(step({0.1f}).action, Action::Attack); }

    // The members above sim are handed to its constructor, so they must stay declared before it:
    // C++ initialises members in declaration order.
    World world;
    SettingsPanel panel{world};
    FakeTextBox txtMes;
    FakeLabel battles, stays, deaths;
    FakeLabel level, hp, money;
    HeroDisplay display{.lblLevel = &level, .lblHp = &hp, .lblMoney = &money};
    Simulation sim{world, panel, txtMes, {&battles, &stays, &deaths}, display};
};

TEST_F(SimulationTest, LoadSetsUpTheHeroTalliesModeAndSettings) {
    EXPECT_EQ(world.intSimMode, 1);
    EXPECT_EQ(world.intEnemyPower, 17);
    EXPECT_EQ(world.intExpRate, 5);
    EXPECT_EQ(world.intMoneyRate, 11);
    EXPECT_EQ(world.intLvUpSpeed, 130);
    EXPECT_EQ(sim.intTurn(), 0);
    EXPECT_EQ(sim.hero().Hp(), 20);
    EXPECT_EQ(sim.enemy().Hp(), 0);
    EXPECT_EQ(level.text(), "1");
    EXPECT_EQ(hp.text(), "20");
    EXPECT_EQ(txtMes.text(), "");
    EXPECT_EQ(battles.writes, 0);
    EXPECT_EQ(sim.hero().PrinterLooks(), nullptr);
}

TEST_F(SimulationTest, FirstStepCallsALevelOneEnemyAndShowsTalliesBeforeActing) {
    const StepResult first = step(kWeakEnemy);
    EXPECT_EQ(first.action, Action::Call);
    EXPECT_EQ(txtMes.text(), "お前が現れた。\r\n");
    // The labels are written before the action, so this one shows 0 while the count is already 1.
    EXPECT_EQ(battles.text(), "0");
    EXPECT_EQ(world.intBattleCount, 1);
    EXPECT_EQ(sim.enemy().Level(), 1);
    EXPECT_EQ(sim.enemy().Hp(), 27);

    EXPECT_EQ(step({0.1f}).action, Action::Attack);  // a miss
    EXPECT_EQ(battles.text(), "1");
    EXPECT_EQ(txtMes.text(), "オレの攻撃！\r\n攻撃はかわされた。\r\n");
    EXPECT_EQ(sim.intTurn(), 1);
    // The third draw, 0.1, is under 0.5, so the enemy deals 0 and only the turn changes.
    EXPECT_EQ(step({0.5f, 0.5f, 0.1f}).action, Action::Enemy);
    EXPECT_EQ(sim.intTurn(), 0);
}

TEST_F(SimulationTest, VictoryPaysRewardsCountsNoWinAndEndsTheBattle) {
    startBattle();
    // Hp 3 is less than the 6 that the next hit deals, so one attack wins; the enemy then reads 0,
    // not -3.
    sim.enemy().setHp(3);
    const StepResult r = step({0.5f, 0.5f});
    EXPECT_EQ(r.action, Action::Attack);
    EXPECT_EQ(r.outcome, Outcome::Won);
    EXPECT_EQ(txtMes.text(), "お前を倒した。\r\n経験値5と金11をゲット。\r\n");
    EXPECT_EQ(sim.hero().Money(), "11");
    EXPECT_EQ(sim.hero().Exp(), "5");
    EXPECT_EQ(money.text(), "11");
    EXPECT_EQ(world.intWinCount, 0);
    EXPECT_EQ(sim.intTurn(), 0);
    EXPECT_EQ(sim.enemy().Hp(), 0);
    EXPECT_EQ(step(kWeakEnemy).action, Action::Call);
}

TEST_F(SimulationTest, VictoryPastExpMaxRaisesOneLevelAndSaysSo) {
    // The starting ExpMax is 99, and 95 + 5 = 100 is just past it.
    sim.hero().setExp("95");
    startBattle();
    sim.enemy().setHp(3);
    step({0.5f, 0.5f});
    EXPECT_EQ(txtMes.text(),
              "お前を倒した。\r\n経験値5と金11をゲット。\r\nオレはレベルアップ！\r\n");
    EXPECT_EQ(sim.hero().Level(), 2);
    EXPECT_EQ(sim.hero().HpMax(), 25);
    EXPECT_EQ(sim.hero().ExpMax(), "129");
    EXPECT_EQ(level.text(), "2");
}

TEST_F(SimulationTest, DefeatLeavesTheHeroAtZeroAndTheInnComesNext) {
    sim.hero().setMoney("5");
    startBattle();
    passTurnToEnemy();
    sim.hero().setHp(1);
    const StepResult r = step({0.5f, 0.5f, 0.9f});
    EXPECT_EQ(r.action, Action::Enemy);
    EXPECT_EQ(r.outcome, Outcome::Lost);
    EXPECT_EQ(txtMes.text(), "=== GAME OVER ===\r\n");
    EXPECT_EQ(world.intDeadCount, 1);
    EXPECT_EQ(sim.hero().Hp(), 0);
    EXPECT_EQ(sim.hero().Level(), 1);
    EXPECT_EQ(sim.enemy().Hp(), 0);
    EXPECT_EQ(sim.intTurn(), 0);

    // Hp 0 is under any positive inn percentage. The stay costs 20 although the hero has only 5,
    // which leaves -15.
    EXPECT_EQ(step({}).action, Action::Inn);
    EXPECT_EQ(deaths.text(), "1");
    EXPECT_EQ(txtMes.text(), "HPが回復した。\r\n");
    EXPECT_EQ(sim.hero().Hp(), 20);
    EXPECT_EQ(sim.hero().Money(), "-15");
    EXPECT_EQ(world.intHotelCount, 1);
}

TEST_F(SimulationTest, EscapesCountWhetherTheyFailOrSucceed) {
    startBattle();
    sim.hero().setHp(5);  // 100 * 5 < 30 * 20
    // Speed 5 against 3 escapes when 8r >= 5.
    StepResult r = step({0.1f});
    EXPECT_EQ(r.action, Action::Escape);
    EXPECT_EQ(r.outcome, Outcome::None);
    EXPECT_EQ(txtMes.text(), "オレは逃げ出した…\r\n…逃げられない！\r\n");
    EXPECT_EQ(sim.intTurn(), 1);
    EXPECT_EQ(world.intEscapeCount, 1);
    // The failed escape used up the hero's move. The enemy's last draw of 0.1 deals 0, so Hp stays
    // at 5 and the hero flees again, now with 8 * 0.9 = 7.2 where 8 * 0.1 = 0.8 fell short of 5.
    EXPECT_EQ(step({0.5f, 0.5f, 0.1f}).action, Action::Enemy);

    r = step({0.9f});
    EXPECT_EQ(r.action, Action::Escape);
    EXPECT_EQ(r.outcome, Outcome::Escaped);
    EXPECT_EQ(world.intEscapeCount, 2);
    EXPECT_EQ(sim.enemy().Hp(), 0);
    EXPECT_EQ(sim.intTurn(), 0);
    EXPECT_EQ(sim.hero().Money(), "0");
    EXPECT_EQ(world.intBattleCount, 1);
}

struct ThresholdCase {
    int entry;
    int percent;
    Int16 hp;
    Action expected;
};

TEST_F(SimulationTest, ThresholdsApplyStrictlyAndAreReadAtEveryStep) {
    // With HpMax 20 the inn is chosen when 100 * Hp < percent * 20. At 50 percent, Hp 10 gives
    // 1000 against 1000, which is not less, so an enemy is called; Hp 9 gives 900 and leads to the
    // inn.
    const std::vector<ThresholdCase> betweenBattles{{kEntryInn, 50, 10, Action::Call},
                                                    {kEntryInn, 50, 9, Action::Inn},
                                                    {kEntryInn, 99, 19, Action::Inn},
                                                    {kEntryInn, 2, 1, Action::Call},
                                                    {kEntryInn, 2, 0, Action::Inn}};
    for (const auto& c : betweenBattles) {
        // Reset must come before setHp, since it puts the hero back to 20 Hp; it also removes an
        // enemy left by the previous row.
        sim.reset();
        ASSERT_TRUE(panel.setValue(c.entry, c.percent));
        sim.hero().setHp(c.hp);
        std::vector<float> draws = c.expected == Action::Call ? kWeakEnemy : std::vector<float>{};
        EXPECT_EQ(step(draws).action, c.expected) << c.percent << "% at Hp " << c.hp;
    }
    panel.setValue(kEntryInn, 50);

    const std::vector<ThresholdCase> inBattle{{kEntryEscape, 30, 6, Action::Attack},
                                              {kEntryEscape, 30, 5, Action::Escape},
                                              {kEntryEscape, 31, 6, Action::Escape}};
    for (const auto& c : inBattle) {
        sim.reset();
        startBattle();
        // Set after the battle has begun, to show that the percentage is read at the move itself.
        // A missed attack and a failed escape each take one draw, so 0.1 serves every row.
        ASSERT_TRUE(panel.setValue(c.entry, c.percent));
        sim.hero().setHp(c.hp);
        EXPECT_EQ(step({0.1f}).action, c.expected) << c.percent << "% at Hp " << c.hp;
    }
}

TEST_F(SimulationTest, EscapeAboveInnThresholdFleesOnTheFirstMove) {
    panel.setValue(kEntryInn, 40);
    panel.setValue(kEntryEscape, 60);
    // Hp 10 of 20 is 50 percent: not under the inn's 40, so a battle is called, but under the
    // escape's 60.
    sim.hero().setHp(10);
    EXPECT_EQ(step(kWeakEnemy).action, Action::Call);
    EXPECT_EQ(step({0.9f}).action, Action::Escape);
    EXPECT_EQ(world.intBattleCount, 1);
    EXPECT_EQ(world.intEscapeCount, 1);
}

TEST_F(SimulationTest, ResetMidBattleClearsEnemyHeroTalliesAndLogButNotTheLabels) {
    startBattle();
    passTurnToEnemy();
    sim.hero().setMoney("300");
    world.intDeadCount = 4;
    sim.reset();
    EXPECT_EQ(sim.intTurn(), 0);
    EXPECT_EQ(sim.enemy().Hp(), 0);
    EXPECT_EQ(sim.enemy().Name(), "0");
    EXPECT_EQ(sim.hero().Money(), "0");
    EXPECT_EQ(money.text(), "0");
    EXPECT_EQ(txtMes.text(), "");
    EXPECT_EQ(world.intBattleCount, 0);
    EXPECT_EQ(world.intDeadCount, 0);
    EXPECT_EQ(battles.text(), "1");  // shown again only by the next step
    EXPECT_EQ(world.intSimMode, 1);
    EXPECT_EQ(world.intEnemyPower, 17);
    step(kWeakEnemy);
    EXPECT_EQ(battles.text(), "0");
    EXPECT_EQ(deaths.text(), "0");
}

// 32767 is the largest Int16, so a count that went on past it could not be held. Seven battles
// reach it from 32760, and later ones must leave it there.
TEST_F(SimulationTest, LongRunKeepsEveryValueInRangeAndTalliesStopAt32767) {
    world.intBattleCount = 32760;
    for (int i = 0; i < 200; ++i)
        sim.step();
    EXPECT_EQ(world.intBattleCount, 32767);
    EXPECT_GE(sim.hero().Hp(), 0);
}

}  // namespace
}  // namespace marrowick
