#include "tuner/tuner.h"

#include <tbb/global_control.h>
#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/gaco.hpp>
#include <pagmo/algorithms/ihs.hpp>
#include <pagmo/algorithms/nsga2.hpp>
#include <pagmo/bfe.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>
#include <pagmo/utils/multi_objective.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <queue>
#include <random>

#include "analysis/result.h"
#include "analysis/runs.h"
#include "analysis/sweep.h"

namespace marrowick::tuner {

namespace {

using analysis::Confirmation;
using analysis::Goal;
using analysis::GoalResult;
using analysis::Knobs;
using analysis::Neighbour;
using pagmo::vector_double;

// A generation's candidates; NSGA-II takes a multiple of four.
constexpr int kGeneration = 32;
using analysis::kUnknownMiss;
// The front validated on fresh seeds holds at most this many candidates.
constexpr std::size_t kMostValidated = 12;
constexpr int kBootstrapSamples = 1000;
// The selection's runs are this many times the search's, and so are the confirmation's
// first; a verdict still uncertain is played on doubled runs up to the most.
constexpr int kFirstConfirmation = 4;
constexpr int kMostConfirmation = 16;

// The search's base point: its settings and rules, before any knob is turned.
Knobs baseOf(const TuneSpec& spec) {
    return {spec.base, spec.rules};
}

// Plays each candidate once on the search's seeds, and answers pagmo with its misses.
class Evaluator {
  public:
    Evaluator(const TuneSpec& spec, TuneProgress* progress, const std::atomic<bool>* cancel)
        : spec_(spec), progress_(progress), cancel_(cancel) {}

    Knobs decode(const double* x) const {
        Knobs v = baseOf(spec_);
        for (std::size_t d = 0; d < spec_.vary.size(); ++d) {
            const TuneRange& r = spec_.vary[d];
            v.set(r.entry, std::clamp(static_cast<int>(std::lround(x[d])), r.low, r.high));
        }
        return v;
    }

    // The misses of every candidate of `dvs` (the decision vectors one after another), the
    // new ones played first as one batch.
    vector_double batch(const vector_double& dvs) {
        const std::size_t dims = spec_.vary.size(), count = dvs.size() / dims;
        std::vector<Knobs> wanted, fresh;
        for (std::size_t i = 0; i < count; ++i) {
            wanted.push_back(decode(&dvs[i * dims]));
            if (!index_.contains(wanted.back()) &&
                std::find(fresh.begin(), fresh.end(), wanted.back()) == fresh.end())
                fresh.push_back(wanted.back());
        }
        play(fresh);
        vector_double f;
        for (const Knobs& v : wanted) {
            const auto found = index_.find(v);
            for (std::size_t g = 0; g < spec_.goals.size(); ++g) {
                const double miss =
                    found == index_.end() ? kUnknownMiss : candidates_[found->second].goals[g].miss;
                f.push_back(std::isfinite(miss) ? std::min(miss, kUnknownMiss) : kUnknownMiss);
            }
        }
        return f;
    }

    // Plays those of `points` not yet played, as one batch.
    void playAll(const std::vector<Knobs>& points) {
        std::vector<Knobs> fresh;
        for (const Knobs& v : points) {
            if (!index_.contains(v) && std::find(fresh.begin(), fresh.end(), v) == fresh.end())
                fresh.push_back(v);
        }
        play(fresh);
    }
    // The candidate of `point`, where played.
    const Candidate* find(const Knobs& point) const {
        const auto found = index_.find(point);
        return found == index_.end() ? nullptr : &candidates_[found->second];
    }

    const std::vector<Candidate>& candidates() const { return candidates_; }
    long long evaluations() const { return evaluations_; }
    void countEvaluations(long long n) { evaluations_ += n; }
    bool cancelled() const { return cancel_ != nullptr && cancel_->load(); }

  private:
    void play(const std::vector<Knobs>& fresh) {
        if (fresh.empty() || cancelled()) return;
        std::vector<std::vector<analysis::GoalResult>> goals(fresh.size());
        analysis::PointPlay play{spec_.steps, spec_.runs,       spec_.seed, 0,
                                 spec_.jobs,  spec_.untilLevel, spec_.rules};
        const std::vector<PanelValues> settings = analysis::settingsOf(fresh, play);
        analysis::foldPoints(
            settings, play,
            [&](std::size_t c, std::vector<analysis::RunRecord>& runs) {
                goals[c] = analysis::goalResults(
                    spec_.goals, analysis::aggregate(0, settings[c], runs, spec_.steps));
            },
            progress_ ? &progress_->steps : nullptr, cancel_);
        if (cancelled()) return;  // runs cut short measure nothing
        for (std::size_t c = 0; c < fresh.size(); ++c) {
            index_.emplace(fresh[c], candidates_.size());
            candidates_.push_back({fresh[c].settings, std::move(goals[c]), fresh[c].rules});
        }
        if (progress_ == nullptr) return;
        progress_->candidates = static_cast<long long>(candidates_.size());
        for (std::size_t c = candidates_.size() - fresh.size(); c < candidates_.size(); ++c) {
            progress_->bestMiss = std::min(progress_->bestMiss.load(), candidates_[c].miss());
            if (progress_->played) progress_->played(c, candidates_[c]);
        }
    }

    const TuneSpec& spec_;
    TuneProgress* progress_;
    const std::atomic<bool>* cancel_;
    std::map<Knobs, std::size_t> index_;
    std::vector<Candidate> candidates_;
    long long evaluations_ = 0;
};

// The search's problem as pagmo meets it: integer settings, one objective per goal's miss.
struct Problem {
    std::shared_ptr<Evaluator> eval;
    vector_double low{0}, high{1};
    vector_double::size_type objectives = 1;

    vector_double fitness(const vector_double& x) const {
        eval->countEvaluations(1);
        return eval->batch(x);
    }
    vector_double batch_fitness(const vector_double& dvs) const {
        eval->countEvaluations(static_cast<long long>(dvs.size() / low.size()));
        return eval->batch(dvs);
    }
    std::pair<vector_double, vector_double> get_bounds() const { return {low, high}; }
    vector_double::size_type get_nobj() const { return objectives; }
    vector_double::size_type get_nix() const { return low.size(); }
};

// Each generation's candidates as one batch on the project's pool (the evaluator's).
struct PoolBfe {
    vector_double operator()(const pagmo::problem& p, const vector_double& dvs) const {
        return p.extract<Problem>()->batch_fitness(dvs);
    }
};

// pagmo's seeds are 32 bits: a search seed's upper half is mixed into them (splitmix64's
// finaliser), so that every bit of it counts; below 2^32 a seed is itself.
unsigned librarySeed(std::uint64_t seed) {
    std::uint64_t high = seed >> 32;
    if (high != 0) {
        high = (high ^ (high >> 30)) * 0xbf58476d1ce4e5b9ULL;
        high = (high ^ (high >> 27)) * 0x94d049bb133111ebULL;
        high ^= high >> 31;
    }
    return static_cast<unsigned>((seed ^ high) & 0xffffffffu);
}

// `restart`: the how-manieth start of the library's search, each from a seed of its own.
pagmo::algorithm algorithmFor(const TuneSpec& spec, unsigned restart = 0) {
    const unsigned seed = librarySeed(spec.searchSeed) + restart;
    if (spec.goals.size() >= 2) {
        // One generation a call; pagmo's own crossover and mutation, but a mutation chance of
        // one setting in the searched ones a candidate.
        const unsigned generations = 1;
        const double crossover = 0.95, crossoverIndex = 10., mutationIndex = 50.;
        const double mutation = 1.0 / static_cast<double>(spec.vary.size());
        pagmo::nsga2 nsga2(generations, crossover, crossoverIndex, mutation, mutationIndex, seed);
        nsga2.set_bfe(pagmo::bfe{PoolBfe{}});
        return pagmo::algorithm{nsga2};
    }
    if (spec.single == TuneSpec::Single::Ihs) {
        // One new candidate an iteration, played alone: a generation's worth per call. pagmo's
        // defaults otherwise: rate of choosing from memory, of pitch adjustment (lowest,
        // highest), and the distance bandwidth (lowest, highest).
        const double memoryRate = 0.85, pitchLow = 0.35, pitchHigh = 0.99;
        const double bandwidthLow = 1e-5, bandwidthHigh = 1.;
        return pagmo::algorithm{pagmo::ihs(kGeneration, memoryRate, pitchLow, pitchHigh,
                                           bandwidthLow, bandwidthHigh, seed)};
    }
    // One generation a call, memory on: each call goes on from the last. The solution
    // archive (pagmo's kernel) keeps half a generation; pagmo's defaults otherwise: the
    // convergence speed, the oracle, the accuracy, the threshold and the generation mark of
    // the convergence's schedule, the stops on no improvement and on evaluations, the focus.
    const unsigned generations = 1, archive = kGeneration / 2, threshold = 1, generationMark = 7;
    const unsigned improvementStop = 100000, evaluationStop = 100000;
    const double speed = 1.0, oracle = 0., accuracy = 0.01, focus = 0.;
    const bool memory = true;
    pagmo::gaco gaco(generations, archive, speed, oracle, accuracy, threshold, generationMark,
                     improvementStop, evaluationStop, focus, memory, seed);
    gaco.set_bfe(pagmo::bfe{PoolBfe{}});
    return pagmo::algorithm{gaco};
}

// The compass search around `centre` on the settings' lattice: each poll plays the settings
// one step either way along each searched setting, at once; it moves to the best neighbour
// that misses less, else halves the steps, from an eighth of each range down to one. Ends
// when a poll at step one finds nothing better, or the budget or the search is spent; a poll
// the budget cannot hold whole plays as many of its neighbours as it can, in the settings'
// order.
void compassSearch(const TuneSpec& spec, Evaluator& eval, Knobs centre) {
    std::vector<int> steps;
    for (const TuneRange& r : spec.vary)
        steps.push_back(std::max(1, (r.high - r.low) / 8));
    double best = eval.find(centre)->miss();
    while (!eval.cancelled() && best > 0) {
        std::vector<Knobs> poll, fresh;
        for (std::size_t d = 0; d < spec.vary.size(); ++d) {
            const TuneRange& r = spec.vary[d];
            for (const int sign : {-1, 1}) {
                Knobs v = centre;
                v.set(r.entry, std::clamp(centre[r.entry] + sign * steps[d], r.low, r.high));
                if (v == centre) continue;
                poll.push_back(v);
                if (eval.find(v) == nullptr) fresh.push_back(v);
            }
        }
        const auto room = static_cast<std::size_t>(
            std::max(0LL, spec.budget - static_cast<long long>(eval.candidates().size())));
        if (fresh.size() > room) fresh.resize(room);
        eval.playAll(fresh);
        bool moved = false;
        for (const Knobs& v : poll) {
            const Candidate* c = eval.find(v);
            if (c == nullptr || c->miss() >= best) continue;
            best = c->miss();
            centre = v;
            moved = true;
        }
        if (moved) continue;
        if (std::all_of(steps.begin(), steps.end(), [](int s) { return s == 1; })) return;
        if (room == 0) return;
        for (int& s : steps)
            s = std::max(1, s / 2);
    }
}

// Polishes the best candidates by compass search, one start at a time: each from the best
// candidate not yet started from (the earliest among equals).
class Polisher {
  public:
    Polisher(const TuneSpec& spec, Evaluator& eval) : spec_(spec), eval_(eval) {}

    // One compass search; false where there is none to make: the budget is spent, or the
    // best candidate meets every goal, or every candidate has been started from.
    bool once() {
        if (eval_.cancelled() || static_cast<long long>(eval_.candidates().size()) >= spec_.budget)
            return false;
        for (; queued_ < eval_.candidates().size(); ++queued_)
            waiting_.emplace(eval_.candidates()[queued_].miss(), queued_);
        if (waiting_.empty() || waiting_.top().first == 0) return false;
        const std::size_t from = waiting_.top().second;
        waiting_.pop();
        compassSearch(spec_, eval_, eval_.candidates()[from].knobs());
        return true;
    }

  private:
    const TuneSpec& spec_;
    Evaluator& eval_;
    // (misses summed, order played) of the candidates not yet started from, the least on top.
    using Entry = std::pair<double, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> waiting_;
    std::size_t queued_ = 0;
};

// Generations without a better candidate before the library's search starts again.
constexpr int kStagnant = 4;

// The library's search, each generation followed, until a candidate meets every goal, by a
// compass search from the best candidate not yet started from. A generation plays at most
// kGeneration new candidates: the next is started only while the budget has room for it,
// and while some point of the searched ranges is left to play (restarts on a plateau would
// otherwise go on for ever in a space played whole). A search that plays nothing new for
// long has converged; what budget is left then goes to compass searches.
void search(const TuneSpec& spec, pagmo::algorithm& algorithm, pagmo::population& population,
            Evaluator& eval) {
    Polisher polisher(spec, eval);
    const std::optional<long long> space = analysis::searchSpaceSize(spec);
    const auto room = [&] {
        const auto played = static_cast<long long>(eval.candidates().size());
        return played + kGeneration <= spec.budget && (!space || played < *space);
    };
    // The fewest misses summed so far (0: a candidate meets every goal), read off the
    // candidates played since the last look.
    std::size_t looked = 0;
    double least = std::numeric_limits<double>::infinity();
    const auto leastMiss = [&] {
        for (; looked < eval.candidates().size(); ++looked)
            least = std::min(least, eval.candidates()[looked].miss());
        return least;
    };
    long long idle = 0;
    double best = std::numeric_limits<double>::infinity();
    int stale = 0;
    unsigned restarts = 0;
    while (!eval.cancelled() && room() && idle < 20) {
        if (leastMiss() > 0) polisher.once();
        if (!room()) break;
        const std::size_t before = eval.candidates().size();
        population = algorithm.evolve(population);
        idle = eval.candidates().size() == before ? idle + 1 : 0;
        const double now = leastMiss();
        if (now < best) {
            best = now;
            stale = 0;
        } else if (++stale >= kStagnant && now > 0 && room()) {
            // Stuck on a plateau of the misses: the library starts again from points of
            // its own, with what was played kept.
            ++restarts;
            algorithm = algorithmFor(spec, restarts);
            population = pagmo::population(population.get_problem(), pagmo::bfe{PoolBfe{}},
                                           kGeneration, librarySeed(spec.searchSeed) + restarts);
            stale = 0;
            idle = 0;
        }
    }
    while (polisher.once()) {
    }
}

// Fewest settings and constants changed from the base, then the smallest change over their
// ranges.
std::pair<int, double> changeFrom(const TuneSpec& spec, const Knobs& v) {
    const Knobs base = baseOf(spec);
    std::pair<int, double> change{0, 0.0};
    for (const TuneRange& r : spec.vary) {
        if (v[r.entry] == base[r.entry]) continue;
        ++change.first;
        change.second +=
            std::abs(v[r.entry] - base[r.entry]) / static_cast<double>(std::max(1, r.high - r.low));
    }
    return change;
}

// The best candidates: the non-dominated ones for several goals, the lowest misses for one;
// fewest misses summed first, then the nearest the base, then in the order played.
std::vector<std::size_t> bestOf(const TuneSpec& spec, const std::vector<Candidate>& candidates) {
    const std::size_t goals = spec.goals.size();
    std::vector<std::size_t> best;
    if (candidates.empty()) return best;
    if (goals >= 2) {
        std::vector<vector_double> points;
        for (const Candidate& c : candidates) {
            vector_double f;
            for (const GoalResult& g : c.goals)
                f.push_back(std::isfinite(g.miss) ? g.miss : kUnknownMiss);
            points.push_back(f);
        }
        const auto fronts = std::get<0>(pagmo::fast_non_dominated_sorting(points));
        best.assign(fronts.front().begin(), fronts.front().end());
    } else {
        best.resize(candidates.size());
        std::iota(best.begin(), best.end(), std::size_t{0});
    }
    std::stable_sort(best.begin(), best.end(), [&](std::size_t a, std::size_t b) {
        if (candidates[a].miss() != candidates[b].miss())
            return candidates[a].miss() < candidates[b].miss();
        return changeFrom(spec, candidates[a].knobs()) < changeFrom(spec, candidates[b].knobs());
    });
    if (best.size() > kMostValidated) best.resize(kMostValidated);
    return best;
}

// How far inside the goal `value` stands, over its scale; negative outside.
double insideBy(const Goal& goal, double value) {
    double inside = std::numeric_limits<double>::infinity();
    if (std::isfinite(goal.lowest())) inside = std::min(inside, value - goal.lowest());
    if (std::isfinite(goal.highest())) inside = std::min(inside, goal.highest() - value);
    return inside / analysis::goalScale(goal);
}

// The statistic and its 95 % percentile-bootstrap interval over the runs.
GoalEstimate estimate(const Goal& goal, const std::vector<double>& values, std::uint64_t seed) {
    GoalEstimate e;
    e.value = statisticOf(goal, values);
    e.miss = analysis::goalMiss(goal, e.value);
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    std::vector<double> stats, sample(values.size());
    for (int b = 0; b < kBootstrapSamples; ++b) {
        for (double& v : sample)
            v = values[pick(random)];
        const double s = statisticOf(goal, sample);
        stats.push_back(std::isnan(s) ? analysis::kNeverReached : s);
    }
    std::sort(stats.begin(), stats.end());
    e.low = analysis::quantile(stats, 0.025);
    e.high = analysis::quantile(stats, 0.975);
    return e;
}

// [point][goal]: each run's value of the goal, for runs `from` to `to` - 1 of every point
// (run k from seed + k).
using GoalValues = std::vector<std::vector<std::vector<double>>>;
GoalValues goalValuesOn(const TuneSpec& spec, const std::vector<Knobs>& points, std::uint64_t seed,
                        int from, int to, TuneProgress* progress, const std::atomic<bool>* cancel) {
    GoalValues values(points.size());
    analysis::PointPlay play{spec.steps, to - from, seed + static_cast<std::uint64_t>(from),
                             0,          spec.jobs, spec.untilLevel,
                             spec.rules};
    analysis::foldPoints(
        analysis::settingsOf(points, play), play,
        [&](std::size_t i, std::vector<analysis::RunRecord>& runs) {
            for (const Goal& goal : spec.goals) {
                std::vector<double>& of = values[i].emplace_back();
                for (const analysis::RunRecord& r : runs)
                    of.push_back(runGoalValue(goal, r));
            }
        },
        progress ? &progress->steps : nullptr, cancel);
    return values;
}

std::vector<GoalEstimate> estimates(const TuneSpec& spec,
                                    const std::vector<std::vector<double>>& of,
                                    std::uint64_t seed) {
    std::vector<GoalEstimate> out;
    for (std::size_t g = 0; g < spec.goals.size(); ++g)
        out.push_back(estimate(spec.goals[g], of[g], seed + g));
    return out;
}

// Among the front: one meeting every goal on the selection's seeds, the nearest the base (the
// widest margin among equals); else the nearest to meeting them.
std::size_t chosenAmong(const TuneSpec& spec, const TuneOutcome& out) {
    std::size_t chosen = 0;
    const auto better = [&](std::size_t a, std::size_t b) {
        const Validated &x = out.validated[a], &y = out.validated[b];
        if (x.meetsAll != y.meetsAll) return x.meetsAll;
        if (x.meetsAll) {
            const auto cx = changeFrom(spec, out.candidates[x.candidate].knobs());
            const auto cy = changeFrom(spec, out.candidates[y.candidate].knobs());
            if (cx != cy) return cx < cy;
        }
        return x.margin > y.margin;
    };
    for (std::size_t i = 1; i < out.validated.size(); ++i) {
        if (better(i, chosen)) chosen = i;
    }
    return chosen;
}

// The chosen candidate on the confirmation's seeds: runs doubled while a goal is uncertain.
Confirmation confirm(const TuneSpec& spec, const TuneOutcome& out, std::size_t chosen,
                     TuneProgress* progress, const std::atomic<bool>* cancel) {
    Confirmation c;
    c.candidate = out.validated[chosen].candidate;
    c.seed = spec.seed + analysis::kConfirmationSeedOffset;
    const std::vector<Knobs> settings{out.candidates[c.candidate].knobs()};
    std::vector<std::vector<double>> values(spec.goals.size());
    for (int runs = kFirstConfirmation * spec.runs;; runs *= 2) {
        const GoalValues more =
            goalValuesOn(spec, settings, c.seed, c.runs, runs, progress, cancel);
        if (cancel != nullptr && cancel->load()) return c;
        for (std::size_t g = 0; g < values.size(); ++g)
            values[g].insert(values[g].end(), more[0][g].begin(), more[0][g].end());
        c.runs = runs;
        c.goals = estimates(spec, values, c.seed);
        if (analysis::verdictOfAll(spec.goals, c.goals) != analysis::Verdict::Uncertain ||
            runs * 2 > kMostConfirmation * spec.runs)
            return c;
    }
}

// The confirmed setting's neighbours, on the runs it rests on.
std::vector<Neighbour> neighboursOf(const TuneSpec& spec, const Knobs& at, const Confirmation& c,
                                    TuneProgress* progress, const std::atomic<bool>* cancel) {
    std::vector<Neighbour> out;
    std::vector<Knobs> settings;
    for (const TuneRange& r : spec.vary) {
        for (const int step : {-1, 1}) {
            const int value = at[r.entry] + step;
            if (value < r.low || value > r.high) continue;
            out.push_back({r.entry, value, {}});
            settings.push_back(at);
            settings.back().set(r.entry, value);
        }
    }
    const GoalValues values = goalValuesOn(spec, settings, c.seed, 0, c.runs, progress, cancel);
    if (cancel != nullptr && cancel->load()) return {};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].goals = estimates(spec, values[i], c.seed);
    return out;
}

void validate(const TuneSpec& spec, TuneOutcome& out, TuneProgress* progress,
              const std::atomic<bool>* cancel) {
    out.freshSeed = spec.seed + analysis::kSelectionSeedOffset;
    out.freshRuns = kFirstConfirmation * spec.runs;
    std::vector<Knobs> settings;
    for (std::size_t c : out.front)
        settings.push_back(out.candidates[c].knobs());
    const GoalValues values =
        goalValuesOn(spec, settings, out.freshSeed, 0, out.freshRuns, progress, cancel);
    if (cancel != nullptr && cancel->load()) return;
    for (std::size_t i = 0; i < out.front.size(); ++i) {
        Validated v{out.front[i], estimates(spec, values[i], out.freshSeed), true,
                    std::numeric_limits<double>::infinity()};
        double missed = 0;
        for (std::size_t g = 0; g < spec.goals.size(); ++g) {
            const GoalEstimate& e = v.goals[g];
            missed += std::isfinite(e.miss) ? e.miss : kUnknownMiss;
            if (std::isfinite(e.value))
                v.margin = std::min(v.margin, insideBy(spec.goals[g], e.value));
        }
        v.meetsAll = analysis::verdictOfAll(spec.goals, v.goals) == analysis::Verdict::Met;
        if (missed > 0) v.margin = -missed;
        out.validated.push_back(std::move(v));
    }
    if (out.validated.empty()) return;
    const std::size_t chosen = chosenAmong(spec, out);
    Confirmation c = confirm(spec, out, chosen, progress, cancel);
    if (cancel != nullptr && cancel->load()) return;
    c.neighbours = neighboursOf(spec, out.candidates[c.candidate].knobs(), c, progress, cancel);
    if (analysis::verdictOfAll(spec.goals, c.goals) == analysis::Verdict::Met)
        out.recommended = chosen;
    out.confirmation = std::move(c);
}

}  // namespace

int generationSize(const TuneSpec&) {
    return kGeneration;
}

std::optional<std::string> whyNotSearchable(const TuneSpec& spec) {
    if (spec.vary.empty()) return std::string("--vary names no setting to search");
    if (spec.goals.empty()) return std::string("give at least one --goal");
    if (spec.budget < generationSize(spec)) {
        return "--budget " + std::to_string(spec.budget) + " is less than one generation (" +
               std::to_string(generationSize(spec)) + " candidates)";
    }
    if (auto why = analysis::whyContradictory(spec.goals)) return *why;
    return std::nullopt;
}

double runGoalValue(const Goal& goal, const analysis::RunRecord& run) {
    // A level never reached counts as such in the distribution, as a point's summary has it.
    return analysis::runValue(run, goal.metric).value_or(analysis::kNeverReached);
}

double statisticOf(const Goal& goal, std::vector<double> values) {
    if (analysis::infoOf(goal.metric).share) {
        if (values.empty()) return analysis::kUnknown;
        return std::accumulate(values.begin(), values.end(), 0.0) /
               static_cast<double>(values.size());
    }
    return analysis::distributionOf(std::move(values))
        .values()[static_cast<std::size_t>(goal.statistic)];
}

// The runs play on the project's pool. pagmo's own steps between them (gaco's) would
// otherwise start TBB's threads too, and TBB ends the program where the system refuses one (a
// small address-space limit). TBB wakes the workers its arenas asked for as soon as a limit
// of one thread is lifted, at the latest where its destructor runs at exit: the limit is
// never lifted.
namespace {
void runPagmoOnThisThread() {
    static const auto* const serial =
        new tbb::global_control(tbb::global_control::max_allowed_parallelism, 1);
    (void)serial;
}
}  // namespace

TuneOutcome tune(const TuneSpec& spec, TuneProgress* progress, const std::atomic<bool>* cancel) {
    runPagmoOnThisThread();
    auto eval = std::make_shared<Evaluator>(spec, progress, cancel);
    Problem udp{eval, {}, {}, spec.goals.size()};
    for (const TuneRange& r : spec.vary) {
        udp.low.push_back(r.low);
        udp.high.push_back(r.high);
    }
    const pagmo::problem problem{udp};
    pagmo::algorithm algorithm = algorithmFor(spec);
    TuneOutcome out;
    out.algorithm = spec.goals.size() >= 2                 ? "NSGA-II"
                    : spec.single == TuneSpec::Single::Ihs ? "ihs"
                                                           : "gaco";
    pagmo::population population(problem, pagmo::bfe{PoolBfe{}}, kGeneration,
                                 librarySeed(spec.searchSeed));
    search(spec, algorithm, population, *eval);
    out.candidates = eval->candidates();
    out.evaluations = eval->evaluations();
    out.cancelled = eval->cancelled();
    for (std::size_t g = 0; g < spec.goals.size(); ++g) {
        const bool known =
            std::any_of(out.candidates.begin(), out.candidates.end(),
                        [&](const Candidate& c) { return std::isfinite(c.goals[g].value); });
        if (!known) out.unreachable.push_back(g);
    }
    out.front = bestOf(spec, out.candidates);
    if (!out.cancelled) validate(spec, out, progress, cancel);
    out.cancelled = cancel != nullptr && cancel->load();
    return out;
}

}  // namespace marrowick::tuner
