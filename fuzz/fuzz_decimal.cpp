// The decimal-text conversion of the text-typed numbers, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "character/character.h"
#include "common/decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto number = marrowick::parseDecimal(text);
    marrowick::RandomSource random;
    marrowick::Character c(random);
    c.setMoney("7");
    c.setMoney(text);
    // Whatever was written, what is stored reads back as itself.
    const std::string stored = c.Money();
    const auto again = marrowick::parseDecimal(stored);
    if (!again || marrowick::round16(*again) != c.fncGetMoney()) __builtin_trap();
    if (!number && stored != "7") __builtin_trap();  // not a number: left unchanged
    if (number && c.fncGetMoney() != marrowick::round16(*number)) __builtin_trap();
    return 0;
}
