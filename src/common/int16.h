#pragma once
// 16-bit signed arithmetic of the game's numbers. Every stat, setting and tally is an Int16,
// and no value outside -32768..32767 is ever stored: results that would pass a limit stop
// at that limit (saturate) instead of overflowing.

#include <cmath>
#include <cstdint>
#include <limits>

namespace marrowick {

using Int16 = std::int16_t;

inline constexpr Int16 kInt16Min = std::numeric_limits<Int16>::min();
inline constexpr Int16 kInt16Max = std::numeric_limits<Int16>::max();

constexpr Int16 saturate16(long long value) {
    if (value > kInt16Max) return kInt16Max;
    if (value < kInt16Min) return kInt16Min;
    return static_cast<Int16>(value);
}

// Round to the nearest integer, ties to even, then saturate. NaN gives 0.
inline Int16 round16(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(kInt16Max)) return kInt16Max;
    if (value <= static_cast<double>(kInt16Min)) return kInt16Min;
    // Within the range a double holds every candidate exactly; nearbyint uses the default
    // round-to-nearest-even mode, which the program never changes.
    return static_cast<Int16>(std::nearbyint(value));
}

constexpr Int16 add16(Int16 a, Int16 b) {
    return saturate16(static_cast<long long>(a) + b);
}
constexpr Int16 sub16(Int16 a, Int16 b) {
    return saturate16(static_cast<long long>(a) - b);
}
constexpr Int16 mul16(Int16 a, Int16 b) {
    return saturate16(static_cast<long long>(a) * static_cast<long long>(b));
}

// Adds one to a tally, which stops at 32767.
constexpr void count16(Int16& tally) {
    tally = add16(tally, 1);
}

}  // namespace marrowick
