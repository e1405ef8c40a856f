#include <gtest/gtest.h>

#include "battle/battle.h"
#include "battle/hero.h"
#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::FakeImageBox;
using testing::FakeLabel;
using testing::FakeTextBox;

// The stats expected after one level-up. Rows are applied in turn to the same hero, so each builds
// on the row before.
struct Stats {
    Int16 level, hpMax, strength, deffence, speed, expMax;
};

TEST(LevelUp, FromTheStartingHeroWithTheGamePace) {
    World world;
    world.intLvUpSpeed = 130;
    Character hero(world.random);
    subInitHero(world, hero, {});
    // Below HpMax on purpose: a level-up that healed the hero would change this 7.
    hero.setHp(7);
    // First row from the start values: HpMax 20 + 20 / 5 + 1 = 25, and ExpMax 99 x 1.3 = 128.7,
    // rounded to 129. The next scaling starts from the rounded 129, not from 128.7.
    const std::vector<Stats> expected{{2, 25, 10, 6, 6, 129},
                                      {3, 31, 12, 7, 7, 168},
                                      {4, 38, 14, 9, 8, 218},
                                      {5, 46, 16, 11, 9, 283}};
    for (const Stats& s : expected) {
        subLevelUp(world, hero);
        EXPECT_EQ(hero.Level(), s.level);
        EXPECT_EQ(hero.HpMax(), s.hpMax);
        EXPECT_EQ(hero.Strength(), s.strength);
        EXPECT_EQ(hero.Deffence(), s.deffence);
        EXPECT_EQ(hero.Speed(), s.speed);
        EXPECT_EQ(hero.ExpMax(), std::to_string(s.expMax));
    }
    EXPECT_EQ(hero.Hp(), 7);
    EXPECT_EQ(hero.Exp(), "0");
    EXPECT_EQ(hero.Money(), "0");
    EXPECT_EQ(hero.Name(), "オレ");
}

// pace is a percentage. start is written to ExpMax before the first level-up, and every row gives
// it explicitly.
struct ScaleCase {
    Int16 pace;
    std::vector<const char*> expMaxAfterEach;  // starting from 99 unless the first is a start
    const char* start;
};

TEST(LevelUp, ExpMaxScalesByThePaceRoundingTiesToEven) {
    const std::vector<ScaleCase> cases{{130, {"6"}, "5"},           // 6.5
                                       {130, {"20"}, "15"},         // 19.5
                                       {100, {"99", "99"}, "99"},   // unchanged
                                       {2, {"2", "0", "0"}, "99"},  // 1.98, then 0.04, then 0
                                       {300, {"32767"}, "11000"}};  // 33000 saturates
    for (const auto& c : cases) {
        World world;
        world.intLvUpSpeed = c.pace;
        Character hero(world.random);
        hero.setExpMax(c.start);
        // The hero is kept through the list, so rounding carries over: at pace 2, 99 becomes 1.98,
        // stored as 2, and the next step works from that 2.
        for (const char* want : c.expMaxAfterEach) {
            subLevelUp(world, hero);
            EXPECT_EQ(hero.ExpMax(), want) << "pace " << c.pace << " from " << c.start;
        }
    }
}

TEST(LevelUp, TruncatedSharesGrowOnlyAtMultiplesOfTheDivisor) {
    World world;
    world.intLvUpSpeed = 100;
    Character hero(world.random);
    // The gain is a whole-number fifth plus 1: 4 + 0 + 1 = 5, but 5 + 1 + 1 = 7. Likewise 9 gives
    // 11 and 10 gives 13. HpMax is set anew each time, so the pairs do not affect one another.
    for (auto [hpMax, want] : {std::pair{4, 5}, {5, 7}, {9, 11}, {10, 13}}) {
        hero.setHpMax(static_cast<Int16>(hpMax));
        subLevelUp(world, hero);
        EXPECT_EQ(hero.HpMax(), want) << hpMax;
    }
    // For Deffence the step comes at 7: 6 + 0 + 1 = 7, then 7 + 1 + 1 = 9.
    for (auto [def, want] : {std::pair{6, 7}, {7, 9}}) {
        hero.setDeffence(static_cast<Int16>(def));
        subLevelUp(world, hero);
        EXPECT_EQ(hero.Deffence(), want) << def;
    }
}

TEST(LevelUp, TheDefaultPaceReachesTheExpMaxLimitAtLevel24AndStaysThere) {
    World world;
    world.intLvUpSpeed = 130;
    Character hero(world.random);
    subInitHero(world, hero, {});
    // Stops one level short, so that the single call below is the one that meets the limit.
    while (hero.Level() < 23)
        subLevelUp(world, hero);
    const double before = std::stod(hero.ExpMax());
    EXPECT_LT(before, 32767);
    EXPECT_GT(before * 1.3, 32767.5);  // the next scaling passes the limit
    subLevelUp(world, hero);
    EXPECT_EQ(hero.Level(), 24);
    EXPECT_EQ(hero.ExpMax(), "32767");
    // From 24, sixty more level-ups lead to 84. They also drive HpMax into its own limit, which
    // must hold and not wrap to a negative value.
    for (int i = 0; i < 60; ++i)
        subLevelUp(world, hero);
    EXPECT_EQ(hero.ExpMax(), "32767");
    EXPECT_EQ(hero.HpMax(), 32767);
    EXPECT_EQ(hero.Level(), 84);
}

// The highest level a pace allows: where the experience needed stops at 32767, which the
// hero's experience can never pass; a pace of 100 % or less never stops there.
TEST(LevelUp, TheLevelCapIsWhereNoExperienceCanPassWhatIsNeeded) {
    // At pace 300, ExpMax runs 99, 297, 891, 2673, 8019, 24057 and then stops at 32767, which is
    // level 7. At pace 100 it stays at 99, so the cap is the largest level a 16-bit value holds.
    for (const auto& [pace, cap] : std::initializer_list<std::pair<Int16, Int16>>{
             {130, 24}, {200, 10}, {300, 7}, {100, 32767}, {2, 32767}}) {
        World world;
        world.intLvUpSpeed = pace;
        EXPECT_EQ(levelCap(world), cap) << "pace " << pace;
    }
    World world;
    world.intLvUpSpeed = 300;
    Character hero(world.random);
    subInitHero(world, hero, {});
    while (hero.Level() < levelCap(world)) {
        // Below the cap the largest possible gain must always bring a level-up. ASSERT ends the
        // test at the first level where it does not.
        ASSERT_NE(hero.fncAddExp(kInt16Max), 0) << "level " << hero.Level();
        subLevelUp(world, hero);
    }
    EXPECT_EQ(hero.fncAddExp(kInt16Max), 0);  // at the cap, the most experience is not enough
}

// A message log that notes the game's win tally at each line it is given.
class TallyWatchingLog final : public TextBox {
  public:
    // Keeps a reference, so the world must outlive the log.
    explicit TallyWatchingLog(const World& world) : world_(world) {}
    const std::string& text() const override { return text_; }
    void setText(std::string_view text) override {
        text_.assign(text);
        // Read at the moment of writing. This is what places the count between two lines, which
        // the final text alone could not show.
        tallies.push_back(world_.intWinCount);
    }
    std::vector<Int16> tallies;

  private:
    const World& world_;
    std::string text_;
};

// The victory counts the win after the experience and before the level-up and its line.
TEST(Victory, TheWinIsCountedAfterTheRewardAndBeforeTheLevelUp) {
    World world;
    world.intLvUpSpeed = 130;
    world.intExpRate = 5;
    world.intMoneyRate = 11;
    Character hero(world.random), enemy(world.random);
    subInitHero(world, hero, {});
    // The level 1 enemy is worth 1 x 5 experience: 95 + 5 = 100 exceeds the 99 needed, so this win
    // brings a level-up.
    hero.setExp(95.0);
    Int16 atLevelUp = -1;
    hero.onLevelUp([&] { atLevelUp = world.intWinCount; });
    world.intSimMode = 1;  // no window to show the enemy
    world.random.script(std::vector<float>(11, 0.0f));
    subMakeEnemy(world, enemy, 1, nullptr);
    TallyWatchingLog log(world);
    // The last argument points to the tally to raise.
    subWinBattle(world, hero, enemy, log, &world.intWinCount);
    EXPECT_EQ(atLevelUp, 0);  // raised inside the experience step
    // The victory line and the reward line before the count, the level-up line after it.
    EXPECT_EQ(log.tallies, (std::vector<Int16>{0, 0, 1}));
    EXPECT_EQ(world.intWinCount, 1);
    EXPECT_EQ(hero.Level(), 2);

    World simulator;  // the simulator counts no wins
    Character h(simulator.random), e(simulator.random);
    subInitHero(simulator, h, {});
    // Called without a tally pointer, so no win is counted, although intSimMode is left at its
    // default here.
    subWinBattle(simulator, h, e, log);
    EXPECT_EQ(simulator.intWinCount, 0);
}

// The hero starts hurt, with Hp 5 of 20. The price of a stay equals HpMax, so 20 is the sum to
// watch in these cases.
class Inn : public ::testing::Test {
  protected:
    Inn() {
        subInitHero(world, hero, {});
        hero.setPrinterHp(&hpLabel);
        hero.setHp(5);
        log.setText("before\r\n");
    }
    World world;
    Character hero{world.random};
    FakeLabel hpLabel;
    FakeTextBox log;
};

// Money must exceed the price: exactly 20 is refused. true means refused, and then neither the
// hero, the log nor the tally may change.
TEST_F(Inn, GameModeRefusesWhenMoneyIsNotAboveHpMax) {
    hero.setMoney("20");
    EXPECT_TRUE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "20");
    EXPECT_EQ(hero.Hp(), 5);
    EXPECT_EQ(log.text(), "before\r\n");
    EXPECT_EQ(world.intHotelCount, 0);
    EXPECT_EQ(hpLabel.writes, 0);
}

TEST_F(Inn, StayCostsTheFullHpMaxHealsPrintsReplacesTheLogAndCounts) {
    hero.setMoney("21");
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "1");
    EXPECT_EQ(hero.Hp(), 20);
    EXPECT_EQ(hpLabel.text(), "20");
    EXPECT_EQ(log.text(), "HPが回復した。\r\n");
    EXPECT_EQ(world.intHotelCount, 1);

    hero.setMoney("100");  // full Hp still pays and counts
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "80");
    EXPECT_EQ(world.intHotelCount, 2);
}

// Money is 0 after subInitHero, so a stay priced at 20 leaves -20. This mode skips the check on
// money.
TEST_F(Inn, SimulatorModeAlwaysStaysEvenIntoDebt) {
    world.intSimMode = 1;
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "-20");
    EXPECT_EQ(world.intHotelCount, 1);
}

// -32760 - 20 would be -32780, below the 16-bit range, so the debt stops at -32768. A full tally
// likewise stays at 32767.
TEST_F(Inn, DebtAndTallyStopAtTheirLimits) {
    world.intSimMode = 1;
    hero.setMoney("-32760");
    world.intHotelCount = 32767;
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "-32768");
    EXPECT_EQ(world.intHotelCount, 32767);
}

// The price is worked out in full; only the money left stops at the limit. A price cut to
// 32767 before paying would leave -32701 here, and let a hero with 32767 money stay.
TEST_F(Inn, APriceBeyondTheLimitIsPaidInFull) {
    hero.setHpMax(200);
    world.rules.innPricePercent = 32767;  // 65534
    hero.setMoney("32767");
    EXPECT_TRUE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "32767");
    world.intSimMode = 1;
    hero.setMoney("66");
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "-32768");
}

TEST(InitHero, SetsTheStartingValuesAndLoadsThePortraitOnlyInTheGameMode) {
    World world;
    Character hero(world.random);
    FakeLabel level, hp, hpMax, money;
    FakeImageBox looks(2595);
    HeroDisplay display;
    display.lblLevel = &level;
    display.lblHp = &hp;
    display.lblHpMax = &hpMax;
    display.lblMoney = &money;
    display.imgLooks = &looks;

    subInitHero(world, hero, display);
    EXPECT_EQ(level.text(), "1");
    EXPECT_EQ(hp.text(), "20");
    EXPECT_EQ(hpMax.text(), "20");
    EXPECT_EQ(money.text(), "0");
    EXPECT_EQ(hero.Strength(), 9);
    EXPECT_EQ(hero.Deffence(), 5);
    EXPECT_EQ(hero.Speed(), 5);
    EXPECT_EQ(hero.Exp(), "0");
    EXPECT_EQ(hero.ExpMax(), "99");
    EXPECT_EQ(looks.loads, std::vector<std::string>{"image\\me.gif"});
    EXPECT_EQ(looks.top, 5280.0f - 2595.0f);

    // The second start reuses the display that still names a portrait. The mode alone must make
    // the hero drop it, and the count of one load shows that nothing was loaded again.
    world.intSimMode = 1;
    subInitHero(world, hero, display);
    EXPECT_EQ(hero.PrinterLooks(), nullptr);
    EXPECT_EQ(looks.loads.size(), 1u);
}

// A test's start: the names given are set, the rest stay as subInitHero left them; any fault
// in the text changes nothing and is said with the part at fault.
TEST(HeroStart, SetsWhatItNamesAndRefusesAnythingElseWhole) {
    World world;
    Character hero(world.random);
    subInitHero(world, hero, {});
    // 98 is the most experience accepted, one below the ExpMax of 99.
    EXPECT_EQ(startHeroAt(hero, "hp=8,exp=98"), "");
    EXPECT_EQ(hero.Hp(), 8);
    EXPECT_EQ(hero.fncGetExp(), 98);
    EXPECT_EQ(hero.fncGetMoney(), 0);
    for (const char* bad : {"hp=0", "hp=21", "exp=99", "money=-1", "money=40000", "level=3",
                            "hp=8,", "hp=", "hp=8x", "hp 8", ""}) {
        subInitHero(world, hero, {});
        // A valid money part comes first. If parts were applied as they were read, money would be
        // 5 when the later one fails, so the 0 below proves that the whole text is checked before
        // anything is set. The empty entry tests a trailing comma.
        const std::string why = startHeroAt(hero, std::string("money=5,") + bad);
        EXPECT_NE(why.find("hp=1..20, exp=0..98"), std::string::npos) << bad;
        EXPECT_EQ(hero.fncGetMoney(), 0) << bad;
    }
}

// Other rules change the numbers they name and nothing else: a hero starting stronger, whose
// HP grows by a quarter, pays half its HpMax at the inn.
TEST(Rules, TheHeroAndTheInnFollowTheRulesGiven) {
    World world;
    world.intLvUpSpeed = 130;
    world.rules.heroStartHpMax = 40;
    world.rules.heroStartStrength = 12;
    world.rules.heroStartExpMax = 50;
    world.rules.levelUpHpDivisor = 4;
    world.rules.innPricePercent = 50;
    Character hero(world.random);
    subInitHero(world, hero, {});
    EXPECT_EQ(hero.HpMax(), 40);
    EXPECT_EQ(hero.Hp(), 40);
    EXPECT_EQ(hero.Strength(), 12);
    EXPECT_EQ(hero.Deffence(), 5);
    EXPECT_EQ(hero.ExpMax(), "50");
    subLevelUp(world, hero);
    EXPECT_EQ(hero.HpMax(), 51);     // 40 + 10 + 1
    EXPECT_EQ(hero.Strength(), 14);  // 12 + 1 + 1, by the default divisor
    EXPECT_EQ(hero.ExpMax(), "65");
    FakeTextBox log;
    hero.setMoney("100");
    EXPECT_FALSE(fncHotel(world, hero, log));
    EXPECT_EQ(hero.Money(), "75");  // half of 51, truncated
}

// Every rule's default lies in its range.
TEST(Rules, TheTableHoldsTheDefaults) {
    for (const RuleInfo& r : kRuleTable) {
        EXPECT_GE(kDefaultRules.*r.value, r.minimum) << r.name;
        EXPECT_LE(kDefaultRules.*r.value, r.maximum) << r.name;
    }
}

}  // namespace
}  // namespace marrowick
