#pragma once
// A structural check of GIF files: the decoder shows a truncated picture as far as it got,
// so completeness is checked here before a picture is shown.

#include <cstdint>
#include <span>
#include <string>

namespace marrowick {

// The pixels a GIF file asks a decoder for: its logical screen and the farthest edges of its
// frames, whichever is larger, read from the headers without decoding anything.
struct GifExtent {
    int width = 0;
    int height = 0;
};

// True when `bytes` are a complete GIF87a or GIF89a file: the header, every block and
// sub-block within the data, at least one image, and the trailer. Otherwise false, with a
// short reason in `why` when given. `extent`, when given, receives the file's extent.
bool isCompleteGif(std::span<const std::uint8_t> bytes, std::string* why = nullptr,
                   GifExtent* extent = nullptr);

}  // namespace marrowick
