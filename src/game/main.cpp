// marrowick: the game window, or with --simulator the simulator window.
#include <QApplication>
#include <QCommandLineParser>

#include "battle/world.h"
#include "simulator/window/frm_simulator.h"
#include "widgets/fonts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    QApplication::setApplicationVersion(QStringLiteral(MARROWICK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A small role-playing battle game."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulator(QStringLiteral("simulator"),
                                       QStringLiteral("Open the balance simulator window."));
    parser.addOption(simulator);
    parser.process(app);

    marrowick::setupFonts();
    marrowick::World world;
    marrowick::FrmSimulator window(world);
    window.show();
    return QApplication::exec();
}
