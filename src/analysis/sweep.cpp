#include "analysis/sweep.h"

#include <memory>

#include "analysis/pool.h"

namespace marrowick::analysis {

long long SweepSpec::sampleInterval() const {
    return sampleEvery > 0 ? sampleEvery : defaultSampleEvery(steps);
}

std::vector<long long> SweepSpec::points() const {
    std::vector<long long> points;
    for (long long p = shardIndex; p < grid.size(); p += shardCount)
        points.push_back(p);
    return points;
}

RunRecord recordRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                    long long sampleEvery, std::atomic<long long>* progress,
                    const std::atomic<bool>* cancel, RunObserver* alsoWatching) {
    Recorder recorder(sampleEvery);
    ObserverList observers{&recorder, alsoWatching};
    // Alone, the recorder is called directly: a sweep's runs pay for no list.
    RunObserver* watching =
        alsoWatching == nullptr ? static_cast<RunObserver*>(&recorder) : &observers;
    RunResult result = playRun(spec, run, seed, watching, progress, cancel);
    return recorder.take(std::move(result));
}

namespace {

// The runs of one point as they come in; the last one in aggregates them and lets them go.
struct PointWork {
    long long index;
    PanelValues settings;
    std::vector<RunRecord> runs;
    std::atomic<int> left;
};

}  // namespace

SweepOutcome runSweep(const SweepSpec& spec, int jobs, SweepProgress* progress,
                      const std::atomic<bool>* cancel,
                      const std::function<void(const PointResult&)>& onPoint) {
    const std::vector<long long> indexes = spec.points();
    std::vector<std::unique_ptr<PointWork>> work;
    work.reserve(indexes.size());
    for (long long p : indexes) {
        auto& w = *work.emplace_back(std::make_unique<PointWork>());
        w.index = p;
        w.settings = spec.grid.at(p);
        w.runs.resize(static_cast<std::size_t>(spec.runs));
        w.left = spec.runs;
    }
    std::vector<PointResult> results(indexes.size());
    const long long sampleEvery = spec.sampleInterval();
    auto task = [&](long long t) {
        const auto slot = static_cast<std::size_t>(t / spec.runs);
        const int run = static_cast<int>(t % spec.runs);
        PointWork& w = *work[slot];
        w.runs[run] = recordRun({w.settings, spec.steps}, run, spec.seed + run, sampleEvery,
                                progress ? &progress->steps : nullptr, cancel);
        if (w.left.fetch_sub(1) != 1) return;
        if (cancel != nullptr && cancel->load()) return;
        results[slot] = aggregate(w.index, w.settings, w.runs, spec.steps);
        // Swapped out, so that the memory goes too, not only the elements.
        if (!spec.keepSeries) std::vector<SeriesPoint>().swap(results[slot].series);
        std::vector<RunRecord>().swap(w.runs);
        if (progress != nullptr) ++progress->points;
        if (onPoint) onPoint(results[slot]);
    };
    SweepOutcome outcome;
    outcome.threads =
        runTasks(static_cast<long long>(indexes.size()) * spec.runs, jobs, task, cancel);
    outcome.cancelled = cancel != nullptr && cancel->load();
    if (!outcome.cancelled) outcome.points = std::move(results);
    return outcome;
}

}  // namespace marrowick::analysis
