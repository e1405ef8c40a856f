// The lab at a designer's size, offscreen: a 2000-point grid (25 x 80, 16 runs of 20 000
// steps) opened from the history, then each control changed, timed to the redrawn window.
// A time is the window's work on its own thread: what a designer waits for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <filesystem>

#include "analysis/sweep.h"
#include "designer_grid.h"
#include "history/store.h"
#include "lab/lab_window.h"

namespace marrowick::lab {
namespace {

namespace fs = std::filesystem;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench_lab";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}

// The grid played once for real (a few seconds on every core) and stored.
const std::string& historyFile() {
    static const std::string path = [] {
        const analysis::SweepSpec spec = bench::designerGrid();
        const auto outcome =
            analysis::runSweep(spec, static_cast<int>(std::thread::hardware_concurrency()));
        const fs::path dir =
            fs::temp_directory_path() / ("marrowick-bench-lab-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string file = (dir / "lab.sqlite").string();
        auto store = std::get<0>(history::Store::open(file));
        store->save(history::StoredSweep::of(analysis::SweepHeader::of(spec, "bench"), "",
                                             history::utcNow()),
                    outcome.points);
        return file;
    }();
    return path;
}

// Until the window shows a result and every event it posted is handled.
void settle(LabWindow& window) {
    while (window.shown().empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QApplication::processEvents();
    window.repaint();
}

std::unique_ptr<LabWindow> openedWindow() {
    auto window = std::make_unique<LabWindow>(QString::fromStdString(historyFile()));
    window->resize(1400, 820);
    window->show();
    window->history()->select({1});
    window->history()->openSelected();
    settle(*window);
    return window;
}

void BM_OpenGrid2000(benchmark::State& state) {
    app();
    historyFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<LabWindow>(QString::fromStdString(historyFile()));
        window->resize(1400, 820);
        window->show();
        QApplication::processEvents();
        window->history()->select({1});
        state.ResumeTiming();
        window->history()->openSelected();
        settle(*window);
    }
}

// Each change on the tab it draws, the way a designer makes it.
template <typename Change>
void timeChange(benchmark::State& state, int tab, Change change) {
    app();
    auto window = openedWindow();
    window->tabs()->setCurrentIndex(tab);
    settle(*window);
    int i = 0;
    for (auto _ : state) {
        change(*window, ++i);
        settle(*window);
    }
}

void BM_TrajectoryMetric(benchmark::State& state) {
    timeChange(state, LabWindow::kTrajectoryTab, [](LabWindow& w, int i) {
        w.findChild<QComboBox*>(QStringLiteral("trajectoryMetric"))->setCurrentIndex(i % 4);
    });
}

// The next value of the grid's faster setting in the point picker, as a designer steps
// through points with the arrow keys.
void BM_NextPoint(benchmark::State& state) {
    timeChange(state, LabWindow::kTrajectoryTab,
               [](LabWindow& w, int i) { w.picker(0)->valueBox(1)->setCurrentIndex(i % 80); });
}

void BM_SweepMetric(benchmark::State& state) {
    timeChange(state, LabWindow::kSweepTab, [](LabWindow& w, int i) {
        w.findChild<QComboBox*>(QStringLiteral("sweepMetric"))->setCurrentIndex(i % 5);
    });
}

void BM_HeatMapScale(benchmark::State& state) {
    timeChange(state, LabWindow::kSweepTab, [](LabWindow& w, int i) {
        w.findChild<QComboBox*>(QStringLiteral("heatScale"))->setCurrentIndex(i % 3);
    });
}

BENCHMARK(BM_OpenGrid2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrajectoryMetric)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_NextPoint)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_SweepMetric)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_HeatMapScale)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace marrowick::lab
