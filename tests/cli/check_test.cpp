/*
 * Feeds InvariantCheck the state after a load and after each step, and holds it to both sides of
 * its duty: a long ordinary run raises no breach, while a state or a draw bent out of range stops
 * the run with a message naming the step and the fault. Watched ties the world, the panel, the
 * text outputs, the simulation and the check together, and shows the check the load first, so that
 * what see() reports has an earlier state to be compared with.
 */
#include "cli/check.h"

#include <gtest/gtest.h>

#include <functional>

namespace marrowick::cli {
namespace {

// One simulator run after its load step, with the check watching it.
struct Watched {
    Watched() {
        sim.load();
        check.onLoad(sim, {}, std::nullopt);
    }
    void see(long long step, std::vector<float> draws = {}) {
        check.onStep({step, {Action::Call, Outcome::None}, draws, sim, txtMes.text(), lblParam});
    }

    // Members are built in this order and destroyed in reverse: sim is handed the world, the
    // panel, the box and the labels' addresses, so they must stand above it.
    World world;
    SettingsPanel panel{world};
    MemoryTextBox txtMes;
    std::array<MemoryLabel, 3> lblParam;
    Simulation sim{world, panel, txtMes, {&lblParam[0], &lblParam[1], &lblParam[2]}, {}};
    InvariantCheck check;
};

TEST(InvariantCheck, AHealthyRunKeepsGoing) {
    Watched t;
    for (int i = 1; i <= 2000; ++i) {
        t.sim.step();
        t.see(i, {0.5f});
    }
    EXPECT_TRUE(t.check.keepGoing());
    EXPECT_FALSE(t.check.breach());
}

TEST(InvariantCheck, EachBrokenInvariantStopsTheRunAndSaysWhich) {
    struct Case {
        const char* what;
        std::function<void(Watched&)> breakIt;
        std::vector<float> draws;
        const char* says;
    };
    const std::vector<Case> cases{
        {"hero above HpMax", [](Watched& t) { t.sim.hero().setHp(21); }, {}, "the hero's Hp 21"},
        {"enemy below 0",
         [](Watched& t) {
             t.sim.enemy().setHpMax(5);
             t.sim.enemy().setHp(-3);
         },
         {},
         "the enemy's Hp -3"},
        {"a tally went down",
         [](Watched& t) { t.world.intDeadCount = -1; },
         {},
         "intDeadCount went down"},
        {"a draw out of range", [](Watched&) {}, {1.0f}, "outside [0, 1)"},
    };
    for (const Case& c : cases) {
        Watched t;
        c.breakIt(t);
        // The step number is whatever the caller passes: nothing has been stepped here, yet the
        // message must say 7.
        t.see(7, c.draws);
        EXPECT_FALSE(t.check.keepGoing()) << c.what;
        ASSERT_TRUE(t.check.breach()) << c.what;
        EXPECT_NE(t.check.breach()->find("step 7: "), std::string::npos) << *t.check.breach();
        EXPECT_NE(t.check.breach()->find(c.says), std::string::npos) << *t.check.breach();
    }
}

}  // namespace
}  // namespace marrowick::cli
