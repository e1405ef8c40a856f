// The balance lab as a designer uses it, offscreen: a sweep run from the window and drawn
// from the analysis layer's own numbers, cancelled, kept and compared, exported.
#include "lab/lab_window.h"

#include <sqlite3.h>
#include <QAreaSeries>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

#include <fstream>

#include "lab/chart_command.h"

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

// The longest the window may go without handling its events during a run. The sanitizers
// slow every event several times over, so there the bound says only that it never stalls.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kLongestGapMs = 250;
#else
constexpr qint64 kLongestGapMs = 50;
#endif

bool runAndWait(LabWindow& window, int timeoutMs = 30000) {
    QSignalSpy finished(&window, &LabWindow::runFinished);
    window.run();
    return finished.wait(timeoutMs) && !finished.first().first().toBool();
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
        QVERIFY(window.shown().front().points == headless.points);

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

    // The window repaints and answers throughout; Cancel stops within a fraction of a second
    // and keeps nothing.
    void aLongRunLeavesTheWindowAliveAndCancelKeepsNothing() {
        LabWindow window(db());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(300);  // the first paint is not the run's
        SettingsForm& form = *window.form();
        form.runs()->setValue(64);
        form.steps()->setValue(2'000'000);
        form.sweepMode()->setCurrentIndex(1);
        QSignalSpy finished(&window, &LabWindow::runFinished);
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        window.run();
        clock.start();
        tick.start(5);
        QTest::qWait(1500);
        QVERIFY(window.job()->running());
        QVERIFY(window.job()->stepsDone() > 0);
        QVERIFY2(longest < kLongestGapMs,
                 qPrintable(QStringLiteral("a gap of %1 ms").arg(longest)));
        QElapsedTimer stopping;
        stopping.start();
        window.cancel();
        QVERIFY(finished.wait(2000));
        QVERIFY2(stopping.elapsed() < 500, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(window.shown().empty());
        window.history()->refresh();
        QCOMPARE(window.history()->table()->model()->rowCount(), 0);
        // What the cancelled run ended with is not said of the next one.
        QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("Cancelled")));
        window.run();
        QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("Cancelled")));
        window.cancel();
        QVERIFY(finished.wait(2000));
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
        window.history()->search()->setText(QStringLiteral("enemy_power"));
        QCOMPARE(rows->rowCount(), 1);
        window.history()->search()->clear();

        window.history()->table()->selectAll();
        window.history()->compareSelected();
        QCOMPARE(window.shown().size(), std::size_t{2});
        QTableWidget* table = window.milestoneTable();
        QCOMPARE(table->horizontalHeaderItem(table->columnCount() - 1)->text(),
                 QStringLiteral("B − A battles"));
        const double a = window.shown()[0].points[0].milestones[0].battles.median;
        const double b = window.shown()[1].points[0].milestones[0].battles.median;
        QCOMPARE(table->item(0, table->columnCount() - 1)->text(), QString::number(b - a, 'g', 6));

        QString asked;
        window.history()->confirm = [&](const QString& question) {
            asked = question;
            return true;
        };
        const long long deleted = window.shown()[0].id;
        window.history()->select({deleted});
        window.history()->deleteSelected();
        QCOMPARE(rows->rowCount(), 1);
        // It names the sweep it deletes, as the list shows it.
        QVERIFY2(asked.contains(QStringLiteral("#%1").arg(deleted)), qPrintable(asked));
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
        QVERIFY(!window.history()->load(1));
        QVERIFY(window.history()->problem()->text().contains(QStringLiteral("holds no points")));
        QVERIFY(window.shown().empty());
    }

    void chartsExportAsSvgPngAndCsv() {
        LabWindow window(db());
        window.form()->runs()->setValue(2);
        window.form()->steps()->setValue(1000);
        QVERIFY(runAndWait(window));
        const QString svg = dir.filePath(QStringLiteral("c.svg"));
        QVERIFY(window.exportChart(svg, QSize(900, 600)));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QXmlStreamReader xml(text);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(text.contains("turn steps"));
        const QString png = dir.filePath(QStringLiteral("c.png"));
        QVERIFY(window.exportChart(png, QSize(640, 480)));
        QCOMPARE(QImage(png).size(), QSize(640, 480));
        const QString csv = dir.filePath(QStringLiteral("c.csv"));
        QVERIFY(window.exportData(csv));
        QFile data(csv);
        QVERIFY(data.open(QIODevice::ReadOnly));
        QVERIFY(data.readLine().startsWith("series,x,y"));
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
        for (const char* kind : {"level", "milestones", "sweep", "heatmap"}) {
            const QString output = dir.filePath(QStringLiteral("%1.png").arg(kind));
            QCOMPARE(drawChartCommand(kind, input, output, QStringLiteral("800x500")), 0);
            QCOMPARE(QImage(output).size(), QSize(800, 500));
        }
        QCOMPARE(drawChartCommand("bogus", input, dir.filePath("x.svg"), "800x500"), 2);
        QCOMPARE(
            drawChartCommand("level", dir.filePath("missing"), dir.filePath("x.svg"), "800x500"),
            2);
    }

    void theWindowRemembersItsSettings() {
        {
            LabWindow window(db());
            window.form()->setting(kEntryEnemyPower)->setValue(23);
            window.form()->sweepMode()->setCurrentIndex(2);
            window.resize(1111, 777);
            window.close();
        }
        LabWindow window(db());
        QCOMPARE(window.form()->setting(kEntryEnemyPower)->value(), 23);
        QCOMPARE(window.form()->sweepMode()->currentIndex(), 2);
        QCOMPARE(window.size(), QSize(1111, 777));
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
