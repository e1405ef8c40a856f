#include "lab/lab_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace marrowick {
namespace lab {

namespace {

QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return box;
}

QString number(double v) {
    return std::isnan(v) ? LabWindow::tr("not reached") : QString::number(v, 'g', 6);
}

}  // namespace

LabWindow::LabWindow(const QString& database, QWidget* parent)
    : QMainWindow(parent), form_(new SettingsForm()), history_(new HistoryPanel()) {
    setObjectName(QStringLiteral("labWindow"));
    setWindowTitle(tr("Balance lab — Marrowick"));

    runButton_ = new QPushButton(tr("Run"));
    cancelButton_ = new QPushButton(tr("Cancel"));
    cancelButton_->setEnabled(false);
    connect(runButton_, &QPushButton::clicked, this, &LabWindow::run);
    connect(cancelButton_, &QPushButton::clicked, this, &LabWindow::cancel);
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    auto* scroll = new QScrollArea();
    scroll->setWidget(form_);
    scroll->setWidgetResizable(true);
    leftLayout->addWidget(scroll, 1);
    leftLayout->addWidget(row({runButton_, cancelButton_}));

    auto* splitter = new QSplitter();
    splitter->setObjectName(QStringLiteral("labSplitter"));
    splitter->addWidget(left);
    splitter->addWidget(buildCharts());
    splitter->addWidget(history_);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({330, 760, 310});
    setCentralWidget(splitter);

    progress_ = new QProgressBar();
    progress_->setMaximumWidth(280);
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &LabWindow::onProgress);

    buildMenus();
    connect(history_, &HistoryPanel::opened, this, &LabWindow::showResult);
    connect(history_, &HistoryPanel::compared, this, &LabWindow::compare);
    connect(history_, &HistoryPanel::duplicated, form_, &SettingsForm::setSpec);
    if (!history_->openDatabase(database))
        statusBar()->showMessage(tr("The history cannot be used: runs are not kept."));

    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("lab/geometry")).toByteArray());
    splitter->restoreState(settings.value(QStringLiteral("lab/splitter")).toByteArray());
    form_->restore(settings);
    if (settings.value(QStringLiteral("lab/geometry")).isNull()) resize(1400, 820);
    redraw();
}

LabWindow::~LabWindow() = default;

void LabWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Export chart as &PNG…"), this,
                    [this] { exportChartAs(tr("PNG images (*.png)"), QStringLiteral(".png")); });
    file->addAction(tr("Export chart as &SVG…"), this,
                    [this] { exportChartAs(tr("SVG drawings (*.svg)"), QStringLiteral(".svg")); });
    file->addAction(tr("Export chart data as &CSV…"), this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, tr("Export chart data"), {}, tr("CSV (*.csv)"));
        if (!path.isEmpty() && !exportData(path))
            statusBar()->showMessage(tr("Could not write %1").arg(path));
    });
    file->addSeparator();
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close);
    QMenu* runMenu = menuBar()->addMenu(tr("&Run"));
    QAction* runAction = runMenu->addAction(tr("&Run"), this, &LabWindow::run);
    runAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* cancelAction = runMenu->addAction(tr("&Cancel"), this, &LabWindow::cancel);
    cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    QMenu* historyMenu = menuBar()->addMenu(tr("&History"));
    historyMenu->addAction(tr("&Open"), history_, &HistoryPanel::openSelected);
    historyMenu->addAction(tr("&Compare two"), history_, &HistoryPanel::compareSelected);
    historyMenu->addAction(tr("&Duplicate settings"), history_, &HistoryPanel::duplicateSelected);
}

QWidget* LabWindow::buildCharts() {
    tabs_ = new QTabWidget();
    auto holder = [&](int tab, QWidget* controls, QWidget* below = nullptr) {
        auto* page = new QWidget();
        auto* layout = new QVBoxLayout(page);
        if (controls != nullptr) layout->addWidget(controls);
        chartHolders_[tab] = new QWidget();
        auto* chartLayout = new QVBoxLayout(chartHolders_[tab]);
        chartLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(chartHolders_[tab], 1);
        if (below != nullptr) layout->addWidget(below);
        return page;
    };
    pointChoice_ = new QSpinBox();
    pointChoice_->setObjectName(QStringLiteral("pointChoice"));
    pointChoice_->setPrefix(tr("point "));
    trajectoryMetric_ = new QComboBox();
    trajectoryMetric_->setObjectName(QStringLiteral("trajectoryMetric"));
    for (auto m : {TrajectoryMetric::Level, TrajectoryMetric::Money, TrajectoryMetric::HpMax,
                   TrajectoryMetric::DeathsPer1000})
        trajectoryMetric_->addItem(trajectoryMetricName(m), static_cast<int>(m));
    trajectoryAxis_ = new QComboBox();
    trajectoryAxis_->addItems({tr("against steps"), tr("against battles")});
    tabs_->addTab(holder(kTrajectoryTab, row({trajectoryMetric_, trajectoryAxis_, pointChoice_})),
                  tr("Trajectory"));

    milestoneTable_ = new QTableWidget();
    milestoneTable_->setMaximumHeight(230);
    milestoneTable_->verticalHeader()->hide();
    milestoneTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabs_->addTab(holder(kMilestonesTab, nullptr, milestoneTable_), tr("Milestones"));

    sweepMetric_ = new QComboBox();
    sweepMetric_->setObjectName(QStringLiteral("sweepMetric"));
    for (auto kind : {SweepMetric::BattlesToLevel, SweepMetric::DeathsToLevel,
                      SweepMetric::DeathsPer1000, SweepMetric::FinalMoney, SweepMetric::FinalLevel})
        sweepMetric_->addItem(metricName({kind}, QStringLiteral("N")), static_cast<int>(kind));
    sweepLevel_ = new QComboBox();
    for (int level : analysis::kMilestoneLevels)
        sweepLevel_->addItem(tr("N = %1").arg(level), level);
    sweepLevel_->setCurrentIndex(sweepLevel_->findData(SweepMetric{}.level));
    tabs_->addTab(holder(kSweepTab, row({sweepMetric_, sweepLevel_})), tr("Sweep"));

    for (QComboBox* c : {trajectoryMetric_, trajectoryAxis_, sweepMetric_, sweepLevel_})
        connect(c, &QComboBox::currentIndexChanged, this, &LabWindow::redraw);
    connect(pointChoice_, &QSpinBox::valueChanged, this, &LabWindow::redraw);
    return tabs_;
}

void LabWindow::setChart(int tab, QWidget* view) {
    QLayout* layout = chartHolders_[tab]->layout();
    if (chartViews_[tab] != nullptr) {
        layout->removeWidget(chartViews_[tab]);
        chartViews_[tab]->deleteLater();
    }
    chartViews_[tab] = view;
    layout->addWidget(view);
}

std::vector<Drawn> LabWindow::drawn() const {
    std::vector<Drawn> d;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const QString label =
            shown_.size() > 1 ? QString(QChar('A' + static_cast<int>(i))) : QString();
        d.push_back({&shown_[i], label});
    }
    return d;
}

void LabWindow::redraw() {
    const QPalette pal = palette();
    const std::vector<Drawn> d = drawn();
    const int points = shown_.empty() ? 1 : static_cast<int>(shown_.front().points.size());
    pointChoice_->setRange(0, std::max(0, points - 1));
    pointChoice_->setVisible(points > 1);
    const int point = pointChoice_->value();
    setChart(
        kTrajectoryTab,
        new HoverView(trajectoryChart(
            d, point, static_cast<TrajectoryMetric>(trajectoryMetric_->currentData().toInt()),
            trajectoryAxis_->currentIndex() == 0 ? TrajectoryAxis::Steps : TrajectoryAxis::Battles,
            pal)));
    setChart(kMilestonesTab, new HoverView(milestonesChart(d, point, pal)));
    const SweepMetric metric{static_cast<SweepMetric::Kind>(sweepMetric_->currentData().toInt()),
                             sweepLevel_->currentData().toInt()};
    const bool grid = !shown_.empty() && shown_.front().header.grid.varying().size() >= 2;
    if (grid) {
        setChart(kSweepTab, new HeatMap(shown_.front(), metric));
    } else {
        setChart(kSweepTab, new HoverView(sweepChart(d, metric, pal)));
    }
    fillMilestoneTable();
}

void LabWindow::fillMilestoneTable() {
    QStringList headers{tr("レベル")};
    const bool two = shown_.size() == 2;
    for (const Drawn& d : drawn()) {
        const QString who = d.label.isEmpty() ? QString() : d.label.left(1) + ' ';
        headers << who + tr("battles (median)") << who + tr("deaths on the way")
                << who + tr("reached");
    }
    if (two) headers << tr("B − A battles");
    milestoneTable_->clear();
    milestoneTable_->setColumnCount(static_cast<int>(headers.size()));
    milestoneTable_->setHorizontalHeaderLabels(headers);
    milestoneTable_->setRowCount(analysis::kMilestoneCount);
    const int point = pointChoice_->value();
    for (int m = 0; m < analysis::kMilestoneCount; ++m) {
        int column = 0;
        auto put = [&](const QString& text) {
            milestoneTable_->setItem(m, column++, new QTableWidgetItem(text));
        };
        put(QString::number(analysis::kMilestoneLevels[m]));
        std::vector<double> medians;
        for (const LabResult& r : shown_) {
            const auto& p = r.points[std::min<std::size_t>(point, r.points.size() - 1)];
            const analysis::MilestoneSummary& ms = p.milestones[m];
            medians.push_back(ms.battles.median);
            put(number(ms.battles.median));
            put(number(ms.deaths.median));
            put(tr("%1 of %2").arg(ms.reached).arg(ms.runs));
        }
        if (two) put(number(analysis::difference(medians[0], medians[1]).absolute));
    }
    milestoneTable_->resizeColumnsToContents();
}

void LabWindow::showResult(const LabResult& result) {
    if (result.points.empty()) return;  // nothing to draw; whoever opened it said why
    shown_ = {result};
    setWindowTitle(tr("Balance lab — Marrowick"));
    redraw();
    statusBar()->showMessage(tr("Showing %1").arg(result.name));
}

void LabWindow::compare(const LabResult& a, const LabResult& b) {
    if (a.points.empty() || b.points.empty()) return;
    shown_ = {a, b};
    redraw();
    tabs_->setCurrentIndex(kMilestonesTab);
    statusBar()->showMessage(tr("Comparing A %1 with B %2").arg(a.name, b.name));
}

void LabWindow::run() {
    if (job_ && job_->running()) return;
    const auto spec = form_->spec();
    if (const auto* why = std::get_if<QString>(&spec)) {
        statusBar()->showMessage(*why);
        return;
    }
    if (const long long points = std::get<analysis::SweepSpec>(spec).grid.size();
        points > kMostPoints) {
        statusBar()->showMessage(tr("%1 points are more than the %2 the lab keeps at once; "
                                    "marrowick-sim sweep runs larger grids")
                                     .arg(points)
                                     .arg(kMostPoints));
        return;
    }
    statusBar()->clearMessage();  // what the last run ended with is not this one's
    job_ = std::make_unique<SweepJob>(std::get<analysis::SweepSpec>(spec), labThreads(),
                                      history_->available() ? history_->databasePath() : QString());
    connect(job_.get(), &SweepJob::finished, this, &LabWindow::onFinished);
    runButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->show();
    progressTimer_.start();
    onProgress();
}

void LabWindow::cancel() {
    if (job_ && job_->running()) job_->cancel();
}

void LabWindow::onProgress() {
    if (!job_) return;
    const double total = static_cast<double>(std::max(1LL, job_->totalSteps()));
    const double share = static_cast<double>(job_->stepsDone()) / total;
    progress_->setValue(static_cast<int>(share * 1000));
    const double perSecond = form_->stepsPerSecond() * labThreads();
    const double left = (total - static_cast<double>(job_->stepsDone())) / perSecond;
    progress_->setFormat(tr("%1 of %2 points, about %3 s left")
                             .arg(job_->pointsDone())
                             .arg(job_->totalPoints())
                             .arg(qRound(left)));
}

void LabWindow::onFinished(const LabResult& result, bool cancelled, const QString& storeError) {
    progressTimer_.stop();
    progress_->hide();
    runButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    if (cancelled) {
        statusBar()->showMessage(storeError.isEmpty()
                                     ? tr("Cancelled: nothing was kept.")
                                     : tr("Stopped, nothing was kept: %1.").arg(storeError));
    } else {
        showResult(result);
        if (!storeError.isEmpty()) {
            statusBar()->showMessage(tr("Not kept in the history: %1").arg(storeError));
        } else if (result.id != 0) {
            history_->refresh();
            history_->select({result.id});
        }
    }
    emit runFinished(cancelled);
}

QChart* LabWindow::chartOfTab(int tab) const {
    QWidget* view = chartViews_[tab];
    if (view == nullptr) return nullptr;
    if (auto* chartView = qobject_cast<QChartView*>(view)) return chartView->chart();
    if (auto* chartView = view->findChild<QChartView*>()) return chartView->chart();
    return nullptr;
}

QChart* LabWindow::currentChart() const {
    return chartOfTab(tabs_->currentIndex());
}

bool LabWindow::exportChart(const QString& path, QSize size) {
    QWidget* view = chartViews_[tabs_->currentIndex()];
    return view != nullptr && exportWidget(*view, path, size).isEmpty();
}

bool LabWindow::exportData(const QString& path) {
    const QChart* chart = currentChart();
    return chart != nullptr && writeWhole(path, chartCsv(*chart).toUtf8()).isEmpty();
}

void LabWindow::exportChartAs(const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(this, tr("Export chart"), {}, filter);
    if (path.isEmpty()) return;
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) path += suffix;
    if (!exportChart(path, QSize(1200, 800)))
        statusBar()->showMessage(tr("Could not write %1").arg(path));
}

void LabWindow::closeEvent(QCloseEvent* event) {
    cancel();
    QSettings settings;
    settings.setValue(QStringLiteral("lab/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("lab/splitter"),
                      findChild<QSplitter*>(QStringLiteral("labSplitter"))->saveState());
    form_->save(settings);
    event->accept();
}

}  // namespace lab
}  // namespace marrowick
