// What recording a trajectory costs a run: the same seeded run of 1 000 000 steps, plain and
// with a sample every 1000 steps and its milestones.
// Run: build/bench/bench_rules --benchmark_filter=Run_
#include <benchmark/benchmark.h>

#include "analysis/sweep.h"

namespace marrowick {
namespace {

constexpr long long kSteps = 1'000'000;

void BM_Run_Plain(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(playRun({kDefaultPanelValues, kSteps}, 0, 1));
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Run_Plain)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Run_Recorded(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            analysis::recordRun({kDefaultPanelValues, kSteps}, 0, 1, 1000, nullptr, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Run_Recorded)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace marrowick
