#pragma once
// Decimal text of numbers, always in the C locale's form whatever the user's locale:
// digits, an optional leading "-", "." as the decimal point.

#include <optional>
#include <string>
#include <string_view>

#include "common/int16.h"

namespace marrowick {

// "0", "17", "-5": no blank, no leading zeros, no decimal point.
std::string decimalText(Int16 value);

// The shortest fixed-point text that reads back to the same double: 128.7 gives "128.7",
// 6.0 gives "6". Non-finite values give "nan", "inf" or "-inf", which parseDecimal refuses.
std::string decimalText(double value);

// Reads a decimal number: optional blanks around, an optional sign, digits with an optional
// fractional part and exponent. Gives nothing for text that is not such a number (empty,
// trailing garbage, "nan", "inf"). Magnitudes too large for a double give +-infinity.
std::optional<double> parseDecimal(std::string_view text);

// Writes `value` into a caller's buffer of at least 8 bytes; returns the characters written.
std::string_view decimalText(Int16 value, char (&buffer)[8]);

}  // namespace marrowick
