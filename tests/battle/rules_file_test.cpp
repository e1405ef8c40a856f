#include "battle/rules_file.h"

#include <gtest/gtest.h>

namespace marrowick {
namespace {

struct Refused {
    const char* what;
    const char* toml;
    const char* says;
};

// Every fault of a rules file is one line that names the key, the value and what is allowed,
// and no rules come of it.
TEST(RulesFile, EachFaultIsRefusedInOneLine) {
    const Refused cases[] = {
        {"below its range", "level_up.hp_divisor = 0",
         "level_up.hp_divisor = 0: takes a whole number from 1 to 32767"},
        {"above 16 bits", "[hero.start]\nhp_max = 40000",
         "hero.start.hp_max = 40000: takes a whole number from 1 to 32767"},
        {"a string", "level_up.hp_divisor = \"4\"", "level_up.hp_divisor = \"4\": takes"},
        {"a fraction", "level_up.hp_divisor = 4.5", "level_up.hp_divisor = 4.5: takes"},
        {"an array", "inn.price_percent = [1]", "inn.price_percent = an array: takes"},
        {"an unknown name", "level_up.hp_divisr = 3", "unknown rule \"level_up.hp_divisr\""},
        {"a group as a value", "hero.start = 3", "unknown rule \"hero.start\""},
        {"not TOML", "x = [", "not TOML (line 1"},
        {"a key twice", "inn.price_percent = 1\ninn.price_percent = 2", "not TOML (line 2"},
        {"a whole number written as a fraction", "[level_up]\nhp_divisor = 4.0",
         "level_up.hp_divisor = 4.0: takes"},
        {"an empty unknown table", "[levelup]", "unknown table [levelup]"},
        {"an unknown table within a known one", "[hero.begin]", "unknown table [hero.begin]"},
    };
    for (const Refused& c : cases) {
        const auto parsed = parseRules(c.toml, "r.toml");
        const auto* why = std::get_if<std::string>(&parsed);
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_EQ(why->rfind("rules \"r.toml\": ", 0), 0u) << *why;
        EXPECT_NE(why->find(c.says), std::string::npos) << c.what << ": " << *why;
        EXPECT_EQ(why->find('\n'), std::string::npos) << *why;
    }
}

// The default file names every constant at its value, and reads back as the game's rules; a
// file names only what it changes, as a table or a dotted key.
TEST(RulesFile, TheDefaultFileReadsBackAndAFileChangesOnlyWhatItNames) {
    const auto read = parseRules(rulesToml(kDefaultRules), "default.toml");
    ASSERT_TRUE(std::holds_alternative<Rules>(read)) << std::get<std::string>(read);
    EXPECT_EQ(std::get<Rules>(read), kDefaultRules);
    EXPECT_TRUE(std::holds_alternative<Rules>(parseRules("", "empty.toml")));

    Rules expected;
    expected.levelUpHpDivisor = 4;
    expected.innPricePercent = 50;
    const auto changed = parseRules("inn.price_percent = 50\n[level_up]\nhp_divisor = 4\n", "r");
    EXPECT_EQ(std::get<Rules>(changed), expected);
    EXPECT_NE(rulesFingerprint(expected), rulesFingerprint(kDefaultRules));

    Rules byOption;
    EXPECT_EQ(applyRule(byOption, "level_up.hp_divisor=4"), "");
    EXPECT_EQ(applyRule(byOption, "inn.price_percent=50"), "");
    EXPECT_EQ(byOption, expected);
    for (const char* bad : {"level_up.hp_divisor", "level_up.hp_divisor=", "level_up.hp_divisor=x",
                            "level_up.hp_divisor=0", "nothing=1"})
        EXPECT_NE(applyRule(byOption, bad), "") << bad;
    EXPECT_EQ(byOption, expected);
}

// What a path names is told by the file opened, not guessed from a missing one; a constant
// set twice on the command line is refused, not settled by its last value.
TEST(RulesFile, APathThatIsNoRulesFileAndARuleGivenTwiceAreSaid) {
    const auto folder = rulesGiven("/", {});
    ASSERT_TRUE(std::holds_alternative<std::string>(folder));
    EXPECT_EQ(std::get<std::string>(folder), "rules \"/\": is a folder");
    const auto device = rulesGiven("/dev/null", {});
    ASSERT_TRUE(std::holds_alternative<std::string>(device));
    EXPECT_EQ(std::get<std::string>(device), "rules \"/dev/null\": is a device, not a file");

    const auto twice = rulesGiven("", {"hit.least_percent=60", "hit.least_percent=70"});
    ASSERT_TRUE(std::holds_alternative<std::string>(twice));
    EXPECT_EQ(std::get<std::string>(twice),
              "--rule hit.least_percent is given twice; give it once");
    EXPECT_TRUE(std::holds_alternative<Rules>(
        rulesGiven("", {"hit.least_percent=60", "inn.price_percent=50"})));
}

}  // namespace
}  // namespace marrowick
