#include "run/run.h"

#include <memory>

namespace marrowick {

namespace {

// The world, settings panel and views that one run owns; nothing of it is shared with
// another run. With `texts` false the message box and the tally labels are left blank.
struct RunWorkspace {
    RunWorkspace(std::optional<std::uint64_t> seed, bool texts)
        : world(seed ? std::make_unique<World>(*seed) : std::make_unique<World>()),
          sim(*world, panel, texts ? static_cast<TextBox&>(txtMes) : discarded,
              texts ? std::array<Label*, 3>{&lblParam[0], &lblParam[1], &lblParam[2]}
                    : std::array<Label*, 3>{},
              {}) {}
    std::unique_ptr<World> world;
    SettingsPanel panel{*world};
    MemoryTextBox txtMes;
    DiscardingTextBox discarded;
    std::array<MemoryLabel, 3> lblParam;
    Simulation sim;
};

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
    r.intBattleCount = w.intBattleCount;
    r.intHotelCount = w.intHotelCount;
    r.intDeadCount = w.intDeadCount;
    r.intEscapeCount = w.intEscapeCount;
    r.intWinCount = w.intWinCount;
}

}  // namespace

double deathsPer1000(long long deaths, long long battles) {
    return battles == 0 ? 0.0 : 1000.0 * static_cast<double>(deaths) / static_cast<double>(battles);
}

double deathsPer1000(const RunResult& r) {
    return deathsPer1000(r.defeats, r.battles);
}

RunResult playRun(const RunSpec& spec, int run, std::optional<std::uint64_t> seed,
                  RunObserver* observer, std::atomic<long long>* progress,
                  const std::atomic<bool>* cancel) {
    RunWorkspace w(seed, observer != nullptr && observer->wantsTexts());
    w.panel.setValues(spec.settings);
    w.sim.load();
    if (observer != nullptr) observer->onLoad(w.sim, spec, seed);

    std::vector<float> draws;
    const bool recordDraws = observer != nullptr && observer->wantsDraws();
    if (recordDraws) w.world->random.setRecorder(&draws);

    RunResult r;
    r.run = run;
    r.seed = seed;
    long long sinceProgress = 0;
    for (long long n = 1; n <= spec.steps; ++n) {
        draws.clear();
        const StepResult result = w.sim.step();
        if (result.action == Action::Call) ++r.battles;
        countOutcome(r, result.outcome);
        if (observer != nullptr) {
            observer->onStep({n, result, draws, w.sim, w.txtMes.text(), w.lblParam});
            if (!observer->keepGoing()) {
                r.steps = n;
                break;
            }
        }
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
    w.world->random.setRecorder(nullptr);

    if (r.steps == 0) r.steps = spec.steps;
    takeTallies(r, *w.world);
    r.hero = w.sim.hero().stats();
    return r;
}

}  // namespace marrowick
