#pragma once
// A short name for a text that tells it from another: eight hex digits of its 64-bit FNV-1a
// hash. What tells two sweeps, or two sets of rules, apart in a folder's name or a file; not
// a guard against anyone who makes two texts collide on purpose.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace marrowick {

inline std::string fingerprint(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits, 8);
}

}  // namespace marrowick
