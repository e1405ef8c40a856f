// The floor of the turn step: the simulator's rules and policy as a bare loop over plain
// 16-bit numbers, with the project's random source and nothing else (no texts, no views, no
// Character objects), against the headless turn step in the same run. The ratio says what the
// structure of the real step costs beyond the rules themselves.
// Run: build/bench/bench_rules --benchmark_filter='BareLoop|TurnStep_Headless'
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "common/int16.h"
#include "common/random.h"
#include "simulator/settings_panel.h"

namespace marrowick {
namespace {

struct Fighter {
    Int16 level = 0, hpMax = 0, hp = 0, strength = 0, deffence = 0, speed = 0, exp = 0, expMax = 0,
          money = 0;
};

// A whole game in a few numbers, moved on by step(). Two values steer it: turn is 0 for the hero
// and 1 for the enemy, and enemy.hp == 0 means there is no enemy to fight.
struct Bare {
    RandomSource random;
    PanelValues settings = kDefaultPanelValues;
    Fighter hero{1, 20, 20, 9, 5, 5, 0, 99, 0};
    Fighter enemy;
    int turn = 0;
    Int16 battles = 0, inns = 0, deaths = 0, escapes = 0;

    // The setting is a percentage of hpMax and the test is strict: at 50 with hpMax 20, hp 9 is
    // below and hp 10 is not.
    bool below(int entry) const {
        return static_cast<double>(settings[entry]) * hero.hpMax / 100 > hero.hp;
    }

    // Varies base by up to a fifth either way: a draw of 0 gives 0.8 of it, 0.5 gives base itself,
    // and 0.25 turns 10 into 9.
    Int16 spread(int base) {
        const double r = random.next();
        return round16((((20 * r) * 2 - 20) * base) / 100 + base);
    }

    // One blow: true when the defender is dead afterwards.
    bool attack(const Fighter& a, Fighter& d) {
        const double r = random.next();
        if (!((r / 2 + 0.5) * (d.speed + a.speed) >= a.speed)) return false;
        Int16 damage = spread(a.strength - d.deffence);
        if (damage < 1) {
            const float r2 = random.next();
            // The comparison's bool becomes the damage, so a blow the defence absorbs still takes
            // 1 or 0: strength 9 against deffence 11 needs 12 * r2 to reach 9, a draw of at least
            // 0.75.
            damage = static_cast<float>(static_cast<double>(d.deffence + 1) * r2) >= a.strength;
        }
        d.hp = add16(d.hp, static_cast<Int16>(-damage));
        if (d.hp < 1) d.hp = 0;
        return d.hp == 0;
    }

    void makeEnemy() {
        const int level = hero.level;
        // At level 1 and power 17, four / 2 + power / 2 is 10.5, which nearbyint takes to the even
        // 10, so 11 goes to countQuarters; base is 0.5 + 2.125 = 2.625.
        const double four = 4.0 * level, power = settings[kEntryEnemyPower];
        const double base = (four / 2) / 4 + (power / 2) / 4;
        std::array<long long, 4> points{};
        random.countQuarters(static_cast<long long>(std::nearbyint(four / 2 + power / 2)) + 1,
                             points);
        enemy.level = hero.level;
        enemy.hpMax =
            saturate16(round16(((four / 2) / 4) * 2 + ((power / 2) / 4) * 2) + 2 * points[0]);
        enemy.strength = saturate16(round16(base) + points[1]);
        enemy.deffence = saturate16(round16(base) + points[2]);
        enemy.speed = saturate16(round16(base) + points[3]);
        enemy.hp = enemy.hpMax;
        // Both rewards multiply by enemy.level, so the level has to be set before them.
        enemy.exp = mul16(static_cast<Int16>(settings[kEntryExpRate]), enemy.level);
        enemy.money = mul16(static_cast<Int16>(settings[kEntryMoneyRate]), enemy.level);
        count16(battles);
    }

    void win() {
        hero.money = round16(static_cast<double>(hero.money) + enemy.money);
        hero.exp = add16(hero.exp, enemy.exp);
        // Strictly more than expMax is needed, and the surplus is dropped: 60 + 60 against 99
        // leaves 0, not 21. The + 1 in each growth line keeps small values rising, as strength 9
        // gains 0 + 1.
        if (hero.exp > hero.expMax) {
            hero.exp = 0;
            hero.level = add16(hero.level, 1);
            hero.hpMax = round16(hero.hpMax + std::trunc(hero.hpMax / 5.0) + 1);
            hero.strength = round16(hero.strength + std::trunc(hero.strength / 10.0) + 1);
            hero.deffence = round16(hero.deffence + std::trunc(hero.deffence / 7.0) + 1);
            hero.speed = round16(hero.speed + std::trunc(hero.speed / 10.0) + 1);
            hero.expMax =
                round16(static_cast<double>(hero.expMax) * settings[kEntryLvUpSpeed] / 100);
        }
        // Cleared only after its money and exp are paid out; the zero hp sends the next step to
        // the inn or to a new enemy.
        enemy = {};
    }

    void step() {
        if (turn == 0 && enemy.hp == 0) {
            if (below(kEntryInn)) {
                hero.money = round16(static_cast<double>(hero.money) - hero.hpMax);
                hero.hp = hero.hpMax;
                count16(inns);
            } else {
                makeEnemy();
            }
        } else if (turn == 0 && below(kEntryEscape)) {
            count16(escapes);
            const double r = random.next();
            // With both speeds at 5, a draw of 0.5 or more gets away; a failed try hands the turn
            // to the enemy.
            const bool failed = !(static_cast<float>((enemy.speed + hero.speed) * r) >= hero.speed);
            if (!failed) enemy = {};
            turn = failed ? 1 : 0;
        } else if (turn == 0) {
            if (attack(hero, enemy)) {
                win();
            } else {
                turn = 1;
            }
        } else {
            if (attack(enemy, hero)) {
                count16(deaths);
                // The hero stays at 0 hp here. With an inn setting above 0, the next step finds
                // below() true and heals him.
                enemy = {};
            }
            turn = 0;
        }
    }
};

void BM_BareLoop(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) {
        bare.step();
        benchmark::DoNotOptimize(bare.hero);
    }
    state.SetItemsProcessed(state.iterations());
}
// The same fixed count as the headless turn step, so both play equally long games.
BENCHMARK(BM_BareLoop)->Iterations(10'000'000);

}  // namespace
}  // namespace marrowick
