/*
 * Keeps the panel's entries as caption texts with a matching number for each, and turns
 * SETTING=VALUE text into an entry index and a value. Changes to an entry end in setCaption, which
 * updates text, number and bound label together. The world is a separate destination: setting
 * values leaves it alone, and only loadSettings or an arrow press copies the balance entries into
 * it.
 */
#include "simulator/settings_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/decimal.h"

namespace marrowick {

SettingsPanel::SettingsPanel(World& world) : world_(world) {
    for (int i = 0; i < kPanelEntryCount; ++i)
        setCaption(i, std::to_string(kPanelEntries[i].initial));
}

void SettingsPanel::bindLabel(int i, Label* label) {
    // The checked at() throws on a bad index before the unchecked access below. The label is not
    // owned, so it must be unbound before it is destroyed.
    labels_.at(i) = label;
    if (label != nullptr) label->setText(captions_[i]);
}

bool SettingsPanel::setValue(int i, int value) {
    const PanelEntry& entry = kPanelEntries.at(i);
    // Tests the full range and not the arrows' guards, so exp_rate takes 301 although its upper
    // guard is 300.
    if (value < entry.minimum || value > entry.maximum) return false;
    setCaption(i, std::to_string(value));
    return true;
}

bool SettingsPanel::setValues(const PanelValues& values) {
    // Checking the whole set first makes the change all or nothing; the setValue calls below
    // cannot then fail.
    if (!withinRanges(values)) return false;
    for (int i = 0; i < kPanelEntryCount; ++i)
        setValue(i, values[i]);
    return true;
}

int panelEntryNamed(std::string_view name) {
    for (int e = 0; e < kPanelEntryCount; ++e) {
        const std::string_view key = kPanelEntries[e].key;
        if (key.size() != name.size()) continue;
        bool same = true;
        // Only an underscore in the key may be written as a hyphen; everything else must match
        // exactly, including case.
        for (std::size_t c = 0; c < key.size() && same; ++c)
            same = key[c] == name[c] || (key[c] == '_' && name[c] == '-');
        if (same) return e;
    }
    return -1;
}

std::string settingName(int entry) {
    std::string name(kPanelEntries.at(entry).key);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string settingNames() {
    std::string names;
    for (int e = 0; e < kPanelEntryCount; ++e)
        names += (names.empty() ? "" : ", ") + settingName(e);
    return names;
}

std::variant<SettingValue, std::string> parseSettingValue(std::string_view text, bool anyValue) {
    const auto eq = text.find('=');
    // Exactly one equals sign is accepted, so "inn=5=6" is refused here and not read as a strange
    // number.
    if (eq == std::string_view::npos || text.find('=', eq + 1) != std::string_view::npos)
        return "takes SETTING=VALUE (enemy-power=28), not \"" + std::string(text) + "\"";
    const std::string_view name = text.substr(0, eq), digits = text.substr(eq + 1);
    SettingValue s;
    s.entry = panelEntryNamed(name);
    if (s.entry < 0)
        return "no setting is called \"" + std::string(name) + "\"; one of " + settingNames();
    const PanelEntry& e = kPanelEntries[s.entry];
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), s.value);
    // Parsing must reach the end of the text: "28x" stops at the x, and a number too large for int
    // sets ec. A leading minus is parsed, but a plus sign or a space is not.
    const bool whole = !digits.empty() && ec == std::errc{} && end == digits.data() + digits.size();
    if (!whole || (!anyValue && (s.value < e.minimum || s.value > e.maximum))) {
        return "\"" + std::string(text) + "\": the value must be a whole number" +
               (anyValue
                    ? std::string()
                    : " from " + std::to_string(e.minimum) + " to " + std::to_string(e.maximum));
    }
    return s;
}

int paceIntervalMs(double speed) {
    // Speed 3 gives 333 ms. nearbyint follows the current rounding mode, which by default sends
    // ties to even.
    return static_cast<int>(std::nearbyint(1000 / speed));
}

void SettingsPanel::loadSettings() {
    // Relies on the four balance entries having consecutive indexes.
    for (int i = kEntryEnemyPower; i <= kEntryLvUpSpeed; ++i)
        storeSetting(i);
}

bool SettingsPanel::cmdCfgDown(Int16 i) {
    return press(i, -1);
}
bool SettingsPanel::cmdCfgUp(Int16 i) {
    return press(i, +1);
}

bool SettingsPanel::press(Int16 i, int direction) {
    if (i < 0 || i >= kPanelEntryCount) return false;
    const PanelEntry& entry = kPanelEntries[i];
    const double number = value(i);
    // The guards are strict and tested before the step is applied: exp_rate at 299 is below 300,
    // so it moves to 301, where the next press up is refused.
    const bool allowed = direction < 0 ? number > entry.lowerGuard : number < entry.upperGuard;
    if (allowed) setCaption(i, decimalText(number + direction * entry.step));
    // Stores even when the guard refused the move, because setValue may have changed the caption
    // without telling the world. With enemy_power set to 30, pressing up leaves the caption but
    // still writes 30 to intEnemyPower.
    if (i >= kEntryEnemyPower && i <= kEntryLvUpSpeed) storeSetting(i);
    return i == kEntrySpeed;
}

// The one place that writes captions_ and values_; changing either elsewhere would let the shown
// text and the number used drift apart.
void SettingsPanel::setCaption(int i, std::string caption) {
    captions_[i] = std::move(caption);
    // Captions are only ever whole numbers that the panel wrote itself.
    values_[i] = parseDecimal(captions_[i]).value_or(0.0);
    if (labels_[i] != nullptr) labels_[i]->setText(captions_[i]);
}

void SettingsPanel::storeSetting(int i) {
    // Reads the cached number, so the caption must be updated before this is called.
    const Int16 setting = round16(value(i));
    switch (i) {
        case kEntryEnemyPower:
            world_.intEnemyPower = setting;
            break;
        case kEntryExpRate:
            world_.intExpRate = setting;
            break;
        case kEntryMoneyRate:
            world_.intMoneyRate = setting;
            break;
        case kEntryLvUpSpeed:
            world_.intLvUpSpeed = setting;
            break;
        default:
            break;
    }
}

}  // namespace marrowick
