/*
 * Pins down the rules of Character without any display: how numbers given as text are stored, how
 * health and experience change and raise their events, and how attack, hit and escape rolls come
 * out. The rolls take their chances from a RandomSource that is either scripted, to land just
 * beside a threshold, or left to its repeatable sequence. Draw counts are checked as well, because
 * an extra draw would shift the rolls that follow. Sums must be formed in a wider type and then
 * limited to 16 bits.
 */
#include "character/character.h"

#include <gtest/gtest.h>

namespace marrowick {
namespace {

class CharacterTest : public ::testing::Test {
  protected:
    // Declared before c, which is built with it: members are constructed in this order and
    // destroyed in reverse.
    RandomSource random;
    Character c{random};
};

// A cleared name is the text "0", not an empty string. With Hp 0 the character does not count as
// alive.
TEST_F(CharacterTest, NewCharacterIsCleared) {
    EXPECT_EQ(c.HpMax(), 0);
    EXPECT_EQ(c.Hp(), 0);
    EXPECT_EQ(c.Strength(), 0);
    EXPECT_EQ(c.Deffence(), 0);
    EXPECT_EQ(c.Speed(), 0);
    EXPECT_EQ(c.Level(), 0);
    EXPECT_EQ(c.Name(), "0");
    EXPECT_EQ(c.Exp(), "0");
    EXPECT_EQ(c.ExpMax(), "0");
    EXPECT_EQ(c.Money(), "0");
    EXPECT_FALSE(c.fncGetAlive());
}

// An input text and the 16-bit value it must be stored as.
struct TextCase {
    const char* text;
    Int16 stored;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class TextTypedNumbers : public ::testing::TestWithParam<TextCase> {};

// One text goes through the three setters, and the result is read both as text and as a number, so
// both views must agree.
TEST_P(TextTypedNumbers, StoreRoundedTiesToEvenAndSaturated) {
    RandomSource random;
    Character c(random);
    c.setExpMax(GetParam().text);
    c.setExp(GetParam().text);
    c.setMoney(GetParam().text);
    const std::string expected = std::to_string(GetParam().stored);
    EXPECT_EQ(c.ExpMax(), expected);
    EXPECT_EQ(c.Exp(), expected);
    EXPECT_EQ(c.Money(), expected);
    EXPECT_EQ(c.fncGetExp(), GetParam().stored);
    EXPECT_EQ(c.fncGetMoney(), GetParam().stored);
}

// Ties go to the even neighbour: 128.5 to 128, 129.5 to 130. 32767.5 would round to 32768 and is
// limited instead. 1e400 is beyond a double, yet counts as a very large number and not as bad
// text.
INSTANTIATE_TEST_SUITE_P(Table, TextTypedNumbers,
                         ::testing::Values(TextCase{"128.5", 128}, TextCase{"129.5", 130},
                                           TextCase{"128.7", 129}, TextCase{"-0.5", 0},
                                           TextCase{"-7", -7}, TextCase{"32767.5", 32767},
                                           TextCase{"40000", 32767}, TextCase{"-40000", -32768},
                                           TextCase{"1e400", 32767}));

TEST_F(CharacterTest, TextThatIsNotANumberLeavesTheValue) {
    c.setMoney("12");
    // The whole text must be a number: "12,5" and "1 2" begin with valid digits and are still
    // refused.
    for (const char* bad : {"", "abc", "12,5", "nan", "1 2"}) {
        c.setMoney(bad);
        EXPECT_EQ(c.Money(), "12") << '"' << bad << '"';
    }
}

TEST_F(CharacterTest, AddHpClampsAndRaisesDeadAtZero) {
    int deaths = 0;
    c.onDead([&] { ++deaths; });
    c.setHpMax(20);
    c.setHp(3);
    c.subAddHp(-5);
    EXPECT_EQ(c.Hp(), 0);
    EXPECT_EQ(deaths, 1);
    // Dead depends on the resulting Hp, not on a change: adding 0 at Hp 0 raises it again.
    c.subAddHp(0);
    EXPECT_EQ(deaths, 2);

    c.setHp(3);
    c.subAddHp(50);
    EXPECT_EQ(c.Hp(), 20);
    EXPECT_EQ(deaths, 2);

    c.setHp(30);  // writes are not clamped
    EXPECT_EQ(c.Hp(), 30);
    c.subAddHp(0);
    EXPECT_EQ(c.Hp(), 20);

    c.setHp(-32000);
    // In 16 bits, -64000 would wrap to 1536, which the upper clamp would then turn into full
    // health.
    c.subAddHp(-32000);  // the sum saturates instead of wrapping to a positive Hp
    EXPECT_EQ(c.Hp(), 0);
}

// Reaching ExpMax is not enough: 90 + 9 = 99 returns 0, and only 100 returns -1. The handler runs
// before Exp is reset, so it sees 100. Afterwards Exp is 0 and the surplus is dropped.
TEST_F(CharacterTest, AddExpReportsLevelUpWhileExpHoldsTheSum) {
    std::string expAtLevelUp;
    c.onLevelUp([&] { expAtLevelUp = c.Exp(); });
    c.setExpMax("99");
    c.setExp("90");
    EXPECT_EQ(c.fncAddExp(9), 0);
    EXPECT_EQ(c.Exp(), "99");
    EXPECT_TRUE(expAtLevelUp.empty());
    EXPECT_EQ(c.fncAddExp(1), -1);
    EXPECT_EQ(expAtLevelUp, "100");
    EXPECT_EQ(c.Exp(), "0");
}

TEST_F(CharacterTest, AddExpSaturatesAtTheLimit) {
    c.setExpMax("32767");
    c.setExp("32000");
    EXPECT_EQ(c.fncAddExp(32000), 0);  // 64000 stops at 32767, which does not exceed ExpMax
    EXPECT_EQ(c.Exp(), "32767");
}

// One attack. The length of draws is also an expectation: one when the spread alone settles the
// damage, two when it comes out below 1.
struct AttackCase {
    const char* what;
    Int16 strength, enemyDef;
    std::vector<float> draws;
    Int16 damage;
};

void PrintTo(const AttackCase& c, std::ostream* os) {
    *os << c.what;
}

class GetAttack : public ::testing::TestWithParam<AttackCase> {};

TEST_P(GetAttack, SpreadsTheDifferenceAndTakesASecondDrawBelowOne) {
    const auto& p = GetParam();
    RandomSource random;
    Character c(random);
    c.setStrength(p.strength);
    random.script(p.draws);
    EXPECT_EQ(c.fncGetAttack(p.enemyDef), p.damage) << p.what;
    // Two draws where one was expected would mean that the fallback ran although the first result
    // was already at least 1.
    EXPECT_EQ(random.drawCount(), p.draws.size()) << p.what;
}

// The difference is scaled by 0.8 to 1.2: for 9 vs 5, 4 x 0.8 = 3.2 gives 3 and 4 x 1.2 approaches
// 4.8, giving 5. In the fallback for 5 vs 5, 6 x 0.8 = 4.8 stays below 5 and does nothing, while 6
// x 0.9 = 5.4 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, GetAttack,
    ::testing::Values(AttackCase{"9 vs 5, lowest", 9, 5, {0.0f}, 3},  // 3.2
                      AttackCase{"9 vs 5, middle", 9, 5, {0.5f}, 4},
                      AttackCase{"9 vs 5, highest", 9, 5, {0.999f}, 5},  // 4.79
                      AttackCase{"1 vs 0 always 1", 1, 0, {0.0f}, 1},    // 0.8 rounds to 1
                      AttackCase{"1 vs 0 always 1, high", 1, 0, {0.999f}, 1},
                      // 5 vs 5: the spread of 0 is 0, then 6r against 5 decides.
                      AttackCase{"5 vs 5, 6r below 5", 5, 5, {0.5f, 0.8f}, 0},
                      AttackCase{"5 vs 5, 6r at 5", 5, 5, {0.5f, 5.0f / 6.0f}, 1},
                      AttackCase{"5 vs 5, 6r above 5", 5, 5, {0.5f, 0.9f}, 1},
                      AttackCase{"weak vs strong", 2, 10, {0.3f, 0.1f}, 0},
                      // The difference is taken whole: 32767 - (-32768) spreads, then saturates.
                      AttackCase{"past the 16-bit limits", 32767, -32768, {0.0f}, 32767},
                      AttackCase{"second draw at the limit", 32767, 32767, {0.5f, 0.99999f}, 1}));

// The factor r/2 + 0.5 runs from 0.5 to just under 1 and multiplies the sum of both speeds.
// Against speed 5 the least is 0.5 x 10 = 5, which reaches the attacker's 5. Against 0 it stays
// below 5.
TEST(CanIHit, AlwaysHitsAFasterOrEqualDefenderNeverAStillOne) {
    for (float r : {0.0f, 0.3f, 0.999f}) {
        RandomSource random;
        Character c(random);
        c.setSpeed(5);
        random.script({r, r, r});
        EXPECT_TRUE(c.fncCanIHit(5));
        EXPECT_TRUE(c.fncCanIHit(9));
        EXPECT_FALSE(c.fncCanIHit(0));
        // A draw is used even when the outcome is already certain, so the random sequence does not
        // depend on the speeds.
        EXPECT_EQ(random.drawCount(), 3u);
    }
}

TEST(CanIHit, SlowerDefenderIsHitWhenTheDrawIsHighEnough) {
    // Speed 5 against 3: t = (r/2 + 0.5) * 8 >= 5 exactly when r >= 0.25.
    RandomSource random;
    Character c(random);
    c.setSpeed(5);
    random.script({0.2499f, 0.25f});
    EXPECT_FALSE(c.fncCanIHit(3));
    EXPECT_TRUE(c.fncCanIHit(3));
}

// The test is r x (own + enemy speed) >= own speed. Against a still enemy, 5r never reaches 5
// because r is below 1. With both at 0 it reads 0 >= 0, which holds.
TEST(CanIEscape, NeverFromAStillEnemyAlwaysWhenBothStand) {
    for (float r : {0.0f, 0.5f, 0.999f}) {
        RandomSource random;
        Character c(random);
        c.setSpeed(5);
        random.script({r});
        EXPECT_FALSE(c.fncCanIEscape(0));
        c.setSpeed(0);
        random.script({r});
        EXPECT_TRUE(c.fncCanIEscape(0));
        EXPECT_EQ(random.drawCount(), 2u);
    }
}

TEST(CanIEscape, SucceedsWhenTheScaledDrawReachesOwnSpeed) {
    // Speed 5 against 5: t = 10r >= 5 exactly when r >= 0.5.
    RandomSource random;
    Character c(random);
    c.setSpeed(5);
    random.script({0.4999f, 0.5f});
    EXPECT_FALSE(c.fncCanIEscape(5));
    EXPECT_TRUE(c.fncCanIEscape(5));
}

// At Speed 32767 the sums pass 16 bits; the chances stay what the formulas say. Against an
// enemy of speed 1000: a hit when (r/2 + 0.5) * 33767 >= 32767, that is r >= 0.94077; an
// escape when 33767 r >= 32767, that is r >= 0.97039.
TEST(Rolls, TheChancesHoldAtTheSixteenBitLimits) {
    RandomSource scripted;
    Character fast(scripted);
    fast.setSpeed(32767);
    // The draws straddle each threshold, two for the hits and then two for the escapes. In 16 bits
    // the sum 33767 would turn negative and no roll could succeed.
    scripted.script({0.94f, 0.9408f, 0.97f, 0.9704f});
    EXPECT_FALSE(fast.fncCanIHit(1000));
    EXPECT_TRUE(fast.fncCanIHit(1000));
    EXPECT_FALSE(fast.fncCanIEscape(1000));
    EXPECT_TRUE(fast.fncCanIEscape(1000));

    // Many escapes from the fixed start: about 1000 / 33767 of them succeed.
    RandomSource random;
    // An unscripted source starts from the same state in every run, so the count below is
    // repeatable.
    Character hero(random);
    hero.setSpeed(32767);
    constexpr int kTries = 200000;
    int escaped = 0;
    for (int i = 0; i < kTries; ++i)
        escaped += hero.fncCanIEscape(1000) ? 1 : 0;
    const double expected = kTries * 1000.0 / 33767.0;  // 5923, sigma about 76
    // The tolerance is five standard deviations, 380 escapes either way, wide enough for ordinary
    // scatter but not for a wrong formula.
    EXPECT_NEAR(escaped, expected, 5 * 76);
}

TEST(Rolls, SameOperationsGiveTheSameRollsInEveryRun) {
    auto run = [] {
        // Each run builds its own source. A shared one would continue its sequence in the second
        // run and give other rolls.
        RandomSource random;
        Character c(random);
        c.setStrength(9);
        c.setSpeed(5);
        std::vector<int> results;
        for (int i = 0; i < 50; ++i) {
            results.push_back(c.fncGetAttack(5));
            results.push_back(c.fncCanIHit(3));
            results.push_back(c.fncCanIEscape(4));
        }
        return results;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace marrowick
