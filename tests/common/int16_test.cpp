/*
 * Checks the 16-bit helpers at their limits: conversion from double rounds ties to even, and
 * conversion, arithmetic and counting all stop at -32768 or 32767 instead of wrapping.
 */
#include "common/int16.h"

#include <gtest/gtest.h>

namespace marrowick {
namespace {

struct RoundCase {
    double value;
    Int16 expected;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.value;
}

class Round16 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Round16, RoundsToNearestTiesToEvenAndSaturates) {
    EXPECT_EQ(round16(GetParam().value), GetParam().expected) << GetParam().value;
}

// Ties go to the even neighbour: 128.5 falls to 128 while 129.5 rises to 130. 32767.5 would round
// to 32768, so it saturates.
INSTANTIATE_TEST_SUITE_P(Table, Round16,
                         ::testing::Values(RoundCase{128.5, 128}, RoundCase{129.5, 130},
                                           RoundCase{128.7, 129}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{2.5, 2},
                                           RoundCase{32767.4, 32767}, RoundCase{32767.5, 32767},
                                           RoundCase{1e9, 32767}, RoundCase{-32768.5, -32768},
                                           RoundCase{-1e9, -32768}));

TEST(Int16Arithmetic, SumsDifferencesAndProductsStopAtTheLimits) {
    EXPECT_EQ(add16(32000, 767), 32767);
    EXPECT_EQ(add16(32000, 768), 32767);
    EXPECT_EQ(add16(-32000, -769), -32768);
    EXPECT_EQ(sub16(-32768, 1), -32768);
    EXPECT_EQ(sub16(10, -32767), 32767);
    // 301 * 108 is 32508 and still fits; one more makes 32809, which is held at 32767.
    EXPECT_EQ(mul16(301, 108), 32508);
    EXPECT_EQ(mul16(301, 109), 32767);
    EXPECT_EQ(mul16(-4, 8193), -32768);
}

TEST(Int16Arithmetic, TallyStopsAt32767) {
    Int16 tally = 32766;
    count16(tally);
    EXPECT_EQ(tally, 32767);
    // A second count at the limit must leave the tally there, not wrap it to a negative number.
    count16(tally);
    EXPECT_EQ(tally, 32767);
}

}  // namespace
}  // namespace marrowick
