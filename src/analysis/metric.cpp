/*
 * Reads metric names, optionally wrapped in a statistic, and fetches the measured values from a
 * point's summary or from a single run. The catalogue entry for a metric's kind decides whether it
 * needs a level and whether it is a share of runs, and both the parsers and the lookups follow
 * those flags. For the summary, valueOf picks a distribution and statisticOf one number in it; for
 * a run, runValue reads the final state or the milestone hit. metricTable joins the summaries into
 * a text table.
 */
#include "analysis/metric.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analysis/grid.h"
#include "analysis/result_csv.h"
#include "analysis/sweep.h"
#include "common/trimmed.h"
#include "run/run.h"

namespace marrowick::analysis {

namespace {

std::string statisticsAllowed() {
    std::string names;
    for (std::string_view s : kStatisticNames)
        names += (names.empty() ? "" : ", ") + std::string(s);
    return names;
}

// A run's count at the milestone it reached, nullopt where it never did.
std::optional<double> atMilestone(const RunRecord& record, PointMetric metric) {
    const int m = metric.milestone();
    // The index test comes first, since a level that is no milestone gives a negative index.
    if (m < 0 || !record.milestones[m]) return std::nullopt;
    const MilestoneHit& hit = *record.milestones[m];
    // Every kind named, none by default: a new one is a case here or the build fails.
    switch (metric.kind) {
        case PointMetric::BattlesToLevel:
            return static_cast<double>(hit.battles);
        case PointMetric::StepsToLevel:
            return static_cast<double>(hit.step);
        case PointMetric::DeathsToLevel:
            return static_cast<double>(hit.deaths);
        case PointMetric::DeathsPer1000ToLevel:
            return deathsPer1000(hit.deaths, hit.battles);
        case PointMetric::ReachedLevel:  // a share of runs, not a count at the milestone
        case PointMetric::FinalLevel:
        case PointMetric::FinalMoney:
        case PointMetric::FinalHpMax:
        case PointMetric::FinalBattles:
        case PointMetric::DeathsPer1000:
        case PointMetric::kKindCount:
            break;
    }
    return std::nullopt;
}

}  // namespace

const MetricInfo& infoOf(PointMetric::Kind kind) {
    // The catalogue is indexed by kind, so its entries must stand in the order of the enum. at()
    // throws for a kind beyond its end.
    return kMetricCatalogue.at(static_cast<std::size_t>(kind));
}

bool PointMetric::toLevel() const {
    return infoOf(kind).perLevel;
}

bool PointMetric::whole() const {
    return infoOf(kind).whole;
}

std::string metricKey(PointMetric m) {
    const MetricInfo& info = infoOf(m);
    return std::string(info.key) + (info.perLevel ? "_" + std::to_string(m.level) : "");
}

// The median is written without its name, so a plain metric key stands for its median.
std::string MetricStatistic::text() const {
    const std::string key = metricKey(metric);
    return statistic == kMedianStatistic
               ? key
               : std::string(kStatisticNames[statistic]) + "(" + key + ")";
}

std::string pointMetricKeys() {
    std::string levels, perLevel, final;
    for (int level : kMilestoneLevels)
        levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    for (const MetricInfo& m : kMetricCatalogue) {
        std::string& to = m.perLevel ? perLevel : final;
        to += (to.empty() ? "" : ", ") + std::string(m.key) + (m.perLevel ? "_N" : "");
    }
    return perLevel + " (N one of " + levels + "), " + final;
}

std::variant<PointMetric, std::string> parsePointMetric(std::string_view key, int level) {
    key = trimmed(key);
    // The longest key first: "deaths_per_1000_before_level_10" is not "deaths_per_1000".
    const MetricInfo* found = nullptr;
    for (const MetricInfo& m : kMetricCatalogue) {
        // Skips a key shorter than the one already found, so the result does not depend on the
        // catalogue's order.
        if (!key.starts_with(m.key) || (found != nullptr && found->key.size() > m.key.size()))
            continue;
        const std::string_view rest = key.substr(m.key.size());
        // What follows the key must be nothing or, for a metric with a level, "_" and the number.
        // In "deaths_per_1000_before_level_10" the shorter key "deaths_per_1000" leaves
        // "_before_level_10" and is passed over, as it takes no level.
        if (rest.empty() || (m.perLevel && rest.front() == '_')) found = &m;
    }
    if (found == nullptr)
        return "\"" + std::string(key) + "\" is no metric; one of " + pointMetricKeys();
    // The caller's `level` applies when the key carries none; a number in the key replaces it.
    PointMetric metric{found->kind, level};
    const std::string_view rest = key.substr(found->key.size());
    if (!rest.empty()) {
        const std::string_view digits = rest.substr(1);
        const char* end = digits.data() + digits.size();
        const auto [stop, ec] = std::from_chars(digits.data(), end, metric.level);
        // from_chars may already have stored a number, as for "10x", so the level is overwritten
        // with -1, which the milestone check below then refuses.
        if (digits.empty() || ec != std::errc{} || stop != end) metric.level = -1;
    }
    if (found->perLevel && milestoneIndex(metric.level) < 0)
        return "\"" + std::string(key) + "\" names no milestone level; one of " + pointMetricKeys();
    return metric;
}

std::variant<MetricStatistic, std::string> parseMetricStatistic(std::string_view text, int level) {
    std::string_view s = trimmed(text);
    MetricStatistic measure;
    bool named = false;
    if (const auto open = s.find('('); open != std::string_view::npos) {
        // back() is valid here because the text holds at least the "(" just found.
        if (s.back() != ')') return std::string("a statistic's \"(\" needs its \")\"");
        const std::string_view name = trimmed(s.substr(0, open));
        const auto found = std::find(kStatisticNames.begin(), kStatisticNames.end(), name);
        if (found == kStatisticNames.end())
            return "\"" + std::string(name) + "\" is no statistic; one of " + statisticsAllowed();
        measure.statistic = static_cast<int>(found - kStatisticNames.begin());
        named = true;
        // Keeps what lies between the parentheses: in "p95(final_level)", 16 characters with "("
        // at 3, it takes 16 - 3 - 2 = 11 characters from position 4.
        s = s.substr(open + 1, s.size() - open - 2);
    }
    auto metric = parsePointMetric(s, level);
    if (const auto* why = std::get_if<std::string>(&metric)) return *why;
    measure.metric = std::get<PointMetric>(metric);
    // Refuses any written statistic on a share, even the median, since a share is one number for
    // the whole point and has no spread over runs.
    if (named && infoOf(measure.metric).share)
        return std::string(infoOf(measure.metric).key) +
               "_N is a share of the runs and takes no statistic";
    return measure;
}

Distribution valueOf(const PointResult& p, PointMetric m) {
    // The 0 is only a placeholder for metrics without a level, whose cases do not use it.
    const int at = m.toLevel() ? m.milestone() : 0;
    switch (m.kind) {
        case PointMetric::BattlesToLevel:
            return p.milestones[at].battles;
        case PointMetric::StepsToLevel:
            return p.milestones[at].steps;
        case PointMetric::DeathsToLevel:
            return p.milestones[at].deaths;
        case PointMetric::DeathsPer1000ToLevel:
            return p.milestones[at].deathsPer1000;
        case PointMetric::ReachedLevel: {
            const MilestoneSummary& ms = p.milestones[at];
            // No runs at all means the share is unknown, not 0. The cast makes the division a real
            // one: 30 of 120 runs give 0.25.
            const double share =
                ms.runs == 0 ? kUnknown : static_cast<double>(ms.reached) / ms.runs;
            // The share fills all eight places, so statisticOf returns it whichever statistic is
            // asked for.
            return Distribution::fromValues(
                {share, share, share, share, share, share, share, share});
        }
        case PointMetric::FinalLevel:
            return p.finals[kFinalLevel];
        case PointMetric::FinalMoney:
            return p.finals[kFinalMoney];
        case PointMetric::FinalHpMax:
            return p.finals[kFinalHpMax];
        case PointMetric::FinalBattles:
            return p.finals[kFinalBattles];
        case PointMetric::DeathsPer1000:
        case PointMetric::kKindCount:
            break;
    }
    // DeathsPer1000 leaves the switch to arrive here.
    return p.finals[kFinalDeathsPer1000];
}

double statisticOf(const PointResult& point, const MetricStatistic& measure) {
    // The statistic's index comes from kStatisticNames, so values() has to list its numbers in
    // that same order.
    return valueOf(point, measure.metric).values()[static_cast<std::size_t>(measure.statistic)];
}

// How many runs a metric's distribution rests on. If 30 of 120 runs reached the level, battles to
// that level count 30, but the share that reached it counts all 120.
int runsCounted(const PointResult& p, PointMetric m) {
    return m.toLevel() && !infoOf(m).share ? p.milestones[m.milestone()].reached : p.runs;
}

std::optional<double> runValue(const RunRecord& record, PointMetric metric) {
    // Handled before the other level metrics because atMilestone has no value for this kind. A run
    // that never got there counts as 0.0 instead of nullopt, so the mean over all runs is the
    // share that reached the level.
    if (metric.kind == PointMetric::ReachedLevel) {
        const int m = metric.milestone();
        return m >= 0 && record.milestones[m] ? 1.0 : 0.0;
    }
    if (metric.toLevel()) return atMilestone(record, metric);
    const RunResult& r = record.result;
    // Every kind named, none by default: a new one is a case here or the build fails.
    switch (metric.kind) {
        case PointMetric::FinalLevel:
            return r.hero.level;
        case PointMetric::FinalMoney:
            return r.hero.money;
        case PointMetric::FinalHpMax:
            return r.hero.hpMax;
        case PointMetric::FinalBattles:
            return static_cast<double>(r.battles);
        case PointMetric::DeathsPer1000:
            return deathsPer1000(r);
        case PointMetric::BattlesToLevel:  // the kinds at a milestone, above
        case PointMetric::StepsToLevel:
        case PointMetric::DeathsToLevel:
        case PointMetric::DeathsPer1000ToLevel:
        case PointMetric::ReachedLevel:
        case PointMetric::kKindCount:
            break;
    }
    return std::nullopt;
}

std::string metricTable(const SweepSpec& spec, PointMetric metric,
                        std::span<const PointResult> points) {
    const std::string varies = gridText(spec.grid);
    std::string out = "# " + metricKey(metric) + " over " +
                      (varies.empty() ? std::string("the default settings") : varies) + "; " +
                      std::to_string(spec.runs) + " runs of " + std::to_string(spec.steps) +
                      " steps at each point, seed " + std::to_string(spec.seed) + "\n";
    // The header and each row receive the same rule axes, so that their columns line up.
    out += metricHeader(metricKey(metric), spec.grid.ruleAxes);
    for (const PointResult& p : points)
        appendMetricRow(out, p, valueOf(p, metric), runsCounted(p, metric), spec.grid.ruleAxes);
    return out;
}

}  // namespace marrowick::analysis
