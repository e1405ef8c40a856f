#include "battle/hero.h"

#include "battle/battle.h"
#include "battle/messages.h"

namespace marrowick {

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

    hero.setHpMeter(display.hpMeter);
    hero.setPrinterLevel(display.lblLevel);
    hero.setPrinterName(nullptr);
    hero.setPrinterHpMax(display.lblHpMax);
    hero.setPrinterHp(display.lblHp);
    hero.setPrinterAttack(display.lblAttack);
    hero.setPrinterDeffence(display.lblDeffence);
    hero.setPrinterSpeed(display.lblSpeed);
    hero.setPrinterExp(display.lblExp);
    hero.setPrinterExpMax(display.lblExpMax);
    hero.setPrinterMoney(display.lblMoney);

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
