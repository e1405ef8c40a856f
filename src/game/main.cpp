// marrowick: the game window, or with --simulator the simulator window.
#include <QApplication>
#include <QCommandLineParser>
#include <memory>

#include "battle/world.h"
#include "game/frm_main.h"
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

int runSimulator(marrowick::World& world) {
    marrowick::FrmSimulator window(world);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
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
    parser.process(app);

    marrowick::setupFonts();
    marrowick::World world;
    return parser.isSet(simulator) ? runSimulator(world) : playGame(world);
}
