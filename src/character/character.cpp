/*
 * Applies damage, healing and experience to a combatant's numbers, makes its fight rolls and shows
 * the result on controls it does not own. setHp and subAddHp redraw a bound meter at once, while
 * the labels wait for subPrint. Each roll draws from the caller's random source, so the order of
 * calls decides later results. The Dead and LevelUp handlers run inside the call that raises them.
 */
#include "character/character.h"

#include "common/common.h"
#include "common/decimal.h"

namespace marrowick {

namespace {

void printNumber(Label* label, Int16 value) {
    if (label == nullptr) return;
    // Eight bytes hold the longest 16-bit text, "-32768", and a terminator.
    char buffer[8];
    label->setText(decimalText(value, buffer));
}

void blankAndUnbind(Label*& label) {
    if (label != nullptr) label->setText({});
    label = nullptr;
}

}  // namespace

void Character::setHp(Int16 Value) {
    s_.hp = Value;
    if (hpMeter_ != nullptr) subDrawMeter(hpMeter_, s_.hp, s_.hpMax);
}

std::string Character::Exp() const {
    return decimalText(s_.exp);
}
// Text that is not a number leaves the value as it was.
void Character::setExp(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setExp(*number);
}
std::string Character::ExpMax() const {
    return decimalText(s_.expMax);
}
void Character::setExpMax(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setExpMax(*number);
}
std::string Character::Money() const {
    return decimalText(s_.money);
}
void Character::setMoney(std::string_view Value) {
    if (auto number = parseDecimal(Value)) setMoney(*number);
}

void Character::subClearParam() {
    // Only the numbers and the name are reset: the damage spread, the least hit chance, both
    // handlers and the random source stay.
    s_ = CharacterStats{};

    if (hpMeter_ != nullptr) hpMeter_->clear();
    hpMeter_ = nullptr;
    if (labelsBound_ != 0) {
        for (Label** label :
             {&printerHp_, &printerHpMax_, &printerName_, &printerDeffence_, &printerAttack_,
              &printerSpeed_, &printerLevel_, &printerMoney_, &printerExp_, &printerExpMax_}) {
            blankAndUnbind(*label);
        }
        // blankAndUnbind bypasses bind, so the count is zeroed here; left stale, it would keep
        // subPrint off its fast path.
        labelsBound_ = 0;
    }
    if (printerLooks_ != nullptr) printerLooks_->clearPicture();
    printerLooks_ = nullptr;
}

void Character::subAddHp(Int16 intShoot) {
    s_.hp = add16(s_.hp, intShoot);
    // With HpMax 27, Hp 20 plus 30 gives 50 and is cut to 27; Hp 5 minus 9 gives -4 and becomes 0,
    // which raises Dead after the meter is drawn. A further hit at 0 raises it again.
    if (s_.hp < 1) s_.hp = 0;
    if (s_.hp > s_.hpMax) s_.hp = s_.hpMax;
    if (hpMeter_ != nullptr) subDrawMeter(hpMeter_, s_.hp, s_.hpMax);
    if (s_.hp == 0 && dead_) dead_();
}

// The sums and differences below only feed a comparison or a product: they are taken in
// full, so that the chances hold at the 16-bit limits; only what is stored saturates.
Int16 Character::fncGetAttack(Int16 intEnemyDef) {
    const int base = s_.strength - intEnemyDef;
    const Int16 d = fncSpread(*random_, base, damageSpread_);
    if (d >= 1) return d;
    const float r = random_->next();
    const auto t = static_cast<float>(static_cast<double>(intEnemyDef + 1) * r);
    return t >= s_.strength ? 1 : 0;
}

void Character::subPrint() {
    if (labelsBound_ == 0) {
        if (hpMeter_ != nullptr) subDrawMeter(hpMeter_, s_.hp, s_.hpMax);
        return;
    }
    if (printerName_ != nullptr) printerName_->setText(s_.name);
    printNumber(printerLevel_, s_.level);
    printNumber(printerHpMax_, s_.hpMax);
    printNumber(printerHp_, s_.hp);
    printNumber(printerSpeed_, s_.speed);
    printNumber(printerAttack_, s_.strength);
    printNumber(printerDeffence_, s_.deffence);
    printNumber(printerExp_, s_.exp);
    printNumber(printerExpMax_, s_.expMax);
    printNumber(printerMoney_, s_.money);
    subDrawMeter(hpMeter_, s_.hp, s_.hpMax);
}

bool Character::fncCanIEscape(Int16 intEnemySpeed) {
    const double r = random_->next();
    const int s = intEnemySpeed + s_.speed;
    const auto t = static_cast<float>(s * r);
    return t >= s_.speed;
}

bool Character::fncCanIHit(Int16 intEnemySpeed) {
    const double r = random_->next();
    const int s = intEnemySpeed + s_.speed;
    // r * (1 - least) + least: with the game's half, r / 2 + 0.5 exactly.
    const double t = (r * (1 - leastHit_) + leastHit_) * s;
    return t >= s_.speed;
}

Int16 Character::fncAddExp(Int16 intValue) {
    s_.exp = add16(s_.exp, intValue);
    // Reaching ExpMax exactly is not enough: with 100, a sum of 100 gives 0 and 101 levels up. An
    // ExpMax of 32767 can never be passed, since the sum saturates there.
    if (s_.exp <= s_.expMax) return 0;
    if (levelUp_) levelUp_();
    // Experience beyond ExpMax is dropped, not carried over, and any Exp the handler set is
    // overwritten.
    s_.exp = 0;
    return -1;
}

Int16 Character::fncLoadPicture(std::string_view strFilename) {
    if (printerLooks_ != nullptr) printerLooks_->loadPicture(strFilename);
    return 0;
}

}  // namespace marrowick
