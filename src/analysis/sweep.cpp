/*
 * Plays a batch of seeded runs at each point of a settings grid and reduces each point's runs to
 * one result. runSweep lists its shard's grid indexes and settings, then foldPoints sends them to
 * the farm set in theFarm or, when there is none, to foldPointsHere on this process's pool. There
 * each task is one run through recordRun, and the task that finishes a point's last run hands all
 * of them to the fold. The byte and step counts work from the spec alone, so a request can be
 * measured before it plays.
 */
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
    // Rounds up, since a partly filled last stride still holds a point: of 10 points, shard 1 of 3
    // plays 1, 4 and 7, and (10 - 1 + 2) / 3 is 3.
    return all <= shardIndex ? 0 : (all - shardIndex + shardCount - 1) / shardCount;
}

long long SweepSpec::pointCount() const {
    // Skipping more points than the shard has leaves 0, in step with points(), whose list is then
    // empty.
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
    // One more than the quotient, for the sample at step 0: 20000 steps sampled every 100 make
    // 201.
    if (__builtin_mul_overflow(steps / every + 1, static_cast<long long>(sizeof(Sample)), &bytes) ||
        __builtin_mul_overflow(bytes, runsHeld, &bytes))
        return std::nullopt;
    return bytes;
}

namespace {

// What runSweep keeps for each point of its shard: the result, its index and settings, and
// its work (about a hundred bytes).
constexpr long long kBytesPerPoint =
    static_cast<long long>(sizeof(PointResult) + sizeof(long long) + sizeof(PanelValues)) + 128;

}  // namespace

std::optional<long long> pointBytes(const SweepSpec& spec) {
    long long bytes = 0;
    if (__builtin_mul_overflow(spec.pointCount(), kBytesPerPoint, &bytes)) return std::nullopt;
    return bytes;
}

long long runsHeldBySweep(const SweepSpec& spec, int jobs) {
    const long long runs = std::max(1, spec.runs);
    // A window of `jobs` consecutive runs can start and end in the middle of a point, hence the 2.
    // With 8 jobs and 3 runs a point, 8 / 3 + 2 is 4 points, so 12 runs.
    return std::min(spec.pointCount(), std::max(1, jobs) / runs + 2) * runs;
}

long long smallestSampleEvery(long long runsHeld, long long steps) {
    // A longer interval never takes more bytes, so once one fits all longer ones do; the bisection
    // below relies on this.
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
    // Each skipped point is one stride of shardCount: shard 1 of 3 with 2 points skipped starts at
    // 1 + 2 * 3 = 7.
    for (long long p = shardIndex + skipFirst * shardCount; p < grid.size(); p += shardCount)
        points.push_back(p);
    return points;
}

RunRecord recordRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                    long long sampleEvery, std::atomic<long long>* progress,
                    const std::atomic<bool>* cancel, RunObserver* alsoWatching, int untilLevel) {
    Recorder recorder(sampleEvery, untilLevel);
    ObserverList observers{&recorder, alsoWatching};
    // Alone, the recorder is called directly: a sweep's runs pay for no list.
    RunObserver* watching =
        alsoWatching == nullptr ? static_cast<RunObserver*>(&recorder) : &observers;
    RunResult result = playRun(spec, run, seed, watching, progress, cancel);
    return recorder.take(std::move(result));
}

namespace {

// The runs of one point as they come in; the last one in folds them and lets them go.
// Their slots are made when the point's first run starts, so that only the points under
// way hold memory.
struct PointWork {
    std::once_flag started;
    std::vector<RunRecord> runs;
    std::atomic<int> left;
};

}  // namespace

namespace {
std::atomic<PointFarm*> theFarm{nullptr};
}  // namespace

void setPointFarm(PointFarm* farm) {
    theFarm = farm;
}

std::vector<PanelValues> settingsOf(const std::vector<Knobs>& points, PointPlay& play) {
    std::vector<PanelValues> settings;
    bool sameRules = true;
    for (const Knobs& k : points) {
        settings.push_back(k.settings);
        sameRules = sameRules && k.rules == play.rules;
    }
    play.pointRules.clear();
    // One differing point is enough to list the rules of all, because rulesOf looks them up by
    // point index.
    if (!sameRules) {
        for (const Knobs& k : points)
            play.pointRules.push_back(k.rules);
    }
    return settings;
}

int foldPoints(std::span<const PanelValues> settings, const PointPlay& play, const PointFold& fold,
               std::atomic<long long>* progress, const std::atomic<bool>* cancel) {
    if (PointFarm* farm = theFarm.load()) return farm->fold(settings, play, fold, progress, cancel);
    return foldPointsHere(settings, play, fold, progress, cancel);
}

int foldPointsHere(std::span<const PanelValues> settings, const PointPlay& play,
                   const PointFold& fold, std::atomic<long long>* progress,
                   const std::atomic<bool>* cancel) {
    // Sized once and never grown: a once_flag and an atomic cannot be moved, and the tasks hold
    // references into it.
    std::vector<PointWork> work(settings.size());
    for (PointWork& w : work)
        w.left = play.runs;
    auto task = [&](long long t) {
        // A point's runs are numbered in a row, which keeps few points under way at once. With 4
        // runs a point, task 9 is run 1 of point 2.
        const auto p = static_cast<std::size_t>(t / play.runs);
        const int run = static_cast<int>(t % play.runs);
        PointWork& w = work[p];
        // Other threads on the same point wait here until the slots exist; after that each writes
        // only its own slot, so no lock is needed.
        std::call_once(w.started, [&] { w.runs.resize(static_cast<std::size_t>(play.runs)); });
        w.runs[static_cast<std::size_t>(run)] =
            recordRun({settings[p], play.steps, play.rulesOf(p)}, run,
                      play.seed + static_cast<std::uint64_t>(run), play.sampleEvery, progress,
                      cancel, nullptr, play.untilLevel);
        // fetch_sub gives the count before the decrement, so exactly one task sees 1, and by then
        // the records of all the others are written and visible to it.
        if (w.left.fetch_sub(1) != 1) return;
        // After a cancel some runs may have been cut short, so even a point with all its runs in
        // is dropped.
        if (cancel == nullptr || !cancel->load()) fold(p, w.runs);
        std::vector<RunRecord>().swap(w.runs);  // swapped out: the memory goes too
    };
    return runTasks(static_cast<long long>(settings.size()) * play.runs, play.jobs, task, cancel);
}

SweepOutcome runSweep(const SweepSpec& spec, int jobs, SweepProgress* progress,
                      const std::atomic<bool>* cancel,
                      const std::function<void(PointResult&)>& onPoint) {
    const std::vector<long long> indexes = spec.points();
    std::vector<PanelValues> settings;
    settings.reserve(indexes.size());
    for (long long p : indexes)
        settings.push_back(spec.grid.at(p));
    // Full size from the start, so that folds on different threads write separate slots; a slot
    // number means the same point in indexes, settings, results and pointRules.
    std::vector<PointResult> results(indexes.size());
    // Without a trajectory to keep, no run records samples.
    PointPlay play{spec.steps, spec.runs, spec.seed, spec.keepSeries ? spec.sampleInterval() : 0,
                   jobs,       0,         spec.rules};
    // Each point's own rules where constants of them are swept.
    if (!spec.grid.ruleAxes.empty()) {
        for (long long p : indexes)
            play.pointRules.push_back(spec.grid.rulesAt(p, spec.rules));
    }
    SweepOutcome outcome;
    outcome.threads = foldPoints(
        settings, play,
        [&](std::size_t slot, std::vector<RunRecord>& runs) {
            results[slot] = aggregate(indexes[slot], settings[slot], runs, spec.steps);
            results[slot].rules = play.rulesOf(slot);
            if (progress != nullptr) ++progress->points;
            // Without a farm, several workers can be in this call at once, so onPoint must guard
            // whatever it shares between points.
            if (onPoint) onPoint(results[slot]);
        },
        progress ? &progress->steps : nullptr, cancel);
    // Read after all the work has ended: a cancel that arrives after the last fold still discards
    // every point.
    outcome.cancelled = cancel != nullptr && cancel->load();
    if (!outcome.cancelled) outcome.points = std::move(results);
    return outcome;
}

}  // namespace marrowick::analysis
