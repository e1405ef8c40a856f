// Speed of the simulator's turn step with the default settings.
// Run: build/bench/bench_rules --benchmark_filter=TurnStep
#include <benchmark/benchmark.h>

#include "simulator/simulation.h"

namespace marrowick {
namespace {

void runSteps(benchmark::State& state, TextBox& txtMes, std::array<Label*, 3> lblParam) {
    World world;
    SettingsPanel panel(world);
    Simulation sim(world, panel, txtMes, lblParam, {});
    sim.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(sim.step());
    state.SetItemsProcessed(state.iterations());
}

// Every text written, as the simulator window and marrowick-sim --trace have it.
void BM_TurnStep_WithTexts(benchmark::State& state) {
    MemoryTextBox txtMes;
    std::array<MemoryLabel, 3> lblParam;
    runSteps(state, txtMes, {&lblParam[0], &lblParam[1], &lblParam[2]});
}
BENCHMARK(BM_TurnStep_WithTexts)->Iterations(10'000'000);

// The texts dropped, as marrowick-sim runs without a trace.
void BM_TurnStep_Headless(benchmark::State& state) {
    DiscardingTextBox txtMes;
    runSteps(state, txtMes, {});
}
BENCHMARK(BM_TurnStep_Headless)->Iterations(10'000'000);

}  // namespace
}  // namespace marrowick
