#pragma once
// A sweep: seeded runs at every point of a grid of settings, over one pool of threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "analysis/grid.h"
#include "analysis/result.h"
#include "run/run_spec.h"

namespace marrowick::analysis {

// The steps of `points` x `runs` runs of `steps` each; nullopt past what a long long counts.
std::optional<long long> stepTotal(long long points, long long runs, long long steps);

struct SweepSpec {
    Grid grid;
    int runs = 1;  // at every point, run k from seed + k (the same seeds everywhere)
    long long steps = kDefaultRunSteps;  // turn steps per run
    std::uint64_t seed = 0;
    long long sampleEvery = 0;  // 0: defaultSampleEvery(steps)
    // This shard plays the points p with p % shardCount == shardIndex.
    int shardIndex = 0;
    int shardCount = 1;
    // The shard's first points already played (a resumed sweep): they are not played again.
    long long skipFirst = 0;
    // The trajectory over the runs of each point is kept (about 150 kB a point); without it
    // only the summary and the milestones are.
    bool keepSeries = true;
    Rules rules;  // the game's own unless given

    long long sampleInterval() const;
    // The indexes of the points this shard plays, ascending, the skipped ones left out.
    std::vector<long long> points() const;
    // How many there are, without listing them, and how many the whole shard has.
    long long pointCount() const;
    long long shardPointCount() const;
    // Every step this shard plays (points x runs x steps); nullopt past what a long long counts.
    std::optional<long long> totalSteps() const;
};

// Samples, held while runs are under way, take memory that no output bounds: a request is
// refused before it plays when they would pass this.
inline constexpr long long kMaxSampleBytes = 1LL << 30;

// The bytes that the samples of `runsHeld` runs of `steps` steps, sampled every `every` steps
// (0: none), hold together; nullopt past what a long long counts.
std::optional<long long> sampleBytes(long long runsHeld, long long steps, long long every);
// The runs whose samples a sweep holds at once at most on `jobs` threads: those of the
// points under way (as many as the threads reach, and the two at either end).
long long runsHeldBySweep(const SweepSpec& spec, int jobs);
// A sweep holds each of its points' summary (and its bookkeeping) until the end: a shard of
// more than this is refused before it plays.
inline constexpr long long kMaxPointBytes = 4LL << 30;
// The bytes a shard's points hold at the end, their trajectories aside; nullopt past what a
// long long counts.
std::optional<long long> pointBytes(const SweepSpec& spec);

// The smallest sample interval at which `runsHeld` runs stay within kMaxSampleBytes.
long long smallestSampleEvery(long long runsHeld, long long steps);

// Advanced by the workers as they go; read from any thread.
struct SweepProgress {
    std::atomic<long long> steps{0};
    std::atomic<long long> points{0};
};

struct SweepOutcome {
    std::vector<PointResult> points;  // in point order; empty when cancelled
    bool cancelled = false;
    int threads = 0;  // how many ran, when the system gave fewer than asked
};

// How each point of a batch plays: `runs` runs of `steps` steps, run k from seed + k, a
// sample every `sampleEvery` steps (0: none), on a pool of `jobs` threads; with `untilLevel`
// (> 0) a run stops once the hero reaches that level.
struct PointPlay {
    long long steps = 0;
    int runs = 1;
    std::uint64_t seed = 0;
    long long sampleEvery = 0;
    int jobs = 1;
    int untilLevel = 0;
    Rules rules{};  // the game's own unless given
    // Point p's rules where the points' rules differ (a search over a constant), one a point;
    // empty: `rules` for every point.
    std::vector<Rules> pointRules{};

    const Rules& rulesOf(std::size_t point) const {
        return pointRules.empty() ? rules : pointRules[point];
    }
};

// The settings of `points`, as foldPoints takes them; their rules go into play.pointRules,
// point by point, where any is not play.rules.
std::vector<PanelValues> settingsOf(const std::vector<Knobs>& points, PointPlay& play);

// Hears a point's runs, in run order, once its last run is in; the runs are let go after.
using PointFold = std::function<void(std::size_t point, std::vector<RunRecord>& runs)>;

// Plays every run of every point of `settings` on one pool, no core idle while a run is
// left, and folds each point as it completes: on the worker thread that completed it, in no
// fixed order. Only the points under way hold their runs. Once `cancel` holds true no run
// starts, those under way stop within kRunChunk steps, and no point is folded. Returns the
// number of threads that ran.
int foldPoints(std::span<const PanelValues> settings, const PointPlay& play, const PointFold& fold,
               std::atomic<long long>* progress = nullptr,
               const std::atomic<bool>* cancel = nullptr);
// The same on this process's pool alone, whatever farm is set: what a farm's processes play.
int foldPointsHere(std::span<const PanelValues> settings, const PointPlay& play,
                   const PointFold& fold, std::atomic<long long>* progress = nullptr,
                   const std::atomic<bool>* cancel = nullptr);

// Where foldPoints plays when its points are spread over processes (the tuner over MPI). A
// farm folds every point, with the runs foldPointsHere would give it, in point order, on the
// caller's thread, and counts each point's steps into `progress` as its runs come in.
class PointFarm {
  public:
    virtual ~PointFarm() = default;
    virtual int fold(std::span<const PanelValues> settings, const PointPlay& play,
                     const PointFold& fold, std::atomic<long long>* progress,
                     const std::atomic<bool>* cancel) = 0;
};
// Set once by a program that spreads its points, before it plays any, and taken back (null)
// before the farm goes; the program's every batch plays on it meanwhile.
void setPointFarm(PointFarm* farm);

// Plays every run of every point of the shard on one pool of `jobs` threads, no core idle
// while a run is left. `onPoint` (if set) hears of each point as it completes, on the worker
// thread that completed it, in no fixed order, with the point's own slot of the outcome: it
// may take what it needs no longer (the trajectory, once written). Once `cancel` holds true
// every run stops within kRunChunk steps and the outcome is marked cancelled, with no point.
SweepOutcome runSweep(const SweepSpec& spec, int jobs, SweepProgress* progress = nullptr,
                      const std::atomic<bool>* cancel = nullptr,
                      const std::function<void(PointResult&)>& onPoint = {});

// Run `run` of a point, from `seed` (nullopt: the windows' fixed start), with its recorder
// and, if set, one more observer.
RunRecord recordRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                    long long sampleEvery, std::atomic<long long>* progress,
                    const std::atomic<bool>* cancel, RunObserver* alsoWatching = nullptr,
                    int untilLevel = 0);

}  // namespace marrowick::analysis
