#pragma once
// The runs behind a point: played again from their seeds, each with its own figures, put
// worst first by the figure a designer is looking at. A run is never stored step by step;
// its seed and settings play it again exactly.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/metric.h"
#include "analysis/sweep.h"
#include "analysis/trajectory.h"

namespace marrowick::analysis {

// Where a point's runs come from: the point's settings and steps, run k from seed + k.
struct PointRuns {
    RunSpec spec;
    std::optional<std::uint64_t> seed = 0;  // nullopt: one run from the windows' fixed start
    int runs = 1;
    long long sampleEvery = 0;  // 0: defaultSampleEvery(spec.steps)

    std::optional<std::uint64_t> seedOf(int run) const {
        if (!seed) return std::nullopt;
        return *seed + static_cast<std::uint64_t>(run);
    }
};

// Runs 0 to play.runs - 1 of every point of `settings` as `play` asks (run k from seed + k),
// all on one pool: [point][run], each with its milestones and its samples. Once `cancel`
// holds true no run starts and those under way stop early.
std::vector<std::vector<RunRecord>> playPoints(const std::vector<PanelValues>& settings,
                                               const PointPlay& play,
                                               std::atomic<long long>* progress = nullptr,
                                               const std::atomic<bool>* cancel = nullptr);

// Every run of the point, each with its samples and milestones, in run order; empty when
// cancelled.
std::vector<RunRecord> replayPoint(const PointRuns& point, int jobs,
                                   std::atomic<long long>* progress = nullptr,
                                   const std::atomic<bool>* cancel = nullptr);

// A trajectory's value at a step, as a chart of the samples shows it.
struct SampleAt {
    Metric metric = kDeaths;
    long long step = 0;
};
// The figure the runs are put in order by.
using RunFigure = std::variant<PointMetric, SampleAt>;

// "deaths_before_level_10", or "deaths at step 5000".
std::string runFigureKey(const RunFigure& figure);

// The figure `text` names for runs of `steps` steps: a metric of the catalogue, or at `step`
// the trajectory it follows there (final_level at a step is the level then); or a
// trajectory's own name ("inns", "deaths"), read at `step`, by default the last. A statistic
// is refused: each run has a value of its own. On failure one line naming what is allowed.
std::variant<RunFigure, std::string> parseRunFigure(std::string_view text,
                                                    std::optional<long long> step, long long steps);
// The names parseRunFigure takes, for a help text.
std::string runFigureNames();

// The run's figure: nullopt for a level it never reached; the last sample at or before the
// step for a trajectory.
std::optional<double> runValue(const RunRecord& record, const RunFigure& figure);
// Whether a higher value is the worse: more deaths, more battles to a level; a lower level,
// less money.
bool higherIsWorse(const RunFigure& figure);

struct RunRank {
    int run = 0;
    std::optional<double> value;  // nullopt: never reached, the worst of all
};
// The runs' figures, worst first; ties in run order.
std::vector<RunRank> worstFirst(const std::vector<RunRecord>& records, const RunFigure& figure);

}  // namespace marrowick::analysis
