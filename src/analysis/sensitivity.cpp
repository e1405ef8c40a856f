#include "analysis/sensitivity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

#include "analysis/sweep.h"
#include "battle/battle.h"
#include "battle/world.h"

namespace marrowick::analysis {

namespace {

constexpr int kLevels = 4;
constexpr double kDelta = 2.0 / 3.0;  // of a setting's range: two of the four levels

int valueAt(const KnobRange& range, double fraction) {
    return range.low + static_cast<int>(std::lround(fraction * (range.high - range.low)));
}

// The metric at each of `points`, over the same seeded runs; played once each, and each
// point's runs folded into its value as they come in.
std::vector<double> measure(const std::vector<Knobs>& points, const SensitivitySpec& spec,
                            std::atomic<long long>* stepsDone, const std::atomic<bool>* cancel) {
    std::vector<double> values(points.size(), kUnknown);
    PointPlay play{spec.steps, spec.runs, spec.seed, 0, spec.jobs, 0, spec.rules};
    const std::vector<PanelValues> settings = settingsOf(points, play);
    foldPoints(
        settings, play,
        [&](std::size_t p, std::vector<RunRecord>& runs) {
            values[p] = statisticOf(aggregate(0, settings[p], runs, spec.steps), spec.metric);
        },
        stepsDone, cancel);
    return values;
}

// Each trajectory's points: the start, then one setting moved at a time.
struct Trajectory {
    std::vector<Knobs> points;
    std::vector<int> moved;    // the entry moved into each point after the first
    std::vector<double> step;  // its move, as a fraction of the entry's range (+ or -)
};

std::vector<Trajectory> trajectories(const SensitivitySpec& spec) {
    std::mt19937_64 random(spec.seed);
    std::vector<Trajectory> all;
    for (int t = 0; t < spec.trajectories; ++t) {
        Trajectory tr;
        std::map<int, double> at;
        Knobs start{spec.base, spec.rules};
        for (int e : spec.entries) {
            at[e] = static_cast<double>(random() % 2) / (kLevels - 1);  // level 0 or 1/3
            start.set(e, valueAt(screenedRange(spec, e), at[e]));
        }
        tr.points.push_back(start);
        std::vector<int> order = spec.entries;
        std::shuffle(order.begin(), order.end(), random);
        for (int e : order) {
            const double move = random() % 2 == 0 ? kDelta : -kDelta;
            // A move off the range turns round: levels 0 and 1/3 go up, 2/3 and 1 go down.
            const double applied = at[e] + move > 1.0 + 1e-9 || at[e] + move < -1e-9 ? -move : move;
            at[e] += applied;
            Knobs next = tr.points.back();
            next.set(e, valueAt(screenedRange(spec, e), at[e]));
            tr.points.push_back(next);
            tr.moved.push_back(e);
            tr.step.push_back(applied);
        }
        all.push_back(std::move(tr));
    }
    return all;
}

// The 16-bit limit the rules' stored values stop at.
constexpr double kInt16Limit = 32767;
constexpr int kBootstrapSamples = 1000;

// mu* and sigma of a setting's effects.
std::pair<double, double> muStarSigma(const std::vector<double>& ee) {
    double sum = 0, sizes = 0;
    for (double v : ee) {
        sum += v;
        sizes += std::abs(v);
    }
    const double n = static_cast<double>(ee.size());
    const double mean = sum / n;
    double spread = 0;
    for (double v : ee)
        spread += (v - mean) * (v - mean);
    return {sizes / n, ee.size() > 1 ? std::sqrt(spread / (n - 1)) : 0};
}

// A setting's effect, with 95 % percentile-bootstrap intervals: the trajectories' effects
// resampled with replacement, from a stream of the screening's seed and the setting.
Effect effectOf(int entry, const std::vector<double>& ee, std::uint64_t seed) {
    Effect effect{entry};
    effect.measured = static_cast<int>(ee.size());
    if (ee.empty()) {
        effect.muStar = effect.sigma = kUnknown;
        return effect;
    }
    std::tie(effect.muStar, effect.sigma) = muStarSigma(ee);
    if (ee.size() < 2) return effect;
    std::mt19937_64 random(seed ^ (0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(entry + 1)));
    std::uniform_int_distribution<std::size_t> pick(0, ee.size() - 1);
    std::vector<double> sample(ee.size()), mus, sigmas;
    for (int b = 0; b < kBootstrapSamples; ++b) {
        for (double& v : sample)
            v = ee[pick(random)];
        const auto [mu, sigma] = muStarSigma(sample);
        mus.push_back(mu);
        sigmas.push_back(sigma);
    }
    std::sort(mus.begin(), mus.end());
    std::sort(sigmas.begin(), sigmas.end());
    effect.muStarLow = quantile(mus, 0.025);
    effect.muStarHigh = quantile(mus, 0.975);
    effect.sigmaLow = quantile(sigmas, 0.025);
    effect.sigmaHigh = quantile(sigmas, 0.975);
    return effect;
}

}  // namespace

bool stopsAtLevelCap(const MetricStatistic& metric) {
    return metric.metric.kind == PointMetric::FinalLevel;
}

double limitOf(const MetricStatistic& metric, const PanelValues& point, const Rules& rules) {
    if (!stopsAtLevelCap(metric)) return kInt16Limit;
    World world;
    world.intLvUpSpeed = static_cast<Int16>(point[kEntryLvUpSpeed]);
    world.rules = rules;  // the hero's start and growth are the rules'
    return levelCap(world);
}

KnobRange screenedRange(const SensitivitySpec& spec, int entry) {
    for (const KnobRange& r : spec.ranges) {
        if (r.entry == entry) return r;
    }
    return {entry, knobMinimum(entry), knobMaximum(entry)};
}

Sensitivity screen(const SensitivitySpec& spec, bool around, std::atomic<long long>* stepsDone,
                   const std::atomic<bool>* cancel) {
    const std::vector<Trajectory> paths = trajectories(spec);
    // Every point of every trajectory, the base, and each setting's ends: one batch.
    const Knobs base{spec.base, spec.rules};
    std::vector<Knobs> points{base};
    for (const Trajectory& t : paths)
        points.insert(points.end(), t.points.begin(), t.points.end());
    const std::size_t ends = points.size();
    if (around) {
        for (int e : spec.entries) {
            for (double fraction : {0.0, 1.0}) {
                Knobs p = base;
                p.set(e, valueAt(screenedRange(spec, e), fraction));
                points.push_back(p);
            }
        }
    }
    // The same settings are played once, whichever trajectories meet there.
    std::map<Knobs, std::size_t> unique;
    std::vector<Knobs> distinct;
    for (const Knobs& p : points) {
        if (unique.emplace(p, distinct.size()).second) distinct.push_back(p);
    }
    const std::vector<double> measured = measure(distinct, spec, stepsDone, cancel);
    Sensitivity out;
    if (cancel != nullptr && cancel->load()) return out;
    out.points = static_cast<long long>(distinct.size());
    const auto value = [&](std::size_t i) { return measured[unique.at(points[i])]; };
    out.baseValue = value(0);

    // A limit is the level-up pace's and the rules' alone (or none's): found once for each.
    std::map<Knobs, double> limits;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (!std::isfinite(measured[i])) continue;
        ++out.known;
        Knobs pace{{}, distinct[i].rules};
        pace.settings[kEntryLvUpSpeed] = distinct[i].settings[kEntryLvUpSpeed];
        auto [limit, fresh] = limits.try_emplace(pace);
        if (fresh) limit->second = limitOf(spec.metric, distinct[i].settings, distinct[i].rules);
        if (measured[i] == limit->second) ++out.atCap;
    }

    std::map<int, std::vector<double>> effects;
    std::size_t at = 1;
    for (const Trajectory& t : paths) {
        for (std::size_t m = 0; m < t.moved.size(); ++m) {
            const double before = value(at + m), after = value(at + m + 1);
            if (std::isfinite(before) && std::isfinite(after))
                effects[t.moved[m]].push_back((after - before) / t.step[m]);
        }
        at += t.points.size();
    }
    for (std::size_t k = 0; k < spec.entries.size(); ++k) {
        const int e = spec.entries[k];
        Effect effect = effectOf(e, effects[e], spec.seed);
        effect.moves = spec.trajectories;
        if (around) {
            effect.low = value(ends + 2 * k);
            effect.high = value(ends + 2 * k + 1);
        }
        out.effects.push_back(effect);
    }
    if (out.pinned()) return out;  // not ranked
    std::stable_sort(out.effects.begin(), out.effects.end(), [](const Effect& a, const Effect& b) {
        const double x = std::isnan(a.muStar) ? -1 : a.muStar,
                     y = std::isnan(b.muStar) ? -1 : b.muStar;
        return x > y;
    });
    return out;
}

bool mostlyUnknown(const Effect& e) {
    return e.moves > 0 && (e.moves - e.measured) * 4 > e.moves;
}

bool topTwoOverlap(const Sensitivity& s) {
    if (s.pinned() || s.effects.size() < 2) return false;
    const Effect &a = s.effects[0], &b = s.effects[1];
    if (!std::isfinite(a.muStarLow) || !std::isfinite(b.muStarHigh)) return false;
    return a.muStarLow <= b.muStarHigh;
}

}  // namespace marrowick::analysis
