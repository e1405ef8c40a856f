/*
 * Pins the common helpers to exact results: the random spread, the life meter's drawing, the
 * message box modes and the duration text. Scripted draws take the place of chance, and fakes
 * record the text, drawing operations and writes, so an expectation can name a single value
 * instead of a range.
 */
#include "common/common.h"

#include <gtest/gtest.h>

#include "common/duration.h"

#include "support/fakes.h"

namespace marrowick {
namespace {

using testing::FakePictureBox;
using testing::FakeTextBox;
using testing::Fill;
using testing::PictureOp;

struct SpreadCase {
    Int16 base;
    Int16 percent;
    float r;
    Int16 expected;
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.base << " by " << c.percent << " at " << c.r;
}

class Spread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(Spread, SpreadsByThePercentageAndRoundsTiesToEven) {
    const auto& c = GetParam();
    RandomSource random;
    random.script({c.r});
    EXPECT_EQ(fncSpread(random, c.base, c.percent), c.expected);
    // A second draw would shift every later value of a scripted sequence.
    EXPECT_EQ(random.drawCount(), 1u);
}

// For 10 by 20 the unrounded value is t = 8 + 4r, so 0.625 gives 10.5, a tie that goes to the even
// 10, while 11.5 goes to 12. 32767 would spread to about 39189 and is held at the Int16 maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, Spread,
    ::testing::Values(SpreadCase{10, 20, 0.0f, 8}, SpreadCase{10, 20, 0.625f, 10},    // t = 10.5
                      SpreadCase{10, 20, 0.75f, 11}, SpreadCase{10, 20, 0.875f, 12},  // t = 11.5
                      SpreadCase{0, 20, 0.99f, 0}, SpreadCase{-5, 20, 0.0f, -4},
                      SpreadCase{32767, 20, 0.99f, 32767}));

TEST(DrawMeter, DrawsRemainingInYellowThenLostInDarkRed) {
    struct Case {
        Int16 hp, hpMax;
        float x;
    };
    // The colours meet at 2655 * hp / hpMax: 10/20 gives 1327.5, 30/20 gives 3982.5 with no cap at
    // the width, and a maximum of 0 gives 0.
    for (const Case c : {Case{10, 20, 1327.5f}, Case{20, 20, 2655.0f}, Case{0, 20, 0.0f},
                         Case{30, 20, 3982.5f}, Case{5, 0, 0.0f}}) {
        FakePictureBox meter(2655, 255);
        subDrawMeter(&meter, c.hp, c.hpMax);
        const std::vector<PictureOp> expected{Fill{0, 0, c.x, 255, kMeterYellow},
                                              Fill{c.x, 0, 2655, 255, kMeterDarkRed}};
        EXPECT_EQ(meter.ops, expected) << c.hp << "/" << c.hpMax;
        EXPECT_EQ(meter.description,
                  "HP " + std::to_string(c.hp) + " / " + std::to_string(c.hpMax));
    }
}

TEST(PutMessage, ModesReplaceAppendOrIgnore) {
    FakeTextBox box;
    subPutMessage(box, "", 0);
    EXPECT_EQ(box.text(), "\r\n");

    FakeTextBox empty;
    subPutMessage(empty, "B", 1);
    EXPECT_EQ(empty.text(), "B\r\n");

    subPutMessage(box, "A", 0);
    subPutMessage(box, "B", 1);
    EXPECT_EQ(box.text(), "A\r\nB\r\n");
    subPutMessage(box, "C", 0);
    EXPECT_EQ(box.text(), "C\r\n");

    // The write count catches a mode that rewrites the same text, which comparing text alone would
    // miss.
    const int writes = box.writes;
    subPutMessage(box, "X", 2);
    subPutMessage(box, "X", -1);
    EXPECT_EQ(box.text(), "C\r\n");
    EXPECT_EQ(box.writes, writes);
}

TEST(PutMessage, AppendsAfterWhateverTheUserTyped) {
    FakeTextBox box;
    box.setText("typed by hand");
    subPutMessage(box, {"お前", "の攻撃！"}, 1);
    EXPECT_EQ(box.text(), "typed by handお前の攻撃！\r\n");
}

// Rounded to the nearest second, never truncated: 19.8 s is "20s".
TEST(DurationText, RoundsAndNamesEachUnit) {
    // Rounding comes before the split into units: 3599.6 becomes 3600 and so 1h, not 59m 60s.
    const std::pair<double, const char*> cases[] = {
        {0, "0s"},
        {19.8, "20s"},
        {59.4, "59s"},
        {185, "3m 05s"},
        {10000, "2h 46m 40s"},
        {200000, "2d 7h 33m 20s"},
        {3599.6, "1h 00m 00s"},
        {1e20, "more than 999 days"},  // a rate near 0 over a count past any clock
        {1.0 / 0.0, "more than 999 days"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(durationText(seconds), text) << seconds;
}

}  // namespace
}  // namespace marrowick
