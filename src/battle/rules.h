#pragma once
// The constants of the rules as a value: the hero's numbers at the start, its growth at each
// level-up, how an enemy is built from its level and the enemy strength, the spread of the
// damage, the chance of a hit, and the inn's price. Each has a name (as a file or a command line
// gives it), its meaning in a sentence and the range within which the rules stay defined;
// kRuleTable lists them, in the order a file writes them. A default Rules is the game's own.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/translate_noop.h"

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
    // An enemy of level L at enemy strength P: HpMax L * hpPerLevel + P / hpPowerDivisor;
    // Strength, Deffence and Speed L / statLevelDivisor + P / statPowerDivisor; then
    // L * growthDrawsPerLevel + P / growthPowerDivisor growth draws, rounded, plus one, of
    // which each HpMax point is worth hpPerGrowth.
    int enemyHpPerLevel = 1;
    int enemyHpPowerDivisor = 4;
    int enemyStatLevelDivisor = 2;
    int enemyStatPowerDivisor = 8;
    int enemyGrowthDrawsPerLevel = 2;
    int enemyGrowthPowerDivisor = 2;
    int enemyHpPerGrowth = 2;
    // A blow's damage is Strength - Deffence spread by this percentage either way.
    int damageSpreadPercent = 20;
    // The low end of the hit roll, in percent: a blow hits when a factor drawn from here to
    // 100 %, times both Speeds summed, reaches the attacker's Speed.
    int hitLeastPercent = 50;
    // A night at the inn costs this share of the hero's HpMax, in percent (truncated), in
    // full: only the money left stops at the 16-bit limit.
    int innPricePercent = 100;

    bool operator==(const Rules&) const = default;
};

struct RuleInfo {
    std::string_view name;
    int Rules::*value;
    int minimum, maximum;
    const char* meaning;
};

inline constexpr auto kRuleTable = std::to_array<RuleInfo>({
    {"hero.start.hp_max", &Rules::heroStartHpMax, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules", "the hero's HpMax (and HP) at the start")},
    {"hero.start.strength", &Rules::heroStartStrength, 0, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules", "the hero's Strength at the start")},
    {"hero.start.deffence", &Rules::heroStartDeffence, 0, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules", "the hero's Deffence at the start")},
    {"hero.start.speed", &Rules::heroStartSpeed, 0, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules", "the hero's Speed at the start")},
    {"hero.start.exp_max", &Rules::heroStartExpMax, 1, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "the hero reaches level 2 once its experience passes this (at 32767, never)")},
    {"level_up.hp_divisor", &Rules::levelUpHpDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "at a level-up HpMax grows by trunc(HpMax / this) + 1")},
    {"level_up.strength_divisor", &Rules::levelUpStrengthDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "at a level-up Strength grows by trunc(Strength / this) + 1")},
    {"level_up.deffence_divisor", &Rules::levelUpDeffenceDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "at a level-up Deffence grows by trunc(Deffence / this) + 1")},
    {"level_up.speed_divisor", &Rules::levelUpSpeedDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "at a level-up Speed grows by trunc(Speed / this) + 1")},
    {"enemy.hp_per_level", &Rules::enemyHpPerLevel, 0, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "an enemy's base HpMax grows by this much a level (an enemy has at least 1 HpMax)")},
    {"enemy.hp_power_divisor", &Rules::enemyHpPowerDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "the enemy strength divided by this enters an enemy's base HpMax")},
    {"enemy.stat_level_divisor", &Rules::enemyStatLevelDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "an enemy's level divided by this enters its base Strength, Deffence and Speed")},
    {"enemy.stat_power_divisor", &Rules::enemyStatPowerDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "the enemy strength divided by this enters an enemy's base Strength, Deffence and Speed")},
    {"enemy.growth_draws_per_level", &Rules::enemyGrowthDrawsPerLevel, 0, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "an enemy draws this many growth points a level")},
    {"enemy.growth_power_divisor", &Rules::enemyGrowthPowerDivisor, 1, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "the enemy strength divided by this is added to an enemy's growth draws")},
    {"enemy.hp_per_growth", &Rules::enemyHpPerGrowth, 0, 32767,
     MARROWICK_TRANSLATE_NOOP("marrowick::Rules",
                              "a growth point drawn for HpMax adds this much HpMax")},
    {"damage.spread_percent", &Rules::damageSpreadPercent, 0, 100,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "a blow's damage is Strength - Deffence spread by this percentage either way")},
    {"hit.least_percent", &Rules::hitLeastPercent, 0, 100,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "a blow hits when a factor drawn from this percentage to 100 %, times both Speeds "
         "summed, reaches the attacker's Speed (from 50 on, equal Speeds always hit)")},
    {"inn.price_percent", &Rules::innPricePercent, 0, 32767,
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Rules",
         "a night at the inn costs this percentage of the hero's HpMax, truncated")},
});

// Every constant of Rules is a row of kRuleTable, once: as many rows as Rules has ints (it
// holds nothing else), no member named twice.
constexpr bool eachRuleOnce() {
    for (std::size_t i = 0; i < kRuleTable.size(); ++i) {
        for (std::size_t j = i + 1; j < kRuleTable.size(); ++j) {
            if (kRuleTable[i].value == kRuleTable[j].value) return false;
        }
    }
    return true;
}
static_assert(sizeof(Rules) == kRuleTable.size() * sizeof(int),
              "a member of Rules without its row in kRuleTable, or one that is not an int");
static_assert(eachRuleOnce(), "a member of Rules with two rows in kRuleTable");

inline constexpr Rules kDefaultRules{};

// The constant of that name; null for none.
const RuleInfo* ruleNamed(std::string_view name);

// "name=value" for each constant, a line each, in the table's order.
std::string canonicalRules(const Rules& rules);
// Eight hex digits of a hash of the canonical form: what names rules not the game's own in a
// result.
std::string rulesFingerprint(const Rules& rules);
// A constant that two rule sets give different values.
struct RuleDifference {
    const RuleInfo* rule;
    int from, to;
};
// Every constant `to` gives a value other than `from`'s, in the table's order.
std::vector<RuleDifference> ruleDifferences(const Rules& from, const Rules& to);
// What `rules` change from the game's own, as --rule takes each: "level_up.hp_divisor=4",
// in the table's order.
std::vector<std::string> ruleAssignments(const Rules& rules);
// What `rules` change from the game's own, as "level_up.hp_divisor 5 -> 4, ..."; "" for none.
std::string ruleChanges(const Rules& rules);
// The rules for a reader: "the game's own", or "4ce19f58 (level_up.hp_divisor 5 -> 4)".
std::string rulesText(const Rules& rules);
// What `rules` change from the game's own as a JSON object, {"level_up.hp_divisor":4}.
std::string ruleChangesJson(const Rules& rules);
// The rules as a result file keeps them, a JSON object without a newline:
// {"fingerprint":"4ce19f58","changes":{"level_up.hp_divisor":4}}, the changes in the table's
// order. The fingerprint lets a reader tell rules apart at a glance and check the changes.
std::string rulesJson(const Rules& rules);

}  // namespace marrowick
