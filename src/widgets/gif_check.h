#pragma once
// A structural check of GIF files: the decoder shows a truncated picture as far as it got,
// so completeness is checked here before a picture is shown.

#include <cstdint>
#include <span>
#include <string>

namespace marrowick {

// True when `bytes` are a complete GIF87a or GIF89a file: the header, every block and
// sub-block within the data, at least one image, and the trailer. Otherwise false, with a
// short reason in `why` when given.
bool isCompleteGif(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace marrowick
