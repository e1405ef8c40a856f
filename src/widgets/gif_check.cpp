/*
 * Walks a GIF's block structure with one forward-moving cursor and decodes no pixels.
 * isCompleteGif reads the fixed 13-byte start, then picks each block by its leading byte until the
 * trailer, while helpers sharing the cursor skip tables and data. Lengths are checked before the
 * cursor moves over them, so a cut file ends in a reason, not in a read past the data.
 */
#include "widgets/gif_check.h"

#include <algorithm>
#include <cstring>

namespace marrowick {

namespace {

struct Cursor {
    // `at` stays at or below the size, so the subtraction in has() cannot wrap; next() checks
    // nothing and relies on a has() before it.
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool has(std::size_t n) const { return bytes.size() - at >= n; }
    std::uint8_t next() { return bytes[at++]; }
};

// Skips a colour table of 2^(size+1) entries when the flag is set.
bool skipColourTable(Cursor& c, std::uint8_t packed) {
    if ((packed & 0x80) == 0) return true;
    // Three bytes an entry: a packed byte of 0x87 gives 3 << 8 = 768 bytes, 0x80 gives 6.
    const std::size_t length = 3u << ((packed & 0x07) + 1);
    if (!c.has(length)) return false;
    c.at += length;
    return true;
}

// Skips data sub-blocks up to and including the zero-length terminator.
bool skipSubBlocks(Cursor& c) {
    while (c.has(1)) {
        const std::uint8_t length = c.next();
        if (length == 0) return true;
        if (!c.has(length)) return false;
        c.at += length;
    }
    return false;
}

bool fail(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
}

}  // namespace

bool isCompleteGif(std::span<const std::uint8_t> bytes, std::string* why, GifExtent* extent) {
    Cursor c{bytes};
    if (!c.has(13) || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 &&
                       std::memcmp(bytes.data(), "GIF89a", 6) != 0)) {
        return fail(why, "not a GIF picture");
    }
    // Little-endian, low byte first; the caller has already checked that both bytes are there.
    auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    GifExtent seen{word(6), word(8)};
    c.at = 10;
    const std::uint8_t screen = c.next();
    c.at = 13;
    if (!skipColourTable(c, screen)) return fail(why, "truncated colour table");
    bool sawImage = false;
    while (c.has(1)) {
        const std::uint8_t block = c.next();
        if (block == 0x3B) {
            // Written only once the trailer is reached, so an earlier failure leaves the caller's
            // extent untouched.
            if (extent != nullptr) *extent = seen;
            return sawImage ? true : fail(why, "no picture in the file");
        }
        if (block == 0x21) {
            // Each break ends in the "no trailer" reason below the loop.
            if (!c.has(1)) break;
            c.next();  // the extension's label
            if (!skipSubBlocks(c)) return fail(why, "truncated extension");
        } else if (block == 0x2C) {
            if (!c.has(9)) break;
            // A frame's offset plus its size is its far edge: left 90 and width 20 widen a
            // 100-pixel screen to 110.
            seen.width = std::max(seen.width, word(c.at) + word(c.at + 4));
            seen.height = std::max(seen.height, word(c.at + 2) + word(c.at + 6));
            c.at += 8;
            const std::uint8_t packed = c.next();
            if (!skipColourTable(c, packed) || !c.has(1)) break;
            const std::uint8_t minCodeSize = c.next();
            if (minCodeSize < 2 || minCodeSize > 11) return fail(why, "bad picture data");
            if (!skipSubBlocks(c)) return fail(why, "truncated picture data");
            sawImage = true;
        } else {
            return fail(why, "bad block");
        }
    }
    return fail(why, "truncated: no trailer");
}

}  // namespace marrowick
