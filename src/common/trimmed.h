#pragma once
// Text without the spaces (and tabs, newlines) at its ends, as a user's typed words are read.

#include <cctype>
#include <string_view>

namespace marrowick {

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

}  // namespace marrowick
