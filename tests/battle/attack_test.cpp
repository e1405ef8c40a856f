#include <gtest/gtest.h>

#include "battle/battle.h"
#include "common/common.h"
#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::FakeLabel;
using testing::FakePictureBox;
using testing::FakeTextBox;
using testing::LabelJournal;

// Hero (speed 5, strength 9) against an enemy "お前" (speed 3, defence 5, Hp 12 of 12), each
// with one label bound so that the refresh order shows in one journal.
class Exchange : public ::testing::Test {
  protected:
    Exchange() {
        hero.setName("オレ");
        hero.setStrength(9);
        hero.setSpeed(5);
        hero.setHpMax(20);
        hero.setHp(20);
        hero.setPrinterHp(&heroHp);
        enemy.setName("お前");
        enemy.setSpeed(3);
        enemy.setDeffence(5);
        enemy.setHpMax(12);
        enemy.setHp(12);
        enemy.setPrinterHp(&enemyHp);
        enemy.setHpMeter(&enemyMeter);
        enemy.onDead([this] { ++enemyDeaths; });
        log.setText("old report\r\n");
    }

    RandomSource random;
    Character hero{random};
    Character enemy{random};
    FakeTextBox log;
    LabelJournal journal;
    FakeLabel heroHp{"hero", &journal};
    FakeLabel enemyHp{"enemy", &journal};
    FakePictureBox enemyMeter{2655, 255};
    int enemyDeaths = 0;
};

// Hit rolls: speed 5 against 3 hits when r >= 0.25. Damage 9 vs 5: r = 0.5 gives 4.

TEST_F(Exchange, MissWritesTwoLinesTouchesNoHpAndRefreshesAttackerFirst) {
    random.script({0.1f});
    EXPECT_FALSE(fncAttack(hero, enemy, log));
    EXPECT_EQ(log.text(), "オレの攻撃！\r\n攻撃はかわされた。\r\n");
    EXPECT_EQ(enemy.Hp(), 12);
    EXPECT_EQ(hero.Hp(), 20);
    EXPECT_EQ(random.drawCount(), 1u);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"hero=20", "enemy=12"}));
}

TEST_F(Exchange, HitWritesTheDamageLineWithOneBlank) {
    random.script({0.5f, 0.5f});
    EXPECT_FALSE(fncAttack(hero, enemy, log));
    EXPECT_EQ(log.text(), "オレの攻撃！\r\nお前に 4ポイントのダメージ！\r\n");
    EXPECT_EQ(enemy.Hp(), 8);
    EXPECT_EQ(random.drawCount(), 2u);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"hero=20", "enemy=8"}));
}

TEST_F(Exchange, ZeroDamageSaysNoEffectAndStillRedrawsTheMeter) {
    hero.setStrength(5);  // 5 vs 5: spread 0, then 6r < 5 gives 0
    random.script({0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(fncAttack(hero, enemy, log));
    EXPECT_EQ(log.text(), "オレの攻撃！\r\nお前への攻撃は効かなかった。\r\n");
    EXPECT_EQ(enemy.Hp(), 12);
    EXPECT_EQ(enemyMeter.ops.size(), 4u);  // subAddHp(0) and the refresh
    EXPECT_EQ(random.drawCount(), 3u);
}

TEST_F(Exchange, KillingBlowLeavesHpZeroRaisesDeadOnceAndAnswersTrue) {
    enemy.setHp(4);
    random.script({0.5f, 0.5f});
    EXPECT_TRUE(fncAttack(hero, enemy, log));
    EXPECT_EQ(enemy.Hp(), 0);
    EXPECT_EQ(enemyDeaths, 1);
    EXPECT_EQ(log.text(), "オレの攻撃！\r\nお前に 4ポイントのダメージ！\r\n");
}

TEST_F(Exchange, DefenderAlreadyAtZeroDiesAgainOnAnyHitButNotOnAMiss) {
    enemy.setHp(0);
    hero.setStrength(5);
    random.script({0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(fncAttack(hero, enemy, log));  // hit for 0
    EXPECT_EQ(enemyDeaths, 1);
    random.script({0.1f});
    EXPECT_FALSE(fncAttack(hero, enemy, log));  // miss
    EXPECT_EQ(enemyDeaths, 1);
}

TEST_F(Exchange, EscapeAnswersTrueWhenItFails) {
    // Hero speed 5 against 3: t = 8r >= 5 exactly when r >= 0.625.
    random.script({0.7f});
    EXPECT_FALSE(fncEscape(hero, enemy, log));
    EXPECT_EQ(log.text(), "オレは逃げ出した…\r\n…上手く逃げのびた。\r\n");
    random.script({0.1f});
    EXPECT_TRUE(fncEscape(hero, enemy, log));
    EXPECT_EQ(log.text(), "オレは逃げ出した…\r\n…逃げられない！\r\n");
    EXPECT_EQ(random.drawCount(), 2u);
    EXPECT_TRUE(journal.entries.empty());  // no refresh
    EXPECT_EQ(hero.Hp(), 20);
}

// The ends of a battle both windows share: what is counted, written and cleared, and when.
TEST_F(Exchange, ADefeatCountsAndWritesBeforeTheWindowSpeaksAndClearsTheEnemyAfter) {
    World world;
    std::string seenLog;
    Int16 seenDeaths = 0;
    std::string seenEnemy;
    subLoseBattle(world, enemy, log, [&] {
        seenLog = log.text();
        seenDeaths = world.intDeadCount;
        seenEnemy = enemy.Name();
    });
    EXPECT_EQ(seenLog, "=== GAME OVER ===\r\n");
    EXPECT_EQ(seenDeaths, 1);
    EXPECT_EQ(seenEnemy, "お前");  // still standing while the window speaks
    EXPECT_EQ(enemy.stats(), CharacterStats{});
    EXPECT_EQ(hero.Hp(), 20);  // the hero is the caller's
}

TEST_F(Exchange, AnEscapeAttemptIsCountedEitherWayAndOnlyASuccessClearsTheEnemy) {
    World world;
    random.script({0.1f});
    EXPECT_TRUE(subTryEscape(world, hero, enemy, log));
    EXPECT_EQ(world.intEscapeCount, 1);
    EXPECT_EQ(enemy.Hp(), 12);
    random.script({0.7f});
    EXPECT_FALSE(subTryEscape(world, hero, enemy, log));
    EXPECT_EQ(world.intEscapeCount, 2);
    EXPECT_EQ(enemy.stats(), CharacterStats{});
}

TEST_F(Exchange, TextsUseTheExactCodePoints) {
    // U+FF01 (EF BC 81), U+3002 (E3 80 82), U+2026 (E2 80 A6).
    random.script({0.1f});
    fncAttack(hero, enemy, log);
    EXPECT_NE(log.text().find("\xEF\xBC\x81\r\n"), std::string::npos);
    EXPECT_NE(log.text().find("\xE3\x80\x82\r\n"), std::string::npos);
    random.script({0.7f});
    fncEscape(hero, enemy, log);
    EXPECT_EQ(log.text().substr(0, log.text().find("\r\n")),
              "\xE3\x82\xAA\xE3\x83\xAC\xE3\x81\xAF\xE9\x80\x83\xE3\x81\x92"
              "\xE5\x87\xBA\xE3\x81\x97\xE3\x81\x9F\xE2\x80\xA6");
}

}  // namespace
}  // namespace marrowick
