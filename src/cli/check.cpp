/*
 * Tests a run's state after each step against the rules' invariants and keeps the first breach,
 * after which keepGoing gives false. onLoad must come first, as it takes the tallies that the
 * first step is compared with.
 */
#include "cli/check.h"

namespace marrowick::cli {

namespace {

// Hp within 0..HpMax, and a maximum that a present character can have.
std::optional<std::string> hpOutOfRange(const char* who, const Character& c) {
    if (c.Hp() < 0 || c.Hp() > c.HpMax()) {
        return std::string(who) + "'s Hp " + std::to_string(c.Hp()) + " is outside 0.." +
               std::to_string(c.HpMax());
    }
    return std::nullopt;
}

}  // namespace

void InvariantCheck::onLoad(const Simulation& sim, const RunSpec&, std::optional<std::uint64_t>) {
    tallies_ = talliesOf(sim.world());
}

void InvariantCheck::fail(long long step, const std::string& what) {
    if (!breach_) breach_ = "step " + std::to_string(step) + ": " + what;
}

void InvariantCheck::onStep(const StepView& v) {
    const Simulation& sim = v.sim;
    // Both combatants' numbers are 16-bit by their type; what can go wrong is their sense.
    if (auto why = hpOutOfRange("the hero", sim.hero())) fail(v.step, *why);
    // An enemy at Hp 0 is passed over, whatever its HpMax; a negative Hp is still tested.
    if (sim.enemy().Hp() != 0) {
        if (auto why = hpOutOfRange("the enemy", sim.enemy())) fail(v.step, *why);
    }
    // The range test lets Hp 0 with HpMax 0 pass, so the hero's maximum needs a test of its own.
    if (sim.hero().HpMax() < 1) fail(v.step, "the hero's HpMax fell below 1");
    if (sim.intTurn() != 0 && sim.intTurn() != 1) fail(v.step, "intTurn is neither 0 nor 1");

    const Tallies now = talliesOf(sim.world());
    for (const TallyField& f : kTallyFields) {
        if (now.*f.inTallies < tallies_.*f.inTallies) {
            fail(v.step, std::string(f.name) + " went down from " +
                             std::to_string(tallies_.*f.inTallies) + " to " +
                             std::to_string(now.*f.inTallies));
        }
    }
    tallies_ = now;
    for (float r : v.draws) {
        // Written as a negated range so that a NaN, which fails both comparisons, is caught too.
        if (!(r >= 0.0f && r < 1.0f))
            fail(v.step, "a draw of " + std::to_string(r) + " outside [0, 1)");
    }
}

}  // namespace marrowick::cli
