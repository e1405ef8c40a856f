// marrowick: the game window, with --simulator the simulator window, with --lab the balance
// lab; --chart draws a chart of a marrowick-sim result without a window.
#include <QApplication>

#include <unistd.h>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>
#include "game/platform_check.h"

#include "analysis/metric.h"
#include "battle/hero.h"
#include "battle/rules_file.h"
#include "battle/world.h"
#include "common/memory_reserve.h"
#include "game/frm_main.h"
#include "history/store.h"
#include "lab/chart_command.h"
#include "lab/lab_window.h"
#include "music/fluid_backend.h"
#include "simulator_window/frm_simulator.h"
#include "simulator_window/seek_progress.h"
#include "widgets/accessibility.h"
#include "widgets/first_paint.h"
#include "widgets/fonts.h"
#include "widgets/message_box.h"
#include "widgets/quit_on_signal.h"
#include "widgets/translations.h"

namespace {

// For the start-time benchmark: with MARROWICK_QUIT_AFTER_FIRST_PAINT set, the program
// prints the wall clock once the window's first frame is painted, then ends at once.
void watchFirstPaint(QWidget& window) {
    if (!qEnvironmentVariableIsEmpty("MARROWICK_QUIT_AFTER_FIRST_PAINT"))
        marrowick::quitAfterFirstPaint(window);
}

// The command line as given, for starting again: QApplication takes its own options out.
std::vector<char*> givenArguments;
// The launcher's start, which Qt takes out of the environment when it connects: a start
// again hands it on, so that the window that shows still ends the launcher's busy cursor.
QByteArray givenStartupId;

// A fixed window too big for its screen at the scale asked for is drawn smaller: the program
// starts again, once, at the scale that fits. Qt takes its scale only when it starts.
void fitToScreen(const QWidget& window) {
    const double scale = marrowick::fitScale(window);
    if (scale >= 1.0 || qEnvironmentVariableIsSet("MARROWICK_FITTED")) return;
    bool ok = false;
    double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || asked <= 0) asked = 1.0;
    const double fitted = std::floor(asked * scale * 100.0) / 100.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(fitted));
    qputenv("MARROWICK_FITTED", "1");
    if (!givenStartupId.isEmpty()) qputenv("DESKTOP_STARTUP_ID", givenStartupId);
    std::fflush(nullptr);
    execv("/proc/self/exe", givenArguments.data());
    // Where it cannot start again, the window opens at the screen's top-left, cut.
}

// A whole number from `low` to `high`, or nullopt.
std::optional<long long> wholeIn(const QString& text, long long low, long long high) {
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

// A test's start: MARROWICK_TEST_HERO="hp=8,exp=98" puts the hero there once the window has
// loaded, so that a short, known key sequence reaches a level-up and a Game Over. It is not an
// option: players start as the rules say. A bad value ends the program with one line and
// status 2.
void startHeroForTest(marrowick::FrmMain& window) {
    const QByteArray given = qgetenv("MARROWICK_TEST_HERO");
    if (given.isEmpty()) return;
    const std::string why = marrowick::startHeroAt(window.hero(), given.toStdString());
    if (why.empty()) return;
    std::fprintf(stderr, "marrowick: MARROWICK_TEST_HERO %s\n", why.c_str());
    std::exit(2);
}

int playGame(marrowick::World& world) {
    // The window is built and painted first; FluidSynth and the soundfont follow, so that
    // they take neither the processor nor the dynamic loader from the first frame.
    marrowick::FluidBackend::Options music;
    music.loadWhenStarted = true;
    marrowick::FluidBackend synth(music);
    marrowick::MciSequencer sequencer(synth);
    sequencer.onProblem(
        [](const std::string& line) { std::fprintf(stderr, "marrowick: %s\n", line.c_str()); });
    marrowick::QtMessageBoxes messageBoxes;
    marrowick::FrmMain window(world, sequencer, messageBoxes);
    startHeroForTest(window);
    fitToScreen(window);
    marrowick::placeOnScreen(window);
    marrowick::afterFirstPaint(window, [&synth] { synth.start(); });
    // A window that opens unseen (minimised, on another workspace) paints late: the music
    // does not wait for it.
    QTimer::singleShot(std::chrono::seconds(1), &window, [&synth] { synth.start(); });
    watchFirstPaint(window);
    window.show();
    marrowick::quitOnSignals();  // the music recorded to a file is closed whole
    return QApplication::exec();
}

// Where the game finds its pictures and its tune, for packagers and bug reports.
int printDataPaths() {
    bool allFound = true;
    auto report = [&](const char* what, const QString& path) {
        const bool found = QFileInfo(path).isFile();
        allFound = allFound && found;
        std::printf("%s: %s%s\n", what, qUtf8Printable(path), found ? "" : " (missing)");
    };
    report("hero portrait",
           marrowick::resolvePicturePath("image\\me.gif", marrowick::pictureFallbacks()));
    report("enemy portrait",
           marrowick::resolvePicturePath("image\\enemy.gif", marrowick::pictureFallbacks()));
    QString tune = marrowick::FrmMain::tuneFileName();
    tune.replace(QLatin1Char('\\'), QLatin1Char('/'));
    report("tune", tune);
    const std::string soundfont = marrowick::findSoundfont();
    const std::string problem =
        soundfont.empty() ? std::string("none found") : marrowick::soundfontProblem(soundfont);
    std::printf("soundfont: %s%s\n", soundfont.c_str(),
                problem.empty() ? "" : (" (" + problem + ")").c_str());
    return allFound && problem.empty() ? 0 : 1;
}

// Where the simulator window starts, when the command line says: a seeded run's step, with
// its settings.
// The furthest step the simulator opens at: some fifteen hours of steps played headless.
constexpr long long kMaxAtStep = 1'000'000'000'000LL;

struct SimulatorStart {
    marrowick::PanelValues settings = marrowick::kDefaultPanelValues;
    std::optional<std::uint64_t> seed;
    long long step = 0;
};

int runSimulator(marrowick::World& world, const std::optional<SimulatorStart>& start) {
    marrowick::FrmSimulator window(world);
    marrowick::quitOnSignals();  // also while the steps of --at-step are played
    if (start) {
        // A step far ahead plays for a while: it shows its progress and can be stopped.
        int status = 0;
        const auto cursor = marrowick::seekWithProgress({start->settings, start->step}, start->seed,
                                                        start->step - 1, nullptr, status);
        if (cursor == nullptr) return status;
        window.playLastStepOf(*cursor);
    }
    fitToScreen(window);
    marrowick::placeOnScreen(window);
    watchFirstPaint(window);
    window.show();
    return QApplication::exec();
}

int runLab(const marrowick::Rules& rules) {
    marrowick::lab::LabWindow window(
        QString::fromStdString(marrowick::history::defaultDatabasePath()), rules);
    window.show();
    return QApplication::exec();
}

// Help, version, data paths and charts open no window: they must work without a display too.
bool opensNoWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
            arg == "--version" || arg == "--data-paths" || arg == "--chart" ||
            arg.starts_with("--chart=")) {
            return true;
        }
    }
    return false;
}

struct CommandLine {
    QCommandLineOption simulator{
        QStringLiteral("simulator"),
        QStringLiteral("Open the simulator window, which plays the same rules unattended.")};
    QCommandLineOption dataPaths{
        QStringLiteral("data-paths"),
        QStringLiteral("Print where the pictures, the tune and the soundfont are found, then "
                       "exit (1 when something is missing or unusable).")};
    QCommandLineOption lab{
        QStringLiteral("lab"),
        QStringLiteral("Open the balance lab: sweeps of the settings drawn as charts, with the "
                       "history of past runs.")};
    QCommandLineOption chart{
        QStringLiteral("chart"),
        QStringLiteral("Draw a chart of a marrowick-sim --json result without a window: %1.")
            .arg(marrowick::lab::chartKinds().join(QStringLiteral(", "))),
        QStringLiteral("KIND")};
    QCommandLineOption input{QStringLiteral("input"),
                             QStringLiteral("The result to draw (with --chart)."),
                             QStringLiteral("FILE")};
    QCommandLineOption output{
        QStringLiteral("output"),
        QStringLiteral("Where to write the chart (with --chart): a .svg or .png file."),
        QStringLiteral("FILE")};
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("The chart's size in pixels (default 1200x800)."),
                            QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1200x800")};
    QCommandLineOption metric{
        QStringLiteral("metric"),
        QStringLiteral("What sweep and heatmap draw (default battles_to_level_10): %1; heatmap "
                       "also colours by a statistic of it, p95(battles_to_level_10).")
            .arg(QString::fromStdString(marrowick::analysis::pointMetricKeys())),
        QStringLiteral("METRIC")};
    QCommandLineOption level{
        QStringLiteral("level"),
        QStringLiteral("The level of a metric named without one (battles_to_level)."),
        QStringLiteral("N")};
    QCommandLineOption seed{
        QStringLiteral("seed"),
        QStringLiteral("The game, or with --simulator the run, starts from seed S instead of the "
                       "fixed start: the same keys then play the same game again."),
        QStringLiteral("S")};
    QCommandLineOption atStep{
        QStringLiteral("at-step"),
        QStringLiteral("With --simulator: open after step N of the run, paused, as if it had "
                       "played there."),
        QStringLiteral("N")};
    QCommandLineOption set{QStringLiteral("set"),
                           QStringLiteral("With --simulator: a setting's value (enemy-power=28; "
                                          "once per setting)."),
                           QStringLiteral("SETTING=VALUE")};
    QCommandLineOption rules{
        QStringLiteral("rules"),
        QStringLiteral("Play the game window, the simulator or the lab by the rules of this TOML "
                       "file (marrowick-sim rules --default writes every one)."),
        QStringLiteral("FILE")};
    QCommandLineOption rule{QStringLiteral("rule"),
                            QStringLiteral("One constant of the rules, after --rules: "
                                           "level_up.hp_divisor=4; once per rule."),
                            QStringLiteral("NAME=VALUE")};
    QCommandLineOption point{
        QStringLiteral("point"),
        QStringLiteral("The point of a sweep a trajectory or milestones chart draws, by each "
                       "swept setting's value (enemy-power=30; once per setting)."),
        QStringLiteral("SETTING=VALUE")};
};

void describe(QCommandLineParser& parser, const CommandLine& options) {
    parser.setApplicationDescription(
        QStringLiteral("Marrowick: a small role-playing battle game. The hero fights one "
                       "generated enemy after another: attack, flee, rest at the inn."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({options.simulator, options.dataPaths, options.lab, options.chart,
                       options.input, options.output, options.size, options.metric, options.level,
                       options.point, options.seed, options.atStep, options.set, options.rules,
                       options.rule});
}

std::vector<std::string> toStrings(const QStringList& list) {
    std::vector<std::string> strings;
    for (const QString& s : list)
        strings.push_back(s.toStdString());
    return strings;
}

// QCommandLineParser::process, but a bad command line exits with 2, as marrowick-sim's does,
// in one line of the program's own.
void parseOrExit(QCommandLineParser& parser, const QCoreApplication& app) {
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "marrowick: %s\n", qUtf8Printable(parser.errorText()));
        std::exit(2);
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("help-all"))) parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

// The simulator's start the command line asks for; nullopt when it asks none. A bad value,
// or a start asked of the lab, ends the program with one line and status 2.
std::optional<SimulatorStart> simulatorStart(const QCommandLineParser& parser,
                                             const CommandLine& options) {
    const bool asked =
        parser.isSet(options.seed) || parser.isSet(options.atStep) || parser.isSet(options.set);
    if (!asked) return std::nullopt;
    const bool simulatorOnly = parser.isSet(options.atStep) || parser.isSet(options.set);
    auto refuse = [](const QString& why) {
        std::fprintf(stderr, "marrowick: %s\n", qUtf8Printable(why));
        std::exit(2);
    };
    if (parser.isSet(options.lab))
        refuse(QStringLiteral("--seed, --at-step and --set do not go with --lab"));
    if (simulatorOnly && !parser.isSet(options.simulator))
        refuse(QStringLiteral("--at-step and --set go with --simulator"));
    SimulatorStart start;
    if (parser.isSet(options.seed)) {
        const auto seed =
            wholeIn(parser.value(options.seed), 0, std::numeric_limits<long long>::max());
        if (!seed)
            refuse(QStringLiteral("--seed must be a whole number from 0, not \"%1\"")
                       .arg(parser.value(options.seed)));
        start.seed = static_cast<std::uint64_t>(*seed);
    }
    if (parser.isSet(options.atStep)) {
        const auto step = wholeIn(parser.value(options.atStep), 0, kMaxAtStep);
        if (!step)
            refuse(QStringLiteral("--at-step must be a whole number from 0 to %1, not \"%2\"")
                       .arg(kMaxAtStep)
                       .arg(parser.value(options.atStep)));
        start.step = *step;
    }
    std::vector<bool> named(marrowick::kPanelEntryCount, false);
    for (const QString& given : parser.values(options.set)) {
        const auto parsed = marrowick::parseSettingValue(given.toStdString());
        if (const auto* why = std::get_if<std::string>(&parsed))
            refuse(QStringLiteral("--set ") + QString::fromStdString(*why));
        const auto [entry, value] = std::get<marrowick::SettingValue>(parsed);
        if (named[entry]) refuse(QStringLiteral("--set %1: the setting is given twice").arg(given));
        named[entry] = true;
        start.settings[entry] = value;
    }
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    marrowick::holdMemoryReserve();
    givenArguments.assign(argv, argv + argc + 1);
    givenStartupId = qgetenv("DESKTOP_STARTUP_ID");
    if (opensNoWindow(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const CommandLine options;
    marrowick::WindowCheck windowCheck;
    if (const std::string& why = windowCheck.why(); !why.empty()) {
        // The options are still checked, so that a mistyped one is said as such; then no
        // window can open.
        QCoreApplication core(argc, argv);
        QCommandLineParser parser;
        describe(parser, options);
        parseOrExit(parser, core);
        std::fprintf(stderr, "marrowick: %s\n", why.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    windowCheck.release();  // the window's own connection is up
    // Before any control exists: a reader's view of a control is fixed when first asked for.
    marrowick::installAccessibility();
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    // Where QSettings keeps the windows' settings: ~/.config/Marrowick/Marrowick.conf.
    QApplication::setOrganizationName(QStringLiteral("Marrowick"));
    QApplication::setOrganizationDomain(QStringLiteral("marrowick.github.io"));
    QApplication::setApplicationVersion(QStringLiteral(MARROWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.marrowick.Marrowick"));

    QCommandLineParser parser;
    describe(parser, options);
    parseOrExit(parser, app);
    if (parser.isSet(options.dataPaths)) return printDataPaths();
    if (!parser.isSet(options.chart)) {
        for (const QCommandLineOption* o : {&options.input, &options.output, &options.size,
                                            &options.metric, &options.level, &options.point}) {
            if (!parser.isSet(*o)) continue;
            std::fprintf(stderr, "marrowick: --%s goes with --chart\n",
                         qUtf8Printable(o->names().constFirst()));
            return 2;
        }
    }

    marrowick::setupFonts();
    marrowick::installTranslations(app);
    if (parser.isSet(options.chart)) {
        if (parser.isSet(options.rules) || parser.isSet(options.rule)) {
            std::fprintf(stderr,
                         "marrowick: --chart draws a result file, which holds its own "
                         "rules: --rules goes with the game window and --simulator\n");
            return 2;
        }
        if (!parser.isSet(options.input) || !parser.isSet(options.output)) {
            std::fprintf(stderr, "marrowick: --chart needs --input FILE and --output FILE\n");
            return 2;
        }
        try {
            return marrowick::lab::drawChartCommand(
                {parser.value(options.chart), parser.value(options.input),
                 parser.value(options.output), parser.value(options.size),
                 parser.value(options.metric), parser.value(options.level),
                 parser.values(options.point)});
        } catch (const std::bad_alloc&) {
            // The chart is written whole or not at all: nothing is left of it.
            std::fprintf(stderr, "marrowick: --chart: out of memory; nothing written\n");
            return 1;
        }
    }
    const auto start = simulatorStart(parser, options);
    const auto rules = marrowick::rulesGiven(parser.value(options.rules).toStdString(),
                                             toStrings(parser.values(options.rule)));
    if (const auto* why = std::get_if<std::string>(&rules)) {
        std::fprintf(stderr, "marrowick: %s\n", why->c_str());
        return 2;
    }
    if (parser.isSet(options.lab)) return runLab(std::get<marrowick::Rules>(rules));
    auto world = start && start->seed ? std::make_unique<marrowick::World>(*start->seed)
                                      : std::make_unique<marrowick::World>();
    // Before the window loads: its hero is built by them.
    world->rules = std::get<marrowick::Rules>(rules);
    return parser.isSet(options.simulator) ? runSimulator(*world, start) : playGame(*world);
}
