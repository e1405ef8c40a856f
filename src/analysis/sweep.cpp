#include "analysis/sweep.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "analysis/pool.h"

namespace marrowick::analysis {

long long SweepSpec::sampleInterval() const {
    return sampleEvery > 0 ? sampleEvery : defaultSampleEvery(steps);
}

long long SweepSpec::shardPointCount() const {
    const long long all = grid.size();
    return all <= shardIndex ? 0 : (all - shardIndex + shardCount - 1) / shardCount;
}

long long SweepSpec::pointCount() const {
    return std::max(0LL, shardPointCount() - skipFirst);
}

std::optional<long long> stepTotal(long long points, long long runs, long long steps) {
    long long total = 0;
    if (__builtin_mul_overflow(points, runs, &total) ||
        __builtin_mul_overflow(total, steps, &total))
        return std::nullopt;
    return total;
}

std::optional<long long> SweepSpec::totalSteps() const {
    return stepTotal(pointCount(), runs, steps);
}

std::optional<long long> sampleBytes(long long runsHeld, long long steps, long long every) {
    if (every <= 0) return 0;
    long long bytes = 0;
    if (__builtin_mul_overflow(steps / every + 1, static_cast<long long>(sizeof(Sample)), &bytes) ||
        __builtin_mul_overflow(bytes, runsHeld, &bytes))
        return std::nullopt;
    return bytes;
}

namespace {

// What runSweep keeps for each point of its shard: the result, its index, its work (a
// pointer to about a hundred bytes, and their allocation).
constexpr long long kBytesPerPoint =
    static_cast<long long>(sizeof(PointResult) + sizeof(long long) + sizeof(void*)) + 128;

}  // namespace

std::optional<long long> pointBytes(const SweepSpec& spec) {
    long long bytes = 0;
    if (__builtin_mul_overflow(spec.pointCount(), kBytesPerPoint, &bytes)) return std::nullopt;
    return bytes;
}

long long runsHeldBySweep(const SweepSpec& spec, int jobs) {
    const long long runs = std::max(1, spec.runs);
    return std::min(spec.pointCount(), std::max(1, jobs) / runs + 2) * runs;
}

long long smallestSampleEvery(long long runsHeld, long long steps) {
    auto fits = [&](long long every) {
        const auto bytes = sampleBytes(runsHeld, steps, every);
        return bytes && *bytes <= kMaxSampleBytes;
    };
    long long low = 1, high = std::max(1LL, steps);  // fits(high) or nothing does
    while (low < high) {
        const long long mid = low + (high - low) / 2;
        if (fits(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

std::vector<long long> SweepSpec::points() const {
    std::vector<long long> points;
    for (long long p = shardIndex + skipFirst * shardCount; p < grid.size(); p += shardCount)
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
// Their slots are made when the point's first run starts, so that only the points under
// way hold memory.
struct PointWork {
    long long index;
    PanelValues settings;
    std::once_flag started;
    std::vector<RunRecord> runs;
    std::atomic<int> left;
};

}  // namespace

SweepOutcome runSweep(const SweepSpec& spec, int jobs, SweepProgress* progress,
                      const std::atomic<bool>* cancel,
                      const std::function<void(PointResult&)>& onPoint) {
    const std::vector<long long> indexes = spec.points();
    std::vector<std::unique_ptr<PointWork>> work;
    work.reserve(indexes.size());
    for (long long p : indexes) {
        auto& w = *work.emplace_back(std::make_unique<PointWork>());
        w.index = p;
        w.settings = spec.grid.at(p);
        w.left = spec.runs;
    }
    std::vector<PointResult> results(indexes.size());
    // Without a trajectory to keep, no run records samples.
    const long long sampleEvery = spec.keepSeries ? spec.sampleInterval() : 0;
    auto task = [&](long long t) {
        const auto slot = static_cast<std::size_t>(t / spec.runs);
        const int run = static_cast<int>(t % spec.runs);
        PointWork& w = *work[slot];
        std::call_once(w.started, [&] { w.runs.resize(static_cast<std::size_t>(spec.runs)); });
        w.runs[run] = recordRun({w.settings, spec.steps}, run, spec.seed + run, sampleEvery,
                                progress ? &progress->steps : nullptr, cancel);
        if (w.left.fetch_sub(1) != 1) return;
        if (cancel != nullptr && cancel->load()) return;
        results[slot] = aggregate(w.index, w.settings, w.runs, spec.steps);
        std::vector<RunRecord>().swap(w.runs);  // swapped out: the memory goes too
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
