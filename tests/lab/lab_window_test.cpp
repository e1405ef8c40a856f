// The balance lab as a designer uses it, offscreen: a sweep run from the window and drawn
// from the analysis layer's own numbers, cancelled, kept and compared, exported.
#include "lab/lab_window.h"

#include <sqlite3.h>
#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QHorizontalBarSeries>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

#include <fstream>
#include <functional>
#include <numeric>

#include "analysis/result_csv.h"
#include "history/store.h"
#include "lab/tune_charts.h"
#include "lab/tune_panel.h"

#include "lab/chart_command.h"
#include "lab/run_windows.h"
#include "simulator_window/frm_simulator.h"
#include "support/focus_ring_check.h"
#include "support/tab_stops.h"
#include "widgets/accessibility.h"

using namespace marrowick;
using namespace marrowick::lab;

namespace {

QLineSeries* medianOf(QChart* chart) {
    for (QAbstractSeries* s : chart->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(s); line && line->name().endsWith("median"))
            return line;
    }
    return nullptr;
}

// A sweep small enough for a test: enemy strength 10, 15 and 20, four runs of 3000 steps.
void setSmallSweep(SettingsForm& form) {
    form.runs()->setValue(4);
    form.steps()->setValue(3000);
    form.sweepMode()->setCurrentIndex(1);
    form.axis(0).setting->setCurrentIndex(kEntryEnemyPower);
    form.axis(0).from->setValue(10);
    form.axis(0).to->setValue(20);
    form.axis(0).step->setValue(5);
}

// Whether a chart view shows its chart laid out at its own size, where a click will land.
bool laidOut(QChartView* view) {
    QApplication::processEvents();
    return view->isVisible() && view->chart()->size().toSize() == view->viewport()->size() &&
           !view->chart()->plotArea().isEmpty();
}

bool runAndWait(LabWindow& window, int timeoutMs = 30000) {
    QSignalSpy finished(&window, &LabWindow::runFinished);
    window.run();
    return finished.wait(timeoutMs) && !finished.first().first().toBool();
}

// Opening and comparing read the history on a worker thread: until the result is shown.
bool shownAfter(LabWindow& window, const std::function<void()>& ask) {
    QSignalSpy shown(&window, &LabWindow::resultShown);
    ask();
    return shown.wait(10000);
}

analysis::SweepSpec sweepSpec(std::initializer_list<std::pair<int, std::vector<int>>> axes,
                              int runs = 3, long long steps = 2000) {
    analysis::SweepSpec spec;
    spec.grid = analysis::Grid::single(kDefaultPanelValues);
    for (const auto& [entry, values] : axes)
        spec.grid.axes[entry] = values;
    spec.runs = runs;
    spec.steps = steps;
    return spec;
}

// The sweep played and stored in the history at `db`; its id.
long long stored(const QString& db, const analysis::SweepSpec& spec) {
    auto store = std::get<0>(history::Store::open(db.toStdString()));
    const auto points = analysis::runSweep(spec, 2).points;
    return std::get<long long>(store->save(
        history::StoredSweep::of(analysis::SweepHeader::of(spec, "test"), "", "x"), points));
}

ResultPtr resultOf(const analysis::SweepSpec& spec) {
    auto r = std::make_shared<LabResult>();
    r->header = analysis::SweepHeader::of(spec, "test");
    r->points = analysis::runSweep(spec, 2).points;
    r->name = axesText(spec.grid);
    return r;
}

ChartRequest request(const QString& kind, const QString& input, const QString& output) {
    ChartRequest r;
    r.kind = kind;
    r.input = input;
    r.output = output;
    return r;
}

QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::vector<analysis::Goal> goalsOf(std::initializer_list<const char*> texts) {
    std::vector<analysis::Goal> goals;
    for (const char* t : texts)
        goals.push_back(std::get<analysis::Goal>(analysis::parseGoal(t)));
    return goals;
}

}  // namespace

class LabWindowTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir;
    QString db() const { return dir.filePath(QStringLiteral("lab.sqlite")); }

  private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("marrowick-test"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    void init() {
        QFile::remove(db());
        QSettings().clear();  // each case starts from the defaults
    }

    void aSweepIsDrawnFromTheAnalysisLayersOwnNumbers() {
        LabWindow window(db());
        setSmallSweep(*window.form());
        QVERIFY(runAndWait(window));
        const auto spec = std::get<analysis::SweepSpec>(window.form()->spec());
        const analysis::SweepOutcome headless = analysis::runSweep(spec, 2);
        QCOMPARE(window.shown().size(), std::size_t{1});
        QVERIFY(window.shown().front()->points == headless.points);

        QLineSeries* sweep = medianOf(window.chartOfTab(LabWindow::kSweepTab));
        QVERIFY(sweep != nullptr);
        // A setting and a count tick at whole numbers.
        for (QAbstractAxis* axis : window.chartOfTab(LabWindow::kSweepTab)->axes()) {
            const auto* values = qobject_cast<QValueAxis*>(axis);
            QVERIFY(values != nullptr);
            QCOMPARE(values->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(values->tickInterval(), std::round(values->tickInterval()));
            QCOMPARE(values->min(), std::round(values->min()));
        }
        QCOMPARE(sweep->count(), 3);
        for (int i = 0; i < 3; ++i) {
            const analysis::PointResult& p = headless.points[i];
            QCOMPARE(sweep->at(i),
                     QPointF(p.settings[kEntryEnemyPower],
                             p.milestones[analysis::milestoneIndex(10)].battles.median));
        }
        // One result's legend names its bands, whole; the runs that got to the top are in the
        // title.
        QStringList names;
        for (const QAbstractSeries* series : window.chartOfTab(LabWindow::kMilestonesTab)->series())
            names << series->name();
        QCOMPARE(names, (QStringList{QStringLiteral("p5–p95"), QStringLiteral("p25–p75"),
                                     QStringLiteral("median")}));
        QVERIFY(window.chartOfTab(LabWindow::kMilestonesTab)
                    ->title()
                    .contains(QStringLiteral("reached in")));
        QLineSeries* trajectory = medianOf(window.chartOfTab(LabWindow::kTrajectoryTab));
        QCOMPARE(trajectory->count(), static_cast<int>(headless.points[0].series.size()));
        for (int i = 0; i < trajectory->count(); ++i) {
            const analysis::SeriesPoint& s = headless.points[0].series[i];
            QCOMPARE(trajectory->at(i),
                     QPointF(static_cast<double>(s.step), s.metrics[analysis::kLevel].median));
        }
    }

    // The window answers throughout a run: a timer's ticks, each an event of the window's
    // loop, are served while the sweep fills every core but one. A loop that stalled would
    // serve none until the run ended; the deadline is far beyond what a busy machine needs.
    // Cancel stops the run before its end and keeps nothing.
    void aLongRunLeavesTheWindowAliveAndCancelKeepsNothing() {
        LabWindow window(db());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsForm& form = *window.form();
        form.runs()->setValue(64);
        form.steps()->setValue(2'000'000);
        form.sweepMode()->setCurrentIndex(1);
        QSignalSpy finished(&window, &LabWindow::runFinished);
        int served = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { served += window.job()->running() ? 1 : 0; });
        window.run();
        tick.start(5);
        QTRY_VERIFY_WITH_TIMEOUT(served >= 100 && window.job()->stepsDone() > 0, 30000);
        QVERIFY(window.job()->running());
        window.cancel();
        QVERIFY(finished.wait(30000));
        QVERIFY(window.job()->stepsDone() < window.job()->totalSteps());
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(window.shown().empty());
        window.history()->refresh();
        QCOMPARE(window.history()->table()->model()->rowCount(), 0);
        // What the cancelled run ended with is not said of the next one.
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("Cancelled")));
        window.run();
        QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("Cancelled")));
        window.cancel();
        QVERIFY(finished.wait(30000));
    }

    // Each axis row starts within its setting's range: 逃亡 from 2, not 1.
    void theTwoSettingsGridStartsWithinEachRange() {
        LabWindow window(db());
        window.form()->sweepMode()->setCurrentIndex(2);
        QCOMPARE(window.form()->axis(1).setting->currentData().toInt(), kEntryEscape);
        QCOMPARE(window.form()->axis(1).from->minimum(), kPanelEntries[kEntryEscape].minimum);
        QCOMPARE(window.form()->axis(1).from->value(), kPanelEntries[kEntryEscape].minimum);
        QVERIFY(std::holds_alternative<analysis::SweepSpec>(window.form()->spec()));
    }

    void aGridTooLargeToKeepIsRefusedBeforeItRuns() {
        LabWindow window(db());
        SettingsForm& form = *window.form();
        form.sweepMode()->setCurrentIndex(2);
        form.axis(0).setting->setCurrentIndex(kEntryExpRate);
        form.axis(0).from->setValue(1);
        form.axis(0).to->setValue(301);
        form.axis(1).setting->setCurrentIndex(kEntryMoneyRate);
        form.axis(1).from->setValue(1);
        form.axis(1).to->setValue(301);
        window.run();
        QVERIFY(window.job() == nullptr);
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("90601 points")));
    }

    void runsAreKeptReopenedAndCompared() {
        {
            LabWindow window(db());
            setSmallSweep(*window.form());
            QVERIFY(runAndWait(window));
            window.form()->sweepMode()->setCurrentIndex(0);
            QVERIFY(runAndWait(window));
        }
        LabWindow window(db());
        QAbstractItemModel* rows = window.history()->table()->model();
        QCOMPARE(rows->rowCount(), 2);
        // The history names settings by their captions, as the form does.
        window.history()->search()->setText(QStringLiteral("敵の強さ 10..20"));
        QCOMPARE(rows->rowCount(), 1);
        // Enter in the search field opens the entry found; no click is needed.
        QVERIFY(shownAfter(window,
                           [&] { QTest::keyClick(window.history()->search(), Qt::Key_Return); }));
        QCOMPARE(window.shown().size(), std::size_t{1});
        QVERIFY(window.shown().front()->header.grid.axes[kEntryEnemyPower].size() > 1);
        window.history()->search()->clear();
        // And Enter on the table opens the row it is on: the other entry (both finished within
        // one second, so their order is not known).
        QTableView* list = window.history()->table();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (!list->model()->index(row, 2).data().toString().contains(QLatin1String("10..20")))
                list->setCurrentIndex(list->model()->index(row, 0));
        }
        QVERIFY(shownAfter(window, [&] { QTest::keyClick(list, Qt::Key_Return); }));
        QCOMPARE(window.shown().front()->header.grid.axes[kEntryEnemyPower].size(), 1U);

        window.history()->table()->selectAll();
        QVERIFY(shownAfter(window, [&] { window.history()->compareSelected(); }));
        QCOMPARE(window.shown().size(), std::size_t{2});
        const QAbstractItemModel& table = window.milestones();
        const int columns = table.columnCount();
        QCOMPARE(table.headerData(columns - 4, Qt::Horizontal).toString(),
                 QStringLiteral("B − A battles"));
        QCOMPARE(table.headerData(columns - 1, Qt::Horizontal).toString(),
                 QStringLiteral("B − A deaths %"));
        const double a = window.shown()[0]->points[0].milestones[0].battles.median;
        const double b = window.shown()[1]->points[0].milestones[0].battles.median;
        QCOMPARE(table.index(0, columns - 4).data().toString(), QString::number(b - a, 'g', 6));
        QCOMPARE(table.index(0, columns - 3).data().toString(),
                 QStringLiteral("%1 %").arg(100 * (b - a) / a, 0, 'f', 1));

        QString asked;
        window.history()->confirm = [&](const QString& question) {
            asked = question;
            return true;
        };
        const long long deleted = window.shown()[0]->id;
        window.history()->select({deleted});
        window.history()->deleteSelected();
        QCOMPARE(rows->rowCount(), 1);
        // It names the sweep it deletes, as the list shows it.
        QVERIFY2(asked.contains(QStringLiteral("#%1").arg(deleted)), qPrintable(asked));
        // What is deleted is no longer shown, nor exported.
        QVERIFY(window.shown().empty());
        QVERIFY(!window.exportData(dir.filePath(QStringLiteral("gone.csv"))).isEmpty());
    }

    // A sweep stored with goals (sweep --goal --db) opens with them: the Tune tab holds them
    // and the charts draw them.
    void aSweepStoredWithGoalsOpensWithThem() {
        const auto spec = sweepSpec({{kEntryEnemyPower, {10, 20}}});
        {
            auto store = std::get<0>(history::Store::open(db().toStdString()));
            store->save(history::StoredSweep::of(analysis::SweepHeader::of(spec, "test"), "", "x",
                                                 "battles_to_level_5 in 20..40"),
                        analysis::runSweep(spec, 2).points);
        }
        LabWindow window(db());
        window.history()->select({1});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
        QCOMPARE(window.tune()->goalRows().size(), std::size_t{1});
        QCOMPARE(window.tune()->goalRows()[0].text(),
                 QStringLiteral("battles_to_level_5 in 20..40"));
        window.tabs()->setCurrentIndex(LabWindow::kMilestonesTab);
        QStringList names;
        for (QAbstractSeries* series : window.currentChart()->series())
            names << series->name();
        QVERIFY2(names.contains(QStringLiteral("goal: battles_to_level_5 in 20..40")),
                 qPrintable(names.join(", ")));
    }

    void anUnusableHistoryIsSaidAndTheLabStillRuns() {
        const QString junk = dir.filePath(QStringLiteral("junk.sqlite"));
        { std::ofstream(junk.toStdString()) << "not a database"; }
        LabWindow window(junk);
        QVERIFY(!window.history()->available());
        QVERIFY(!window.history()->problem()->isHidden());
        QVERIFY(window.history()->problem()->text().contains(QStringLiteral("runs are not kept")));
        window.form()->runs()->setValue(2);
        window.form()->steps()->setValue(500);
        QVERIFY(runAndWait(window));
        QCOMPARE(window.shown().size(), std::size_t{1});
        QFile file(junk);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a database"));
    }

    // An older build kept a shard with no points: it is listed, and opening it says so
    // instead of drawing (or reading past) nothing.
    void aStoredSweepWithNoPointsOpensWithoutACrash() {
        const std::string path = db().toStdString();
        {
            auto store = std::get<0>(history::Store::open(path));
            analysis::SweepSpec spec;
            spec.grid = analysis::Grid::single(kDefaultPanelValues);
            spec.grid.axes[kEntryEnemyPower] = {5, 25};
            spec.runs = 1;
            spec.steps = 200;
            const auto points = analysis::runSweep(spec, 1).points;
            const auto header = analysis::SweepHeader::of(spec, "test");
            std::get<long long>(store->save(history::StoredSweep::of(header, "", "x"), points));
        }
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        QCOMPARE(sqlite3_exec(raw, "DELETE FROM points", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        LabWindow window(db());
        QCOMPARE(window.history()->table()->model()->rowCount(), 1);
        window.history()->select({1});
        window.history()->openSelected();  // read off the window's thread, as a user opens it
        QVERIFY(window.history()->loading());
        QTRY_VERIFY(!window.history()->loading());
        QVERIFY(window.history()->problem()->text().contains(QStringLiteral("holds no points")));
        QVERIFY(window.shown().empty());
    }

    // The form's sweep axes are kept by name: a constant chosen comes back as that constant,
    // and a form an earlier build saved by the list's index is read once and kept by name.
    void theSweepAxesAreKeptByName() {
        const int divisor = analysis::knobNamed("level_up.hp_divisor", true);
        {
            LabWindow window(db());
            QComboBox& second = *window.form()->axis(1).setting;
            second.setCurrentIndex(second.findData(divisor));
            window.close();
        }
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("form/axis1/knob")).toString(),
                 QStringLiteral("level_up.hp_divisor"));
        QVERIFY(!settings.contains(QStringLiteral("form/axis1/setting")));
        {
            LabWindow window(db());
            QCOMPARE(window.form()->axis(1).setting->currentData().toInt(), divisor);
        }
        settings.remove(QStringLiteral("form/axis0/knob"));
        settings.setValue(QStringLiteral("form/axis0/setting"), kEntryInn);  // as saved before
        settings.sync();
        LabWindow window(db());
        QCOMPARE(window.form()->axis(0).setting->currentData().toInt(), kEntryInn);
        window.close();
        QSettings after;
        QCOMPARE(after.value(QStringLiteral("form/axis0/knob")).toString(), QStringLiteral("inn"));
    }

    // A search of many candidates draws one marker in k of them, and says so, where each of
    // 300 000 markers was an item of its own and the window froze; a small one draws all.
    void aLargeSearchIsDrawnInAMoment() {
        const auto goal = std::get<analysis::Goal>(analysis::parseGoal("final_level >= 5"));
        for (const std::size_t played : {std::size_t{500}, std::size_t{45'000}}) {
            std::vector<analysis::Candidate> candidates(played);
            for (std::size_t i = 0; i < played; ++i)
                candidates[i].goals = {{static_cast<double>(i % 40), 0}};
            std::unique_ptr<QChart> chart(
                TuneCharts::candidateGoals(candidates, {goal}, nullptr, QPalette()));
            const auto* all = qobject_cast<QScatterSeries*>(chart->series().front());
            QVERIFY(all != nullptr);
            if (played == 500) {
                QCOMPARE(all->count(), 500);
                QCOMPARE(all->name(), QStringLiteral("candidates"));
            } else {
                QCOMPARE(all->count(), 15'000);  // one in 3
                QCOMPARE(all->name(), QStringLiteral("candidates: one in 3 of 45000 drawn"));
            }
            std::unique_ptr<QChart> miss(TuneCharts::bestMiss(candidates));
            QCOMPARE(qobject_cast<QLineSeries*>(miss->series().front())->count(),
                     static_cast<int>(played));
        }
    }

    // An entry whose header is damaged is listed as damaged beside the sound one, says why
    // when opened, and can be deleted from the panel, where the whole list stayed empty.
    void aDamagedEntryIsListedAndCanBeDeleted() {
        const std::string path = db().toStdString();
        {
            auto store = std::get<0>(history::Store::open(path));
            const auto spec = sweepSpec({{kEntryEnemyPower, {5, 25}}});
            const auto points = analysis::runSweep(spec, 1).points;
            const auto header = analysis::SweepHeader::of(spec, "test");
            for (int i = 0; i < 2; ++i)
                std::get<long long>(store->save(history::StoredSweep::of(header, "", "x"), points));
        }
        sqlite3* raw = nullptr;
        sqlite3_open(path.c_str(), &raw);
        QCOMPARE(sqlite3_exec(raw, "UPDATE sweeps SET header = '{' WHERE id = 1", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(raw);
        LabWindow window(db());
        QAbstractItemModel* rows = window.history()->table()->model();
        QCOMPARE(rows->rowCount(), 2);
        window.history()->search()->setText(QStringLiteral("damaged header"));
        QCOMPARE(rows->rowCount(), 1);
        window.history()->search()->clear();
        window.history()->select({1});
        window.history()->openSelected();
        QTRY_VERIFY(!window.history()->loading());
        QVERIFY2(window.history()->problem()->text().contains(QStringLiteral("damaged header")),
                 qPrintable(window.history()->problem()->text()));
        window.history()->confirm = [](const QString&) { return true; };
        window.history()->select({1});
        window.history()->deleteSelected();
        QCOMPARE(rows->rowCount(), 1);
        window.history()->select({2});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
    }

    void chartsExportAsSvgPngAndCsv() {
        LabWindow window(db());
        window.form()->runs()->setValue(2);
        window.form()->steps()->setValue(1000);
        QVERIFY(runAndWait(window));
        const QString svg = dir.filePath(QStringLiteral("c.svg"));
        QCOMPARE(window.exportChart(svg, QSize(900, 600)), QString());
        const QString text = fileText(svg);
        QXmlStreamReader xml(text);
        int paths = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                // Text comes as outlines: a viewer needs no font, and a caption stays whole.
                QVERIFY(xml.name() != QLatin1String("text"));
                paths += xml.name() == QLatin1String("path");
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(paths > 10);
        const QString png = dir.filePath(QStringLiteral("c.png"));
        QCOMPARE(window.exportChart(png, QSize(640, 480)), QString());
        QCOMPARE(QImage(png).size(), QSize(640, 480));
        // The numbers come from the analysis layer's own writer, not from what was drawn.
        const QString csv = dir.filePath(QStringLiteral("c.csv"));
        QCOMPARE(window.exportData(csv), QString());
        std::string expected = analysis::seriesHeader();
        analysis::appendSeriesRows(expected, window.shown().front()->points.front());
        QCOMPARE(fileText(csv), QString::fromStdString(expected));
    }

    // marrowick --chart: a marrowick-sim result drawn without a window.
    void aResultFileIsDrawnFromTheCommandLine() {
        analysis::SweepSpec spec;
        spec.grid = analysis::Grid::single(kDefaultPanelValues);
        spec.grid.axes[kEntryEnemyPower] = {10, 20};
        spec.grid.axes[kEntryEscape] = {20, 40};
        spec.runs = 2;
        spec.steps = 1000;
        const auto outcome = analysis::runSweep(spec, 2);
        const QString input = dir.filePath(QStringLiteral("sweep.jsonl"));
        {
            std::ofstream out(input.toStdString());
            out << analysis::headerLine(analysis::SweepHeader::of(spec, "test")) << '\n';
            for (const auto& p : outcome.points)
                out << analysis::pointLine(p) << '\n';
        }
        struct Case {
            const char* kind;
            QString metric, level;
            QStringList point;
            int status;
        };
        const QStringList aPoint{QStringLiteral("enemy-power=20"), QStringLiteral("escape=40")};
        const Case cases[] = {
            {"heatmap", {}, {}, {}, 0},
            {"heatmap", QStringLiteral("deaths_before_level_20"), {}, {}, 0},
            {"heatmap", QStringLiteral("battles_to_level"), QStringLiteral("24"), {}, 0},
            {"heatmap", QStringLiteral("p95(battles_to_level)"), QStringLiteral("5"), {}, 0},
            {"heatmap", QStringLiteral("p99(final_level)"), {}, {}, 2},
            {"level", {}, {}, aPoint, 0},
            {"milestones", {}, {}, aPoint, 0},
            // A grid is no one-setting sweep, and a sweep's points are not one trajectory.
            {"sweep", {}, {}, {}, 2},
            {"level", {}, {}, {}, 2},
            {"milestones", {}, {}, {QStringLiteral("enemy-power=20")}, 2},
            {"level", {}, {}, {QStringLiteral("enemy-power=21"), QStringLiteral("escape=40")}, 2},
            {"level", {}, {}, {QStringLiteral("bogus=1")}, 2},
            {"level", QStringLiteral("final_money"), {}, aPoint, 2},
            {"heatmap", {}, {}, aPoint, 2},
            {"heatmap", QStringLiteral("battles_to_level_11"), {}, {}, 2},
            {"heatmap", QStringLiteral("happiness"), {}, {}, 2},
            {"bogus", {}, {}, {}, 2},
        };
        for (const Case& c : cases) {
            const QString output = dir.filePath(QStringLiteral("%1.png").arg(c.kind));
            QFile::remove(output);
            ChartRequest r = request(c.kind, input, output);
            r.size = QStringLiteral("800x500");
            r.metric = c.metric;
            r.level = c.level;
            r.point = c.point;
            const int status = drawChartCommand(r);
            QVERIFY2(status == c.status, qPrintable(QStringLiteral("%1 %2 %3: %4")
                                                        .arg(c.kind, c.metric, c.point.join(' '))
                                                        .arg(status)));
            QCOMPARE(QFile::exists(output), c.status == 0);
            if (c.status == 0) QCOMPARE(QImage(output).size(), QSize(800, 500));
        }
        QCOMPARE(drawChartCommand(request("level", dir.filePath("missing"), dir.filePath("x.svg"))),
                 2);
        // Every metric of the catalogue, as goals and the other commands take it.
        for (const analysis::MetricInfo& info : analysis::kMetricCatalogue) {
            ChartRequest r = request("heatmap", input, dir.filePath(QStringLiteral("m.png")));
            r.size = QStringLiteral("400x300");
            r.metric = QString::fromStdString(analysis::metricKey({info.kind, 24}));
            QVERIFY2(drawChartCommand(r) == 0, qPrintable(r.metric));
        }
        // A plain run has no sweep to draw, and its one point needs no --point.
        const QString plain = dir.filePath(QStringLiteral("plain.jsonl"));
        {
            const auto one = sweepSpec({}, 2, 500);
            std::ofstream out(plain.toStdString());
            out << analysis::headerLine(analysis::SweepHeader::of(one, "test")) << '\n'
                << analysis::pointLine(analysis::runSweep(one, 1).points.front()) << '\n';
        }
        QCOMPARE(drawChartCommand(request("sweep", plain, dir.filePath("p.png"))), 2);
        QCOMPARE(drawChartCommand(request("level", plain, dir.filePath("p.png"))), 0);
        // A chart named after the result it draws, or a link to it, leaves the result as it was.
        const QString drawnOver = dir.filePath(QStringLiteral("over.png"));
        QVERIFY(QFile::copy(plain, drawnOver));
        QVERIFY(QFile::link(drawnOver, dir.filePath(QStringLiteral("link.png"))));
        for (const char* name : {"over.png", "link.png"})
            QCOMPARE(drawChartCommand(request("level", drawnOver, dir.filePath(name))), 2);
        QFile over(drawnOver);
        QVERIFY(over.open(QIODevice::ReadOnly));
        QFile original(plain);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(over.readAll(), original.readAll());
    }

    // A point is chosen by its settings' values, and named by them in the charts and the
    // status bar; B follows A where both sweep the same setting.
    void pointsAreChosenAndNamedByValue() {
        const long long a = stored(db(), sweepSpec({{kEntryEnemyPower, {10, 15, 20}}}));
        auto b = sweepSpec({{kEntryEnemyPower, {15, 20}}});
        b.runs = 2;
        const long long bId = stored(db(), b);
        LabWindow window(db());
        window.history()->select({a});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
        PointPicker& picker = *window.picker(0);
        QCOMPARE(picker.boxCount(), 1);
        QCOMPARE(picker.valueBox(0)->count(), 3);
        picker.valueBox(0)->setCurrentIndex(picker.valueBox(0)->findText(QStringLiteral("15")));
        QCOMPARE(picker.point(), std::size_t{1});
        QVERIFY(window.chartOfTab(LabWindow::kTrajectoryTab)
                    ->title()
                    .contains(QStringLiteral("敵の強さ = 15")));
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("敵の強さ = 15")));
        const auto& fifteen = window.shown().front()->points[1];
        QCOMPARE(medianOf(window.chartOfTab(LabWindow::kTrajectoryTab))->at(1).y(),
                 fifteen.series[1].metrics[analysis::kLevel].median);

        window.history()->select({a, bId});
        QVERIFY(shownAfter(window, [&] { window.history()->compareSelected(); }));
        picker.valueBox(0)->setCurrentIndex(picker.valueBox(0)->findText(QStringLiteral("20")));
        QCOMPARE(window.shown()[1]->points[window.picker(1)->point()].settings[kEntryEnemyPower],
                 20);
        // A is the earlier of the two.
        QVERIFY2(window.compareNote()->text().contains(QStringLiteral("runs 3 → 2")),
                 qPrintable(window.compareNote()->text()));
    }

    // Two sweeps over different settings share no axis: the sweep tab says so instead of
    // stacking B at one value, and the points chosen are still compared.
    void sweepsOverDifferentSettingsAreComparedOnlyWhereTheyCanBe() {
        LabWindow window(db());
        window.compare(resultOf(sweepSpec({{kEntryEnemyPower, {10, 20}}})),
                       resultOf(sweepSpec({{kEntryEscape, {20, 30, 40}}})));
        QCOMPARE(window.chartOfTab(LabWindow::kSweepTab), nullptr);
        window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
        QVERIFY(window.chartView(LabWindow::kSweepTab) == nullptr);
        window.picker(1)->valueBox(0)->setCurrentIndex(2);
        const QString note = window.compareNote()->text();
        QVERIFY2(note.contains(QStringLiteral("敵の強さ 10 → 17")) &&
                     note.contains(settingCaption(kEntryEscape) + QStringLiteral(" 30 → 40")),
                 qPrintable(note));
        QCOMPARE(window.milestones().columnCount(), 1 + 3 + 3 + 4);
    }

    // The heat map: labels that never run together and always name the last cell, a cell
    // that tells its numbers, and an export with the values and the sweep it came from.
    void theHeatMapReadsRightAndExportsWhole() {
        std::vector<int> powers(30);
        std::iota(powers.begin(), powers.end(), 1);
        const auto spec = sweepSpec({{kEntryEnemyPower, powers}, {kEntryEscape, {20, 40}}}, 2, 800);
        LabWindow window(db());
        window.showResult(resultOf(spec));
        window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
        QChart* chart = window.currentChart();
        QVERIFY(chart != nullptr);
        auto* x = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).front());
        QVERIFY(x->count() <= 12);
        QCOMPARE(x->categoriesLabels().back(), QStringLiteral("30"));
        auto* map = dynamic_cast<HeatMap*>(window.chartView(LabWindow::kSweepTab));
        QVERIFY(map != nullptr);
        const auto& p = window.shown().front()->points[2 * 2 + 1];  // 敵の強さ 3, 逃亡 40
        const QString cell = map->cellText(2, 1);
        QVERIFY2(cell.contains(
                     QStringLiteral("敵の強さ = 3, %1 = 40").arg(settingCaption(kEntryEscape))) &&
                     cell.contains(QStringLiteral("of %1 runs").arg(p.runs)),
                 qPrintable(cell));

        // With a goal, the cells that meet it say so, and only they.
        const auto goal = std::get<analysis::Goal>(analysis::parseGoal("final_level >= 6"));
        window.tune()->setGoals({goal});
        map = dynamic_cast<HeatMap*>(window.chartView(LabWindow::kSweepTab));
        int outlined = 0;
        for (std::size_t xi = 0; xi < 30; ++xi) {
            for (std::size_t yi = 0; yi < 2; ++yi) {
                const auto& at = window.shown().front()->points[xi * 2 + yi];
                const bool meets = analysis::goalResults({goal}, at)[0].met();
                QCOMPARE(map->cellText(xi, yi).contains(QStringLiteral("meets every goal")), meets);
                outlined += meets;
            }
        }
        QVERIFY(outlined > 0 && outlined < 60);

        const QString csv = dir.filePath(QStringLiteral("heat.csv"));
        QCOMPARE(window.exportData(csv), QString());
        const QStringList lines = fileText(csv).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines[0].startsWith(QStringLiteral("# battles_to_level_10 over enemy_power")) &&
                     lines[0].contains(QStringLiteral("2 runs of 800 steps")),
                 qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(QStringLiteral("point,speed,enemy_power")));
        QCOMPARE(lines.size(), 2 + 60);
        QVERIFY(lines[2 + 5].startsWith(QStringLiteral("5,5,3,")));

        // As a table (Ctrl+T): a row for each cell, with the export's numbers.
        window.asTableAction()->trigger();
        const QAbstractItemModel* cells = window.dataTable(LabWindow::kSweepTab)->model();
        QVERIFY(cells != nullptr);
        QCOMPARE(cells->rowCount(), 60);
        QCOMPARE(cells->headerData(2, Qt::Horizontal).toString(), QStringLiteral("enemy_power"));
        QCOMPARE(cells->index(5, 2).data().toString(), QStringLiteral("3"));
    }

    // "Duplicate settings" copies exactly, or says what it could not.
    void duplicatingSettingsCopiesExactlyOrSaysWhatItCannot() {
        LabWindow window(db());
        SettingsForm& form = *window.form();
        analysis::SweepSpec spec = sweepSpec({{kEntryExpRate, {2, 4, 6}}}, 7, 5'000'000'000LL);
        spec.seed = 3'000'000'000ULL;
        spec.sampleEvery = analysis::defaultSampleEvery(spec.steps);  // as a header keeps it
        QCOMPARE(form.setSpec(spec), QString());
        auto copied = std::get<analysis::SweepSpec>(form.spec());
        QCOMPARE(copied.seed, spec.seed);
        QCOMPARE(copied.steps, spec.steps);
        QCOMPARE(copied.sampleEvery, 0LL);  // the interval chosen by itself, chosen again
        QVERIFY(copied.grid.axes == spec.grid.axes);

        spec.grid.axes[kEntryEnemyPower] = {5, 17, 30};
        spec.grid.axes[kEntryInn] = {30, 40};
        const QString lost = form.setSpec(spec);
        QVERIFY2(lost.contains(QStringLiteral("5, 17, 30")), qPrintable(lost));
        QVERIFY2(lost.contains(QStringLiteral("宿屋")) || lost.contains(settingCaption(kEntryInn)),
                 qPrintable(lost));
    }

    // Settings copied into the form from the history come undone with Ctrl+Z, one by one,
    // even a form whose settings were not valid.
    void settingsCopiedIntoTheFormCanBeUndone() {
        const long long id = stored(db(), sweepSpec({{kEntryExpRate, {2, 4}}}, 3, 1000));
        LabWindow window(db());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!window.undoAction()->isEnabled());
        window.form()->runs()->setValue(9);
        window.form()->setting(kEntryMoneyRate)->setValue(42);
        const QVariantMap before = window.form()->state();
        window.history()->select({id});
        window.history()->duplicateSelected();
        QCOMPARE(window.form()->runs()->value(), 3);
        const QVariantMap copied = window.form()->state();
        window.history()->duplicateSelected();
        QTest::keyClick(window.history()->table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.form()->state(), copied);
        QTest::keyClick(window.history()->table(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window.form()->state(), before);
        QVERIFY(!window.undoAction()->isEnabled());
    }

    // A lab started with rules of a designer's own plays them in its sweeps, searches and
    // screenings and hands them to the simulator window it opens; a sweep copied in from the
    // history brings its own rules, and Ctrl+Z those before.
    void aLabGivenRulesPlaysThemInEveryTool() {
        Rules quarter;
        quarter.levelUpHpDivisor = 4;
        const long long id = stored(db(), sweepSpec({{kEntryExpRate, {2, 4}}}, 3, 1000));
        LabWindow window(db(), quarter);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.form()->rulesShown()->text(), QString::fromStdString(rulesText(quarter)));
        // Each constant has its box, within its range, showing the rules played.
        const std::size_t divisor =
            static_cast<std::size_t>(ruleNamed("level_up.hp_divisor") - kRuleTable.data());
        QSpinBox& hpDivisor = *window.form()->rule(divisor);
        QCOMPARE(hpDivisor.value(), 4);
        QCOMPARE(hpDivisor.minimum(), 1);
        QVERIFY(!hpDivisor.isVisible());
        window.form()->showRules()->setChecked(true);
        QVERIFY(hpDivisor.isVisible());
        hpDivisor.setValue(3);
        QCOMPARE(window.form()->rules().levelUpHpDivisor, 3);
        hpDivisor.setValue(4);
        QVERIFY(window.form()->rules() == quarter);
        setSmallSweep(*window.form());
        QVERIFY(runAndWait(window));
        const auto spec = std::get<analysis::SweepSpec>(window.form()->spec());
        QVERIFY(spec.rules == quarter);
        QVERIFY(window.shown().front()->header.rules == quarter);
        QVERIFY(window.shown().front()->points == analysis::runSweep(spec, 2).points);
        // Against the game's own rules: the comparison says which constant differs.
        analysis::SweepSpec own = spec;
        own.rules = kDefaultRules;
        const ResultPtr quartered = window.shown().front();
        window.compare(resultOf(own), quartered);
        QVERIFY2(window.compareNote()->text().contains(
                     QStringLiteral("the rule level_up.hp_divisor 5 → 4")),
                 qPrintable(window.compareNote()->text()));
        const QStringList searched = window.tune()->arguments();
        QCOMPARE(searched.value(searched.indexOf(QStringLiteral("--rule")) + 1),
                 QStringLiteral("level_up.hp_divisor=4"));
        QVERIFY(window.openWhatMatters()->spec().rules == quarter);
        const StepThrough steps({kDefaultPanelValues, 100, quarter}, 0,
                                std::make_shared<const std::vector<analysis::BattleRow>>());
        const QStringList opened = steps.simulatorArguments();
        QCOMPARE(opened.value(opened.indexOf(QStringLiteral("--rule")) + 1),
                 QStringLiteral("level_up.hp_divisor=4"));

        window.history()->select({id});
        window.history()->duplicateSelected();
        QVERIFY(window.form()->rules() == kDefaultRules);
        QCOMPARE(window.form()->rulesShown()->text(), window.form()->tr("the game's own"));
        QTest::keyClick(window.history()->table(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(window.form()->rules() == quarter);
    }

    // Keys: Tab leaves the tables, Delete deletes only from the history, Ctrl+2 shows a tab,
    // and a finished run leaves the focus where it was.
    void theLabWorksByKeyboard() {
        stored(db(), sweepSpec({}));
        LabWindow window(db());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int asked = 0;
        window.history()->confirm = [&](const QString&) {
            ++asked;
            return false;
        };
        window.form()->setting(kEntryInn)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(asked, 0);
        // A small screen opens the lab without the history: Ctrl+H shows it.
        if (window.history()->isHidden()) QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
        QTableView* table = window.history()->table();
        table->setFocus();
        table->selectRow(0);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(asked, 1);
        QTest::keyClick(table, Qt::Key_Tab);
        QVERIFY(!table->hasFocus());
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(window.tabs()->currentIndex(), int(LabWindow::kMilestonesTab));
        window.form()->runs()->setValue(1);
        window.form()->steps()->setValue(300);
        // The focus stays where the user left it: on the tabs for Ctrl+R, and on Run for a
        // Run pressed, though Run is disabled while the work goes on.
        QWidget* tabsFocus = QApplication::focusWidget();
        QVERIFY(runAndWait(window));
        QCOMPARE(QApplication::focusWidget(), tabsFocus);
        QPushButton* run = nullptr;
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Run")) run = b;
        run->setFocus();
        QSignalSpy finished(&window, &LabWindow::runFinished);
        QTest::keyClick(run, Qt::Key_Space);
        QVERIFY(finished.wait(30000));
        QCOMPARE(QApplication::focusWidget(), run);
    }

    // Every Tab stop of every view says what it is, and a list or a spin box its value, and
    // no Alt key belongs to two controls: each tab of the lab, the runs behind a chart, one
    // run, its steps and What matters.
    void everyTabStopSaysWhatItIs() {
        const long long id = stored(db(), sweepSpec({{kEntryEnemyPower, {20, 28}}}, 3, 1500));
        LabWindow window(db());
        window.resize(1200, 800);
        window.show();
        window.history()->select({id});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
        window.tune()->addGoal();
        QStringList unnamed;
        for (int tab = 0; tab < window.tabs()->count(); ++tab) {
            window.tabs()->setCurrentIndex(tab);
            for (const QString& stop : marrowick::testing::unnamedTabStops(window))
                unnamed << window.tabs()->tabText(tab) + ": " + stop;
            unnamed << marrowick::testing::sharedAltKeys(window);
        }
        window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
        RunsWindow* runs = window.openRunsOfChart();
        QVERIFY(runs != nullptr);
        QSignalSpy played(runs, &RunsWindow::runsPlayed);
        QVERIFY(runs->ready() || played.wait(20000));
        runs->table()->setCurrentIndex(runs->model()->index(0, 0));
        QTest::keyClick(runs->table(), Qt::Key_Return);
        auto* run = runs->findChild<RunWindow*>();
        QVERIFY(run != nullptr);
        run->battlesTable()->setCurrentIndex(run->filter()->index(0, 0));
        QTest::keyClick(run->battlesTable(), Qt::Key_Return);
        WhatMatters* matters = window.openWhatMatters();
        for (QWidget* view : std::initializer_list<QWidget*>{runs, run, matters}) {
            for (const QString& stop : marrowick::testing::unnamedTabStops(*view))
                unnamed << QString::fromLatin1(view->metaObject()->className()) + ": " + stop;
            unnamed << marrowick::testing::sharedAltKeys(*view);
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    }

    // The focus ring of the game's windows on every kind of control the lab has: two
    // pixels deep or more, at 3:1 against what is there without it.
    void theFocusRingShowsOnEveryKindOfControl() {
        const long long id = stored(db(), sweepSpec({{kEntryEnemyPower, {20, 28}}}, 3, 1000));
        LabWindow window(db());
        window.resize(1200, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.history()->select({id});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
        window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);
        QPushButton* run = nullptr;
        for (auto* b : window.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Run")) run = b;
        const std::vector<QWidget*> controls{
            window.form()->setting(kEntryEnemyPower),
            window.form()->sweepMode(),
            window.findChild<QCheckBox*>(QStringLiteral("logSteps")),
            window.history()->table(),
            window.chartView(LabWindow::kTrajectoryTab),
            window.tabs()->tabBar(),
            window.findChild<QLineEdit*>(),
            window.form()->runs()};
        for (QWidget* control : controls) {
            QVERIFY(control != nullptr);
            const int depth = marrowick::testing::focusRingDepth(window, *control, *run);
            QVERIFY2(depth >= 2,
                     qPrintable(QString::fromLatin1(control->metaObject()->className()) + ": " +
                                QString::number(depth)));
        }
        // A list's chosen row stands out from the others by 3:1, its window active or not.
        const QPalette rows = window.history()->table()->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            QVERIFY(marrowick::testing::contrastRatio(rows.color(group, QPalette::Highlight),
                                                      rows.color(group, QPalette::Base)) >= 3.0);
    }

    // From a stored sweep's worst point, a click on its chart lists the runs behind it worst
    // first; the worst run's first death is stepped through in the game's words, and the
    // simulator window opens at that step with that seed and those settings.
    void aChartLeadsToItsWorstRunItsFirstDeathAndTheSimulator() {
        const long long id = stored(db(), sweepSpec({{kEntryEnemyPower, {20, 28}}}, 6, 6000));
        LabWindow window(db());
        window.resize(1200, 800);
        window.show();
        window.history()->select({id});
        QVERIFY(shownAfter(window, [&] { window.history()->openSelected(); }));
        const auto& points = window.shown().front()->points;
        const auto worst = std::max_element(points.begin(), points.end(), [](auto& a, auto& b) {
            return a.finals[analysis::kFinalDeathsPer1000].median <
                   b.finals[analysis::kFinalDeathsPer1000].median;
        });
        window.picker(0)->choose(worst->settings);
        QComboBox* metric = window.findChild<QComboBox*>(QStringLiteral("trajectoryMetric"));
        QVERIFY(metric != nullptr);
        metric->setCurrentIndex(metric->findData(int(TrajectoryMetric::DeathsPer1000)));
        window.tabs()->setCurrentIndex(LabWindow::kTrajectoryTab);

        // A click near the chart's last step.
        auto* view = static_cast<QChartView*>(window.chartView(LabWindow::kTrajectoryTab));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(view), 10000);
        const QPoint at(static_cast<int>(view->chart()->plotArea().right()) - 2,
                        static_cast<int>(view->chart()->plotArea().center().y()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        auto* runs = window.findChild<RunsWindow*>();
        QVERIFY(runs != nullptr);
        QSignalSpy played(runs, &RunsWindow::runsPlayed);
        QVERIFY(runs->ready() || played.wait(20000));
        const RunsModel& model = *runs->model();
        QCOMPARE(model.rowCount(), 6);
        for (int row = 1; row < model.rowCount(); ++row)
            QVERIFY(model.data(model.index(row - 1, RunsModel::kValue), Qt::UserRole).toDouble() >=
                    model.data(model.index(row, RunsModel::kValue), Qt::UserRole).toDouble());

        // The two worst drawn over the bands.
        runs->table()->selectionModel()->select(
            QItemSelection(model.index(0, 0), model.index(1, RunsModel::kColumnCount - 1)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        runs->findChild<QPushButton*>(QStringLiteral("drawRuns"))->click();
        int runLines = 0;
        for (QAbstractSeries* s : window.chartOfTab(LabWindow::kTrajectoryTab)->series())
            runLines += s->name().startsWith(QStringLiteral("run ")) ? 1 : 0;
        QCOMPARE(runLines, 2);

        // By keyboard: Enter on the worst run opens it; its deaths alone; Enter on the first.
        runs->table()->setCurrentIndex(model.index(0, 0));
        QTest::keyClick(runs->table(), Qt::Key_Return);
        auto* run = runs->findChild<RunWindow*>();
        QVERIFY(run != nullptr);
        run->showOnly(BattleFilter::kKilled);
        QVERIFY(run->filter()->rowCount() > 0);
        run->battlesTable()->setCurrentIndex(run->filter()->index(0, 0));
        QTest::keyClick(run->battlesTable(), Qt::Key_Return);
        StepThrough& steps = *run->stepView();
        const auto death = std::find_if(run->battles().begin(), run->battles().end(), [](auto& b) {
            return b.end == analysis::BattleEnd::Killed;
        });
        QCOMPARE(steps.step(), death->firstStep);
        QCOMPARE(steps.narration().trimmed(), QStringLiteral("お前が現れた。"));
        for (long long left = death->lastStep - steps.step(); left > 0; --left) {
            QApplication::processEvents();  // each step is said before the next
            QTest::keyClick(run->focusWidget(), Qt::Key_Right);
        }
        QCOMPARE(steps.step(), death->lastStep);
        QCOMPARE(steps.narration().trimmed(), QStringLiteral("=== GAME OVER ==="));
        QApplication::processEvents();
        QCOMPARE(steps.findChild<Narration*>()->accessibleName(),
                 QStringLiteral("Step %1\nGAME OVER\nオレのHP 0/%2")
                     .arg(death->lastStep)
                     .arg(death->hpMax));

        // A click on the milestones chart near レベル 10 orders the runs by the battles to it.
        window.tabs()->setCurrentIndex(LabWindow::kMilestonesTab);
        auto* milestones = static_cast<QChartView*>(window.chartView(LabWindow::kMilestonesTab));
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(milestones), 10000);
        const QPointF ten = milestones->chart()->mapToPosition(QPointF(
            10.4, milestones->chart()->mapToValue(milestones->chart()->plotArea().center()).y()));
        QTest::mouseClick(milestones->viewport(), Qt::LeftButton, {}, ten.toPoint());
        const auto all = window.findChildren<RunsWindow*>();
        QCOMPARE(all.size(), 2);
        QVERIFY(
            all.back()->table()->accessibleName().contains(QStringLiteral("battles to レベル 10")));

        // The simulator window at that step: the same message box.
        QStringList launched;
        StepThrough::simulatorLauncher() = [&](const QStringList& args) {
            launched = args;
            return true;
        };
        steps.openInSimulator();
        const auto seedAt = launched.indexOf(QStringLiteral("--seed"));
        const std::uint64_t seed = launched.value(seedAt + 1).toULongLong();
        QCOMPARE(seed, std::uint64_t(model.record(0).result.run));
        QCOMPARE(launched.value(launched.indexOf(QStringLiteral("--at-step")) + 1).toLongLong(),
                 death->lastStep);
        QVERIFY(launched.contains(
            QStringLiteral("enemy-power=%1").arg(worst->settings[kEntryEnemyPower])));
        World world(seed);
        FrmSimulator simulator(world);
        simulator.startAt(worst->settings, seed, death->lastStep);
        QCOMPARE(simulator.form().textBox("txtMes")->toPlainText(), steps.narration());
        QVERIFY(!simulator.timTurn().isActive());
    }

    // What matters, from the View menu's shortcut: the analysis layer's screening drawn
    // as it computed it, the pace exactly 0.
    void whatMattersDrawsTheScreeningAsComputed() {
        LabWindow window(db());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
        auto* matters = window.findChild<WhatMatters*>();
        QVERIFY(matters != nullptr);
        // The form as it stands when Screen is pressed, not as it stood at the window's start.
        window.form()->runs()->setValue(4);
        window.form()->steps()->setValue(3000);
        window.form()->setting(kEntryInn)->setValue(40);
        matters->metric()->setCurrentIndex(
            matters->metric()->findData(QStringLiteral("final_level")));
        matters->trajectories()->setValue(4);
        QSignalSpy screened(matters, &WhatMatters::screened);
        matters->screen();
        QVERIFY(screened.wait(30000));
        QCOMPARE(matters->shownSpec().runs, 4);
        QCOMPARE(matters->shownSpec().steps, 3000LL);
        QCOMPARE(matters->shownSpec().base[kEntryInn], 40);
        const analysis::Sensitivity expected = analysis::screen(matters->spec(), true);
        QCOMPARE(matters->result().effects.size(), expected.effects.size());
        QCOMPARE(matters->scatter()->series().size(), 7);
        for (QAbstractSeries* s : matters->scatter()->series()) {
            auto* point = qobject_cast<QScatterSeries*>(s);
            const auto& e =
                *std::find_if(expected.effects.begin(), expected.effects.end(),
                              [&](const auto& x) { return settingCaption(x.entry) == s->name(); });
            QCOMPARE(point->at(0), QPointF(e.muStar, e.sigma));
            if (e.entry == kEntrySpeed) QCOMPARE(point->at(0), QPointF(0, 0));
        }
        auto* bars = qobject_cast<QHorizontalBarSeries*>(matters->tornado()->series().front());
        QCOMPARE(bars->barSets().size(), 2);
        QCOMPARE(bars->barSets()[0]->count(), 7);

        // Both charts and the numbers exported; the numbers are the analysis layer's.
        QVERIFY(matters->exportButton()->isEnabled());
        const QString png = dir.filePath(QStringLiteral("tornado.png"));
        QCOMPARE(matters->exportChart(WhatMatters::kTornado, png, QSize(800, 500)), QString());
        QCOMPARE(QImage(png).size(), QSize(800, 500));
        const QString svg = dir.filePath(QStringLiteral("scatter.svg"));
        QCOMPARE(matters->exportChart(WhatMatters::kScatter, svg, QSize(800, 500)), QString());
        QVERIFY(fileText(svg).contains(QLatin1String("<svg")));
        const QString csv = dir.filePath(QStringLiteral("numbers.csv"));
        QCOMPARE(matters->exportData(csv), QString());
        QCOMPARE(fileText(csv), QString::fromStdString(analysis::sensitivityCsv(expected)));
        QVERIFY(!matters->exportData(dir.path()).isEmpty());  // a folder: refused

        // Narrow (1024 x 768, or 2x on 1600 x 1000), the charts are tabs, each as wide as
        // the window allows; wide, side by side again.
        matters->resize(800, 500);
        QTRY_VERIFY(matters->chartTabs()->isVisible());
        QCOMPARE(matters->chartTabs()->count(), 2);
        QVERIFY(matters->chartTabs()->currentWidget()->width() > 400);
        matters->resize(1300, 560);
        QTRY_VERIFY(!matters->chartTabs()->isVisible());
        QCOMPARE(matters->chartTabs()->count(), 0);

        // Kept in the history, and opened again as it was.
        auto* listed = window.history()->table()->model();
        QCOMPARE(listed->rowCount(), 1);
        QCOMPARE(listed->index(0, 6).data().toString(),
                 QStringLiteral("what moves final_level around inn 40"));
        const std::string document = matters->document();
        matters->close();
        window.history()->select({listed->index(0, 0).data(Qt::UserRole + 1).toLongLong()});
        window.history()->openSelected();
        auto windows = window.findChildren<WhatMatters*>();
        QVERIFY(!windows.isEmpty());
        QCOMPARE(windows.back()->document(), document);
    }

    // The Tune tab as a designer drives it: goals set from the lists, the search started by
    // Ctrl+R in marrowick-tune, its candidates streamed into the charts, the front checked
    // on fresh seeds; the same bytes as the command line, kept in the history and opened
    // again; the recommended setting put in the form and opened with the goals drawn.
    // A search that turned a constant of the rules opens on the Tune tab with the constant
    // beside the settings, and its row goes into the form with its rules; a screening of
    // one opens in What matters with the constant among the settings.
    void aSearchOverARuleOpensWithItsRules() {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/marrowick-tune"),
                  {QStringLiteral("tune"), QStringLiteral("--vary"),
                   QStringLiteral("enemy-power=15..25,rule:level_up.hp_divisor=3..6"),
                   QStringLiteral("--goal"), QStringLiteral("battles_to_level_5 <= 40"),
                   QStringLiteral("--runs"), QStringLiteral("4"), QStringLiteral("--steps"),
                   QStringLiteral("3000"), QStringLiteral("--budget"), QStringLiteral("64"),
                   QStringLiteral("--quiet"), QStringLiteral("--json"), QStringLiteral("-")});
        QVERIFY(cli.waitForFinished(60000));
        const auto read = analysis::parseTuneJson(cli.readAllStandardOutput().toStdString());
        QVERIFY(std::holds_alternative<analysis::TuneReport>(read));
        const auto& report = std::get<analysis::TuneReport>(read);
        LabWindow window(db());
        TunePanel& tune = *window.tune();
        tune.showReport(report, true);
        const QAbstractItemModel& front = *tune.frontTable()->model();
        QCOMPARE(front.headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("level_up.hp_divisor"));
        // What it searched is back on the tab, the constant in its own row: searched again,
        // the same command line.
        const QStringList again = tune.arguments();
        QCOMPARE(again.value(again.indexOf(QStringLiteral("--vary")) + 1),
                 QStringLiteral("enemy-power=15..25,rule:level_up.hp_divisor=3..6"));
        tune.ruleRange()->high()->setValue(3);
        QVERIFY(!tune.run());
        QVERIFY2(tune.status()->text().contains(QStringLiteral("two values or more")),
                 qPrintable(tune.status()->text()));
        tune.ruleRange()->high()->setValue(6);
        const auto chosen = tune.frontSettings(0);
        QVERIFY(chosen.has_value());
        QCOMPARE(front.index(0, 1).data().toInt(), chosen->rules.levelUpHpDivisor);
        tune.frontTable()->selectRow(0);
        tune.findChild<QPushButton*>(QStringLiteral("useSettings"))->click();
        QVERIFY(window.form()->rules() == chosen->rules);
        QCOMPARE(window.form()->setting(kEntryEnemyPower)->value(),
                 chosen->settings[kEntryEnemyPower]);

        analysis::SensitivityReport screened;
        screened.spec.metric = std::get<analysis::MetricStatistic>(
            analysis::parseMetricStatistic("battles_to_level_5"));
        const int divisor = analysis::knobNamed("rule:level_up.hp_divisor");
        screened.spec.entries = {kEntryExpRate, divisor};
        screened.spec.ranges = {{divisor, 3, 8}};
        screened.spec.runs = 2;
        screened.spec.steps = 2000;
        screened.spec.trajectories = 3;
        screened.result = analysis::screen(screened.spec, false);
        WhatMatters* matters = window.openWhatMatters();
        matters->showReport(screened);
        QStringList names;
        for (QAbstractSeries* series : matters->scatter()->series())
            names << series->name();
        QVERIFY2(names.contains(QStringLiteral("level_up.hp_divisor")),
                 qPrintable(names.join(',')));

        // A sweep over a constant, from the form: drawn against it, its points chosen by it.
        SettingsForm& form = *window.form();
        form.runs()->setValue(4);
        form.steps()->setValue(3000);
        form.sweepMode()->setCurrentIndex(1);
        form.axis(0).setting->setCurrentIndex(form.axis(0).setting->findData(divisor));
        form.axis(0).from->setValue(3);
        form.axis(0).to->setValue(5);
        form.axis(0).step->setValue(1);
        window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
        QVERIFY(runAndWait(window));
        const auto overRule = std::get<analysis::SweepSpec>(form.spec());
        QCOMPARE(overRule.grid.ruleAxes.size(), std::size_t{1});
        const ResultPtr shown = window.shown().front();
        QVERIFY(shown->points == analysis::runSweep(overRule, 2).points);
        QCOMPARE(shown->points[2].rules.levelUpHpDivisor, 5);
        QVERIFY(window.currentChart()->title().contains(QStringLiteral("level_up.hp_divisor")));
        analysis::Knobs fifth = shown->points[2].knobs();
        QVERIFY(window.picker(0)->choose(fifth));
        QCOMPARE(window.picker(0)->point(), std::size_t{2});
    }

    void theTuneTabSearchesKeepsAndReopens() {
        LabWindow window(db());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TunePanel& tune = *window.tune();
        QCOMPARE(window.runAction()->text(), QStringLiteral("&Run the form's settings"));
        QTest::keyClick(&window, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(window.tabs()->currentIndex(), int(LabWindow::kTuneTab));
        QCOMPARE(window.runAction()->text(), QStringLiteral("&Search for the goals"));  // Ctrl+R
        QVERIFY(tune.goalRows().empty());  // none until the designer states them
        tune.addGoal();
        tune.addGoal();
        const GoalRow first = tune.goalRows()[0], second = tune.goalRows()[1];
        first.choice.metric->setCurrentIndex(
            first.choice.metric->findData(QStringLiteral("battles_to_level_N")));
        first.op->setCurrentIndex(3);  // in
        second.choice.metric->setCurrentIndex(
            second.choice.metric->findData(QStringLiteral("deaths_before_level_N")));
        second.op->setCurrentIndex(0);  // <=
        first.choice.level->setCurrentIndex(first.choice.level->findData(5));
        first.low->setValue(50);
        first.high->setValue(60);
        second.choice.level->setCurrentIndex(second.choice.level->findData(5));
        second.low->setValue(1);
        QCOMPARE(first.text(), QStringLiteral("battles_to_level_5 in 50..60"));
        QCOMPARE(second.text(), QStringLiteral("deaths_before_level_5 <= 1"));
        tune.vary(kEntryExpRate)->setChecked(false);
        tune.vary(kEntryLvUpSpeed)->setChecked(false);
        tune.runs()->setValue(4);
        tune.steps()->setValue(3000);
        tune.budget()->setValue(64);
        QSignalSpy finished(&tune, &TunePanel::finished);
        QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(tune.running());
        QVERIFY(finished.wait(60000));
        QVERIFY2(finished.first()[0].toBool(), qPrintable(finished.first()[1].toString()));
        const analysis::TuneReport report = *tune.report();
        QVERIFY(report.outcome.recommended.has_value());
        QCOMPARE(tune.candidates().size(), report.outcome.candidates.size());
        QCOMPARE(tune.frontTable()->model()->rowCount(), int(report.outcome.validated.size()));

        // What the command line gives for the same arguments, byte for byte.
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/marrowick-tune"),
                  tune.arguments() << QStringLiteral("--json") << QStringLiteral("-")
                                   << QStringLiteral("--quiet"));
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.readAllStandardOutput().toStdString(), tune.document());

        // The charts: the best miss after each candidate, every candidate's two goals.
        auto* best = qobject_cast<QLineSeries*>(tune.missChart()->series().front());
        QCOMPARE(best->count(), int(report.outcome.candidates.size()));
        QCOMPARE(best->at(best->count() - 1).y(),
                 report.outcome.candidates[report.outcome.front[0]].miss());
        auto* all = qobject_cast<QScatterSeries*>(tune.goalsChart()->series().front());
        const auto& c0 = report.outcome.candidates.front();
        if (std::isfinite(c0.goals[0].value) && std::isfinite(c0.goals[1].value))
            QCOMPARE(all->at(0), QPointF(c0.goals[0].value, c0.goals[1].value));

        // Exported from the File menu as from any tab: both charts as one picture, every
        // candidate as CSV; Ctrl+T shows the candidates as a table in the charts' place.
        const QString png = dir.filePath(QStringLiteral("tune.png"));
        const QString svg = dir.filePath(QStringLiteral("tune.svg"));
        QCOMPARE(window.exportChart(png, QSize(900, 500)), QString());
        QCOMPARE(window.exportChart(svg, QSize(900, 500)), QString());
        QVERIFY(!QImage(png).isNull());
        QVERIFY(fileText(svg).contains(QStringLiteral("<svg")));
        const QString csv = dir.filePath(QStringLiteral("tune.csv"));
        QCOMPARE(window.exportData(csv), QString());
        QCOMPARE(fileText(csv).toStdString(), analysis::tuneCsv(report.spec, report.outcome));
        window.asTableAction()->trigger();
        QVERIFY(tune.candidatesTable()->isVisibleTo(&tune));
        QCOMPARE(tune.candidatesTable()->model()->rowCount(),
                 int(report.outcome.candidates.size()));
        window.asTableAction()->trigger();

        // Kept in the history with its goals.
        auto* listed = window.history()->table()->model();
        QCOMPARE(listed->rowCount(), 1);
        QVERIFY(listed->index(0, 2).data().toString().startsWith(QStringLiteral("Tune: ")));
        QCOMPARE(listed->index(0, 6).data().toString(),
                 QStringLiteral("battles_to_level_5 in 50..60; deaths_before_level_5 <= 1"));

        // The recommended row into the form, then opened as charts with the goals drawn.
        const auto chosen = tune.frontSettings(tune.frontTable()->currentIndex().row());
        QVERIFY(*chosen ==
                report.outcome
                    .candidates[report.outcome.validated[*report.outcome.recommended].candidate]
                    .knobs());
        QSignalSpy ran(&window, &LabWindow::runFinished);
        emit tune.openSettings(*chosen);
        QVERIFY(ran.wait(30000));
        QCOMPARE(window.form()->setting(kEntryEnemyPower)->value(),
                 chosen->settings[kEntryEnemyPower]);
        QCOMPARE(window.tabs()->currentIndex(), int(LabWindow::kMilestonesTab));
        QStringList names;
        for (QAbstractSeries* s : window.currentChart()->series())
            names << s->name();
        QVERIFY2(names.contains(QStringLiteral("goal: battles_to_level_5 in 50..60")),
                 qPrintable(names.join(", ")));

        // Opened again from the history, as it was.
        LabWindow again(db());
        long long tuneId = 0;
        auto store = std::get<0>(history::Store::open(db().toStdString()));
        const auto entries = std::get<0>(store->list());
        for (const history::StoredSweep& e : entries)
            if (e.kind == history::EntryKind::Tune) tuneId = e.id;
        again.history()->select({tuneId});
        again.history()->openSelected();
        QCOMPARE(again.tabs()->currentIndex(), int(LabWindow::kTuneTab));
        QCOMPARE(analysis::tuneJson(again.tune()->report()->spec, again.tune()->report()->outcome),
                 tune.document());
        QCOMPARE(again.tune()->goalRows().size(), std::size_t{2});
        QVERIFY(!again.tune()->vary(kEntryExpRate)->isChecked());
    }

    // A search stopped by Escape says so, stores nothing and lists the best so far as not
    // checked; one that cannot start says why.
    void aSearchIsStoppedOrRefusedInPlainWords() {
        LabWindow window(db());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.tabs()->setCurrentIndex(LabWindow::kTuneTab);
        TunePanel& tune = *window.tune();
        tune.setGoals(goalsOf({"battles_to_level_10 in 180..220", "deaths_before_level_10 <= 2"}));
        tune.runs()->setValue(8);
        tune.steps()->setValue(50000);
        tune.budget()->setValue(100000);
        QSignalSpy finished(&tune, &TunePanel::finished);
        QVERIFY(tune.run());
        QTRY_VERIFY_WITH_TIMEOUT(!tune.candidates().empty(), 30000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(finished.wait(30000));
        QVERIFY(!finished.first()[0].toBool());
        QVERIFY2(finished.first()[1].toString().startsWith(QStringLiteral("Stopped after")),
                 qPrintable(finished.first()[1].toString()));
        QCOMPARE(window.history()->table()->model()->rowCount(), 0);
        // The best found so far is kept, marked as not checked, and can be used.
        QAbstractItemModel* front = tune.frontTable()->model();
        QCOMPARE(front->rowCount(), 1);
        QVERIFY(front->index(0, front->columnCount() - 1)
                    .data()
                    .toString()
                    .contains(QStringLiteral("not checked")));
        const auto best = analysis::bestSoFar(tune.candidates());
        QVERIFY(best.has_value());
        QVERIFY(tune.frontSettings(0) == std::optional(tune.candidates()[*best].knobs()));
        tune.findChild<QPushButton*>(QStringLiteral("useSettings"))->click();
        QCOMPARE(window.form()->setting(kEntryExpRate)->value(),
                 tune.candidates()[*best].settings[kEntryExpRate]);

        tune.goalRows()[1].choice.metric->setCurrentIndex(
            tune.goalRows()[1].choice.metric->findData(QStringLiteral("battles_to_level_N")));
        tune.goalRows()[1].op->setCurrentIndex(0);  // <= 100 against in 180..220
        tune.goalRows()[1].low->setValue(100);
        QVERIFY(!tune.run());
        QVERIFY2(tune.status()->text().contains(QStringLiteral("allow no value")),
                 qPrintable(tune.status()->text()));
        QCOMPARE(tune.goalRows()[1].choice.metric->accessibleName(),
                 QStringLiteral("Goal 2: metric"));
        tune.goalRows()[0].remove->click();  // the other is now goal 1, and said so
        QCOMPARE(tune.goalRows().size(), std::size_t{1});
        QCOMPARE(tune.goalRows()[0].choice.metric->accessibleName(),
                 QStringLiteral("Goal 1: metric"));
        tune.setProgram(dir.filePath(QStringLiteral("no-such-program")));
        QVERIFY(!tune.run());
        QVERIFY(tune.status()->text().contains(QStringLiteral("not installed")));
    }

    // A grid past what the lab holds is said in the estimate, before Run refuses it.
    void theEstimateSaysAGridIsTooLargeBeforeRun() {
        LabWindow window(db());
        SettingsForm& form = *window.form();
        form.sweepMode()->setCurrentIndex(1);
        form.axis(0).setting->setCurrentIndex(kEntryExpRate);
        form.axis(0).from->setValue(1);
        form.axis(0).to->setValue(301);
        form.axis(0).step->setValue(1);
        QVERIFY(!form.estimate()->text().contains(QLatin1String("more than")));
        form.sweepMode()->setCurrentIndex(2);
        form.axis(1).setting->setCurrentIndex(kEntryEnemyPower);
        form.axis(1).from->setValue(1);
        form.axis(1).to->setValue(30);
        QVERIFY2(form.estimate()->text().contains(
                     QLatin1String("9030 points are more than the 2000 the lab keeps")),
                 qPrintable(form.estimate()->text()));
    }

    // At 2x on a 1600 x 1000 screen the window has 800 x 500 to fill: with a grid open,
    // every control still fits; a geometry saved on a larger screen is not brought back.
    void theWindowFitsSmallScreens() {
        LabWindow window(db());
        window.showResult(
            resultOf(sweepSpec({{kEntryEnemyPower, {10, 20}}, {kEntryEscape, {20, 40}}})));
        window.tabs()->setCurrentIndex(LabWindow::kSweepTab);
        window.form()->sweepMode()->setCurrentIndex(2);
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        QVERIFY2(least.width() <= 800 && least.height() <= 500,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        // First opened on a small screen, the charts have the history's room (Ctrl+H shows it);
        // the heat map's title is broken into lines, each within the chart, none cut short.
        QVERIFY(window.history()->isHidden());
        window.tune()->setGoals(goalsOf({"final_level >= 6"}));
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QChart* chart = window.currentChart();
        QTextDocument title;
        title.setHtml(chart->title());
        const QStringList lines = title.toPlainText().split(QRegularExpression("[\\n\\x{2028}]"));
        QVERIFY2(lines.size() >= 3, qPrintable(chart->title()));
        const QString whole = lines.join(QLatin1Char(' '));
        QVERIFY2(whole.contains(
                     QStringLiteral("over 敵の強さ and %1").arg(settingCaption(kEntryEscape))) &&
                     whole.contains(QStringLiteral("outlined: meets every goal")),
                 qPrintable(whole));
        for (const QString& line : lines)
            QVERIFY2(QFontMetrics(chart->titleFont()).horizontalAdvance(line) <
                         chart->size().width() - chart->margins().right(),
                     qPrintable(line));
        window.setGeometry(0, 0, 1600, 975);
        window.close();
        LabWindow again(db());
        const QRect room = again.screen()->availableGeometry();
        QVERIFY(again.width() <= room.width() && again.height() <= room.height());
    }

    void theWindowRemembersItsSettings() {
        {
            LabWindow window(db());
            window.form()->setting(kEntryEnemyPower)->setValue(23);
            window.form()->sweepMode()->setCurrentIndex(2);
            // The Tune tab's goals, what it searches and how much, kept as well.
            auto goals = analysis::parseGoalsText(
                "p75(deaths_before_level_10) <= 2; battles_to_level_10 in 150..220");
            window.tune()->setGoals(std::get<std::vector<analysis::Goal>>(goals));
            window.tune()->vary(kEntryEnemyPower)->setChecked(true);
            window.tune()->vary(kEntryExpRate)->setChecked(false);
            window.tune()->varyLow(kEntryEnemyPower)->setValue(12);
            window.tune()->budget()->setValue(300);
            window.resize(700, 500);  // within the test's screen
            window.close();
        }
        LabWindow window(db());
        QCOMPARE(window.form()->setting(kEntryEnemyPower)->value(), 23);
        QCOMPARE(window.form()->sweepMode()->currentIndex(), 2);
        const auto& rows = window.tune()->goalRows();
        QCOMPARE(rows.size(), std::size_t{2});
        QCOMPARE(rows[0].text(), QStringLiteral("p75(deaths_before_level_10) <= 2"));
        QVERIFY(window.tune()->vary(kEntryEnemyPower)->isChecked());
        QVERIFY(!window.tune()->vary(kEntryExpRate)->isChecked());
        QCOMPARE(window.tune()->varyLow(kEntryEnemyPower)->value(), 12);
        QCOMPARE(window.tune()->budget()->value(), 300);
        QCOMPARE(window.size(), QSize(700, 500));
        QCOMPARE(window.windowTitle(), QStringLiteral("Balance lab — Marrowick"));
    }

    void aJapaneseTranslationIsShipped() {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/marrowick/i18n/marrowick_lab_ja.qm")));
        const QString title =
            translator.translate("marrowick::lab::LabWindow", "Balance lab — Marrowick");
        QVERIFY(!title.isEmpty());
        QVERIFY(title != QStringLiteral("Balance lab — Marrowick"));
    }
};

QTEST_MAIN(LabWindowTest)
#include "lab_window_test.moc"
