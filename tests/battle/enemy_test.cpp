/*
 * Checks how an enemy is built from its level and the world's settings: base stats, randomly
 * spread growth points, rewards and what a window shows. Each test sets up a World, calls
 * subMakeEnemy and reads the enemy back. Where the split of the points matters, the draws are
 * scripted. Simulator mode passes no window; the game mode test passes a fake one that records
 * loads and fills.
 */
#include <gtest/gtest.h>

#include "battle/battle.h"
#include "common/common.h"
#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::FakeImageBox;
using testing::FakeLabel;
using testing::FakePictureBox;
using testing::Fill;
using testing::PictureOp;

// The sizes given here return in the expected meter width and portrait position.
class FakeWindow final : public EnemyDisplay {
  public:
    PictureBox& enemyLifeMeter() override { return meter; }
    ImageBox& enemyLooks() override { return looks; }
    FakePictureBox meter{2655, 255};
    FakeImageBox looks{2400};
};

// One row of expected values. The rows fit level + power / 4 for HpMax and level / 2 + power / 8
// for the other stats, rounded: power 17 at level 3 gives 7.25 -> 7 and 3.625 -> 4. Rewards are
// rate times level, here 5 x 3 = 15 and 11 x 3 = 33.
struct Generated {
    Int16 power, level;
    Int16 hpMaxBase, statBase, growthPoints, exp, money;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Generated.
void PrintTo(const Generated& g, std::ostream* os) {
    *os << "power " << g.power << " level " << g.level;
}

class MakeEnemy : public ::testing::TestWithParam<Generated> {};

// All growth draws at 0.9 put every point into Speed, so the bases show in the other stats.
TEST_P(MakeEnemy, BaseStatsGrowthPointsAndRewardsFollowLevelAndPower) {
    const auto& g = GetParam();
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = g.power;
    world.intExpRate = 5;
    world.intMoneyRate = 11;
    Character enemy(world.random);
    // One draw for each expected point; a draw too few or too many fails the counts below.
    world.random.script(std::vector<float>(g.growthPoints, 0.9f));

    subMakeEnemy(world, enemy, g.level, nullptr);

    EXPECT_EQ(world.random.scriptedLeft(), 0u);
    EXPECT_EQ(world.random.drawCount(), static_cast<unsigned>(g.growthPoints));
    EXPECT_EQ(enemy.Name(), "お前");
    EXPECT_EQ(enemy.Level(), g.level);
    EXPECT_EQ(enemy.HpMax(), g.hpMaxBase);
    EXPECT_EQ(enemy.Hp(), g.hpMaxBase);
    EXPECT_EQ(enemy.Strength(), g.statBase);
    EXPECT_EQ(enemy.Deffence(), g.statBase);
    EXPECT_EQ(enemy.Speed(), g.statBase + g.growthPoints);
    EXPECT_EQ(enemy.fncGetExp(), g.exp);
    EXPECT_EQ(enemy.ExpMax(), "0");
    EXPECT_EQ(enemy.fncGetMoney(), g.money);
}

INSTANTIATE_TEST_SUITE_P(GameSettings, MakeEnemy,
                         ::testing::Values(Generated{17, 1, 5, 3, 11, 5, 11},
                                           Generated{17, 2, 6, 3, 13, 10, 22},
                                           Generated{17, 3, 7, 4, 15, 15, 33},
                                           Generated{17, 4, 8, 4, 17, 20, 44},
                                           Generated{17, 10, 14, 7, 29, 50, 110}));
// Ties go to even: P = 18 gives HpMax 5.5 -> 6 and 6.5 -> 6; P = 4 gives Strength 2.5 -> 2.
INSTANTIATE_TEST_SUITE_P(Ties, MakeEnemy,
                         ::testing::Values(Generated{18, 1, 6, 3, 12, 5, 11},
                                           Generated{18, 2, 6, 3, 14, 10, 22},
                                           Generated{4, 4, 5, 2, 11, 20, 44}));

// The script holds both sides of two boundaries: 0.2499 still feeds HpMax and 0.25 already
// Strength, 0.4999 Strength and 0.5 Deffence.
TEST(MakeEnemyGrowth, EachQuarterOfTheDrawRangeFeedsOneStat) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 17;
    Character enemy(world.random);
    // 11 points at level 1: 5 to HpMax (+10), 3 to Strength, 2 to Deffence, 1 to Speed.
    world.random.script(
        {0.0f, 0.2499f, 0.1f, 0.2f, 0.05f, 0.25f, 0.3f, 0.4999f, 0.5f, 0.7f, 0.75f});
    subMakeEnemy(world, enemy, 1, nullptr);
    // A point is worth 2 HpMax: base 5 + 5 x 2 = 15.
    EXPECT_EQ(enemy.HpMax(), 15);
    EXPECT_EQ(enemy.Hp(), 15);
    EXPECT_EQ(enemy.Strength(), 6);
    EXPECT_EQ(enemy.Deffence(), 5);
    EXPECT_EQ(enemy.Speed(), 4);
}

TEST(MakeEnemyDisplay, GameModeBindsMeterAndPortraitAndUnbindsValueLabels) {
    World world;
    world.intEnemyPower = 17;
    Character enemy(world.random);
    FakeLabel hp, level, money;
    enemy.setPrinterHp(&hp);
    enemy.setPrinterMoney(&money);
    enemy.setPrinterLevel(&level);
    FakeWindow window;

    subMakeEnemy(world, enemy, 1, &window);

    EXPECT_EQ(window.looks.loads, std::vector<std::string>{"image\\enemy.gif"});
    EXPECT_EQ(window.looks.top, 5280.0f - 2400.0f);
    EXPECT_EQ(enemy.PrinterLooks(), &window.looks);
    const float w = 2655;
    // At full Hp yellow covers the whole width and dark red starts at the right edge. The whole
    // list is compared, so a second redraw would fail too.
    EXPECT_EQ(window.meter.ops, (std::vector<PictureOp>{Fill{0, 0, w, 255, kMeterYellow},
                                                        Fill{w, 0, w, 255, kMeterDarkRed}}));
    // The labels must be unbound before the new values are set, or they would have been written.
    EXPECT_EQ(hp.writes, 0);
    EXPECT_EQ(money.writes, 0);
    EXPECT_EQ(level.text(), "1");  // the level binding is left as it was
}

TEST(MakeEnemyDisplay, SimulatorModeBindsNothingAndNeverAsksTheWindow) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 17;
    Character enemy(world.random);
    FakeWindow window;
    // Bound beforehand, so the null below shows that the call itself removes the binding.
    enemy.setPrinterLooks(&window.looks);
    subMakeEnemy(world, enemy, 3, nullptr);
    EXPECT_EQ(enemy.PrinterLooks(), nullptr);
    EXPECT_TRUE(window.looks.loads.empty());
    EXPECT_EQ(window.looks.clears, 0);
}

TEST(MakeEnemyLimits, RewardsSaturateAtHighLevels) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 30;
    world.intExpRate = 301;
    world.intMoneyRate = 301;
    Character enemy(world.random);
    subMakeEnemy(world, enemy, 108, nullptr);
    // 301 x 108 = 32508 still fits in 16 bits; 301 x 109 = 32809 does not and stops at 32767.
    EXPECT_EQ(enemy.fncGetExp(), 32508);
    subMakeEnemy(world, enemy, 109, nullptr);
    EXPECT_EQ(enemy.fncGetExp(), 32767);
    EXPECT_EQ(enemy.fncGetMoney(), 32767);
    EXPECT_GT(enemy.HpMax(), 0);
}

// Constants that give an enemy no HpMax of a level and none from its growth still build one
// that can fall: a battle without a fight would be counted as fought.
TEST(MakeEnemyLimits, AnEnemyHasAtLeastOneHpWhateverTheConstants) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 1;
    world.rules.enemyHpPerLevel = 0;  // 0 x L + 1 / 4 rounds to 0
    // With growth worth no HpMax, the unscripted draws cannot change the result.
    world.rules.enemyHpPerGrowth = 0;
    Character enemy(world.random);
    for (Int16 level : {1, 2, 40}) {
        subMakeEnemy(world, enemy, level, nullptr);
        EXPECT_EQ(enemy.HpMax(), 1) << "level " << level;
        EXPECT_EQ(enemy.Hp(), 1) << "level " << level;
    }
}

TEST(MakeEnemyRepeat, SameLevelTwiceGivesSameBasesWithFreshDraws) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 17;
    Character enemy(world.random);
    subMakeEnemy(world, enemy, 2, nullptr);
    const auto first = world.random.drawCount();
    // The second enemy must start from the bases again; growth piled on the first one's stats
    // would push the sum below past 13.
    subMakeEnemy(world, enemy, 2, nullptr);
    EXPECT_EQ(first, 13u);
    EXPECT_EQ(world.random.drawCount(), 26u);
    // Every one of the 13 points went somewhere, on the bases 6, 3, 3, 3.
    EXPECT_EQ((enemy.HpMax() - 6) / 2 + (enemy.Strength() - 3) + (enemy.Deffence() - 3) +
                  (enemy.Speed() - 3),
              13);
}

}  // namespace
}  // namespace marrowick
