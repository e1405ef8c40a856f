#pragma once
// The command lines marrowick-sim prints for a designer to run: a run of a point played again
// alone, a setting's option, a word of a job's script.

#include <string>
#include <vector>

#include "analysis/runs.h"
#include "battle/rules.h"

namespace marrowick::cli {

// The command that plays run `run` of the point again, alone:
// "marrowick-sim --enemy-power 28 --steps 100000 --seed 1234" (settings at their defaults are
// left out, and the seed when the run starts from the fixed start).
std::string replayCommand(const analysis::PointRuns& point, int run);
// `between` + "--rule NAME=VALUE" for each constant of `rules` not the game's own, in the
// table's order: what plays them again without their file.
// `leftOut` names constants the command sets another way (swept, or searched), which a
// --rule beside would contradict.
std::string ruleOptions(const Rules& rules, const std::string& between = " ",
                        const std::vector<std::string>& leftOut = {});
// "--enemy-power": the option of settings panel entry `entry`.
std::string settingOption(int entry);
// A word bash reads as it stands, on one line: in single quotes, any quote in it closed and
// escaped; a word holding a newline or another control character in bash's $'...', each such
// byte as \xHH, so that no line of a job (a comment's included) is ended inside it.
std::string shellWord(const std::string& word);
// The running program's own full path, for a job that runs it elsewhere.
std::string ownPath();

}  // namespace marrowick::cli
