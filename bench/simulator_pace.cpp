// The simulator window's real pace: how far apart its ticks come at speeds 10 and 1, the
// mean, the shortest and the longest gap over a number of ticks. Run it on a quiet machine
// and beside a load to compare (`build/bench/simulator_pace [TICKS]`, 30 by default); the
// tests assert only the interval the window asks for.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "simulator_window/frm_simulator.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    marrowick::World world;
    marrowick::FrmSimulator window(world);
    std::printf("speed  asked ms  mean ms  shortest  longest  (%d ticks)\n", ticks);
    for (const int speed : {10, 1}) {
        while (window.panel().value(marrowick::kEntrySpeed) < speed)
            window.cmdCfgUpClick(marrowick::kEntrySpeed);
        while (window.panel().value(marrowick::kEntrySpeed) > speed)
            window.cmdCfgDownClick(marrowick::kEntrySpeed);
        std::vector<qint64> at;
        QElapsedTimer clock;
        const auto stamp = QObject::connect(&window.timTurn(), &QTimer::timeout, [&] {
            at.push_back(clock.nsecsElapsed());
            if (static_cast<int>(at.size()) > ticks) QApplication::exit();
        });
        clock.start();
        window.cmdStartClick();
        QApplication::exec();
        window.CmdStopClick();
        QObject::disconnect(stamp);
        std::vector<double> gaps;
        for (std::size_t i = 1; i < at.size(); ++i)
            gaps.push_back((at[i] - at[i - 1]) / 1e6);
        const double mean = (at.back() - at.front()) / 1e6 / static_cast<double>(gaps.size());
        std::printf("%5d  %8d  %7.1f  %8.1f  %7.1f\n", speed, window.timTurn().interval(), mean,
                    *std::min_element(gaps.begin(), gaps.end()),
                    *std::max_element(gaps.begin(), gaps.end()));
    }
    return 0;
}
