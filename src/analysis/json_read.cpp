#include "analysis/json_read.h"

#include "analysis/stats.h"

namespace marrowick::analysis::json_read {

// No result nests deeper than this; a line that does is refused before it is parsed, so that
// no file of brackets builds a tree of gigabytes.
constexpr int kMaxDepth = 16;

std::optional<std::string> tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return "nests deeper than " + std::to_string(kMaxDepth) + ": not a result";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

double valueOf(const json& j) {
    return j.is_null() ? kUnknown : j.get<double>();
}

PanelValues settingsFrom(const json& j) {
    PanelValues v{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        v[i] = j.at(std::string(kPanelEntries[i].key)).get<int>();
    if (!withinRanges(v)) throw std::out_of_range("a setting is out of its range");
    return v;
}

}  // namespace marrowick::analysis::json_read
