#pragma once
// Text from a file or a database made safe to print on a terminal: control characters and
// bytes that are not UTF-8 are written as \xNN, so that a name or an error about binary
// input can neither move the cursor nor garble the line.

#include <string>
#include <string_view>

namespace marrowick {

std::string printable(std::string_view text);

}  // namespace marrowick
