/*
 * Maps a metric to its key and back, and reads the metric's numbers out of a sweep's points.
 * Writing and parsing share metricKey for the keys without a level, while the "to level" prefixes
 * are spelled out again in the parser and must change together with it. A parsed metric carries a
 * level that is a milestone, which the lookups rely on when they index a point's milestones. The
 * table joins these parts: one heading, then a row per point in the order given.
 */
#include "analysis/metric.h"

#include <charconv>

#include "analysis/grid.h"
#include "analysis/result_csv.h"
#include "analysis/sweep.h"

namespace marrowick::analysis {

std::string metricKey(PointMetric m) {
    const std::string level = std::to_string(m.level);
    switch (m.kind) {
        case PointMetric::BattlesToLevel:
            return "battles_to_level_" + level;
        case PointMetric::DeathsToLevel:
            return "deaths_before_level_" + level;
        case PointMetric::DeathsPer1000ToLevel:
            return "deaths_per_1000_before_level_" + level;
        case PointMetric::FinalLevel:
            return "final_level";
        case PointMetric::FinalMoney:
            return "final_money";
        case PointMetric::DeathsPer1000:
            return "deaths_per_1000";
    }
    return {};
}

std::optional<PointMetric> parsePointMetric(std::string_view key, int level) {
    struct Named {
        std::string_view prefix;
        PointMetric::Kind kind;
    };
    for (const Named& n :
         {Named{"battles_to_level", PointMetric::BattlesToLevel},
          Named{"deaths_before_level", PointMetric::DeathsToLevel},
          Named{"deaths_per_1000_before_level", PointMetric::DeathsPer1000ToLevel}}) {
        // For "battles_to_level_20" the rest is "_20" and overwrites `level` with 20; for the bare
        // "battles_to_level" the rest is empty and the caller's level stands.
        if (!key.starts_with(n.prefix)) continue;
        const std::string_view rest = key.substr(n.prefix.size());
        if (!rest.empty()) {
            if (rest.front() != '_') return std::nullopt;
            const std::string_view digits = rest.substr(1);
            const char* end = digits.data() + digits.size();
            const auto [stop, ec] = std::from_chars(digits.data(), end, level);
            // The number must fill the remainder: "_20x" stops before the end and is refused, as
            // is a lone "_".
            if (digits.empty() || ec != std::errc{} || stop != end) return std::nullopt;
        }
        // Checked for the caller's level too, since valueOf indexes the milestones with
        // milestoneIndex's answer and has no check of its own.
        if (milestoneIndex(level) < 0) return std::nullopt;
        return PointMetric{n.kind, level};
    }
    for (auto kind :
         {PointMetric::FinalLevel, PointMetric::FinalMoney, PointMetric::DeathsPer1000}) {
        // "deaths_per_1000" arrives here because it is shorter than the prefix
        // "deaths_per_1000_before_level". The default level in `{kind}` does not show in these
        // keys.
        if (key == metricKey({kind})) return PointMetric{kind};
    }
    return std::nullopt;
}

std::string pointMetricKeys() {
    std::string levels;
    for (int level : kMilestoneLevels)
        levels += (levels.empty() ? "" : ", ") + std::to_string(level);
    return "battles_to_level_N, deaths_before_level_N, deaths_per_1000_before_level_N (N one of " +
           levels + "), final_level, final_money, deaths_per_1000";
}

// The reference points into `p`, so it must not outlive the point.
const Distribution& valueOf(const PointResult& p, PointMetric m) {
    switch (m.kind) {
        case PointMetric::BattlesToLevel:
            return p.milestones[m.milestone()].battles;
        case PointMetric::DeathsToLevel:
            return p.milestones[m.milestone()].deaths;
        case PointMetric::DeathsPer1000ToLevel:
            return p.milestones[m.milestone()].deathsPer1000;
        case PointMetric::FinalLevel:
            return p.finals[kFinalLevel];
        case PointMetric::FinalMoney:
            return p.finals[kFinalMoney];
        case PointMetric::DeathsPer1000:
            return p.finals[kFinalDeathsPer1000];
    }
    return p.finals[kFinalLevel];
}

int runsCounted(const PointResult& p, PointMetric m) {
    return m.toLevel() ? p.milestones[m.milestone()].reached : p.runs;
}

std::string metricTable(const SweepSpec& spec, PointMetric metric,
                        std::span<const PointResult> points) {
    // Empty at the panel's default point, where the heading needs words of its own.
    const std::string varies = gridText(spec.grid);
    std::string out = "# " + metricKey(metric) + " over " +
                      (varies.empty() ? std::string("the default settings") : varies) + "; " +
                      std::to_string(spec.runs) + " runs of " + std::to_string(spec.steps) +
                      " steps at each point, seed " + std::to_string(spec.seed) + "\n";
    out += metricHeader(metricKey(metric));
    for (const PointResult& p : points)
        appendMetricRow(out, p, valueOf(p, metric), runsCounted(p, metric));
    return out;
}

}  // namespace marrowick::analysis
