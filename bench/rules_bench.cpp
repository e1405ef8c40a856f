// Speed of the rules' hot operations. Run: build/bench/bench_rules
#include <benchmark/benchmark.h>

#include "battle/battle.h"
#include "battle/hero.h"

namespace marrowick {
namespace {

void BM_Attack(benchmark::State& state) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 17;
    Character hero(world.random);
    Character enemy(world.random);
    MemoryTextBox log;
    subInitHero(world, hero, {});
    for (auto _ : state) {
        // A killed enemy is replaced inside the timed loop, so the figure is a blow plus its share
        // of making enemies.
        if (!enemy.fncGetAlive()) subMakeEnemy(world, enemy, 1, nullptr);
        benchmark::DoNotOptimize(fncAttack(hero, enemy, log));
    }
}
BENCHMARK(BM_Attack);

void BM_MakeEnemy(benchmark::State& state) {
    World world;
    world.intSimMode = 1;
    world.intEnemyPower = 17;
    Character enemy(world.random);
    // One object is refilled each time, which keeps its construction out of the measured time.
    for (auto _ : state)
        subMakeEnemy(world, enemy, 5, nullptr);
}
BENCHMARK(BM_MakeEnemy);

}  // namespace
}  // namespace marrowick
