/*
 * Checks both directions between text and numbers: the parser accepts a whole decimal number or
 * returns nothing, and the formatter writes text that the parser reads back to the same value. The
 * last test switches the process locale, so it must restore it before other tests run.
 */
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace marrowick {
namespace {

// An empty optional means the text is refused, which keeps a refusal apart from a parsed 0.
struct ParseCase {
    const char* text;
    std::optional<double> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseDecimal : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDecimal, ReadsOnlyWholeDecimalNumbers) {
    EXPECT_EQ(parseDecimal(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Blanks around a number are allowed, but trailing letters, doubled signs, a decimal comma and
// hexadecimal are not. Size alone is no refusal: 1e400 becomes infinity and 1e-400 becomes 0,
// although the word "inf" is turned down.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDecimal,
    ::testing::Values(ParseCase{"0", 0.0}, ParseCase{"99", 99.0}, ParseCase{"-5", -5.0},
                      ParseCase{"+7", 7.0}, ParseCase{"128.7", 128.7}, ParseCase{" 12 ", 12.0},
                      ParseCase{".5", 0.5}, ParseCase{"1e3", 1000.0}, ParseCase{"-0.5", -0.5},
                      ParseCase{"1e400", std::numeric_limits<double>::infinity()},
                      ParseCase{"1e-400", 0.0}, ParseCase{"", std::nullopt},
                      ParseCase{"  ", std::nullopt}, ParseCase{"abc", std::nullopt},
                      ParseCase{"12abc", std::nullopt}, ParseCase{"128,7", std::nullopt},
                      ParseCase{"--1", std::nullopt}, ParseCase{"+-1", std::nullopt},
                      ParseCase{"nan", std::nullopt}, ParseCase{"inf", std::nullopt},
                      ParseCase{"-", std::nullopt}, ParseCase{".", std::nullopt},
                      ParseCase{"0x10", std::nullopt}));

TEST(DecimalText, IntegersHaveNoBlankNorLeadingZeros) {
    EXPECT_EQ(decimalText(Int16{0}), "0");
    EXPECT_EQ(decimalText(Int16{-32768}), "-32768");
    EXPECT_EQ(decimalText(Int16{12}), "12");
}

TEST(DecimalText, DoublesAreShortestFixedTextThatReadsBack) {
    EXPECT_EQ(decimalText(99.0 * 130 / 100), "128.7");
    EXPECT_EQ(decimalText(6.0), "6");
    EXPECT_EQ(decimalText(0.04), "0.04");
    EXPECT_EQ(decimalText(-20.0), "-20");
    EXPECT_EQ(decimalText(1e6), "1000000");
    // Equality is exact here, with no tolerance: a digit too few in the text for 1.0 / 3 would
    // read back as another double.
    for (double v : {0.1, 1.0 / 3, 12345.678, -0.0001, 3.5e10}) {
        EXPECT_EQ(parseDecimal(decimalText(v)), v) << v;
    }
}

// A desktop whose locale writes decimal commas must not change how numbers are read.
TEST(DecimalText, IgnoresTheProcessLocale) {
    // setlocale returns null and changes nothing when the locale is not installed, so the test
    // skips instead of passing without having tested anything.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (german == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    EXPECT_EQ(parseDecimal("128.7"), 128.7);
    EXPECT_EQ(decimalText(128.7), "128.7");
    // The locale belongs to the whole process. The checks above are EXPECTs, which carry on after
    // a failure, so this reset is still reached.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace marrowick
