// Speed of the simulator's turn step with the default settings, as marrowick-sim runs it.
// Run: build/bench/bench_rules --benchmark_filter=TurnStep
#include <benchmark/benchmark.h>

#include "simulator/simulation.h"

namespace marrowick {
namespace {

void BM_TurnStep(benchmark::State& state) {
    World world;
    SettingsPanel panel(world);
    MemoryTextBox txtMes;
    std::array<MemoryLabel, 3> lblParam;
    Simulation sim(world, panel, txtMes, {&lblParam[0], &lblParam[1], &lblParam[2]}, {});
    sim.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(sim.step());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurnStep)->Iterations(10'000'000);

}  // namespace
}  // namespace marrowick
