/*
 * Copies text into a new string, keeping printable ASCII and whole UTF-8 sequences and spelling
 * every other byte as a hex escape. utf8Length decides whether a byte from 0x80 up starts a
 * sequence that can be kept.
 */
#include "common/printable.h"

namespace marrowick {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s` (1 to 4), or 0.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) n = 2;
    if (lead >= 0xe0 && lead <= 0xef) n = 3;
    if (lead >= 0xf0 && lead <= 0xf4) n = 4;
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((lead == 0xe0 && b(1) < 0xa0) || (lead == 0xed && b(1) > 0x9f) ||
        (lead == 0xf0 && b(1) < 0x90) || (lead == 0xf4 && b(1) > 0x8f))
        return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (const std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Only one byte is consumed, so the scan tries again at the next: 0xc3 followed by "A"
        // gives "\xc3A".
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        ++i;
    }
    return out;
}

}  // namespace marrowick
