/*
 * Screens how strongly each panel setting moves a chosen metric, on a worker thread, and draws the
 * result as a tornado and a μ*–σ scatter. A press of the button freezes the form's state into
 * shown_, the worker computes from a copy of it, and the watcher brings the result back to the
 * window's thread, where draw() rebuilds charts and summary. A stored report takes the same path
 * from draw() on. Exports and file names read shown_ and result_, so they follow what was screened
 * rather than later edits of the form.
 */
#include "lab/what_matters.h"

#include "lab/run_windows.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QMenu>
#include <QMessageBox>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>
#include <cmath>

#include "widgets/accessibility.h"

#include "analysis/result_csv.h"
#include "lab/charts.h"
#include "lab/lab_result.h"
#include "lab/metric_choice.h"
#include "lab/sweep_job.h"

namespace marrowick {
namespace lab {

WhatMatters::WhatMatters(std::function<Base()> source, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(std::move(source)),
      choice_(MetricChoice::make()),
      trajectories_(new QSpinBox()),
      run_(new QPushButton(tr("&Screen the settings"))),
      export_(new QPushButton(tr("E&xport"))),
      bar_(new QProgressBar()),
      summary_(new QLabel()),
      charts_(new ChartPair(kNarrowWidth)),
      voice_(&narrationOf(*this)) {
    // Closing the window deletes it, so the destructor has to cope with a screening still under
    // way.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("What matters"));
    const analysis::RunOptionInfo& trajectories =
        analysis::runOption(analysis::RunOption::Trajectories);
    trajectories_->setRange(static_cast<int>(trajectories.minimum),
                            static_cast<int>(trajectories.maximum));
    trajectories_->setToolTip(runOptionDescription(analysis::RunOption::Trajectories));
    trajectories_->setValue(analysis::kDefaultTrajectories);
    trajectories_->setAccessibleName(tr("Trajectories"));
    auto* form = new QFormLayout();
    form->addRow(tr("&Metric:"), choice_.metric);
    form->addRow(tr("&Level N:"), choice_.level);
    form->addRow(tr("S&tatistic:"), choice_.statistic);
    form->addRow(tr("T&rajectories:"), trajectories_);
    summary_->setWordWrap(true);
    summary_->setText(
        tr("The base point, the runs and the steps are the form's as they stand "
           "when Screen is pressed."));
    // The bar counts thousandths of the work: with 250,000 of 1,000,000 steps done it stands at
    // 250, and dividing by 10 gives the 25 % that is spoken.
    bar_->setRange(0, 1000);
    hushProgress(*bar_);
    bar_->hide();
    connect(run_, &QPushButton::clicked, this, &WhatMatters::screen);
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        bar_->setValue(static_cast<int>(1000 * progress_.load() / total_));
        voice_->sayProgress(tr("%1 % screened").arg(bar_->value() / 10));
    });
    // Runs on the window's thread once the worker has returned, so result_ is written without a
    // lock. draw() must come before the announcement, because it is what sets finding_.
    connect(&watcher_, &QFutureWatcher<analysis::Sensitivity>::finished, this, [this] {
        progressTimer_.stop();
        bar_->hide();
        run_->setEnabled(true);
        result_ = watcher_.result();
        draw();
        voice_->say(tr("Screened: %1").arg(finding_));
        emit screened();
    });
    auto* exports = new QMenu(export_);
    exports->addAction(tr("Tornado chart as &PNG…"), this, [this] {
        exportAs(kTornado, tr("PNG images (*.png)"), QStringLiteral(".png"));
    });
    exports->addAction(tr("Tornado chart as &SVG…"), this, [this] {
        exportAs(kTornado, tr("SVG drawings (*.svg)"), QStringLiteral(".svg"));
    });
    exports->addAction(tr("μ*–σ chart as P&NG…"), this, [this] {
        exportAs(kScatter, tr("PNG images (*.png)"), QStringLiteral(".png"));
    });
    exports->addAction(tr("μ*–σ chart as S&VG…"), this, [this] {
        exportAs(kScatter, tr("SVG drawings (*.svg)"), QStringLiteral(".svg"));
    });
    exports->addAction(tr("Numbers as &CSV…"), this, &WhatMatters::exportDataAs);
    export_->setMenu(exports);
    export_->setEnabled(false);  // until something is shown
    auto* controls = new QVBoxLayout();
    controls->addLayout(form);
    controls->addWidget(run_);
    controls->addWidget(export_);
    controls->addWidget(bar_);
    controls->addWidget(summary_);
    controls->addStretch(1);
    summary_->setMaximumWidth(320);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(charts_, 1);
    resizeWithin(*this, {1300, 600});  // room for the two charts side by side
}

// The worker holds pointers to progress_ and cancel_, members of this window. The flag asks it to
// end early, and the wait keeps those members alive until it has. Nothing sets cancel_ back, as
// the window is going away.
WhatMatters::~WhatMatters() {
    cancel_ = true;
    watcher_.waitForFinished();
}

// Gathers the whole request for one screening. The source is called once, so settings, rules,
// runs, steps and seed all come from the same moment of the form. Every panel entry is screened,
// not a selection.
analysis::SensitivitySpec WhatMatters::spec() const {
    analysis::SensitivitySpec s;
    s.metric = choice_.measure();
    const Base base = source_();
    s.base = base.settings;
    s.rules = base.rules;
    for (int i = 0; i < kPanelEntryCount; ++i)
        s.entries.push_back(i);
    s.runs = base.runs;
    s.steps = base.steps;
    s.seed = base.seed;
    s.trajectories = trajectories_->value();
    s.jobs = labThreads();
    return s;
}

void WhatMatters::screen() {
    // One screening at a time: a second would share progress_ and replace the future being
    // watched.
    if (watcher_.isRunning()) return;
    shown_ = spec();
    progress_ = 0;
    run_->setEnabled(false);
    bar_->setValue(0);
    bar_->show();
    // The work in steps played, the unit progress_ must count in for the bar to fill. Points are
    // the base, one more than the number of settings for each trajectory, and two ends for each
    // setting. With 8 settings and 10 trajectories that is 1 + 10 × 9 + 2 × 8 = 107 points; at 100
    // runs of 50 steps, 535,000. The multiplication is done in long long, and the floor of 1 keeps
    // the timer from dividing by zero.
    const long long total =
        std::max(1LL, (1 + static_cast<long long>(shown_.trajectories) * (kPanelEntryCount + 1) +
                       2LL * kPanelEntryCount) *
                          shown_.runs * shown_.steps);
    total_ = total;
    // The worker does not touch widgets; the window looks at its counter ten times a second
    // instead.
    progressTimer_.start(100);
    voice_->say(tr("Screening the settings…"));
    voice_->startProgress();
    // The worker gets its own copy of the spec, so it does not read shown_ while this thread may
    // use it.
    watcher_.setFuture(QtConcurrent::run(
        [this, spec = shown_] { return analysis::screen(spec, true, &progress_, &cancel_); }));
}

// Shows a stored result as if it had just been screened. It is ignored while a screening runs,
// whose end would draw over it. The metric is chosen before draw(), which takes the tornado's
// title from those boxes.
void WhatMatters::showReport(const analysis::SensitivityReport& report) {
    if (watcher_.isRunning()) return;
    shown_ = report.spec;
    result_ = report.result;
    choice_.choose(report.spec.metric);
    trajectories_->setValue(report.spec.trajectories);
    draw();
}

std::string WhatMatters::document() const {
    return analysis::sensitivityJson(shown_, true, result_);
}

// Rebuilds both charts, the summary and finding_ from result_ and shown_, and enables the export.
// Both callers set those two members first.
void WhatMatters::draw() {
    // The tornado: each setting at its ends against the metric at the base point, the
    // setting whose ends lie farthest apart on top.
    auto* tornado = new QChart();
    tornado->setTitle(tr("%1 (%2 at the base point): each setting at its ends")
                          .arg(choice_.metric->currentText().replace(QStringLiteral("N"),
                                                                     choice_.level->currentText()))
                          .arg(valueText(result_.baseValue)));
    // Pointers are sorted, not the effects themselves: notesText() reads the top two from the
    // result's own order, which must stay as it came.
    std::vector<const analysis::Effect*> order;
    for (const analysis::Effect& e : result_.effects)
        order.push_back(&e);
    // The distance between the metric's values at a setting's two ends. An unknown end would make
    // it NaN, which cannot be ordered and would break the sort, so it becomes -1 and lands below
    // even a setting that changes nothing.
    const auto span = [](const analysis::Effect* e) {
        const double s = std::abs(e->high - e->low);
        return std::isnan(s) ? -1.0 : s;
    };
    // Ascending, since a horizontal bar chart puts its first category at the bottom. Equal spans
    // keep the result's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](auto* a, auto* b) { return span(a) < span(b); });  // bottom up
    // What a listener hears of it: the bar at the top.
    finding_ = order.empty() || span(order.back()) <= 0
                   ? tr("no setting moves it from the base point")
                   : tr("%1 moves it most, from %2 to %3")
                         .arg(knobCaption(order.back()->entry), valueText(order.back()->low),
                              valueText(order.back()->high));
    auto* low = new QBarSet(tr("at its minimum"));
    auto* high = new QBarSet(tr("at its maximum"));
    QStringList names;
    for (const analysis::Effect* e : order) {
        names << knobCaption(e->entry);
        // Bars are drawn as differences from the base point: with 40 at the base, ends of 35 and
        // 52 give bars of -5 and 12. An unknown end gets a bar of 0 to keep the sets in step with
        // the names, and the summary lists it.
        const auto from = [&](double v) { return std::isnan(v) ? 0.0 : v - result_.baseValue; };
        *low << from(e->low);
        *high << from(e->high);
    }
    auto* bars = new QHorizontalBarSeries();
    bars->append(low);
    bars->append(high);
    tornado->addSeries(bars);
    auto* settings = new QBarCategoryAxis();
    settings->append(names);
    tornado->addAxis(settings, Qt::AlignLeft);
    bars->attachAxis(settings);
    QValueAxis* change = addValueAxis(tornado, tr("change from the base point"), Qt::AlignBottom);
    bars->attachAxis(change);
    change->applyNiceNumbers();

    auto* scatter = new QChart();
    scatter->setTitle(
        tr("μ*: how much a setting moves it; σ: how much that depends on the others"));
    scatter->legend()->hide();  // each point carries its setting's name
    QValueAxis* mu = addValueAxis(scatter, tr("μ*"), Qt::AlignBottom);
    QValueAxis* sigma = addValueAxis(scatter, tr("σ"), Qt::AlignLeft);
    // Starting at 1 keeps the axes from collapsing to an empty range when every effect is 0 or
    // unknown. Both axes get the same range, so a point's distance along each can be compared: a
    // largest value of 20 asks for 0 to 22 on both.
    double most = 1;
    for (const analysis::Effect& e : result_.effects) {
        if (std::isnan(e.muStar)) continue;
        // One series for each setting, because the label format belongs to a series and here it
        // holds the setting's name.
        auto* point = new QScatterSeries();
        point->setName(knobCaption(e.entry));
        point->append(e.muStar, e.sigma);
        point->setMarkerSize(11);
        point->setPointLabelsFormat(knobCaption(e.entry));
        point->setPointLabelsVisible(true);
        point->setPointLabelsClipping(false);
        scatter->addSeries(point);
        point->attachAxis(mu);
        point->attachAxis(sigma);
        most = std::max({most, e.muStar, e.sigma});
    }
    mu->setRange(0, most * 1.1);
    sigma->setRange(0, most * 1.1);
    mu->applyNiceNumbers();
    sigma->applyNiceNumbers();

    auto* tornadoView = new HoverView(tornado);
    auto* scatterView = new HoverView(scatter);
    tornadoView->setAccessibleName(tornado->title());
    scatterView->setAccessibleName(scatter->title());
    // The order matters: the exports and the chart accessors take the first view as the tornado
    // and the second as the scatter.
    charts_->setCharts(tornadoView, tr("Tornado"), scatterView, tr("μ*–σ"));
    QStringList unknown;
    for (const analysis::Effect& e : result_.effects) {
        if (std::isnan(e.low)) unknown << tr("%1 at its minimum").arg(knobCaption(e.entry));
        if (std::isnan(e.high)) unknown << tr("%1 at its maximum").arg(knobCaption(e.entry));
    }
    QString text = tr("%1 points of %2 runs × %3 steps played. A setting that cannot change "
                      "the metric shows 0.")
                       .arg(result_.points)
                       .arg(shown_.runs)
                       .arg(shown_.steps);
    if (!unknown.isEmpty())
        text += QLatin1Char(' ') +
                tr("Not known, drawn as no change: %1.").arg(unknown.join(QStringLiteral(", ")));
    summary_->setText(text + notesText());
    export_->setEnabled(true);
}

// Returns the reason it failed, and the callers take an empty string as success. There is no view
// until something has been drawn.
QString WhatMatters::exportChart(Chart chart, const QString& path, QSize size) {
    HoverView* view = chart == kTornado ? charts_->first() : charts_->second();
    if (view == nullptr) return tr("nothing is screened yet");
    return exportWidget(*view, path, size);
}

QString WhatMatters::exportData(const QString& path) {
    if (charts_->first() == nullptr) return tr("nothing is screened yet");
    return writeWhole(path, QByteArray::fromStdString(analysis::sensitivityCsv(result_)));
}

// The metric's key comes from what was screened, not from the boxes, which may have been changed
// since.
QString WhatMatters::defaultFileName(const QString& what, const QString& suffix) const {
    return QStringLiteral("marrowick-what-matters-%1-%2%3")
        .arg(QString::fromStdString(shown_.metric.key()), what, suffix);
}

// An empty path means nothing was chosen, so it ends without a message. The picture is asked for
// at 1200 × 800, whatever the window's size.
void WhatMatters::exportAs(Chart chart, const QString& filter, const QString& suffix) {
    const QString what = chart == kTornado ? QStringLiteral("tornado") : QStringLiteral("mu-sigma");
    const QString path =
        askExportPath(this, tr("Export chart"), defaultFileName(what, suffix), filter, suffix);
    if (path.isEmpty()) return;
    if (const QString why = exportChart(chart, path, QSize(1200, 800)); !why.isEmpty())
        QMessageBox::warning(this, windowTitle(), tr("Could not write %1: %2").arg(path, why));
}

void WhatMatters::exportDataAs() {
    const QString path = askExportPath(
        this, tr("Export the numbers"),
        defaultFileName(QStringLiteral("numbers"), QStringLiteral(".csv")), tr("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString why = exportData(path); !why.isEmpty())
        QMessageBox::warning(this, windowTitle(), tr("Could not write %1: %2").arg(path, why));
}

// The base screened, what each chart answers, and what the numbers cannot say.
QString WhatMatters::notesText() const {
    QStringList base;
    for (int i = 0; i < kPanelEntryCount; ++i)
        base << QStringLiteral("%1 %2").arg(settingCaption(i)).arg(shown_.base[i]);
    QString text = QLatin1Char(' ') + tr("Base point: %1.").arg(base.join(QStringLiteral(", ")));
    text += QLatin1Char(' ') +
            tr("The tornado answers around the base point alone; μ* the average effect over the "
               "whole space, and σ, the sample standard deviation of the effects, how much it "
               "depends on the other settings.");
    // When the metric sat at a ceiling, differences between settings are hidden by it, so the note
    // says they are not ranked. Which ceiling is named depends on the metric screened.
    if (result_.pinned()) {
        const QString pinned =
            analysis::stopsAtLevelCap(shown_.metric)
                ? tr("The metric stood at the highest level the level-up pace allows at %1 of "
                     "%2 points: the settings are not ranked.")
                : tr("The metric stood at its 16-bit limit, 32767, at %1 of %2 points: the "
                     "settings are not ranked.");
        text += QLatin1Char(' ') + pinned.arg(result_.atCap).arg(result_.known);
    }
    if (analysis::topTwoOverlap(result_)) {
        text += QLatin1Char(' ') + tr("%1 and %2, the top two, cannot be told apart: their μ* "
                                      "intervals overlap.")
                                       .arg(knobCaption(result_.effects[0].entry),
                                            knobCaption(result_.effects[1].entry));
    }
    // Settings for which too many moves gave no value. With 12 moves of which 5 were measured, the
    // note reads "7 of 12".
    QStringList unknownMoves;
    for (const analysis::Effect& e : result_.effects) {
        if (analysis::mostlyUnknown(e))
            unknownMoves << tr("%1 %2 of %3")
                                .arg(knobCaption(e.entry))
                                .arg(e.moves - e.measured)
                                .arg(e.moves);
    }
    if (!unknownMoves.isEmpty()) {
        text += QLatin1Char(' ') + tr("Moves with an end where the metric is unknown: %1; it is "
                                      "undefined over much of their ranges, and more steps may "
                                      "reach it.")
                                       .arg(unknownMoves.join(QStringLiteral(", ")));
    }
    return text;
}

// Null until the first draw, as is the scatter's.
QChart* WhatMatters::tornado() const {
    return charts_->first() ? charts_->first()->chart() : nullptr;
}

QChart* WhatMatters::scatter() const {
    return charts_->second() ? charts_->second()->chart() : nullptr;
}

}  // namespace lab
}  // namespace marrowick
