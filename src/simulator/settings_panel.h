#pragma once
// The simulator's settings panel without its widgets: seven whole-number entries kept as
// caption texts, the arrows with their strict guards and steps, and what each entry feeds
// (the pace, the four balance settings, the inn and escape thresholds).

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "battle/world.h"
#include "common/translate_noop.h"
#include "toolkit/views.h"

namespace marrowick {

struct PanelEntry {
    std::string_view caption;  // lblCfgCaption(i); empty for the sentence rows 5 and 6
    std::string_view key;      // the entry's name in files and on command lines
    int initial;               // the design-time value of lblConfig(i), its caption's number
    int step;                  // what "<" subtracts and ">" adds
    int lowerGuard;            // "<" acts only while the value is above this
    int upperGuard;            // ">" acts only while the value is below this
    int minimum, maximum;      // every whole number a setting may be given, arrows or not
    // For the designer's tools (the command line's help, the lab, its charts), in English
    // and translated by the lab: the setting's caption, its unit ("" none), and what it does.
    const char* label;
    const char* unit;
    const char* description;
};

inline constexpr int kPanelEntryCount = 7;
inline constexpr int kEntrySpeed = 0;
inline constexpr int kEntryEnemyPower = 1;
inline constexpr int kEntryExpRate = 2;
inline constexpr int kEntryMoneyRate = 3;
inline constexpr int kEntryLvUpSpeed = 4;
inline constexpr int kEntryInn = 5;
inline constexpr int kEntryEscape = 6;

inline constexpr std::array<PanelEntry, kPanelEntryCount> kPanelEntries{{
    {"速度", "speed", 5, 1, 1, 10, 1, 10, MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "速度"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "steps a second"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings",
                              "The simulator window's pace, a step every 1000/N ms: it changes the "
                              "window time only, never what a run does")},
    {"敵の強さ", "enemy_power", 17, 1, 1, 30, 1, 30,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "敵の強さ"), "",
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Settings",
         "What every enemy is built from beside its level: its starting numbers "
         "and the range of its growth")},
    {"経験値量", "exp_rate", 5, 2, 2, 300, 1, 301,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "経験値量"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "per enemy level"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings",
                              "The experience an enemy gives, for each of its levels")},
    {"金の量", "money_rate", 11, 2, 2, 300, 1, 301,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "金の量"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "per enemy level"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings",
                              "The money an enemy gives, for each of its levels")},
    {"LVUP速度", "lvup_speed", 130, 2, 2, 300, 2, 300,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "LVUP速度"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "%"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings",
                              "At each level-up the experience needed for the next becomes this "
                              "percentage of what it was")},
    {"", "inn", 50, 1, 2, 99, 2, 99,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "宿 below % of HP"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "% of HP"),
     MARROWICK_TRANSLATE_NOOP(
         "marrowick::Settings",
         "The hero stays at the inn when HP falls below this percentage of its "
         "maximum")},
    {"", "escape", 30, 1, 2, 99, 2, 99,
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "逃亡 below % of HP"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings", "% of HP"),
     MARROWICK_TRANSLATE_NOOP("marrowick::Settings",
                              "The hero flees when HP falls below this percentage of its maximum")},
}};

// A value for each of the seven entries, by index.
using PanelValues = std::array<int, kPanelEntryCount>;

// The entry a command line or a file names by its key, written with "_" or "-"
// ("enemy_power", "enemy-power"); -1 for none.
int panelEntryNamed(std::string_view name);

// One setting given a value on a command line, "enemy-power=28" (or enemy_power=28).
struct SettingValue {
    int entry = 0;
    int value = 0;
};
// `text` read as SETTING=VALUE, the value a whole number within the setting's range unless
// `anyValue` (a result may hold a point outside today's ranges); on failure one line without
// the option's name: `takes SETTING=VALUE (enemy-power=28), not "x"`, `no setting is called
// "x"; one of ...`, `"enemy-power=x": the value must be a whole number from 1 to 30`.
std::variant<SettingValue, std::string> parseSettingValue(std::string_view text,
                                                          bool anyValue = false);
// "enemy-power": entry `entry`'s name on a command line; settingNames() all of them, "speed,
// enemy-power, ...".
std::string settingName(int entry);
std::string settingNames();

// The values the panel starts with.
inline constexpr PanelValues kDefaultPanelValues = [] {
    PanelValues values{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        values[i] = kPanelEntries[i].initial;
    return values;
}();

// True when every value lies within its entry's [minimum, maximum].
constexpr bool withinRanges(const PanelValues& values) {
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (values[i] < kPanelEntries[i].minimum || values[i] > kPanelEntries[i].maximum)
            return false;
    }
    return true;
}

// The pace's timer interval for `speed` steps a second: 1000 / speed milliseconds, rounded
// to nearest with ties to even. speed > 0.
int paceIntervalMs(double speed);

class SettingsPanel {
  public:
    // Captions start at their design values. The panel writes the world's four balance
    // settings; `world` must outlive it.
    explicit SettingsPanel(World& world);

    // The caption of lblConfig(i), 0 <= i < 7.
    const std::string& lblConfig(int i) const { return captions_.at(i); }
    // Shows entry i's caption in `label` from now on (nullptr to stop), writing it at once.
    void bindLabel(int i, Label* label);
    // Sets entry i to a whole number within its [minimum, maximum]; false (and nothing
    // changed) otherwise. Does not copy anything into the world.
    bool setValue(int i, int value);
    // Sets all seven entries; false (and nothing changed) when any value is out of range.
    bool setValues(const PanelValues& values);

    // Caption i read as a decimal number.
    double value(int i) const { return values_.at(i); }
    // The pace's timer interval: paceIntervalMs of the speed entry.
    int intervalMs() const { return paceIntervalMs(value(kEntrySpeed)); }
    // Copies entries 1 to 4 into intEnemyPower, intExpRate, intMoneyRate and intLvUpSpeed.
    void loadSettings();

    // The arrows. Entries 1 to 4 store their setting again whether or not the caption
    // moved. Both give true when the press concerns the pace (entry 0), whose timer
    // interval the window must then set again from intervalMs(). Other indexes do nothing.
    bool cmdCfgDown(Int16 i);
    bool cmdCfgUp(Int16 i);

  private:
    bool press(Int16 i, int direction);
    void setCaption(int i, std::string caption);
    void storeSetting(int i);

    World& world_;
    std::array<std::string, kPanelEntryCount> captions_;
    // Each caption read as a number, kept beside it: the turn step reads two every step.
    std::array<double, kPanelEntryCount> values_{};
    std::array<Label*, kPanelEntryCount> labels_{};
};

}  // namespace marrowick
