/*
 * Plays one run from start to finish and returns its tallies and the hero's final values. Each
 * call builds its own world, panel and simulation, applies the options, loads, and then steps
 * until the count is reached or the observer asks to stop. The observer sees every step as it
 * happens, while the progress counter is advanced in large batches.
 */
#include "cli/run.h"

#include <memory>

namespace marrowick::cli {

namespace {

// Batching keeps runs that share the counter from touching it at each step: 100000 steps add 65536
// once and the remaining 34464 at the end.
constexpr long long kProgressChunk = 1 << 16;

void applyOptions(SettingsPanel& panel, const SimOptions& o) {
    // The position in this array is the panel's entry index, so the order must match the panel's.
    const int values[kPanelEntryCount] = {o.speed,     o.enemyPower, o.expRate, o.moneyRate,
                                          o.lvUpSpeed, o.inn,        o.escape};
    for (int i = 0; i < kPanelEntryCount; ++i)
        panel.setValue(i, values[i]);
}

// Everything one run owns; nothing of it is shared with another run.
// With `texts` false the message box and the tally labels are left blank.
struct Bench {
    Bench(std::optional<std::uint64_t> seed, bool texts)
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
    // Declared last because members are built in order and the simulation is given the world, the
    // panel, the text box and the labels above.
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

}  // namespace

HeroValues heroValues(const Character& c) {
    return {c.Name(),     c.Level(), c.HpMax(),     c.Hp(),           c.Strength(),
            c.Deffence(), c.Speed(), c.fncGetExp(), c.fncGetExpMax(), c.fncGetMoney()};
}

RunResult playRun(const SimOptions& options, int run, std::optional<std::uint64_t> seed,
                  RunObserver* observer, std::atomic<long long>* progress) {
    Bench b(seed, observer != nullptr && observer->wantsTexts());
    applyOptions(b.panel, options);
    b.sim.load();
    if (observer != nullptr) observer->onLoad(b.sim, options, seed);

    std::vector<float> draws;
    const bool recordDraws = observer != nullptr && observer->wantsDraws();
    // Set after loading, so draws made while loading are not recorded.
    if (recordDraws) b.world->random.setRecorder(&draws);

    RunResult r;
    r.run = run;
    r.seed = seed;
    long long sinceProgress = 0;
    for (long long n = 1; n <= options.steps; ++n) {
        // Leaves the observer only the draws of the current step.
        draws.clear();
        const StepResult result = b.sim.step();
        if (result.action == Action::Call) ++r.battles;
        countOutcome(r, result.outcome);
        if (observer != nullptr) {
            observer->onStep({n, result, draws, b.sim, b.txtMes.text(), b.lblParam});
            if (!observer->keepGoing()) {
                // The step that made the observer stop has been played and is counted.
                r.steps = n;
                break;
            }
        }
        if (progress != nullptr && ++sinceProgress == kProgressChunk) {
            progress->fetch_add(sinceProgress, std::memory_order_relaxed);
            sinceProgress = 0;
        }
    }
    if (progress != nullptr) progress->fetch_add(sinceProgress, std::memory_order_relaxed);
    // `draws` is destroyed before the world, so the pointer to it is taken back.
    b.world->random.setRecorder(nullptr);

    const World& w = *b.world;
    // Zero means the loop was not cut short, so the full number was played.
    if (r.steps == 0) r.steps = options.steps;
    r.intBattleCount = w.intBattleCount;
    r.intHotelCount = w.intHotelCount;
    r.intDeadCount = w.intDeadCount;
    r.intEscapeCount = w.intEscapeCount;
    r.intWinCount = w.intWinCount;
    r.hero = heroValues(b.sim.hero());
    return r;
}

}  // namespace marrowick::cli
