#pragma once
// Appending JSON values to a text buffer, without a document model: the runner writes
// millions of small objects and needs no parsing.

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace marrowick::json {

// A JSON string, UTF-8 passed through; quotes, backslashes and control characters escaped.
// Runs of characters that need no escape are copied at once.
inline void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(text.substr(runStart));
    out.push_back('"');
}

// Integers, and floating values in the shortest form that reads back to the same value. A
// negative zero is written 0: JSON readers take "-0" for the integer 0, so that it would not
// read back as written.
template <typename Number>
void appendNumber(std::string& out, Number value) {
    if constexpr (std::is_floating_point_v<Number>) {
        if (value == 0) value = 0;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// A finite value as appendNumber writes it; `otherwise` (JSON's null by default) for an
// unknown or infinite one, which JSON cannot hold.
inline void appendFinite(std::string& out, double value, std::string_view otherwise = "null") {
    if (std::isfinite(value)) {
        appendNumber(out, value);
    } else {
        out.append(otherwise);
    }
}

// `"key":` — keys are the program's own and never need escaping.
inline void appendKey(std::string& out, std::string_view key) {
    out.push_back('"');
    out.append(key);
    out.append("\":");
}

using IntField = std::pair<std::string_view, long long>;

// `"a":1,"b":2` for the fields in order, without braces.
inline void appendIntFields(std::string& out, std::initializer_list<IntField> fields) {
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first) out.push_back(',');
        first = false;
        appendKey(out, key);
        appendNumber(out, value);
    }
}

}  // namespace marrowick::json
