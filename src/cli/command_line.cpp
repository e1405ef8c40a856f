#include "cli/command_line.h"

#include "cli/commands.h"

namespace marrowick::cli {

std::string settingOption(int entry) {
    return "--" + settingName(entry);
}

std::string replayCommand(const analysis::PointRuns& point, int run) {
    std::string command(kSimName);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (point.spec.settings[i] == kPanelEntries[i].initial) continue;
        command += " " + settingOption(i) + " " + std::to_string(point.spec.settings[i]);
    }
    command += " --steps " + std::to_string(point.spec.steps);
    if (const auto seed = point.seedOf(run)) command += " --seed " + std::to_string(*seed);
    return command;
}

}  // namespace marrowick::cli
