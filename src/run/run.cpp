/*
 * Plays a run's turn steps inside a private workspace, either straight through into totals or up
 * to one step that a cursor then holds. Building a workspace already performs the load step, so
 * turn steps count from 1 and step 0 means loaded only. Both paths keep the real views detached
 * until a step whose texts are wanted, which is what makes the skipped steps cheap. Progress and
 * cancellation are handled once per chunk of steps, with relaxed atomics because neither carries
 * other data with it.
 */
#include "run/run.h"

#include <algorithm>
#include <memory>

namespace marrowick {

namespace {}  // namespace

// The world, settings panel and views that one run owns; nothing of it is shared with
// another run. The steps write into no views until attachViews().
struct RunWorkspace {
    RunWorkspace(const RunSpec& spec, std::optional<std::uint64_t> seed)
        : world(seed ? std::make_unique<World>(*seed) : std::make_unique<World>()),
          sim(*world, panel, discarded, {}, {}) {
        // Rules and panel values go in before the load step runs, so that it starts from the spec
        // and not from the defaults.
        world->rules = spec.rules;
        panel.setValues(spec.settings);
        sim.load();
    }
    void attachViews() { sim.attachViews(txtMes, {&lblParam[0], &lblParam[1], &lblParam[2]}); }
    void detachViews() { sim.attachViews(discarded, {}); }

    std::unique_ptr<World> world;
    SettingsPanel panel{*world};
    MemoryTextBox txtMes;
    DiscardingTextBox discarded;
    std::array<MemoryLabel, 3> lblParam;
    // Declared last because it is constructed with references to the world, the panel and the
    // discarding box; it is also destroyed before them.
    Simulation sim;
};

namespace {

void countOutcome(RunResult& r, Outcome outcome) {
    switch (outcome) {
        case Outcome::Won:
            ++r.wins;
            break;
        case Outcome::Escaped:
            ++r.escapes;
            break;
        case Outcome::Lost:
            ++r.defeats;
            break;
        case Outcome::None:
            break;
    }
}

void takeTallies(RunResult& r, const World& w) {
    r.tallies = talliesOf(w);
}

}  // namespace

double deathsPer1000(long long deaths, long long battles) {
    // The product is taken in double, so fractions survive: 3 deaths in 120 battles give 25.0.
    return battles == 0 ? 0.0 : 1000.0 * static_cast<double>(deaths) / static_cast<double>(battles);
}

double deathsPer1000(const RunResult& r) {
    return deathsPer1000(r.defeats, r.battles);
}

RunResult playRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                  RunObserver* observer, std::atomic<long long>* progress,
                  const std::atomic<bool>* cancel) {
    RunWorkspace w(spec, seed);
    // Without an observer all three thresholds are kNoStep, so the null pointer is not
    // dereferenced in the loop.
    const long long first = observer != nullptr ? observer->firstStep() : kNoStep;
    const long long textsFrom = observer != nullptr ? observer->textsFrom() : kNoStep;
    const long long drawsFrom = observer != nullptr ? observer->drawsFrom() : kNoStep;
    if (first == 0) observer->onLoad(w.sim, spec, seed);

    std::vector<float> draws;
    RunResult r;
    r.run = run;
    r.seed = seed;
    long long sinceProgress = 0;
    for (long long n = 1; n <= spec.steps; ++n) {
        // Equality is enough to switch the views on once, since the default thresholds are at
        // least 1 and n passes through each step in turn.
        if (n == textsFrom) [[unlikely]]
            w.attachViews();
        if (n == drawsFrom) [[unlikely]]
            w.world->random.setRecorder(&draws);
        // Emptied before each step, so the view holds no draws from an earlier one.
        draws.clear();
        const StepResult result = w.sim.step();
        if (result.action == Action::Call) ++r.battles;
        countOutcome(r, result.outcome);
        if (n >= first) {
            observer->onStep({n, result, draws, w.sim, w.txtMes.text(), w.lblParam});
            if (!observer->keepGoing()) {
                r.steps = n;
                break;
            }
        }
        // For 100000 uninterrupted steps, 65536 are reported here and the remaining 34464 after
        // the loop.
        if (++sinceProgress == kRunChunk) {
            if (progress != nullptr) progress->fetch_add(sinceProgress, std::memory_order_relaxed);
            sinceProgress = 0;
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                r.steps = n;
                break;
            }
        }
    }
    if (progress != nullptr) progress->fetch_add(sinceProgress, std::memory_order_relaxed);
    // The recorder points at the local vector, which is destroyed before the workspace, so it is
    // unhooked first.
    w.world->random.setRecorder(nullptr);

    // Zero can only mean that nothing stopped the loop early, because an early stop records n,
    // which is at least 1.
    if (r.steps == 0) r.steps = spec.steps;
    takeTallies(r, *w.world);
    r.hero = w.sim.hero().stats();
    return r;
}

RunCursor::RunCursor(const RunSpec& spec, std::optional<std::uint64_t> seed)
    : spec_(spec), seed_(seed), w_(std::make_unique<RunWorkspace>(spec, seed)) {}

// Defined here, where RunWorkspace is complete, as the unique_ptr must be able to delete it.
RunCursor::~RunCursor() = default;

bool RunCursor::seek(long long step, std::atomic<long long>* progress,
                     const std::atomic<bool>* cancel) {
    step = std::clamp(step, 0LL, spec_.steps);
    // Steps cannot be undone, so moving back rebuilds the workspace from the same spec and seed.
    // References obtained earlier through sim(), txtMes() or lblParam() then dangle.
    if (step < step_) {
        w_ = std::make_unique<RunWorkspace>(spec_, seed_);
        step_ = 0;
        last_.reset();
    }
    if (step == step_) return true;
    w_->detachViews();
    long long sinceProgress = 0;
    // Stops one step short so that the last step plays with views attached. Going from 3 to 10
    // plays 4 to 9 silently, then 10 with its texts.
    while (step_ < step - 1) {
        w_->sim.step();
        ++step_;
        if (++sinceProgress < kRunChunk) continue;
        if (progress != nullptr) progress->fetch_add(sinceProgress, std::memory_order_relaxed);
        sinceProgress = 0;
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            last_.reset();
            w_->attachViews();
            return false;
        }
    }
    w_->attachViews();
    last_ = w_->sim.step();
    ++step_;
    // The extra one is the final step, played outside the loop.
    if (progress != nullptr) progress->fetch_add(sinceProgress + 1, std::memory_order_relaxed);
    return true;
}

const Simulation& RunCursor::sim() const {
    return w_->sim;
}

const std::string& RunCursor::txtMes() const {
    // The load step ran with the discarding box attached, so at step 0 that box is the one to
    // read.
    return step_ == 0 ? w_->discarded.text() : w_->txtMes.text();
}

const std::array<MemoryLabel, 3>& RunCursor::lblParam() const {
    return w_->lblParam;
}

}  // namespace marrowick
