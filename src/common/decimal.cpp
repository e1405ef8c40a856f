#include "common/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace marrowick {

std::string_view decimalText(Int16 value, char (&buffer)[8]) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string decimalText(Int16 value) {
    char buffer[8];
    return std::string(decimalText(value, buffer));
}

std::string decimalText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Fixed notation never needs more than 309 integer digits plus 17 fractional ones.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, end);
}

namespace {

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign, "inf" and "nan"; a number starts with a digit or
    // a decimal point followed by one.
    const bool startsLikeNumber =
        !text.empty() &&
        ((text.front() >= '0' && text.front() <= '9') ||
         (text.front() == '.' && text.size() > 1 && text[1] >= '0' && text[1] <= '9'));
    if (!startsLikeNumber) return std::nullopt;

    double magnitude = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, magnitude, std::chars_format::general);
    if (stop != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the exponent tells which.
        const auto e = text.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && text.substr(e + 1).starts_with('-');
        magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace marrowick
