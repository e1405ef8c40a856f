#include "battle/battle.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/hero.h"
#include "battle/messages.h"
#include "common/common.h"
#include "common/decimal.h"

namespace marrowick {

namespace {

// Reads a text-typed number as a double. The Character writes these texts itself, so they
// always read back as numbers.
double readNumber(const std::string& text) {
    return parseDecimal(text).value_or(0.0);
}

// The line that says what a blow did.
void putDamage(TextBox& txtMessage, const Character& defender, Int16 damage) {
    if (damage == 0) {
        subPutMessage(txtMessage, {defender.Name(), msg::kNoEffect}, kMessageAppend);
        return;
    }
    char digits[8];
    // The blank stands where a minus sign would stand.
    subPutMessage(
        txtMessage,
        {defender.Name(), msg::kDamageTo, " ", decimalText(damage, digits), msg::kDamagePoints},
        kMessageAppend);
}

}  // namespace

bool fncAttack(Character& attacker, Character& defender, TextBox& txtMessage) {
    subPutMessage(txtMessage, {attacker.Name(), msg::kAttack}, kMessageReplace);
    bool dead = false;
    if (!attacker.fncCanIHit(defender.Speed())) {
        subPutMessage(txtMessage, msg::kMissed, kMessageAppend);
    } else {
        const Int16 damage = attacker.fncGetAttack(defender.Deffence());
        if (txtMessage.keepsText()) putDamage(txtMessage, defender, damage);
        defender.subAddHp(static_cast<Int16>(-damage));
        dead = !defender.fncGetAlive();
    }
    attacker.subPrint();
    defender.subPrint();
    return dead;
}

bool fncEscape(Character& runner, Character& enemy, TextBox& txtMessage) {
    subPutMessage(txtMessage, {runner.Name(), msg::kEscapes}, kMessageReplace);
    if (runner.fncCanIEscape(enemy.Speed())) {
        subPutMessage(txtMessage, msg::kEscaped, kMessageAppend);
        return false;
    }
    subPutMessage(txtMessage, msg::kCannotEscape, kMessageAppend);
    return true;
}

void subMakeEnemy(World& world, Character& enemy, Int16 level, EnemyDisplay* window) {
    enemy.setName(msg::kEnemyName);
    enemy.setDamageSpread(static_cast<Int16>(world.rules.damageSpreadPercent));
    enemy.setLeastHitPercent(static_cast<Int16>(world.rules.hitLeastPercent));
    enemy.setLevel(level);

    // With the game's rules every division is by a power of 2 and exact in double, and the
    // conversion is the only rounding: the level's 4 x L / 2 / 4 x 2 is L, the strength's
    // P / 2 / 4 x 2 is P / 4. Products are taken in full: only what is stored saturates.
    const Rules& rules = world.rules;
    const double lv = level;
    const double power = world.intEnemyPower;
    const double statBase = lv / rules.enemyStatLevelDivisor + power / rules.enemyStatPowerDivisor;
    enemy.setHpMax(round16(lv * rules.enemyHpPerLevel + power / rules.enemyHpPowerDivisor));
    enemy.setStrength(round16(statBase));
    enemy.setDeffence(round16(statBase));
    enemy.setSpeed(round16(statBase));
    const auto last = static_cast<long long>(std::nearbyint(lv * rules.enemyGrowthDrawsPerLevel +
                                                            power / rules.enemyGrowthPowerDivisor));

    // Growth points: one draw each; a quarter of the draw's range feeds each stat. Every
    // growth is positive, so adding the points per stat at once saturates exactly as adding
    // them one at a time would.
    std::array<long long, 4> points{};
    world.random.countQuarters(last + 1LL, points);
    enemy.setHpMax(saturate16(enemy.HpMax() + rules.enemyHpPerGrowth * points[0]));
    enemy.setStrength(saturate16(enemy.Strength() + points[1]));
    enemy.setDeffence(saturate16(enemy.Deffence() + points[2]));
    enemy.setSpeed(saturate16(enemy.Speed() + points[3]));
    // A fight needs an enemy that can fall: constants that would build one of no HpMax (none
    // a level, none from the growth drawn) build one of 1. The game's own never come near.
    if (enemy.HpMax() < 1) enemy.setHpMax(1);

    enemy.setHp(enemy.HpMax());
    enemy.setExp(static_cast<double>(mul16(world.intExpRate, enemy.Level())));
    enemy.setExpMax(0.0);  // the text "0"
    enemy.setMoney(static_cast<double>(mul16(world.intMoneyRate, enemy.Level())));

    enemy.setPrinterName(nullptr);
    enemy.setPrinterHpMax(nullptr);
    enemy.setPrinterHp(nullptr);
    enemy.setPrinterAttack(nullptr);
    enemy.setPrinterDeffence(nullptr);
    enemy.setPrinterSpeed(nullptr);
    enemy.setPrinterExp(nullptr);
    enemy.setPrinterExpMax(nullptr);
    enemy.setPrinterMoney(nullptr);

    if (world.intSimMode == 0) {
        enemy.setHpMeter(&window->enemyLifeMeter());
        ImageBox& looks = window->enemyLooks();
        enemy.setPrinterLooks(&looks);
        enemy.fncLoadPicture(msg::kEnemyPicture);
        looks.setTop(kPortraitBottom - looks.height());
    } else {
        enemy.setHpMeter(nullptr);
        enemy.setPrinterLooks(nullptr);
    }
    enemy.subPrint();
}

void subCallEnemy(World& world, const Character& hero, Character& enemy, TextBox& txtMessage,
                  EnemyDisplay* window) {
    const Int16 level = hero.Level();
    subMakeEnemy(world, enemy, level, window);
    subPutMessage(txtMessage, {enemy.Name(), msg::kAppears}, kMessageReplace);
    count16(world.intBattleCount);
}

void subLoseBattle(World& world, Character& enemy, TextBox& txtMessage,
                   const std::function<void()>& beforeEnemyLeaves) {
    subPutMessage(txtMessage, msg::kGameOver, kMessageReplace);
    count16(world.intDeadCount);
    if (beforeEnemyLeaves) beforeEnemyLeaves();
    enemy.subClearParam();
}

bool subTryEscape(World& world, Character& hero, Character& enemy, TextBox& txtMessage) {
    count16(world.intEscapeCount);  // before the attempt: failed attempts count too
    if (fncEscape(hero, enemy, txtMessage)) return true;
    enemy.subClearParam();
    return false;
}

void subWinBattle(const World& world, Character& hero, Character& enemy, TextBox& txtMessage,
                  Int16* winCount) {
    subPutMessage(txtMessage, {enemy.Name(), msg::kDefeated}, kMessageReplace);
    const Int16 exp = enemy.fncGetExp();
    const Int16 money = enemy.fncGetMoney();
    if (txtMessage.keepsText()) {
        char expText[8];
        char moneyText[8];
        subPutMessage(txtMessage,
                      {msg::kRewardExp, decimalText(exp, expText), msg::kRewardMoney,
                       decimalText(money, moneyText), msg::kRewardGot},
                      kMessageAppend);
    }
    // The Money text read as a number, plus the reward, written back.
    hero.setMoney(static_cast<double>(hero.fncGetMoney()) + money);
    const bool levelled = hero.fncAddExp(exp) != 0;
    if (winCount != nullptr) count16(*winCount);
    if (levelled) {
        subLevelUp(world, hero);
        subPutMessage(txtMessage, {hero.Name(), msg::kLevelUp}, kMessageAppend);
    }
    hero.subPrint();
    enemy.subClearParam();
}

namespace {

// `percent` of HpMax, truncated, in whole numbers (100 percent is HpMax exactly), in full: only
// the money left after paying it is stored, and stops at the 16-bit limit.
long long innPrice(Int16 hpMax, int percent) {
    return static_cast<long long>(hpMax) * percent / 100;
}

// old + trunc(old / divisor) + 1, in double, stored saturated.
Int16 grow(Int16 old, double divisor) {
    return round16(old + std::trunc(old / divisor) + 1);
}

}  // namespace

void subLevelUp(const World& world, Character& hero) {
    hero.setLevel(add16(hero.Level(), 1));
    const Rules& rules = world.rules;
    hero.setHpMax(grow(hero.HpMax(), rules.levelUpHpDivisor));
    hero.setStrength(grow(hero.Strength(), rules.levelUpStrengthDivisor));
    hero.setDeffence(grow(hero.Deffence(), rules.levelUpDeffenceDivisor));
    hero.setSpeed(grow(hero.Speed(), rules.levelUpSpeedDivisor));
    // Multiplication first, then division: the product of two 16-bit values is exact.
    hero.setExpMax(decimalText(readNumber(hero.ExpMax()) * world.intLvUpSpeed / 100));
}

Int16 levelCap(const World& world) {
    RandomSource unused;
    Character hero(unused);
    subInitHero(world, hero, {});
    while (hero.fncGetExpMax() < kInt16Max && hero.Level() < kInt16Max)
        subLevelUp(world, hero);
    return hero.Level();
}

bool fncHotel(World& world, Character& hero, TextBox& txtMessage) {
    const auto price = static_cast<double>(innPrice(hero.HpMax(), world.rules.innPricePercent));
    const double money = hero.fncGetMoney();  // the Money text read as a number
    if (!(money > price || world.intSimMode == 1)) return true;
    hero.setMoney(money - price);
    hero.setHp(hero.HpMax());
    hero.subPrint();
    subPutMessage(txtMessage, msg::kHealed, kMessageReplace);
    count16(world.intHotelCount);
    return false;
}

}  // namespace marrowick
