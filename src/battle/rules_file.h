#pragma once
// Rules as a designer writes them: a TOML file (read by toml++) naming only the constants it
// changes, by their names in kRuleTable ("[level_up]" then "hp_divisor = 4", or the dotted
// "level_up.hp_divisor = 4"); a NAME=VALUE on a command line; and the canonical form whose
// hash, the fingerprint, tells two sets of rules apart in every result.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "battle/rules.h"

namespace marrowick {

// The rules of the TOML text `text`: the defaults, with the constants it names. On the first
// fault (not TOML, a name not in the table, a value not a whole number or out of its range),
// one line naming the key, the value and what is allowed; `source` names the text in it.
std::variant<Rules, std::string> parseRules(std::string_view text, std::string_view source);
// The same for the file at `path`.
std::variant<Rules, std::string> readRulesFile(const std::string& path);
// "level_up.hp_divisor=4" into `rules`: "" when done, else why not, in one line.
std::string applyRule(Rules& rules, std::string_view given);
// The rules of a command line: those of the file `file` ("" none: the game's own), then each
// of `given` (NAME=VALUE) over them; why not, in one line.
std::variant<Rules, std::string> rulesGiven(const std::string& file,
                                            const std::vector<std::string>& given);

// Every constant with its meaning and range as a comment, in TOML, as parseRules reads it.
std::string rulesToml(const Rules& rules);

}  // namespace marrowick
