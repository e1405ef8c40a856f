// What reaching step 1 000 000 of a run costs before a window of it is looked at: the run
// played plain, against the same run played to a window of its last step (texts and draws
// kept from there on) and a cursor moved to that step, as the lab's stepping view does.
// Run: build/bench/bench_rules --benchmark_filter=Reach
#include <benchmark/benchmark.h>

#include "run/run.h"

namespace marrowick {
namespace {

constexpr long long kSteps = 1'000'000;

RunSpec spec() {
    RunSpec s;
    s.steps = kSteps;
    return s;
}

void BM_Reach1M_Plain(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(playRun(spec(), 0, 7));
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Reach1M_Plain)->Unit(benchmark::kMillisecond)->Iterations(10);

// Watches the run's last step only, with its texts and draws, as --from 1000000 --trace does.
class LastStep final : public RunObserver {
  public:
    bool wantsDraws() const override { return true; }
    bool wantsTexts() const override { return true; }
    long long firstStep() const override { return kSteps; }
    void onStep(const StepView& view) override { seen_ += view.txtMes.size() + view.draws.size(); }
    std::size_t seen_ = 0;
};

void BM_Reach1M_WindowAtTheEnd(benchmark::State& state) {
    for (auto _ : state) {
        LastStep last;
        benchmark::DoNotOptimize(playRun(spec(), 0, 7, &last));
        benchmark::DoNotOptimize(last.seen_);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Reach1M_WindowAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Reach1M_Cursor(benchmark::State& state) {
    for (auto _ : state) {
        RunCursor cursor(spec(), 7);
        cursor.seek(kSteps);
        benchmark::DoNotOptimize(cursor.txtMes().size());
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Reach1M_Cursor)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace marrowick
