/*
 * Presses the arrows of SettingsPanel and checks what follows: the caption, the bound label, the
 * timer interval and the settings in World. A press moves an entry within its bounds and then
 * copies it to World if it feeds a setting, while setValue changes the panel alone. Each test
 * builds a new World and panel, so the counts of presses start from the panel's defaults.
 */
#include "simulator/settings_panel.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace marrowick {
namespace {

struct PressCase {
    const char* what;
    int entry;
    int presses;  // negative: "<", positive: ">"
    const char* caption;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of PressCase;
// failures then show the case's name instead of raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.what;
}

class PanelArrows : public ::testing::TestWithParam<PressCase> {};

TEST_P(PanelArrows, KeepEveryEntryWithinItsBoundsAndSteps) {
    const auto& c = GetParam();
    World world;
    SettingsPanel panel(world);
    testing::FakeLabel label;
    // Bound before the presses, so that the label has to follow each change.
    panel.bindLabel(c.entry, &label);
    for (int i = 0; i < std::abs(c.presses); ++i) {
        c.presses < 0 ? panel.cmdCfgDown(static_cast<Int16>(c.entry))
                      : panel.cmdCfgUp(static_cast<Int16>(c.entry));
    }
    EXPECT_EQ(panel.lblConfig(c.entry), c.caption);
    EXPECT_EQ(label.text(), c.caption);
}

// The experience rate moves in steps of 2 from 5: 147 presses give 5 + 294 = 299, the next gives
// 301, and more change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelArrows,
    ::testing::Values(
        PressCase{"speed down to 1", 0, -4, "1"}, PressCase{"speed stops at 1", 0, -9, "1"},
        PressCase{"speed stops at 10", 0, 9, "10"}, PressCase{"power stops at 1", 1, -20, "1"},
        PressCase{"power stops at 30", 1, 20, "30"}, PressCase{"exp rate 5 to 3", 2, -1, "3"},
        PressCase{"exp rate 5 to 1", 2, -2, "1"}, PressCase{"exp rate stays at 1", 2, -3, "1"},
        PressCase{"exp rate to 299", 2, 147, "299"}, PressCase{"exp rate to 301", 2, 148, "301"},
        PressCase{"exp rate stays at 301", 2, 160, "301"},
        PressCase{"money rate stays at 1", 3, -10, "1"},
        PressCase{"money rate to 301", 3, 200, "301"},
        PressCase{"level-up pace down to 2", 4, -100, "2"},
        PressCase{"level-up pace up to 300", 4, 100, "300"},
        PressCase{"inn stops at 2", 5, -60, "2"}, PressCase{"inn stops at 99", 5, 60, "99"},
        PressCase{"escape stops at 2", 6, -40, "2"}, PressCase{"escape stops at 99", 6, 80, "99"}));

TEST(PanelPace, IntervalIsOneThousandDividedBySpeedRounded) {
    World world;
    SettingsPanel panel(world);
    // Speeds 6 and 7 tell rounding from truncation: 166.67 becomes 167 and 142.86 becomes 143.
    const int expected[] = {1000, 500, 333, 250, 200, 167, 143, 125, 111, 100};
    for (int speed = 1; speed <= 10; ++speed) {
        ASSERT_TRUE(panel.setValue(kEntrySpeed, speed));
        EXPECT_EQ(panel.intervalMs(), expected[speed - 1]) << speed;
    }
    EXPECT_TRUE(panel.cmdCfgUp(kEntrySpeed));  // at the bound: still asks for the interval
    EXPECT_EQ(panel.intervalMs(), 100);
    // The result does not say whether the value changed: this press returns false because enemy
    // power has no part in the interval.
    EXPECT_FALSE(panel.cmdCfgUp(kEntryEnemyPower));
}

TEST(PanelSettings, EveryPressStoresTheSettingEvenAtABound) {
    World world;
    SettingsPanel panel(world);
    panel.cmdCfgUp(kEntryExpRate);
    EXPECT_EQ(world.intExpRate, 7);
    panel.setValue(kEntryEnemyPower, 30);
    EXPECT_EQ(world.intEnemyPower, 0);  // setValue alone copies nothing
    // The value is already at its bound of 30 and stays there, but the press still brings World up
    // to date.
    panel.cmdCfgUp(kEntryEnemyPower);
    EXPECT_EQ(panel.lblConfig(kEntryEnemyPower), "30");
    EXPECT_EQ(world.intEnemyPower, 30);
    panel.cmdCfgDown(kEntryLvUpSpeed);
    EXPECT_EQ(world.intLvUpSpeed, 128);
    panel.cmdCfgDown(kEntryInn);  // thresholds feed no setting
    EXPECT_EQ(panel.value(kEntryInn), 49);
}

TEST(PanelSettings, OutOfRangeIndexesAndValuesChangeNothing) {
    World world;
    SettingsPanel panel(world);
    EXPECT_FALSE(panel.cmdCfgUp(7));
    EXPECT_FALSE(panel.cmdCfgDown(-1));
    EXPECT_FALSE(panel.setValue(kEntryExpRate, 302));
    EXPECT_FALSE(panel.setValue(kEntryInn, 1));
    // setValue checks the range and not the step: arrows from 5 reach odd numbers alone, yet 300
    // lies within 1 to 301.
    EXPECT_TRUE(panel.setValue(kEntryExpRate, 300));  // not an arrow value, yet allowed
    EXPECT_EQ(panel.lblConfig(kEntryExpRate), "300");
}

}  // namespace
}  // namespace marrowick
