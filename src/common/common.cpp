#include "common/common.h"

#include <string>

#include "common/decimal.h"

namespace marrowick {

Int16 fncSpread(RandomSource& random, int intBase, Int16 intPercent) {
    const double r = random.next();
    // The order of operations is part of the rule: it fixes the rounding of every result.
    double t = intPercent * r;
    t = t * 2;
    t = t - intPercent;
    t = t * intBase;
    t = t / 100;
    t = t + intBase;
    return round16(t);
}

void subDrawMeter(PictureBox* pctMeter, Int16 intHp, Int16 intHpMax) {
    if (pctMeter == nullptr) return;
    const float w = pctMeter->width();
    const float h = pctMeter->height();
    // An HpMax of 0 has no remaining share to show: the bar is all lost HP.
    const float x =
        intHpMax == 0 ? 0.0f
                      : static_cast<float>(static_cast<double>(intHp) /
                                           static_cast<double>(intHpMax) * static_cast<double>(w));
    pctMeter->fillRect(0, 0, x, h, kMeterYellow);
    pctMeter->fillRect(x, 0, w, h, kMeterDarkRed);
    char hp[8];
    char hpMax[8];
    std::string description = "HP ";
    description.append(decimalText(intHp, hp)).append(" / ").append(decimalText(intHpMax, hpMax));
    pctMeter->describe(description);
    pctMeter->showValue(intHp, intHpMax);
}

void subPutMessage(TextBox& txtTarget, std::string_view strMessage, Int16 intMode) {
    subPutMessage(txtTarget, {strMessage}, intMode);
}

void subPutMessage(TextBox& txtTarget, std::initializer_list<std::string_view> strMessage,
                   Int16 intMode) {
    if (intMode != 0 && intMode != 1) return;
    txtTarget.writeText(intMode == 1, strMessage, kLineEnd);
}

}  // namespace marrowick
