#pragma once
// Character: one combatant, hero or enemy alike. Nine 16-bit numbers and a name, the random
// rolls of a fight, damage, healing and experience, and optional non-owning bindings to the
// window controls that show it.
//
// Property writes store exactly what they are given (an Hp above HpMax included); only
// subAddHp clamps. Every sum saturates at the 16-bit limits instead of overflowing.

#include <functional>
#include <string>
#include <string_view>

#include "character/character_stats.h"
#include "common/int16.h"
#include "common/random.h"
#include "toolkit/views.h"

namespace marrowick {

class Character {
  public:
    // A new Character is cleared: every number 0, Name "0", no bindings. Its rolls draw from
    // `random`, which must outlive it.
    explicit Character(RandomSource& random) : random_(&random) {}
    // Dropping a Character leaves its controls as they are.
    ~Character() = default;

    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // --- Numbers -----------------------------------------------------------------------
    // The nine numbers and the name together, as a copy can keep them.
    const CharacterStats& stats() const { return s_; }
    // Takes every number and the name from `v`; no control is redrawn until subPrint.
    void restoreStats(const CharacterStats& v) { s_ = v; }

    Int16 HpMax() const { return s_.hpMax; }
    void setHpMax(Int16 Value) { s_.hpMax = Value; }
    Int16 Hp() const { return s_.hp; }
    // Stores the value and redraws the bound meter; the Hp label waits for subPrint.
    void setHp(Int16 Value);
    Int16 Strength() const { return s_.strength; }
    void setStrength(Int16 Value) { s_.strength = Value; }
    Int16 Deffence() const { return s_.deffence; }
    void setDeffence(Int16 Value) { s_.deffence = Value; }
    Int16 Speed() const { return s_.speed; }
    void setSpeed(Int16 Value) { s_.speed = Value; }
    Int16 Level() const { return s_.level; }
    void setLevel(Int16 Value) { s_.level = Value; }
    const std::string& Name() const { return s_.name; }
    void setName(std::string_view Value) { s_.name.assign(Value); }

    // Text-typed numbers: read as decimal text; written from decimal text (sign, fraction,
    // C locale), stored rounded to nearest with ties to even, saturating at the 16-bit
    // limits. Text that is not a number leaves the stored value unchanged.
    std::string Exp() const;
    void setExp(std::string_view Value);
    std::string ExpMax() const;
    void setExpMax(std::string_view Value);
    std::string Money() const;
    void setMoney(std::string_view Value);
    // The same as writing the shortest decimal text of Value, which reads back to exactly
    // Value, without the text: for callers that compute with these numbers.
    void setExp(double Value) { s_.exp = round16(Value); }
    void setExpMax(double Value) { s_.expMax = round16(Value); }
    void setMoney(double Value) { s_.money = round16(Value); }

    // --- Bindings (non-owning; nullptr unbinds; writing one draws nothing) ---------------
    void setHpMeter(PictureBox* Value) { hpMeter_ = Value; }
    void setPrinterHpMax(Label* Value) { bind(printerHpMax_, Value); }
    void setPrinterHp(Label* Value) { bind(printerHp_, Value); }
    void setPrinterSpeed(Label* Value) { bind(printerSpeed_, Value); }
    void setPrinterAttack(Label* Value) { bind(printerAttack_, Value); }
    void setPrinterDeffence(Label* Value) { bind(printerDeffence_, Value); }
    void setPrinterName(Label* Value) { bind(printerName_, Value); }
    void setPrinterLevel(Label* Value) { bind(printerLevel_, Value); }
    void setPrinterLooks(ImageBox* Value) { printerLooks_ = Value; }
    ImageBox* PrinterLooks() const { return printerLooks_; }
    void setPrinterMoney(Label* Value) { bind(printerMoney_, Value); }
    void setPrinterExp(Label* Value) { bind(printerExp_, Value); }
    void setPrinterExpMax(Label* Value) { bind(printerExpMax_, Value); }

    // --- Operations ----------------------------------------------------------------------
    // Clears numbers and Name ("0"), then blanks and unbinds every bound control. Raises
    // nothing and redraws nothing.
    void subClearParam();
    bool fncGetAlive() const { return s_.hp > 0; }
    Int16 fncGetExp() const { return s_.exp; }
    Int16 fncGetMoney() const { return s_.money; }
    // ExpMax as a 16-bit integer, for reports that show it.
    Int16 fncGetExpMax() const { return s_.expMax; }
    // Damage (negative) or healing (positive): Hp clamped to 0..HpMax, meter redrawn, Dead
    // raised whenever Hp ends at 0.
    void subAddHp(Int16 intShoot);
    // Damage dealt to a defender with Deffence intEnemyDef: one draw, a second one when the
    // spread damage is below 1. Never negative.
    Int16 fncGetAttack(Int16 intEnemyDef);
    // The spread of the damage around Strength - Deffence, in percent either way (20 in the
    // game's rules); and the least chance of a hit against an equal speed, in percent (50).
    void setDamageSpread(Int16 percent) { damageSpread_ = percent; }
    void setLeastHitPercent(Int16 percent) { leastHit_ = percent / 100.0; }
    // Writes every bound label, then redraws the meter. The portrait is not touched.
    void subPrint();
    // One draw each: escape from, or hit on, an opponent of speed intEnemySpeed.
    bool fncCanIEscape(Int16 intEnemySpeed);
    bool fncCanIHit(Int16 intEnemySpeed);
    // Adds experience; on passing ExpMax raises LevelUp (Exp still holding the sum), resets
    // Exp to 0 and gives -1. Otherwise gives 0.
    Int16 fncAddExp(Int16 intValue);
    // Loads the picture file into the bound image, path passed on unchanged. Always 0.
    Int16 fncLoadPicture(std::string_view strFilename);

    // --- Notifications, delivered synchronously inside the raising operation ------------
    void onDead(std::function<void()> handler) { dead_ = std::move(handler); }
    void onLevelUp(std::function<void()> handler) { levelUp_ = std::move(handler); }

  private:
    void bind(Label*& printer, Label* value) {
        labelsBound_ += (value != nullptr) - (printer != nullptr);
        printer = value;
    }

    RandomSource* random_;
    CharacterStats s_;
    Int16 damageSpread_ = 20;
    double leastHit_ = 0.5;

    PictureBox* hpMeter_ = nullptr;
    Label* printerHp_ = nullptr;
    Label* printerHpMax_ = nullptr;
    Label* printerName_ = nullptr;
    Label* printerDeffence_ = nullptr;
    Label* printerAttack_ = nullptr;
    Label* printerSpeed_ = nullptr;
    Label* printerLevel_ = nullptr;
    ImageBox* printerLooks_ = nullptr;
    Label* printerMoney_ = nullptr;
    Label* printerExp_ = nullptr;
    Label* printerExpMax_ = nullptr;
    int labelsBound_ = 0;  // how many of the labels above are bound: none is the fast path

    std::function<void()> dead_;
    std::function<void()> levelUp_;
};

}  // namespace marrowick
