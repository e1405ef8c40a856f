/*
 * Plays points' runs again and ranks the runs of one by a chosen figure. A RunFigure is either a
 * metric of the whole run or a trajectory read at a step: parseRunFigure() makes one from text,
 * runValue() reads it from a record, higherIsWorse() gives its direction, and worstFirst() joins
 * the last two into an order. The functions share no state; records pass from the playing half to
 * the ranking half by value or reference.
 */
#include "analysis/runs.h"

#include <algorithm>

#include "analysis/sweep.h"

namespace marrowick::analysis {

std::vector<std::vector<RunRecord>> playPoints(const std::vector<PanelValues>& settings,
                                               const PointPlay& play,
                                               std::atomic<long long>* progress,
                                               const std::atomic<bool>* cancel) {
    // Sized before playing, so each point's runs are moved into their own slot by index and the
    // result follows `settings`, whatever order the points come in.
    std::vector<std::vector<RunRecord>> records(settings.size());
    foldPoints(
        settings, play,
        [&](std::size_t p, std::vector<RunRecord>& played) { records[p] = std::move(played); },
        progress, cancel);
    return records;
}

std::vector<RunRecord> replayPoint(const PointRuns& point, int jobs,
                                   std::atomic<long long>* progress,
                                   const std::atomic<bool>* cancel) {
    const long long every =
        point.sampleEvery > 0 ? point.sampleEvery : defaultSampleEvery(point.spec.steps);
    if (!point.seed) {
        // The windows' fixed start, the same for every run.
        std::vector<RunRecord> records;
        // These runs play one after another on the calling thread; `jobs` counts only for seeded
        // ones.
        for (int run = 0; run < point.runs; ++run)
            records.push_back(recordRun(point.spec, run, std::nullopt, every, progress, cancel));
        return records;
    }
    // A batch of one point, so `records` holds exactly one entry and front() is there to take,
    // even with no runs in it.
    auto records = playPoints({point.spec.settings},
                              {.steps = point.spec.steps,
                               .runs = point.runs,
                               .seed = *point.seed,
                               .sampleEvery = every,
                               .jobs = jobs,
                               .rules = point.spec.rules},
                              progress, cancel);
    // Checked after playing: a cancel may have left runs cut short, and a partial list would pass
    // for a whole one.
    if (cancel != nullptr && cancel->load()) return {};
    return std::move(records.front());
}

std::string runFigureKey(const RunFigure& figure) {
    if (const auto* metric = std::get_if<PointMetric>(&figure)) return metricKey(*metric);
    const auto& at = std::get<SampleAt>(figure);
    return std::string(kMetricNames[at.metric]) + " at step " + std::to_string(at.step);
}

namespace {

std::string trajectoryNames() {
    std::string names;
    for (std::string_view name : kMetricNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// Finds the first sample past the step and takes the one before it, which needs the samples in
// step order. With samples at 0, 500 and 1000, step 700 reads the one at 500 and step 500 reads it
// too; a step before the first sample gives nullopt.
std::optional<double> sampleValue(const RunRecord& record, SampleAt at) {
    const auto after =
        std::upper_bound(record.samples.begin(), record.samples.end(), at.step,
                         [](long long step, const Sample& sample) { return step < sample.step; });
    if (after == record.samples.begin()) return std::nullopt;
    return std::prev(after)->values[at.metric];
}

}  // namespace

std::string runFigureNames() {
    return pointMetricKeys() + "; at a step, a final one or a trajectory's (" + trajectoryNames() +
           ")";
}

// Trajectory names are tried first, then the catalogue of metrics. For runs of 5000 steps,
// "deaths" without a step becomes the sample at 5000.
std::variant<RunFigure, std::string> parseRunFigure(std::string_view text,
                                                    std::optional<long long> step,
                                                    long long steps) {
    if (step && *step > steps)
        return "--step " + std::to_string(*step) + " lies past the runs' " + std::to_string(steps) +
               " steps";
    for (int m = 0; m < kMetricCount; ++m) {
        // Without a step, deaths_per_1000 is passed over here and left to the catalogue below.
        if (kMetricNames[m] == text && (step || kMetricNames[m] != "deaths_per_1000"))
            return SampleAt{static_cast<Metric>(m), step.value_or(steps)};
    }
    auto parsed = parseMetricStatistic(text);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return *why + "; or a trajectory's (" + trajectoryNames() + "), read at --step or the end";
    const MetricStatistic& measure = std::get<MetricStatistic>(parsed);
    // The parser above also takes a statistic in parentheses, so it has to be turned away here.
    if (text.find('(') != std::string_view::npos)
        return "\"" + std::string(text) +
               "\": runs are put in order by each one's own value, which takes no statistic";
    if (!step) return measure.metric;
    const Metric follows = infoOf(measure.metric).trajectory;
    // kMetricCount stands for "follows no trajectory", so it must not reach SampleAt, where it
    // would index past the values.
    if (follows == kMetricCount)
        return measure.key() +
               " is not read at a step: --step goes with a final metric or a "
               "trajectory's (" +
               trajectoryNames() + ")";
    return SampleAt{follows, *step};
}

std::optional<double> runValue(const RunRecord& record, const RunFigure& figure) {
    if (const auto* at = std::get_if<SampleAt>(&figure)) return sampleValue(record, *at);
    return runValue(record, std::get<PointMetric>(figure));
}

bool higherIsWorse(const RunFigure& figure) {
    if (const auto* at = std::get_if<SampleAt>(&figure)) {
        // Every metric named, none by default: a new one is a case here or the build fails.
        switch (at->metric) {
            case kInns:
            case kDeaths:
            case kEscapeAttempts:
            case kEscapes:
            case kDeathsPer1000:
                return true;
            case kBattles:
            case kLevel:
            case kHpMax:
            case kHp:
            case kMoney:
            case kExp:
            case kWins:
            case kMetricCount:
                return false;
        }
        // Reached only by a value outside the enumerators, since each case above returns.
        return false;
    }
    return infoOf(std::get<PointMetric>(figure)).higherIsWorse;
}

// The figures are read once, before sorting, so the comparisons don't search the samples again.
std::vector<RunRank> worstFirst(const std::vector<RunRecord>& records, const RunFigure& figure) {
    std::vector<RunRank> ranks;
    ranks.reserve(records.size());
    for (const RunRecord& r : records)
        ranks.push_back({r.result.run, runValue(r, figure)});
    const bool higherWorse = higherIsWorse(figure);
    // Two missing values compare as equal, which keeps the ordering valid, and the stable sort
    // leaves ties as the records stood. Where higher is worse, runs 0 to 3 with values 3, none, 7
    // and 3 come out as 1, 2, 0, 3.
    std::stable_sort(ranks.begin(), ranks.end(), [&](const RunRank& a, const RunRank& b) {
        if (!a.value || !b.value) return !a.value && b.value;  // never reached first
        return higherWorse ? *a.value > *b.value : *a.value < *b.value;
    });
    return ranks;
}

}  // namespace marrowick::analysis
