/*
 * Builds text for a shell to run: options and whole commands that repeat a run, and words quoted
 * so that bash reads them back unchanged. replayCommand joins settings, rules, steps and seed,
 * taking its option texts from settingOption and ruleOptions.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/commands.h"

namespace marrowick::cli {

std::string settingOption(int entry) {
    return "--" + settingName(entry);
}

std::string ruleOptions(const Rules& rules, const std::string& between,
                        const std::vector<std::string>& leftOut) {
    std::string options;
    for (const std::string& assignment : ruleAssignments(rules)) {
        const std::string name = assignment.substr(0, assignment.find('='));
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
        options += between + "--rule " + assignment;
    }
    return options;
}

std::string replayCommand(const analysis::PointRuns& point, int run) {
    std::string command(kSimName);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (point.spec.settings[i] == kPanelEntries[i].initial) continue;
        command += " " + settingOption(i) + " " + std::to_string(point.spec.settings[i]);
    }
    // The default `between` starts each rule with a space, so none is added here and an empty list
    // leaves no stray gap.
    command += ruleOptions(point.spec.rules);
    command += " --steps " + std::to_string(point.spec.steps);
    if (const auto seed = point.seedOf(run)) command += " --seed " + std::to_string(*seed);
    return command;
}

std::string shellWord(const std::string& word) {
    const bool control = std::any_of(word.begin(), word.end(), [](char c) {
        // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as
        // negative, and so as control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (!control) {
        std::string quoted = "'";
        for (char c : word)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            // A newline gives \x0a. Bash reads at most two hex digits after \x, so a digit that
            // follows in the word stays separate.
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            quoted += hex;
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string ownPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form reports a failed read through `ec` instead of throwing; the bare program
    // name then stands in for the path.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(kSimName) : self.string();
}

}  // namespace marrowick::cli
