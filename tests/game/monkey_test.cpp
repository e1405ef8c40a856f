// Both windows under 10 000 seeded random clicks on whatever is enabled, with the rules'
// invariants checked after every click.
#include <QtTest>
#include <random>

#include "game/frm_main.h"
#include "music/fake_sequencer.h"
#include "simulator_window/frm_simulator.h"
#include "widgets/fonts.h"

namespace marrowick {

namespace {

constexpr int kClicks = 10000;

// Stands in for real message boxes: show() returns at once, so a click that raises a message never
// waits for someone to dismiss it.
class CountingBoxes final : public MessageBoxes {
  public:
    void show(QWidget*, const QString&, const QString&) override { ++shown; }
    int shown = 0;
};

// Returns copies, so the caller's `before` keeps the counts from ahead of a click while the world
// changes. The order is fixed, which lets two results be compared index by index.
std::array<Int16, 5> tallies(const World& w) {
    return {w.intBattleCount, w.intHotelCount, w.intDeadCount, w.intEscapeCount, w.intWinCount};
}

// Empty when the character's Hp lies within 0..HpMax.
QString hpBroken(const char* who, const Character& c) {
    // Both ends are allowed: with HpMax 20, Hp 0 and 20 pass, while -1 and 21 are reported.
    if (c.Hp() >= 0 && c.Hp() <= c.HpMax()) return {};
    return QStringLiteral("%1: Hp %2 of %3").arg(who).arg(c.Hp()).arg(c.HpMax());
}

// Gathered afresh before each click, since a click can enable or disable others. Visibility is not
// asked about, because the tests never show their windows.
std::vector<QAbstractButton*> enabledButtons(const QWidget& window, const QString& except = {}) {
    std::vector<QAbstractButton*> out;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isEnabled() && b->objectName() != except) out.push_back(b);
    }
    return out;
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { setupFonts(); }

    void theGameWindowSurvivesRandomClicks() {
        World world;
        testing::RecordingSequencer sequencer;
        CountingBoxes boxes;
        FrmMain window(world, sequencer, boxes);
        // The seed is fixed and mt19937's output is set by the standard, so a failure at a given
        // click number can be replayed.
        std::mt19937 monkey(20261222);
        auto before = tallies(world);
        for (int click = 0; click < kClicks; ++click) {
            const auto buttons = enabledButtons(window);
            // An empty list would make the next line take a remainder by zero.
            QVERIFY(!buttons.empty());
            QAbstractButton* chosen = buttons[monkey() % buttons.size()];
            chosen->click();
            const QString where =
                QStringLiteral("click %1 on %2: ").arg(click).arg(chosen->objectName());
            QVERIFY2(hpBroken("hero", window.hero()).isEmpty(),
                     qPrintable(where + hpBroken("hero", window.hero())));
            // Hp 0 means no battle is on, so there is nothing to check; a negative Hp still enters
            // and fails.
            if (window.enemy().Hp() != 0) {
                QVERIFY2(hpBroken("enemy", window.enemy()).isEmpty(),
                         qPrintable(where + hpBroken("enemy", window.enemy())));
            }
            QVERIFY2(window.hero().Level() >= 1, qPrintable(where + "level below 1"));
            // Read after the click, so it describes the new phase: cmdAttack must be enabled in
            // battle, cmdCall outside it, never both.
            const bool inBattle = window.enemy().Hp() != 0;
            QVERIFY2(window.form().button("cmdAttack")->isEnabled() == inBattle,
                     qPrintable(where + "the commands do not match the battle phase"));
            QVERIFY2(window.form().button("cmdCall")->isEnabled() == !inBattle,
                     qPrintable(where + "the commands do not match the battle phase"));
            const auto now = tallies(world);
            for (std::size_t i = 0; i < now.size(); ++i) {
                QVERIFY2(now[i] >= before[i], qPrintable(where + "a tally went down"));
            }
            before = now;
        }
        // Without a single battle the checks above would have passed while proving little.
        QVERIFY(world.intBattleCount > 0);
    }

    void theSimulatorWindowSurvivesRandomClicksAndTicks() {
        World world;
        FrmSimulator window(world);
        std::mt19937 monkey(20261223);
        auto before = tallies(world);
        for (int click = 0; click < kClicks; ++click) {
            // End quits the whole program, which a test cannot follow; ticks stand beside the
            // buttons, as the timer would run between clicks.
            const auto buttons = enabledButtons(window, QStringLiteral("cmdEnd"));
            // Two values beyond the buttons stand for ticks: with 6 buttons, picks 0 to 5 click
            // and 6 or 7 tick. The divisor is never zero, even with no button enabled.
            const std::size_t pick = monkey() % (buttons.size() + 2);
            bool reset = false;
            if (pick >= buttons.size()) {
                window.timTurnTimer();
            } else {
                // Noted because a reset is the one step allowed to lower the tallies.
                reset = buttons[pick]->objectName() == QStringLiteral("cmdReset");
                buttons[pick]->click();
            }
            const QString where = QStringLiteral("click %1: ").arg(click);
            const Simulation& sim = window.simulation();
            QVERIFY2(hpBroken("hero", sim.hero()).isEmpty(),
                     qPrintable(where + hpBroken("hero", sim.hero())));
            if (sim.enemy().Hp() != 0) {
                QVERIFY2(hpBroken("enemy", sim.enemy()).isEmpty(),
                         qPrintable(where + hpBroken("enemy", sim.enemy())));
            }
            for (int i = 0; i < kPanelEntryCount; ++i) {
                const double v = window.panel().value(i);
                QVERIFY2(v >= kPanelEntries[i].minimum && v <= kPanelEntries[i].maximum,
                         qPrintable(where + QStringLiteral("entry %1 at %2").arg(i).arg(v)));
            }
            const auto now = tallies(world);
            for (std::size_t i = 0; i < now.size(); ++i) {
                // After a reset each tally must be exactly 0; otherwise a tally of 5 may stay or
                // rise, but 4 fails.
                QVERIFY2(reset ? now[i] == 0 : now[i] >= before[i],
                         qPrintable(where + "a tally went down"));
            }
            before = now;
        }
    }
};

}  // namespace marrowick

QTEST_MAIN(marrowick::MonkeyTest)
#include "monkey_test.moc"
