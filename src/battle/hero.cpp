/*
 * Gives the hero its starting numbers from the world's rules and connects it to the controls that
 * show it. subInitHero sets the values, binds meter and labels through bindDisplay, settles the
 * portrait and prints once at the end. startHeroAt belongs after it, because its limits are the
 * HpMax and ExpMax set there; it collects the parsed values in a HeroStart and touches the hero
 * only when the whole text has passed.
 */
#include "battle/hero.h"

#include <charconv>
#include <optional>

#include "battle/battle.h"
#include "battle/messages.h"
#include "common/decimal.h"

namespace marrowick {

void bindDisplay(Character& c, const HeroDisplay& display) {
    c.setHpMeter(display.hpMeter);
    c.setPrinterLevel(display.lblLevel);
    c.setPrinterName(nullptr);
    c.setPrinterHpMax(display.lblHpMax);
    c.setPrinterHp(display.lblHp);
    c.setPrinterAttack(display.lblAttack);
    c.setPrinterDeffence(display.lblDeffence);
    c.setPrinterSpeed(display.lblSpeed);
    c.setPrinterExp(display.lblExp);
    c.setPrinterExpMax(display.lblExpMax);
    c.setPrinterMoney(display.lblMoney);
}

void subInitHero(const World& world, Character& hero, const HeroDisplay& display) {
    hero.setName(msg::kHeroName);
    const Rules& rules = world.rules;
    hero.setDamageSpread(static_cast<Int16>(rules.damageSpreadPercent));
    hero.setLeastHitPercent(static_cast<Int16>(rules.hitLeastPercent));
    hero.setLevel(1);
    hero.setHpMax(static_cast<Int16>(rules.heroStartHpMax));
    // Full HP is read back from HpMax, so HpMax has to be set first.
    hero.setHp(hero.HpMax());
    hero.setStrength(static_cast<Int16>(rules.heroStartStrength));
    hero.setDeffence(static_cast<Int16>(rules.heroStartDeffence));
    hero.setSpeed(static_cast<Int16>(rules.heroStartSpeed));
    hero.setExp("0");
    hero.setExpMax(decimalText(static_cast<Int16>(rules.heroStartExpMax)));
    hero.setMoney("0");

    bindDisplay(hero, display);

    if (world.intSimMode == 0 && display.imgLooks != nullptr) {
        hero.setPrinterLooks(display.imgLooks);
        hero.fncLoadPicture(msg::kHeroPicture);
        // The top is the portrait line less the height: an image 1200 twips high goes to 4080.
        display.imgLooks->setTop(kPortraitBottom - display.imgLooks->height());
    } else {
        hero.setPrinterLooks(nullptr);
    }
    hero.subPrint();
}

namespace {

struct HeroStart {
    // An empty optional is a name the text left out, as distinct from a given 0.
    std::optional<Int16> hp, exp, money;
};

// One "name=value" of startHeroAt's text into `start`; false when it is not one.
bool readPart(const Character& hero, std::string_view part, HeroStart& start) {
    const auto equals = part.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = part.substr(0, equals), text = part.substr(equals + 1);
    int value = -1;
    // The number must fill the text: "8x" stops early, and an empty text or one too large for an
    // int gives an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    // The ranges are checked before the casts, so narrowing to Int16 loses nothing. An unknown
    // name ends in the same refusal as a bad value.
    if (name == "hp" && value >= 1 && value <= hero.HpMax())
        start.hp = Int16(value);
    else if (name == "exp" && value >= 0 && value < hero.fncGetExpMax())
        start.exp = Int16(value);
    else if (name == "money" && value >= 0 && value <= 32767)
        start.money = Int16(value);
    else
        return false;
    return true;
}

}  // namespace

std::string startHeroAt(Character& hero, std::string_view given) {
    HeroStart start;
    for (std::size_t from = 0; from <= given.size();) {
        // Without a further comma the part runs to the end and `from` becomes size + 1, which ends
        // the loop. After "hp=8," it equals the size, so one more, empty part is read and refused,
        // as an empty text is. Of a repeated name the last value counts.
        const std::size_t comma = std::min(given.find(',', from), given.size());
        const std::string_view part = given.substr(from, comma - from);
        if (!readPart(hero, part, start)) {
            return "takes hp=1.." + std::to_string(hero.HpMax()) + ", exp=0.." +
                   std::to_string(hero.fncGetExpMax() - 1) +
                   " and money=0..32767, separated by commas, not \"" + std::string(part) + "\"";
        }
        from = comma + 1;
    }
    if (start.hp) hero.setHp(*start.hp);
    if (start.exp) hero.setExp(static_cast<double>(*start.exp));
    if (start.money) hero.setMoney(static_cast<double>(*start.money));
    hero.subPrint();
    return {};
}

}  // namespace marrowick
