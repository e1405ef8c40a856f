#include "battle/hero.h"

#include "battle/battle.h"
#include "battle/messages.h"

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
    hero.setLevel(1);
    hero.setHpMax(20);
    hero.setHp(hero.HpMax());
    hero.setStrength(9);
    hero.setDeffence(5);
    hero.setSpeed(5);
    hero.setExp("0");
    hero.setExpMax("99");
    hero.setMoney("0");

    bindDisplay(hero, display);

    if (world.intSimMode == 0 && display.imgLooks != nullptr) {
        hero.setPrinterLooks(display.imgLooks);
        hero.fncLoadPicture(msg::kHeroPicture);
        display.imgLooks->setTop(kPortraitBottom - display.imgLooks->height());
    } else {
        hero.setPrinterLooks(nullptr);
    }
    hero.subPrint();
}

}  // namespace marrowick
