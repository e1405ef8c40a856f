// marrowick-screenshot: takes pictures of the windows for the README, driving them as a user
// would. Used by scripts/screenshot; not installed.
//
// Usage: marrowick-screenshot OUT_DIR [--lab-at WIDTHxHEIGHT|screen | --worst-run | --tune |
//        --rules]

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "battle/world.h"
#include "game/frm_main.h"
#include "lab/lab_window.h"
#include "lab/run_windows.h"
#include "simulator_window/frm_simulator.h"
#include "widgets/fonts.h"
#include "widgets/translations.h"

namespace {

void waitFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window as its player meets it: active, so that the focus is drawn where it waits.
void showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    waitFor(300);
}

bool save(QWidget& window, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qUtf8Printable(path));
    return ok;
}

bool simulatorShots(const QDir& dir) {
    marrowick::World world;
    marrowick::FrmSimulator window(world);
    showActive(window);
    bool ok = save(window, dir, "simulator-start.png");
    for (int i = 0; i < 9; ++i)
        window.cmdCfgUpClick(marrowick::kEntrySpeed);
    window.cmdStartClick();
    waitFor(4000);
    window.CmdStopClick();
    ok = save(window, dir, "simulator-running.png") && ok;
    return ok;
}

// The game window needs no sound for its pictures.
class Mute final : public marrowick::CommandSequencer {
  public:
    unsigned sendString(const char*, char* reply, unsigned length, std::uintptr_t) override {
        if (reply != nullptr && length > 0) reply[0] = '\0';
        return 0;
    }
};

class NoBoxes final : public marrowick::MessageBoxes {
  public:
    void show(QWidget*, const QString&, const QString&) override {}
};

bool gameShots(const QDir& dir) {
    marrowick::World world;
    Mute mute;
    NoBoxes boxes;
    marrowick::FrmMain window(world, mute, boxes);
    showActive(window);
    bool ok = save(window, dir, "game-start.png");
    window.cmdCallClick();
    // Attack until a blow lands, answering the enemy between the hero's moves.
    while (window.enemy().Hp() == window.enemy().HpMax()) {
        window.cmdAttackClick();
        if (window.intTurn() == 1 && window.enemy().Hp() == window.enemy().HpMax()) {
            window.cmdAttackClick();
        }
    }
    waitFor(200);
    ok = save(window, dir, "game-battle.png") && ok;
    while (window.enemy().Hp() > 0)
        window.cmdAttackClick();
    waitFor(200);
    ok = save(window, dir, "game-victory.png") && ok;
    return ok;
}

// Sweeps setting `entry` from `from` to `to` on the form's axis `axis`.
void sweepAxis(marrowick::lab::SettingsForm& form, int axis, int entry, int from, int to) {
    form.axis(axis).setting->setCurrentIndex(entry);
    form.axis(axis).from->setValue(from);
    form.axis(axis).to->setValue(to);
}

// Runs the lab's current form and waits for it to finish.
void runLab(marrowick::lab::LabWindow& window) {
    bool done = false;
    // Let go after: a later run would otherwise write to this call's `done`, long gone.
    auto c =
        QObject::connect(&window, &marrowick::lab::LabWindow::runFinished, [&] { done = true; });
    window.run();
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(c);
    waitFor(300);
}

// A stored sweep opened from the history, as a designer reopens one.
void openStored(marrowick::lab::LabWindow& window, std::vector<long long> ids) {
    bool shown = false;
    auto c =
        QObject::connect(&window, &marrowick::lab::LabWindow::resultShown, [&] { shown = true; });
    window.history()->select(ids);
    if (ids.size() == 2) {
        window.history()->compareSelected();
    } else {
        window.history()->openSelected();
    }
    while (!shown)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(c);
    waitFor(300);
}

// A fresh history of its own for each set of pictures.
QString freshHistory() {
    const QString db = QDir::temp().filePath(QStringLiteral("marrowick-screenshot-lab.sqlite"));
    QFile::remove(db);
    return db;
}

// The lab with a trajectory, a one-setting sweep and a comparison, for the README.
bool labShots(const QDir& dir) {
    using marrowick::lab::LabWindow;
    const QString db = freshHistory();
    LabWindow window(db);
    window.resize(1400, 820);
    window.show();
    marrowick::lab::SettingsForm& form = *window.form();
    form.runs()->setValue(64);
    form.steps()->setValue(20000);
    form.sweepMode()->setCurrentIndex(0);
    runLab(window);
    window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
    waitFor(200);
    bool ok = save(window, dir, "lab-trajectory.png");

    form.sweepMode()->setCurrentIndex(1);
    sweepAxis(form, 0, marrowick::kEntryEnemyPower, 1, 30);
    runLab(window);
    window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
    waitFor(200);
    ok = save(window, dir, "lab-sweep.png") && ok;

    form.sweepMode()->setCurrentIndex(0);
    form.setting(marrowick::kEntryEnemyPower)->setValue(28);
    runLab(window);
    openStored(window, {1, 3});
    ok = save(window, dir, "lab-compare.png") && ok;
    QFile::remove(db);
    return ok;
}

// The lab at the size given (the screen's own at a scale of 2), with a grid open on its
// sweep tab and two sweeps compared on the trajectory tab: every control in view.
// Waits until `done` holds, handling events.
void waitUntil(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    waitFor(300);
}

// The README's two goals on the Tune tab, searched to the end with the size the tab holds;
// false, saying why, when the search did not start.
bool searchTheExample(marrowick::lab::TunePanel& tune) {
    std::vector<marrowick::analysis::Goal> goals;
    for (const char* g : {"battles_to_level_10 in 180..220", "deaths_before_level_10 <= 2"})
        goals.push_back(std::get<marrowick::analysis::Goal>(marrowick::analysis::parseGoal(g)));
    tune.setGoals(goals);
    bool finished = false;
    auto c =
        QObject::connect(&tune, &marrowick::lab::TunePanel::finished, [&] { finished = true; });
    if (!tune.run()) {
        QObject::disconnect(c);
        std::fprintf(stderr, "the search did not start: %s\n",
                     qUtf8Printable(tune.status()->text()));
        return false;
    }
    waitUntil([&] { return finished; });
    QObject::disconnect(c);
    return true;
}

// The lab's other views at the window's size: the Tune tab after a short search, What
// matters after a short screening, the runs behind the chart shown and the worst of them.
bool labViewShots(marrowick::lab::LabWindow& window, const QDir& dir, const QString& name) {
    using namespace marrowick::lab;
    auto file = [&](const char* what) {
        return QStringLiteral("lab-%1-%2.png").arg(name, QLatin1String(what)).toUtf8();
    };
    window.tabs()->setCurrentIndex(LabWindow::kTuneTab);
    TunePanel& tune = *window.tune();
    tune.runs()->setValue(8);
    tune.steps()->setValue(20000);
    tune.budget()->setValue(80);
    bool ok = searchTheExample(tune) && save(window, dir, file("tune").constData());

    window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
    WhatMatters* matters = window.openWhatMatters();
    matters->trajectories()->setValue(4);
    bool screened = false;
    QObject::connect(matters, &WhatMatters::screened, [&] { screened = true; });
    matters->screen();
    waitUntil([&] { return screened; });
    ok = save(*matters, dir, file("what-matters").constData()) && ok;
    matters->close();

    RunsWindow* runs = window.openRunsOfChart();
    if (runs == nullptr) return false;
    waitUntil([&] { return runs->ready(); });
    ok = save(*runs, dir, file("runs").constData()) && ok;
    runs->table()->setCurrentIndex(runs->model()->index(0, 0));
    runs->table()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(runs->table(), &enter);
    if (auto* run = runs->findChild<RunWindow*>()) {
        waitFor(500);
        ok = save(*run, dir, file("run").constData()) && ok;
    }
    runs->close();
    return ok;
}

bool labSizeShots(const QDir& dir, QSize size, const QString& name) {
    using marrowick::lab::LabWindow;
    const QString db = freshHistory();
    LabWindow window(db);
    window.resize(size);
    window.show();
    marrowick::lab::SettingsForm& form = *window.form();
    form.runs()->setValue(16);
    form.steps()->setValue(5000);
    form.sweepMode()->setCurrentIndex(2);
    sweepAxis(form, 0, marrowick::kEntryEnemyPower, 1, 30);
    sweepAxis(form, 1, marrowick::kEntryExpRate, 1, 40);
    runLab(window);
    window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
    waitFor(300);
    bool ok = save(window, dir, qUtf8Printable(QStringLiteral("lab-%1-grid.png").arg(name)));
    form.axis(1).to->setValue(20);
    runLab(window);
    openStored(window, {1, 2});
    window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
    waitFor(300);
    ok = save(window, dir, qUtf8Printable(QStringLiteral("lab-%1-compare.png").arg(name))) && ok;
    window.tabs()->setCurrentIndex(LabWindow::kMilestonesTab);
    waitFor(300);
    ok = save(window, dir, qUtf8Printable(QStringLiteral("lab-%1-milestones.png").arg(name))) && ok;
    ok = labViewShots(window, dir, name) && ok;
    QFile::remove(db);
    return ok;
}

// The README's worked example, in the lab's language (`suffix` "en" or "ja"): a sweep's worst
// point, its runs worst first, the worst run's first death, and the simulator window at it.
bool worstRunShots(const QDir& dir, const QString& suffix) {
    using namespace marrowick::lab;
    auto name = [&](const char* what) {
        return QStringLiteral("worst-run-%1-%2.png").arg(QLatin1String(what), suffix).toUtf8();
    };
    const QString db = freshHistory();
    LabWindow window(db);
    window.resize(QSize(1280, 800).boundedTo(QApplication::primaryScreen()->availableSize()));
    window.show();
    SettingsForm& form = *window.form();
    form.runs()->setValue(32);
    form.steps()->setValue(20000);
    form.sweepMode()->setCurrentIndex(1);
    sweepAxis(form, 0, marrowick::kEntryEnemyPower, 20, 30);
    form.axis(0).step->setValue(2);
    runLab(window);
    const auto& points = window.shown().front()->points;
    const auto worst = std::max_element(points.begin(), points.end(), [](auto& a, auto& b) {
        return a.finals[marrowick::analysis::kFinalDeathsPer1000].median <
               b.finals[marrowick::analysis::kFinalDeathsPer1000].median;
    });
    window.picker(0)->choose(worst->settings);
    auto* metric = window.findChild<QComboBox*>(QStringLiteral("trajectoryMetric"));
    metric->setCurrentIndex(metric->findData(int(TrajectoryMetric::DeathsPer1000)));
    window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
    waitFor(300);
    RunsWindow* runs = window.openRunsOfChart();
    waitUntil([&] { return runs->ready(); });
    runs->table()->selectionModel()->select(
        QItemSelection(runs->model()->index(0, 0), runs->model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    runs->findChild<QPushButton*>(QStringLiteral("drawRuns"))->click();
    waitFor(300);
    bool ok = save(*runs, dir, name("1-runs"));
    ok = save(window, dir, name("2-drawn")) && ok;
    RunWindow* run = runs->openRun(0);
    run->resize(QSize(1280, 800).boundedTo(QApplication::primaryScreen()->availableSize()));
    run->showOnly(BattleFilter::kKilled);
    run->openBattle(0);
    const auto& battles = run->battles();
    const auto death = std::find_if(battles.begin(), battles.end(), [](auto& b) {
        return b.end == marrowick::analysis::BattleEnd::Killed;
    });
    while (run->stepView()->step() < death->lastStep - 1)
        run->stepView()->nextStep();
    waitFor(300);
    ok = save(*run, dir, name("3-battle")) && ok;
    const auto seed = runs->model()->point().seedOf(runs->model()->record(0).result.run);
    marrowick::World world(*seed);
    marrowick::FrmSimulator simulator(world);
    simulator.startAt(worst->settings, seed, death->lastStep);
    showActive(simulator);
    ok = save(simulator, dir, name("4-simulator")) && ok;
    // What matters for the same question, around the form's settings.
    WhatMatters* matters = window.openWhatMatters();
    matters->resize(QSize(1280, 560).boundedTo(QApplication::primaryScreen()->availableSize()));
    bool screened = false;
    QObject::connect(matters, &WhatMatters::screened, [&] { screened = true; });
    matters->screen();
    waitUntil([&] { return screened; });
    ok = save(*matters, dir, name("5-what-matters")) && ok;
    QFile::remove(db);
    return ok;
}

// The README's tuner example on the Tune tab (`suffix` "en" or "ja"): the search done, then
// the recommended setting opened as the lab's own charts with the goals drawn on them.
bool tuneShots(const QDir& dir, const QString& suffix) {
    using namespace marrowick::lab;
    auto name = [&](const char* what) {
        return QStringLiteral("tune-%1-%2.png").arg(QLatin1String(what), suffix).toUtf8();
    };
    const QString db = freshHistory();
    LabWindow window(db);
    window.resize(QSize(1280, 900).boundedTo(QApplication::primaryScreen()->availableSize()));
    window.show();
    window.tabs()->setCurrentIndex(LabWindow::kTuneTab);
    TunePanel& tune = *window.tune();
    if (!searchTheExample(tune)) return false;
    bool ok = tune.report().has_value() && save(window, dir, name("1-search"));
    window.tabs()->setCurrentIndex(LabWindow::kMilestonesTab);
    const auto best = tune.frontSettings(tune.frontTable()->currentIndex().row());
    if (best) {
        window.form()->sweepMode()->setCurrentIndex(0);
        window.form()->runs()->setValue(tune.runs()->value());
        window.form()->steps()->setValue(tune.steps()->value());
        for (int i = 0; i < marrowick::kPanelEntryCount; ++i)
            window.form()->setting(i)->setValue((*best)[i]);
        runLab(window);
        ok = save(window, dir, name("2-milestones")) && ok;
    }
    QFile::remove(db);
    return ok;
}

// The README's rules example (`suffix` "en" or "ja"): the Tune tab's example searched with
// the hero's HP growing by a quarter instead of a fifth (level_up.hp_divisor 4, listed in
// the form), then a sweep of the experience rate by those rules compared with one by the
// game's own.
bool rulesShots(const QDir& dir, const QString& suffix) {
    using namespace marrowick::lab;
    auto name = [&](const char* what) {
        return QStringLiteral("rules-%1-%2.png").arg(QLatin1String(what), suffix).toUtf8();
    };
    const QString db = freshHistory();
    marrowick::Rules quarter;
    quarter.levelUpHpDivisor = 4;
    LabWindow window(db, quarter);
    window.resize(QSize(1280, 900).boundedTo(QApplication::primaryScreen()->availableSize()));
    window.show();
    SettingsForm& form = *window.form();
    form.showRules()->setChecked(true);
    window.tabs()->setCurrentIndex(LabWindow::kTuneTab);
    if (!searchTheExample(*window.tune())) return false;
    bool ok = window.tune()->report().has_value() && save(window, dir, name("1-search"));
    form.showRules()->setChecked(false);
    window.tabs()->setCurrentIndex(LabWindow::kMilestonesTab);  // Run there plays the form
    form.runs()->setValue(32);
    form.steps()->setValue(20000);
    form.sweepMode()->setCurrentIndex(1);
    sweepAxis(form, 0, marrowick::kEntryExpRate, 1, 10);
    form.setRules(marrowick::kDefaultRules);
    runLab(window);
    form.setRules(quarter);
    runLab(window);
    // The search is entry 1; A the game's own rules, B a quarter: the deaths before レベル 10
    // over the experience rate.
    openStored(window, {2, 3});
    auto* metric = window.findChild<QComboBox*>(QStringLiteral("sweepMetric"));
    metric->setCurrentIndex(metric->findData(int(marrowick::analysis::PointMetric::DeathsToLevel)));
    window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
    waitFor(300);
    ok = save(window, dir, name("2-compare")) && ok;
    QFile::remove(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool worstRun = argc == 3 && std::strcmp(argv[2], "--worst-run") == 0;
    const bool tune = argc == 3 && std::strcmp(argv[2], "--tune") == 0;
    const bool rules = argc == 3 && std::strcmp(argv[2], "--rules") == 0;
    if (argc != 2 && !worstRun && !tune && !rules &&
        !(argc == 4 && std::strcmp(argv[2], "--lab-at") == 0)) {
        std::fprintf(stderr,
                     "usage: marrowick-screenshot OUT_DIR [--lab-at WIDTHxHEIGHT|screen | "
                     "--worst-run | --tune | --rules]\n");
        return 2;
    }
    marrowick::setupFonts();
    marrowick::installTranslations(app);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString language =
        QLocale().language() == QLocale::Japanese ? QStringLiteral("ja") : QStringLiteral("en");
    if (worstRun) return worstRunShots(dir, language) ? 0 : 1;
    if (tune) return tuneShots(dir, language) ? 0 : 1;
    if (rules) return rulesShots(dir, language) ? 0 : 1;
    if (argc == 4) {
        // The lab alone, named by its size and language: lab-1024x768-ja-grid.png.
        const QString at = QString::fromLocal8Bit(argv[3]);
        const QSize size = at == QLatin1String("screen") ? app.primaryScreen()->availableSize()
                                                         : QSize(at.section('x', 0, 0).toInt(),
                                                                 at.section('x', 1, 1).toInt());
        const QString name = (at == QLatin1String("screen") ? QStringLiteral("2x") : at) +
                             QLatin1Char('-') + language;
        return labSizeShots(dir, size, name) ? 0 : 1;
    }
    const bool game = gameShots(dir);
    const bool simulator = simulatorShots(dir);
    const bool lab = labShots(dir);
    return game && simulator && lab ? 0 : 1;
}
