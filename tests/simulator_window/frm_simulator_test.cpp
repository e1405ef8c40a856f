/*
 * Drives the simulator's main window through its buttons, its click handlers and its tick handler,
 * then checks labels, timer, world and narration. Most tests call the tick handler directly, so
 * thousands of turns pass without waiting; the pace and countdown tests look at the real timer
 * instead. Where a whole run matters, the expected state comes from the headless runner or a run
 * cursor given the same settings, start and step count. Each test gets its own world and a window
 * built on it, so no test depends on the order they run in.
 */
#include "simulator_window/frm_simulator.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "run/run.h"
#include "simulator_window/seek_progress.h"
#include "support/qt_fakes.h"
#include "widgets/accessibility.h"
#include "widgets/fit_check.h"
#include "widgets/fonts.h"

namespace marrowick {

// Qt Test runs the private slots as tests, apart from initTestCase, init, cleanup and the slot
// ending in _data, which feeds rows to the test of the same name.
class FrmSimulatorTest : public QObject {
    Q_OBJECT

  private:
    // Declared before the window, so that it is destroyed after it: members go in reverse order,
    // and the window is built on this world.
    std::unique_ptr<World> worldPtr;
    std::unique_ptr<FrmSimulator> window;
    // Goes through the pointer at each call, so it follows a test that puts another world in
    // place.
    World& world() { return *worldPtr; }

    QString text(const char* name, int index = -1) {
        return window->form().label(name, index)->text();
    }
    QString value(const char* name) { return window->paramTable().valueLabel(name)->text(); }
    // Presses entry i's arrow |presses| times, ">" when positive.
    void cmdCfgs(int entry, int presses) {
        // Calls the window's handlers directly, without the buttons. The sign picks the arrow and
        // the size the count, so -4 is four "<" presses and 0 does nothing.
        for (int i = 0; i < std::abs(presses); ++i) {
            if (presses < 0) {
                window->cmdCfgDownClick(entry);
            } else {
                window->cmdCfgUpClick(entry);
            }
        }
    }

  private slots:
    // Runs once, before the first window is made, so that every window finds the fonts in place.
    void initTestCase() { setupFonts(); }
    // Every test starts from a new process's state: a fresh world, then the load step.
    void init() {
        worldPtr = std::make_unique<World>();
        window = std::make_unique<FrmSimulator>(world());
    }
    void cleanup() {
        // The window goes first, while the world it was built on still exists.
        window.reset();
        worldPtr.reset();
    }

    void loadShowsTheStartingHeroAndAStoppedTimer() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Marrowick"));
        QCOMPARE(window->size(), QSize(420, 375));
        testing::checkStartingHero(window->paramTable());
        // A failed check inside the helper returns from the helper only; without this line the
        // test would run on after the failure.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(window->paramTable().lblDecStr(5)->text(), QStringLiteral("/"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(text("lblParam", i), QStringLiteral("0"));
        QCOMPARE(window->form().textBox("txtMes")->toPlainText(), QString());
        QVERIFY(!window->timTurn().isActive());
        // The panel starts at speed 5, and the interval is 1000 ms divided by the speed: 1000 / 5
        // = 200.
        QCOMPARE(window->timTurn().interval(), 200);
        QCOMPARE(world().intSimMode, Int16{1});
        QCOMPARE(text("lblConfig", 4), QStringLiteral("130"));
        QVERIFY(!window->form().label("imgLooks", 0)->pixmap().isNull());
    }

    void arrowsKeepEntriesWithinBounds_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("presses");  // negative: "<"
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("effect");  // the setting, or the interval for entry 0
        // Entry 0 starts at 5, so six presses down would give -1 and are held at 1, which is 1000
        // ms.
        QTest::newRow("speed down past 1") << 0 << -6 << "1" << 1000;
        QTest::newRow("speed up past 10") << 0 << 7 << "10" << 100;
        QTest::newRow("speed 3") << 0 << -2 << "3" << 333;
        // Intervals are rounded, not cut: 1000 / 6 = 166.7 gives 167, and 1000 / 7 = 142.9 gives
        // 143 in the next row.
        QTest::newRow("speed 6") << 0 << 1 << "6" << 167;
        QTest::newRow("speed 7") << 0 << 2 << "7" << 143;
        QTest::newRow("speed 9") << 0 << 4 << "9" << 111;
        QTest::newRow("power at 30 still stores") << 1 << 20 << "30" << 30;
        QTest::newRow("exp rate 5 to 3") << 2 << -1 << "3" << 3;
        QTest::newRow("exp rate stays at 1") << 2 << -3 << "1" << 1;
        // Each press moves this entry by 2: 5 + 147 * 2 = 299. In the next row 148 presses reach
        // 301 and the last two are refused.
        QTest::newRow("exp rate to 299") << 2 << 147 << "299" << 299;
        QTest::newRow("exp rate to 301") << 2 << 150 << "301" << 301;
        QTest::newRow("money rate to 301") << 3 << 150 << "301" << 301;
        QTest::newRow("level-up pace to 2") << 4 << -70 << "2" << 2;
        QTest::newRow("level-up pace to 300") << 4 << 90 << "300" << 300;
        // The -1 here and in the next row is a filler: for these entries only the caption is
        // compared.
        QTest::newRow("inn stops at 2") << 5 << -60 << "2" << -1;
        QTest::newRow("escape stops at 99") << 6 << 80 << "99" << -1;
    }
    void arrowsKeepEntriesWithinBounds() {
        QFETCH(int, entry);
        QFETCH(int, presses);
        QFETCH(QString, caption);
        QFETCH(int, effect);
        // Clicks the real button, so the wiring from button to handler is tested along with the
        // bounds.
        QPushButton* button = window->form().button(presses < 0 ? "cmdCfgDown" : "cmdCfgUp", entry);
        for (int i = 0; i < std::abs(presses); ++i)
            button->click();
        QCOMPARE(text("lblConfig", entry), caption);
        // Indexed by entry and filled after the presses. It ends at the level-up pace, so the
        // condition below also keeps entries 5 and 6 from reading past its end.
        const int settings[] = {window->timTurn().interval(), world().intEnemyPower,
                                world().intExpRate, world().intMoneyRate, world().intLvUpSpeed};
        if (entry <= kEntryLvUpSpeed) QCOMPARE(settings[entry], effect);
        QVERIFY(!window->timTurn().isActive());
    }

    void startAndStopOnlySwitchTheTimer() {
        window->form().button("cmdStart")->click();
        QVERIFY(window->timTurn().isActive());
        // A second start must not toggle the timer off, nor a second stop turn it on.
        window->form().button("cmdStart")->click();
        QVERIFY(window->timTurn().isActive());
        window->form().button("CmdStop")->click();
        window->form().button("CmdStop")->click();
        QVERIFY(!window->timTurn().isActive());
        // No event loop runs between the clicks, so no tick can arrive and the tally stays at its
        // starting value.
        QCOMPARE(text("lblParam", 0), QStringLiteral("0"));
    }

    void resetMidBattleClearsAllButTheTallyLabels() {
        // Enough turns for a battle to be counted, which the next check confirms; otherwise the
        // reset would have nothing to clear.
        for (int i = 0; i < 12; ++i)
            window->timTurnTimer();
        QVERIFY(world().intBattleCount > 0);
        const QString shownBattles = text("lblParam", 0);
        window->form().button("cmdStart")->click();
        window->form().button("cmdReset")->click();
        QVERIFY(!window->timTurn().isActive());
        QCOMPARE(window->simulation().enemy().Hp(), Int16{0});
        QCOMPARE(window->simulation().intTurn(), Int16{0});
        QCOMPARE(value("lblHp"), QStringLiteral("20"));
        QCOMPARE(value("lblMoney"), QStringLiteral("0"));
        QCOMPARE(window->form().textBox("txtMes")->toPlainText(), QString());
        QCOMPARE(world().intBattleCount, Int16{0});
        // Reset clears the count in the world but leaves the label's old text. The label catches
        // up at the next tick, which is why one is played before the last check.
        QCOMPARE(text("lblParam", 0), shownBattles);
        window->timTurnTimer();
        QCOMPARE(text("lblParam", 0), QStringLiteral("0"));
    }

    void resetKeepsThePanel() {
        // Five presses take the speed from 5 to 10, so the interval to be kept is 1000 / 10 = 100
        // ms.
        for (int i = 0; i < 5; ++i)
            window->cmdCfgUpClick(kEntrySpeed);
        window->cmdCfgUpClick(kEntryEnemyPower);
        window->cmdResetClick();
        QCOMPARE(window->timTurn().interval(), 100);
        QCOMPARE(world().intEnemyPower, Int16{18});
        QCOMPARE(world().intSimMode, Int16{1});
    }

    // The window and the headless runner play the same turn step from the same start.
    void ticksMatchTheHeadlessRunner() {
        // What the runner's last step left: the enemy and the message box.
        struct LastStep final : RunObserver {
            bool wantsTexts() const override { return true; }
            // Each step overwrites the one before, and both members are copies, so the last step
            // can still be read after the run has returned.
            void onStep(const StepView& v) override {
                enemy = v.sim.enemy().stats();
                txtMes = v.txtMes;
            }
            CharacterStats enemy;
            std::string txtMes;
        };
        constexpr long long kTicks = 3000;
        for (long long i = 0; i < kTicks; ++i)
            window->timTurnTimer();
        LastStep last;
        // No seed is passed, to match the window's world, which init makes without one.
        const RunResult headless = playRun({kDefaultPanelValues, kTicks}, 0, std::nullopt, &last);
        QVERIFY(window->simulation().hero().stats() == headless.hero);
        QVERIFY(window->simulation().enemy().stats() == last.enemy);
        QString shown = QString::fromStdString(last.txtMes);
        // The runner's text ends its lines with CR LF while the text box gives back plain LF, so
        // the two are brought to one form before comparing.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(window->form().textBox("txtMes")->toPlainText(), shown);
        QVERIFY(talliesOf(world()) == headless.tallies);
        QCOMPARE(value("lblMoney").toInt(), int{headless.hero.money});
    }

    // Opened at a seeded run's step, the window shows what that step left, paused, and its
    // ticks go on as the headless run does.
    void startedAtAStepGoesOnAsTheRunDoes() {
        PanelValues settings = kDefaultPanelValues;
        settings[kEntryEnemyPower] = 24;
        settings[kEntrySpeed] = 9;
        worldPtr = std::make_unique<World>(11);
        window = std::make_unique<FrmSimulator>(world());
        // The same seed, 11, goes to the world, to this call and to the cursor below, so that both
        // sides play the same run.
        window->startAt(settings, 11, 1500);
        QVERIFY(!window->timTurn().isActive());
        QCOMPARE(window->panel().value(kEntryEnemyPower), 24.0);
        QCOMPARE(window->timTurn().interval(), 111);
        // A seek is clamped to the run's length, so the run is made 1600 steps long for the second
        // seek to get past 1500.
        RunCursor at(RunSpec{settings, 1600}, 11);
        at.seek(1500);
        QString shown = QString::fromStdString(at.txtMes());
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(window->form().textBox("txtMes")->toPlainText(), shown);
        QCOMPARE(text("lblParam", 0), QString::fromStdString(at.lblParam()[0].text()));
        QCOMPARE(value("lblHp").toInt(), int{at.sim().hero().Hp()});
        // 1500 + 100 ticks brings the window to step 1600, where the cursor is moved next.
        for (int i = 0; i < 100; ++i)
            window->timTurnTimer();
        at.seek(1600);
        QVERIFY(window->simulation().hero().stats() == at.sim().hero().stats());
        QVERIFY(window->simulation().enemy().stats() == at.sim().enemy().stats());
        QCOMPARE(world().intDeadCount, at.sim().world().intDeadCount);
    }

    // The steps before a far start play off the event loop: the cursor they give stands
    // where a seek in place does, and the dialog that shows meanwhile stops them.
    void aFarStartShowsItsProgressAndStops() {
        // Starts at a value that is not a success, so the 0 checked below must have been written
        // by the call.
        int status = -1;
        const auto near = seekWithProgress({kDefaultPanelValues, 1500}, 11, 1499, nullptr, status);
        QVERIFY(near != nullptr);
        QCOMPARE(status, 0);
        RunCursor at(RunSpec{kDefaultPanelValues, 1500}, 11);
        at.seek(1499);
        QCOMPARE(near->step(), 1499LL);
        QVERIFY(near->sim().hero().stats() == at.sim().hero().stats());

        // Far too many steps to finish before the dialog appears and is cancelled.
        constexpr long long kFar = 1'000'000'000'000LL;
        QProgressDialog* shown = nullptr;
        QTimer look;  // 中止 once the dialog shows
        // The call below does not return until the seek ends, so the dialog has to be found from a
        // timer running in its event loop. The pointer kept is later only compared with null, as
        // the dialog may be gone by then.
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QProgressDialog*>(w); d != nullptr && d->isVisible()) {
                    shown = d;
                    QTest::keyClick(d, Qt::Key_Escape);
                }
            }
        });
        look.start(20);
        // Where the dialog would not stop, the wait ends in a failure, not a hang.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
        stuck.start(std::chrono::minutes(1));
        const auto far =
            seekWithProgress({kDefaultPanelValues, kFar}, 11, kFar - 1, nullptr, status);
        stuck.stop();
        look.stop();
        QVERIFY(shown != nullptr);
        // A seek stopped by the user gives no cursor, yet leaves 0 in the status: stopping is not
        // an error.
        QVERIFY(far == nullptr);
        QCOMPARE(status, 0);
    }

    // Every value label, the hero's and the tallies, shows whole at any scale.
    void everyValueLabelDrawsTheWholeRange() {
        window->show();
        const HeroDisplay d = window->paramTable().display();
        // Owns the wrappers that the list below only points to, so it must live until the check is
        // done. Holding them by unique_ptr keeps their addresses fixed as the vector grows.
        std::vector<std::unique_ptr<QtLabel>> tallies;
        std::vector<Label*> labels{d.lblLevel, d.lblHpMax, d.lblHp,     d.lblAttack, d.lblDeffence,
                                   d.lblSpeed, d.lblExp,   d.lblExpMax, d.lblMoney};
        for (int i = 0; i < 3; ++i) {
            tallies.push_back(std::make_unique<QtLabel>(window->form().label("lblParam", i)));
            labels.push_back(tallies.back().get());
        }
        const QStringList faults = testing::clippedValues(labels);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The pace is the panel's to the millisecond: at speeds 10 and 1 a repeating, precise
    // timer every 100 and 1000 ms (a coarse one ran speed 1 at 1051 ms). How evenly a busy
    // machine then keeps it is measured by bench/simulator_pace, not here.
    void theTimerKeepsThePace() {
        // The second pair goes on from the first: 5 + 5 = 10, then 10 - 9 = 1.
        for (const auto& [presses, interval] : {std::pair{5, 100}, std::pair{-9, 1000}}) {
            cmdCfgs(kEntrySpeed, presses);
            QCOMPARE(window->timTurn().interval(), interval);
            QCOMPARE(window->timTurn().timerType(), Qt::PreciseTimer);
            QVERIFY(!window->timTurn().isSingleShot());
        }
    }

    // A new pace applies from the next tick: the tick under way keeps its time, however
    // often the arrows are pressed, at the bound too. A restarted countdown would stand at
    // its whole interval again.
    void anArrowPressKeepsTheCountdown() {
        cmdCfgs(kEntrySpeed, -4);  // speed 1: a tick a second
        window->cmdStartClick();
        // Waits until the countdown has visibly begun, so that a restart could be told from it.
        // The long limit is for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(window->timTurn().remainingTime() < 1000, 30000);
        const int before = window->timTurn().remainingTime();
        // A timer that is not running reports -1, which would make the comparison below
        // meaningless.
        QVERIFY(before >= 0);
        cmdCfgs(kEntrySpeed, -1);  // refused at the bound
        cmdCfgs(kEntrySpeed, 1);   // speed 2
        QVERIFY2(window->timTurn().remainingTime() <= before,
                 qPrintable(QString::number(window->timTurn().remainingTime())));
        // Setting the interval of a running QTimer restarts its countdown, so the new 500 ms must
        // not be on the timer yet, though the panel already stands at speed 2.
        QCOMPARE(window->timTurn().interval(), 1000);
        QSignalSpy tick(&window->timTurn(), &QTimer::timeout);
        QVERIFY(tick.wait(30000));
        QCOMPARE(window->timTurn().interval(), 500);
        window->CmdStopClick();
    }

    // What a listener hears: each command, a setting by its name and value, and a bound.
    void theWindowSpeaksItsCommandsAndSettings() {
        // Lets pending events run first, then looks the narration up afresh. Where there is none
        // the answer is an empty string, so a comparison fails instead of the test crashing.
        auto heard = [&] {
            QApplication::processEvents();
            auto* voice = window->findChild<Narration*>();
            QAccessibleInterface* a =
                voice == nullptr ? nullptr : QAccessible::queryAccessibleInterface(voice);
            return a == nullptr ? QString() : a->text(QAccessible::Name);
        };
        window->cmdCfgUpClick(kEntrySpeed);
        QCOMPARE(heard(), QStringLiteral("速度 6"));
        for (const auto& [entry, presses, said] :
             {std::tuple{kEntrySpeed, 9, "速度 10、最大"},
              std::tuple{kEntrySpeed, -20, "速度 1、最小"},
              std::tuple{kEntryExpRate, 200, "経験値量 301、最大"},
              std::tuple{kEntryInn, -60, "宿泊するHPの割合 2、最小"}}) {
            // Counts on from where the entry stands: speed 6 takes four of the nine presses to
            // reach 10, and the rest are refused at the bound.
            cmdCfgs(entry, presses);
            // One burst of presses may leave several lines; the last one tells where the entry
            // ended.
            QCOMPARE(heard().split('\n').last(), QString::fromUtf8(said));
        }
        // The loop left the speed at 1, so the first tick is a second away and the tallies spoken
        // at the stop are still 0.
        window->cmdStartClick();
        QCOMPARE(heard(), QStringLiteral("開始"));
        window->CmdStopClick();
        QCOMPARE(heard(), QStringLiteral("停止, 戦闘回数 0, 宿泊回数 0, 死亡回数 0, レベル 1"));
        window->cmdResetClick();
        QCOMPARE(heard(), QStringLiteral("リセット, 戦闘回数 0, 宿泊回数 0, 死亡回数 0, レベル 1"));
    }

    // While the run goes on, a reader is told of no change to the message box, written every
    // step, though the focus rests on it; stopped, it is told again. The narration is not
    // hushed.
    void aRunningSimulationIsNotReadStepByStep() {
        QPlainTextEdit* box = window->form().textBox("txtMes");
        const QAccessibleTextInsertEvent line(box, 0, QStringLiteral("お前が現れた。"));
        const QAccessibleTextUpdateEvent replaced(box, 0, QString(), QStringLiteral("x"));
        // Told before the start, so the silence checked next comes from the run and not from the
        // event itself.
        QVERIFY(readerIsToldOf(line));
        window->cmdStartClick();
        QVERIFY(!readerIsToldOf(line));
        QVERIFY(!readerIsToldOf(replaced));
        QVERIFY(readerIsToldOf(
            QAccessibleEvent(window->findChild<Narration*>(), QAccessible::NameChanged)));
        // Only the box's text changes are held back; moving the focus to it is still announced.
        QVERIFY(readerIsToldOf(QAccessibleEvent(box, QAccessible::Focus)));
        window->CmdStopClick();
        QVERIFY(readerIsToldOf(line));
    }

    void japaneseCaptionsAreDrawnInIpaPGothic() {
        const QLabel* label = window->form().label("lblCaption", 5);
        // Lays the text out by hand to get at the glyphs really chosen. The label's font names
        // only the family asked for, and Qt may silently draw from another.
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // With no runs the loop below would check nothing and pass.
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            QCOMPARE(run.rawFont().familyName().toLower(), QStringLiteral("ipapgothic"));
            // Glyph 0 is the font's mark for a missing character.
            for (quint32 glyph : run.glyphIndexes())
                QVERIFY(glyph != 0);
        }
        for (QChar c : label->text())
            QVERIFY(runs.front().rawFont().supportsCharacter(c));
    }

    void everyCaptionFits() {
        const QStringList faults = testing::captionFaults(*window);
        // The faults are collected and joined, so one failure names all that were found.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

}  // namespace marrowick

// Supplies main, which creates the application object the widgets need and runs the class's tests.
// The moc file is included after it because the Q_OBJECT class is defined in this source file, not
// in a header.
QTEST_MAIN(marrowick::FrmSimulatorTest)
#include "frm_simulator_test.moc"
