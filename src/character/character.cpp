#include "character/character.h"

#include "common/common.h"
#include "common/decimal.h"

namespace marrowick {

namespace {

void printNumber(Label* label, Int16 value) {
    if (label == nullptr) return;
    char buffer[8];
    label->setText(decimalText(value, buffer));
}

void blankAndUnbind(Label*& label) {
    if (label != nullptr) label->setText({});
    label = nullptr;
}

}  // namespace

void Character::setHp(Int16 Value) {
    hp_ = Value;
    if (hpMeter_ != nullptr) subDrawMeter(hpMeter_, hp_, hpMax_);
}

std::string Character::Exp() const {
    return decimalText(exp_);
}
// Text that is not a number leaves the value as it was.
void Character::setExp(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setExp(*number);
}
std::string Character::ExpMax() const {
    return decimalText(expMax_);
}
void Character::setExpMax(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setExpMax(*number);
}
std::string Character::Money() const {
    return decimalText(money_);
}
void Character::setMoney(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setMoney(*number);
}

void Character::subClearParam() {
    hpMax_ = hp_ = strength_ = deffence_ = speed_ = level_ = exp_ = expMax_ = money_ = 0;
    name_ = "0";

    if (hpMeter_ != nullptr) hpMeter_->clear();
    hpMeter_ = nullptr;
    for (Label** label :
         {&printerHp_, &printerHpMax_, &printerName_, &printerDeffence_, &printerAttack_,
          &printerSpeed_, &printerLevel_, &printerMoney_, &printerExp_, &printerExpMax_}) {
        blankAndUnbind(*label);
    }
    if (printerLooks_ != nullptr) printerLooks_->clearPicture();
    printerLooks_ = nullptr;
}

void Character::subAddHp(Int16 intShoot) {
    hp_ = add16(hp_, intShoot);
    if (hp_ < 1) hp_ = 0;
    if (hp_ > hpMax_) hp_ = hpMax_;
    subDrawMeter(hpMeter_, hp_, hpMax_);
    if (hp_ == 0 && dead_) dead_();
}

Int16 Character::fncGetAttack(Int16 intEnemyDef) {
    const Int16 base = sub16(strength_, intEnemyDef);
    const Int16 d = fncSpread(*random_, base, 20);
    if (d >= 1) return d;
    const float r = random_->next();
    const auto t = static_cast<float>(static_cast<double>(add16(intEnemyDef, 1)) * r);
    return t >= strength_ ? 1 : 0;
}

void Character::subPrint() {
    if (printerName_ != nullptr) printerName_->setText(name_);
    printNumber(printerLevel_, level_);
    printNumber(printerHpMax_, hpMax_);
    printNumber(printerHp_, hp_);
    printNumber(printerSpeed_, speed_);
    printNumber(printerAttack_, strength_);
    printNumber(printerDeffence_, deffence_);
    printNumber(printerExp_, exp_);
    printNumber(printerExpMax_, expMax_);
    printNumber(printerMoney_, money_);
    subDrawMeter(hpMeter_, hp_, hpMax_);
}

bool Character::fncCanIEscape(Int16 intEnemySpeed) {
    const double r = random_->next();
    const Int16 s = add16(intEnemySpeed, speed_);
    const auto t = static_cast<float>(s * r);
    return t >= speed_;
}

bool Character::fncCanIHit(Int16 intEnemySpeed) {
    const double r = random_->next();
    const Int16 s = add16(intEnemySpeed, speed_);
    const double t = (r / 2 + 0.5) * s;
    return t >= speed_;
}

Int16 Character::fncAddExp(Int16 intValue) {
    exp_ = add16(exp_, intValue);
    if (exp_ <= expMax_) return 0;
    if (levelUp_) levelUp_();
    exp_ = 0;
    return -1;
}

Int16 Character::fncLoadPicture(std::string_view strFilename) {
    if (printerLooks_ != nullptr) printerLooks_->loadPicture(strFilename);
    return 0;
}

}  // namespace marrowick
