#pragma once
// Reading the analysis layer's JSON documents back: the helpers every reader shares. For the
// layer's own sources only; nlohmann's json stays out of its public headers.

#include <algorithm>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "battle/rules.h"
#include "common/printable.h"
#include "simulator/settings_panel.h"

namespace marrowick::analysis::json_read {

using nlohmann::json;

// Why `text` nests too deep to be one of our documents; nullopt when it does not.
std::optional<std::string> tooDeep(std::string_view text);
// A number, or kUnknown for null.
double valueOf(const json& j);
// A settings object keyed by the entries' keys; throws when one is missing or out of range.
PanelValues settingsFrom(const json& j);
// Rules as rulesJson writes them: the game's own with each change; throws on a name not a
// rule's, a value outside its range, or a fingerprint that is not the changes'.
Rules rulesFrom(const json& j);
// The game's own rules with the changes of an object {NAME: value}; throws on a name not a
// rule's or a value outside its range.
Rules ruleChangesFrom(const json& changes);

// Throws, naming `what`, where both `low` and `high` are known and `low` lies above `high`
// (beyond the rounding of a sum): an interval or an order that no computation gives, as a
// hand-edited file may hold.
inline void inOrder(double low, double high, const char* what) {
    if (std::isnan(low) || std::isnan(high)) return;
    if (low > high + 1e-9 * std::max(std::fabs(low), std::fabs(high)))
        throw std::invalid_argument(std::string(what) + " out of order (" + std::to_string(low) +
                                    " above " + std::to_string(high) + ")");
}

// What a failure to read a document says, in a few words.
inline std::string whyOf(const std::exception& e) {
    std::string why = e.what();
    // nlohmann's messages start "[json.exception.type_error.302] "
    if (const auto close = why.find("] "); why.starts_with("[json.") && close != why.npos)
        why.erase(0, close + 2);
    return printable(why);  // it may quote the input's bytes
}

// `read` applied to a document already parsed; any failure as a few words.
template <typename T, typename Read>
std::variant<T, std::string> readFrom(const json& j, Read read) {
    try {
        return read(j);
    } catch (const std::bad_alloc&) {
        throw;  // no fault of the document: more than memory allows, which the program says
    } catch (const std::exception& e) {
        return whyOf(e);
    }
}

// `read` applied to `text` parsed; any failure as a few words.
template <typename T, typename Read>
std::variant<T, std::string> parsed(std::string_view line, Read read) {
    if (auto deep = tooDeep(line)) return *deep;
    json j;
    try {
        j = json::parse(line);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // The text is one line of a file that its caller numbers: nlohmann's own "line 1"
        // would read as another line.
        std::string why = whyOf(e);
        if (const auto at = why.find("at line 1, column "); at != std::string::npos)
            why.replace(at, 18, "at column ");
        return why;
    }
    return readFrom<T>(j, read);
}

}  // namespace marrowick::analysis::json_read
