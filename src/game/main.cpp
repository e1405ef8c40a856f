// marrowick: the game window, with --simulator the simulator window, with --lab the balance
// lab; --chart draws a chart of a marrowick-sim result without a window.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <string_view>

#include "battle/world.h"
#include "game/frm_main.h"
#include "history/store.h"
#include "lab/chart_command.h"
#include "lab/lab_window.h"
#include "music/fluid_backend.h"
#include "simulator/window/frm_simulator.h"
#include "widgets/fonts.h"
#include "widgets/message_box.h"

namespace {

int playGame(marrowick::World& world) {
    marrowick::FluidBackend synth;
    marrowick::MciSequencer sequencer(synth);
    marrowick::QtMessageBoxes messageBoxes;
    marrowick::FrmMain window(world, sequencer, messageBoxes);
    window.show();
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
    std::printf("soundfont: %s\n", marrowick::findSoundfont().c_str());
    return allFound ? 0 : 1;
}

int runSimulator(marrowick::World& world) {
    marrowick::FrmSimulator window(world);
    window.show();
    return QApplication::exec();
}

int runLab() {
    marrowick::lab::LabWindow window(
        QString::fromStdString(marrowick::history::defaultDatabasePath()));
    window.show();
    return QApplication::exec();
}

// The lab's texts in the user's language, with Qt's own, where a translation is shipped.
void loadTranslations(QApplication& app) {
    auto* lab = new QTranslator(&app);
    if (lab->load(QLocale(), QStringLiteral("marrowick_lab"), QStringLiteral("_"),
                  QStringLiteral(":/marrowick/i18n"))) {
        QApplication::installTranslator(lab);
    }
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qt);
    }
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

}  // namespace

int main(int argc, char** argv) {
    if (opensNoWindow(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    QApplication::setApplicationVersion(QStringLiteral(MARROWICK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.marrowick.Marrowick"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Marrowick: a small role-playing battle game. The hero fights one "
                       "generated enemy after another: attack, flee, rest at the inn."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulator(
        QStringLiteral("simulator"),
        QStringLiteral("Open the simulator window, which plays the same rules unattended."));
    parser.addOption(simulator);
    const QCommandLineOption dataPaths(
        QStringLiteral("data-paths"),
        QStringLiteral("Print where the pictures, the tune and the soundfont are found, then "
                       "exit (1 when something is missing)."));
    parser.addOption(dataPaths);
    const QCommandLineOption lab(
        QStringLiteral("lab"),
        QStringLiteral("Open the balance lab: sweeps of the settings drawn as charts, with "
                       "the history of past runs."));
    parser.addOption(lab);
    const QCommandLineOption chart(
        QStringLiteral("chart"),
        QStringLiteral("Draw a chart of a marrowick-sim --json result without a window: %1.")
            .arg(marrowick::lab::chartKinds().join(QStringLiteral(", "))),
        QStringLiteral("KIND"));
    const QCommandLineOption input(QStringLiteral("input"),
                                   QStringLiteral("The result to draw (with --chart)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption output(
        QStringLiteral("output"),
        QStringLiteral("Where to write the chart (with --chart): a .svg or .png file."),
        QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("The chart's size in pixels (default 1200x800)."),
                                  QStringLiteral("WIDTHxHEIGHT"), QStringLiteral("1200x800"));
    parser.addOptions({chart, input, output, size});
    parser.process(app);
    if (parser.isSet(dataPaths)) return printDataPaths();

    marrowick::setupFonts();
    loadTranslations(app);
    if (parser.isSet(chart)) {
        if (!parser.isSet(input) || !parser.isSet(output)) {
            std::fprintf(stderr, "marrowick: --chart needs --input FILE and --output FILE\n");
            return 2;
        }
        return marrowick::lab::drawChartCommand(parser.value(chart), parser.value(input),
                                                parser.value(output), parser.value(size));
    }
    if (parser.isSet(lab)) return runLab();
    marrowick::World world;
    return parser.isSet(simulator) ? runSimulator(world) : playGame(world);
}
