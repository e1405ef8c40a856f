#pragma once
// The constants of the rules as a value: the hero's numbers at the start, its growth at each
// level-up, and the inn's price. Each has a name (as a file or a command line gives it), its
// meaning in a sentence and the range within which the rules stay defined; kRuleTable lists
// them, in the order a file writes them. A default Rules is the game's own.

#include <array>
#include <string_view>

namespace marrowick {

struct Rules {
    int heroStartHpMax = 20;
    int heroStartStrength = 9;
    int heroStartDeffence = 5;
    int heroStartSpeed = 5;
    int heroStartExpMax = 99;
    // At a level-up each stat grows by trunc(stat / divisor) + 1.
    int levelUpHpDivisor = 5;
    int levelUpStrengthDivisor = 10;
    int levelUpDeffenceDivisor = 7;
    int levelUpSpeedDivisor = 10;
    // A night at the inn costs this share of the hero's HpMax, in percent (truncated).
    int innPricePercent = 100;

    bool operator==(const Rules&) const = default;
};

struct RuleInfo {
    std::string_view name;
    int Rules::*value;
    int minimum, maximum;
    const char* meaning;
};

inline constexpr std::array<RuleInfo, 10> kRuleTable{{
    {"hero.start.hp_max", &Rules::heroStartHpMax, 1, 32767,
     "the hero's HpMax (and HP) at the start"},
    {"hero.start.strength", &Rules::heroStartStrength, 0, 32767,
     "the hero's Strength at the start"},
    {"hero.start.deffence", &Rules::heroStartDeffence, 0, 32767,
     "the hero's Deffence at the start"},
    {"hero.start.speed", &Rules::heroStartSpeed, 0, 32767, "the hero's Speed at the start"},
    {"hero.start.exp_max", &Rules::heroStartExpMax, 1, 32767,
     "the experience the hero needs for level 2"},
    {"level_up.hp_divisor", &Rules::levelUpHpDivisor, 1, 32767,
     "at a level-up HpMax grows by trunc(HpMax / this) + 1"},
    {"level_up.strength_divisor", &Rules::levelUpStrengthDivisor, 1, 32767,
     "at a level-up Strength grows by trunc(Strength / this) + 1"},
    {"level_up.deffence_divisor", &Rules::levelUpDeffenceDivisor, 1, 32767,
     "at a level-up Deffence grows by trunc(Deffence / this) + 1"},
    {"level_up.speed_divisor", &Rules::levelUpSpeedDivisor, 1, 32767,
     "at a level-up Speed grows by trunc(Speed / this) + 1"},
    {"inn.price_percent", &Rules::innPricePercent, 0, 32767,
     "a night at the inn costs this percentage of the hero's HpMax, truncated"},
}};

inline constexpr Rules kDefaultRules{};

}  // namespace marrowick
