#include "lab/lab_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/result_csv.h"
#include "history/report_entries.h"
#include "lab/compact_combo.h"
#include "lab/side_by_side.h"
#include "lab/tab_export.h"
#include "widgets/accessibility.h"
#include "widgets/focus_ring.h"

namespace marrowick {
namespace lab {

namespace {

// Narrower than this (in device-independent pixels), a window first opened starts without
// the history beside the charts.
constexpr int kRoomForHistory = 1000;

// The exports name the tabs in the window's order.
static_assert(static_cast<int>(ExportedTab::Trajectory) == LabWindow::kTrajectoryTab &&
              static_cast<int>(ExportedTab::Milestones) == LabWindow::kMilestonesTab &&
              static_cast<int>(ExportedTab::Sweep) == LabWindow::kSweepTab &&
              static_cast<int>(ExportedTab::Tune) == LabWindow::kTuneTab);

QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return box;
}

QComboBox* comboNamed(const QString& name, const QString& accessible) {
    QComboBox* box = compactComboBox();
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    return box;
}

// A colour range's end: "auto" (the cells' own) at its lowest value.
QDoubleSpinBox* rangeBox(const QString& accessible) {
    auto* box = new QDoubleSpinBox();
    box->setRange(-1, 1e9);
    box->setDecimals(0);
    box->setValue(-1);
    box->setSpecialValueText(LabWindow::tr("auto"));
    box->setAccessibleName(accessible);
    return box;
}

std::optional<double> rangeEnd(const QDoubleSpinBox* box) {
    return box->value() == box->minimum() ? std::nullopt : std::optional(box->value());
}

// What a result varies, as its sweep chart's x axis: the settings, in order.
bool shareAxes(const LabResult& a, const LabResult& b) {
    return a.header.grid.varying() == b.header.grid.varying();
}

}  // namespace

LabWindow::LabWindow(const QString& database, QWidget* parent)
    : QMainWindow(parent),
      // The project's accessible interfaces before any control: a control's is fixed when
      // first asked for.
      form_((installAccessibility(), new SettingsForm())),
      history_(new HistoryPanel()),
      voice_(&narrationOf(*this)) {
    setObjectName(QStringLiteral("labWindow"));
    installFocusRing();
    setWindowTitle(tr("Balance lab — Marrowick"));

    runButton_ = new QPushButton(tr("Run"));
    cancelButton_ = new QPushButton(tr("Cancel"));
    cancelButton_->setEnabled(false);
    runButtons_ = std::make_unique<RunButtons>(*runButton_, *cancelButton_);
    connect(runButton_, &QPushButton::clicked, this, &LabWindow::run);
    connect(cancelButton_, &QPushButton::clicked, this, &LabWindow::cancel);
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    auto* scroll = new QScrollArea();
    // Not a Tab stop: it scrolls to the control the focus goes to, and has nothing to say.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(form_);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the form wraps instead
    // As wide as the form at its narrowest, whatever rows it shows now.
    auto fitForm = [this, scroll] {
        scroll->setMinimumWidth(form_->minimumSizeHint().width() +
                                scroll->verticalScrollBar()->sizeHint().width() +
                                2 * scroll->frameWidth());
    };
    fitForm();
    connect(form_, &SettingsForm::changed, scroll, fitForm);
    leftLayout->addWidget(scroll, 1);
    leftLayout->addWidget(row({runButton_, cancelButton_}));

    auto* splitter = new QSplitter();
    splitter->setObjectName(QStringLiteral("labSplitter"));
    splitter->addWidget(left);
    splitter->addWidget(buildCentre());
    splitter->addWidget(history_);
    splitter->setStretchFactor(1, 3);
    splitter->setCollapsible(1, false);
    splitter->setSizes({330, 760, 310});
    setCentralWidget(splitter);

    progress_ = new QProgressBar();
    progress_->setMaximumWidth(280);
    hushProgress(*progress_);
    progress_->hide();
    statusBar()->addPermanentWidget(progress_);
    progressTimer_.setInterval(100);
    connect(&progressTimer_, &QTimer::timeout, this, &LabWindow::onProgress);

    buildMenus();
    connect(history_, &HistoryPanel::opened, this, &LabWindow::showResult);
    connect(history_, &HistoryPanel::compared, this, &LabWindow::compare);
    connect(history_, &HistoryPanel::duplicated, this, [this](const analysis::SweepSpec& spec) {
        replaceForm(spec, tr("The settings are copied into the form."));
    });
    connect(history_, &HistoryPanel::busy, this, [this](const QString& what) {
        if (!what.isEmpty()) statusBar()->showMessage(what);
    });
    connect(history_, &HistoryPanel::removed, this, &LabWindow::onRemoved);
    connect(history_, &HistoryPanel::reportOpened, this,
            [this](history::EntryKind kind, const QByteArray& document) {
                showReport(kind, document.toStdString());
            });
    if (!history_->openDatabase(database))
        statusBar()->showMessage(tr("The history cannot be used: runs are not kept."));

    QSettings settings;
    restoreGeometryWithin();
    if (!splitter->restoreState(settings.value(QStringLiteral("lab/splitter")).toByteArray()) &&
        width() < kRoomForHistory) {
        // A small window, first opened: the charts get the history's room until Ctrl+H.
        history_->hide();
        statusBar()->showMessage(
            tr("The history is hidden to give the charts room: Ctrl+H shows it."));
    }
    showHistory_->setChecked(!history_->isHidden() && splitter->sizes().value(2) > 0);
    form_->restore(settings);
    tune_->restore(settings);
    showNothing();
}

LabWindow::~LabWindow() = default;

void LabWindow::restoreGeometryWithin() {
    const QByteArray saved = QSettings().value(QStringLiteral("lab/geometry")).toByteArray();
    const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1400, 820);
    // A geometry saved on a larger screen, or one no longer there, is not brought back: the
    // window opens whole on this one.
    if (!saved.isEmpty() && restoreGeometry(saved) && room.contains(frameGeometry())) return;
    resize(QSize(1400, 820).boundedTo(room.size() - QSize(16, 48)));
    move(room.center() - rect().center());
}

void LabWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("Export chart as &PNG…"), this,
                    [this] { exportChartAs(tr("PNG images (*.png)"), QStringLiteral(".png")); });
    file->addAction(tr("Export chart as &SVG…"), this,
                    [this] { exportChartAs(tr("SVG drawings (*.svg)"), QStringLiteral(".svg")); });
    file->addAction(tr("Export chart data as &CSV…"), this, &LabWindow::exportDataAs);
    file->addSeparator();
    file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // What "Use these settings" and "Duplicate settings" replaced, brought back.
    undoAction_ = edit->addAction(tr("&Undo the settings copied into the form"), this,
                                  &LabWindow::undoFormChange);
    undoAction_->setShortcut(QKeySequence::Undo);
    undoAction_->setEnabled(false);

    QMenu* runMenu = menuBar()->addMenu(tr("&Run"));
    runAction_ = runMenu->addAction(tr("&Run the form's settings"), this, &LabWindow::run);
    runAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* cancelAction = runMenu->addAction(tr("&Cancel"), this, &LabWindow::cancel);
    cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const QString tabNames[] = {tr("&Trajectory"), tr("&Milestones"), tr("&Sweep")};
    for (int t = 0; t < kTabCount; ++t) {
        QAction* a = view->addAction(tabNames[t], this, [this, t] {
            tabs_->setFocus();
            tabs_->setCurrentIndex(t);
        });
        a->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + t)));
    }
    QAction* tune = view->addAction(tr("T&une"), this, [this] {
        tabs_->setFocus();
        tabs_->setCurrentIndex(kTuneTab);
    });
    tune->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_4));
    view->addSeparator();
    asTable_ = view->addAction(tr("Show the chart as a &table"));
    asTable_->setCheckable(true);
    asTable_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(asTable_, &QAction::toggled, this, [this](bool table) {
        tune_->setShowAsTable(table);
        touch({tabs_->currentIndex()});
    });
    QAction* runs =
        view->addAction(tr("The r&uns behind the chart"), this, [this] { openRunsOfChart(); });
    runs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    QAction* matters = view->addAction(tr("What &matters…"), this, [this] { openWhatMatters(); });
    matters->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QAction* reset = view->addAction(tr("&Reset zoom"), this, [this] {
        if (chartTab() < 0) return;
        if (auto* v = dynamic_cast<HoverView*>(chartViews_[chartTab()])) v->resetZoom();
    });
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    showHistory_ = view->addAction(tr("Show the &history"));
    showHistory_->setCheckable(true);
    showHistory_->setChecked(true);
    showHistory_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(showHistory_, &QAction::toggled, history_, &QWidget::setVisible);

    // Enter, F2 and Delete act on the history's selection only while focus is in it: Delete
    // in a number box deletes a digit, never a sweep.
    QMenu* historyMenu = menuBar()->addMenu(tr("&History"));
    auto add = [&](const QString& text, void (HistoryPanel::*slot)(), QList<QKeySequence> keys) {
        QAction* a = historyMenu->addAction(text, history_, slot);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        history_->addAction(a);
    };
    add(tr("&Open"), &HistoryPanel::openSelected,
        {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    add(tr("&Rename…"), &HistoryPanel::renameSelected, {QKeySequence(Qt::Key_F2)});
    add(tr("&Delete…"), &HistoryPanel::deleteSelected, {QKeySequence(QKeySequence::Delete)});
    add(tr("&Compare two"), &HistoryPanel::compareSelected, {});
    add(tr("D&uplicate settings"), &HistoryPanel::duplicateSelected, {});
    QAction* search = historyMenu->addAction(tr("&Search"), this, [this] {
        showHistory_->setChecked(true);
        history_->search()->setFocus();
        history_->search()->selectAll();
    });
    search->setShortcut(QKeySequence::Find);
}

QWidget* LabWindow::buildTrajectoryControls() {
    trajectoryMetric_ = comboNamed(QStringLiteral("trajectoryMetric"), tr("Metric"));
    for (auto m : {TrajectoryMetric::Level, TrajectoryMetric::Money, TrajectoryMetric::HpMax,
                   TrajectoryMetric::DeathsPer1000})
        trajectoryMetric_->addItem(trajectoryMetricName(m), static_cast<int>(m));
    trajectoryAxis_ = comboNamed(QStringLiteral("trajectoryAxis"), tr("Against"));
    trajectoryAxis_->addItems({tr("against steps"), tr("against battles")});
    logSteps_ = new QCheckBox(tr("Logarithmic axis"));
    logSteps_->setObjectName(QStringLiteral("logSteps"));
    for (QComboBox* c : {trajectoryMetric_, trajectoryAxis_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { touch({kTrajectoryTab}); });
    connect(logSteps_, &QCheckBox::toggled, this, [this] { touch({kTrajectoryTab}); });
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row({trajectoryMetric_, trajectoryAxis_}));
    layout->addWidget(row({logSteps_}));
    return box;
}

QWidget* LabWindow::buildSweepControls() {
    sweepMetric_ = comboNamed(QStringLiteral("sweepMetric"), tr("Metric"));
    for (const analysis::MetricInfo& m : analysis::kMetricCatalogue)
        sweepMetric_->addItem(metricName({m.kind}, QStringLiteral("N")), static_cast<int>(m.kind));
    sweepLevel_ = comboNamed(QStringLiteral("sweepLevel"), tr("Level N"));
    for (int level : analysis::kMilestoneLevels)
        sweepLevel_->addItem(tr("N = %1").arg(level), level);
    sweepLevel_->setCurrentIndex(sweepLevel_->findData(SweepMetric{}.level));
    heatScale_ = comboNamed(QStringLiteral("heatScale"), tr("Colour scale"));
    heatScale_->addItem(tr("linear colours"), analysis::ColourScale::Linear);
    heatScale_->addItem(tr("logarithmic colours"), analysis::ColourScale::Log);
    heatScale_->addItem(tr("colours by rank"), analysis::ColourScale::Quantile);
    heatLow_ = rangeBox(tr("Colour range from"));
    heatHigh_ = rangeBox(tr("Colour range to"));
    heatControls_ = new QWidget();
    auto* heatLayout = new QVBoxLayout(heatControls_);
    heatLayout->setContentsMargins(0, 0, 0, 0);
    heatLayout->addWidget(row({heatScale_}));
    heatLayout->addWidget(row({new QLabel(tr("from")), heatLow_, new QLabel(tr("to")), heatHigh_}));
    for (QComboBox* c : {sweepMetric_, sweepLevel_, heatScale_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { touch({kSweepTab}); });
    for (QDoubleSpinBox* b : {heatLow_, heatHigh_})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { touch({kSweepTab}); });
    connect(sweepMetric_, &QComboBox::currentIndexChanged, this,
            [this] { sweepLevel_->setEnabled(sweepMetric().toLevel()); });
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row({sweepMetric_, sweepLevel_}));
    layout->addWidget(heatControls_);
    return box;
}

QWidget* LabWindow::buildCentre() {
    tune_ = new TunePanel(form_);  // before any chart: they draw its goals
    tabs_ = new QTabWidget();
    auto page = [&](int tab, QWidget* controls, QWidget* below = nullptr) {
        auto* p = new QWidget();
        auto* layout = new QVBoxLayout(p);
        if (controls != nullptr) layout->addWidget(controls);
        stacks_[tab] = new QStackedWidget();
        chartHolders_[tab] = new QWidget();
        auto* chartLayout = new QVBoxLayout(chartHolders_[tab]);
        chartLayout->setContentsMargins(0, 0, 0, 0);
        dataTables_[tab] = new QTableView();
        dataTables_[tab]->setTabKeyNavigation(false);
        dataTables_[tab]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        dataTables_[tab]->verticalHeader()->hide();
        stacks_[tab]->addWidget(chartHolders_[tab]);
        stacks_[tab]->addWidget(dataTables_[tab]);
        if (below == nullptr) {
            layout->addWidget(stacks_[tab], 1);
            return p;
        }
        // The chart over what is below it, the line between them the user's to move; on a
        // short page neither is squeezed to nothing.
        auto* split = new QSplitter(Qt::Vertical);
        split->setChildrenCollapsible(false);
        stacks_[tab]->setMinimumHeight(fontMetrics().height() * 10);
        below->setMinimumHeight(fontMetrics().height() * 5);
        split->addWidget(stacks_[tab]);
        split->addWidget(below);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        layout->addWidget(split, 1);
        return p;
    };
    tabs_->addTab(page(kTrajectoryTab, buildTrajectoryControls()), tr("Trajectory"));

    milestoneTable_ = new QTableView();
    milestoneTable_->setObjectName(QStringLiteral("milestoneTable"));
    milestoneTable_->setModel(&milestoneModel_);
    milestoneTable_->verticalHeader()->hide();
    milestoneTable_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    milestoneTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    milestoneTable_->setAccessibleName(tr("Milestones"));
    tabs_->addTab(page(kMilestonesTab, nullptr, milestoneTable_), tr("Milestones"));
    tabs_->addTab(page(kSweepTab, buildSweepControls()), tr("Sweep"));
    tabs_->addTab(tune_, tr("Tune"));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 0 && tab < kTabCount && stale_[tab]) drawTab(tab);
        // Ctrl+R searches on the Tune tab: the menu says so.
        runAction_->setText(tab == kTuneTab ? tr("&Search for the goals")
                                            : tr("&Run the form's settings"));
        // A reader says the tab the focus is on; one switched from elsewhere is said here.
        if (tab >= 0 && !tabs_->tabBar()->hasFocus())
            voice_->say(tr("%1 tab").arg(tabs_->tabText(tab).remove(QLatin1Char('&'))));
    });
    connect(tune_, &TunePanel::finished, this, [this](bool ok, const QString& message) {
        statusBar()->showMessage(message);  // the Tune tab has said it

        if (!ok) return;
        auto report = tune_->report();
        storeReport(
            history::tuneEntry(report->spec, report->outcome, {}, history::utcNow(), labProgram()),
            tune_->document());
    });
    connect(tune_, &TunePanel::useSettings, this, &LabWindow::useSettings);
    connect(tune_, &TunePanel::openSettings, this, [this](const PanelValues& settings) {
        useSettings(settings);
        tabs_->setCurrentIndex(kMilestonesTab);
        run();
    });
    connect(tune_, &TunePanel::goalsChanged, this, [this] {
        touch({kTrajectoryTab, kMilestonesTab, kSweepTab});
    });

    auto* centre = new QWidget();
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    // The points shown, above the chart tabs; the Tune tab, which draws no point, has their
    // room too.
    auto* points = new QWidget();
    auto* pointsLayout = new QVBoxLayout(points);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickers = new SideBySide();
    for (int i = 0; i < 2; ++i) {
        pickers_[i] = new PointPicker();
        pickers_[i]->hide();
        connect(pickers_[i], &PointPicker::changed, this, [this, i] { onPointChanged(i); });
        pickers->add(pickers_[i]);
    }
    pointsLayout->addWidget(pickers);
    compareNote_ = new QLabel();
    compareNote_->setWordWrap(true);
    compareNote_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    compareNote_->hide();
    pointsLayout->addWidget(compareNote_);
    layout->addWidget(points);
    layout->addWidget(tabs_, 1);
    connect(tabs_, &QTabWidget::currentChanged, points,
            [points](int tab) { points->setVisible(tab != kTuneTab); });
    return centre;
}

void LabWindow::setChart(int tab, QWidget* view) {
    QLayout* layout = chartHolders_[tab]->layout();
    if (chartViews_[tab] != nullptr) {
        layout->removeWidget(chartViews_[tab]);
        chartViews_[tab]->deleteLater();
    }
    chartViews_[tab] = view;
    if (view != nullptr) layout->addWidget(view);
}

std::vector<Drawn> LabWindow::drawn() const {
    std::vector<Drawn> d;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const QString label =
            shown_.size() > 1 ? QString(QChar('A' + static_cast<int>(i))) : QString();
        d.push_back({shown_[i].get(), label, pickers_[i]->point()});
    }
    if (!d.empty() && d.front().point == chosenPoint_) {
        for (const analysis::RunRecord& r : chosenRuns_)
            d.front().runs.push_back(&r);
    }
    return d;
}

void LabWindow::touch(std::initializer_list<int> tabs) {
    for (int t : tabs) {
        if (t >= 0 && t < kTabCount) stale_[t] = true;
    }
    if (const int t = chartTab(); t >= 0 && stale_[t]) drawTab(t);
}

int LabWindow::chartTab() const {
    const int t = tabs_->currentIndex();
    return t >= 0 && t < kTabCount ? t : -1;
}

void LabWindow::drawTab(int tab) {
    stale_[tab] = false;
    const QPalette pal = palette();
    const std::vector<Drawn> d = drawn();
    QWidget* view = nullptr;
    switch (tab) {
        case kTrajectoryTab:
            view = new HoverView(
                trajectoryChart(
                    d, static_cast<TrajectoryMetric>(trajectoryMetric_->currentData().toInt()),
                    trajectoryAxis_->currentIndex() == 0 ? TrajectoryAxis::Steps
                                                         : TrajectoryAxis::Battles,
                    pal, logSteps_->isChecked()),
                true);
            break;
        case kMilestonesTab:
            view = new HoverView(milestonesChart(d, pal));
            if (auto* chart = static_cast<HoverView*>(view)->chart())
                drawMilestoneGoals(chart, tune_->goals(), pal);
            break;
        default:
            view = drawSweepTab(d);
            break;
    }
    view->setAccessibleName(tabs_->tabText(tab));
    if (auto* hover = dynamic_cast<HoverView*>(view); hover && tab != kSweepTab)
        hover->onClick([this, tab](QPointF value) { openRunsAt(tab, value); });
    setChart(tab, view);
    const bool table = asTable_->isChecked();
    if (table) {
        QAbstractItemModel* old = dataTables_[tab]->model();
        const QChart* chart = chartOfTab(tab);
        // A heat map's cells are no series of the chart: its numbers as the CSV gives them.
        dataTables_[tab]->setModel(dynamic_cast<HeatMap*>(view) != nullptr
                                       ? csvTableModel(dataCsv(), this)
                                   : chart ? chartTableModel(*chart, this)
                                           : nullptr);
        delete old;
        dataTables_[tab]->setAccessibleName(tr("%1, as a table").arg(tabs_->tabText(tab)));
    }
    stacks_[tab]->setCurrentIndex(table ? 1 : 0);
}

RunsWindow* LabWindow::openRuns(const analysis::RunFigure& figure, const QString& figureName) {
    if (shown_.empty() || shown_.front()->empty()) return nullptr;
    const LabResult& result = *shown_.front();
    const std::size_t index = pickers_[0]->point();
    const analysis::PointResult& p = result.points[index];
    const analysis::PointRuns point{{p.settings, result.header.steps},
                                    result.header.seed,
                                    result.header.runs,
                                    result.header.sampleEvery};
    auto* window =
        new RunsWindow(point, figure, figureName, pointText(result.header.grid, p.settings), this);
    connect(window, &RunsWindow::runsChosen, this,
            [this, index](std::vector<analysis::RunRecord> runs) {
                chosenRuns_ = std::move(runs);
                chosenPoint_ = index;
                touch({kTrajectoryTab, kMilestonesTab});
            });
    window->show();
    say(tr("The runs behind the point, worst first by %1").arg(figureName));
    return window;
}

void LabWindow::openRunsAt(int tab, QPointF value) {
    if (shown_.empty() || shown_.front()->empty()) return;
    if (tab == kMilestonesTab) {
        int level = analysis::kMilestoneLevels.front();
        for (int l : analysis::kMilestoneLevels) {
            if (std::abs(l - value.x()) < std::abs(level - value.x())) level = l;
        }
        openMilestoneRuns(level);
        return;
    }
    const analysis::PointResult& p = shown_.front()->points[pickers_[0]->point()];
    long long step = std::clamp(std::llround(value.x()), 0LL, p.steps);
    if (trajectoryAxis_->currentIndex() != 0 && !p.series.empty()) {
        // Against battles: the sample whose median battles lie nearest the click.
        const auto nearest =
            std::min_element(p.series.begin(), p.series.end(), [&](const auto& a, const auto& b) {
                return std::abs(a.metrics[analysis::kBattles].median - value.x()) <
                       std::abs(b.metrics[analysis::kBattles].median - value.x());
            });
        step = nearest->step;
    }
    openTrajectoryRuns(step);
}

RunsWindow* LabWindow::openMilestoneRuns(int level) {
    const SweepMetric metric{SweepMetric::BattlesToLevel, level};
    return openRuns(metric, metricName(metric));
}

RunsWindow* LabWindow::openTrajectoryRuns(long long step) {
    const auto trajectory = static_cast<TrajectoryMetric>(trajectoryMetric_->currentData().toInt());
    return openRuns(analysis::SampleAt{sampleMetricOf(trajectory), step},
                    tr("%1 at step %2").arg(trajectoryMetricName(trajectory)).arg(step));
}

WhatMatters* LabWindow::openWhatMatters() {
    PanelValues base{};
    for (int i = 0; i < kPanelEntryCount; ++i)
        base[i] = form_->setting(i)->value();
    auto* window = new WhatMatters(base, form_->runs()->value(),
                                   static_cast<long long>(form_->steps()->value()),
                                   static_cast<std::uint64_t>(form_->seed()->value()), this);
    window->setBaseSource([this] {
        WhatMatters::Base now{{},
                              form_->runs()->value(),
                              static_cast<long long>(form_->steps()->value()),
                              static_cast<std::uint64_t>(form_->seed()->value())};
        for (int i = 0; i < kPanelEntryCount; ++i)
            now.settings[i] = form_->setting(i)->value();
        return now;
    });
    connect(window, &WhatMatters::screened, this, [this, window] {
        storeReport(history::sensitivityEntry(window->shownSpec(), window->result(), {},
                                              history::utcNow(), labProgram()),
                    window->document());
    });
    window->show();
    return window;
}

RunsWindow* LabWindow::openRunsOfChart() {
    if (shown_.empty() || shown_.front()->empty()) return nullptr;
    if (tabs_->currentIndex() == kMilestonesTab) {
        const QModelIndex row = milestoneTable_->currentIndex();
        const int level = row.isValid() ? analysis::kMilestoneLevels[static_cast<std::size_t>(
                                              std::min(row.row(), analysis::kMilestoneCount - 1))]
                                        : 10;
        return openMilestoneRuns(level);
    }
    return openTrajectoryRuns(shown_.front()->header.steps);
}

SweepMetric LabWindow::sweepMetric() const {
    return {static_cast<SweepMetric::Kind>(sweepMetric_->currentData().toInt()),
            sweepLevel_->currentData().toInt()};
}

QWidget* LabWindow::drawSweepTab(const std::vector<Drawn>& d) {
    const SweepMetric metric = sweepMetric();
    const bool grid = !shown_.empty() && shown_.front()->header.grid.varying().size() >= 2;
    heatControls_->setVisible(grid);
    if (shown_.size() == 2 && !shareAxes(*shown_[0], *shown_[1])) {
        auto* why = new QLabel(
            tr("A and B vary different settings (A: %1; B: %2), so their "
               "sweeps share no axis to draw them on. The Trajectory and "
               "Milestones tabs compare the points chosen above.")
                .arg(axesText(shown_[0]->header.grid), axesText(shown_[1]->header.grid)));
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        return why;
    }
    if (grid) {
        HeatOptions options;
        options.scale = static_cast<analysis::ColourScale::Kind>(heatScale_->currentData().toInt());
        options.low = rangeEnd(heatLow_);
        options.high = rangeEnd(heatHigh_);
        options.goals = tune_->goals();
        return new HeatMap(shown_.front(), metric, options);
    }
    QChart* chart = sweepChart(d, metric, palette());
    drawSweepGoals(chart, tune_->goals(), metric, palette());
    return new HoverView(chart);
}

void LabWindow::onPointChanged(int picker) {
    // B follows A where both vary the same settings and B has A's point.
    if (picker == 0 && shown_.size() == 2 && shareAxes(*shown_[0], *shown_[1]))
        pickers_[1]->choose(shown_[0]->points[pickers_[0]->point()].settings);
    updateMilestoneTable();
    updateCompareNote();
    touch({kTrajectoryTab, kMilestonesTab});
    const QString where = pointText(shown_.front()->header.grid,
                                    shown_.front()->points[pickers_[0]->point()].settings);
    if (!where.isEmpty()) statusBar()->showMessage(tr("Showing %1").arg(where));
}

void LabWindow::updateMilestoneTable() {
    std::vector<MilestoneModel::Shown> points;
    for (const Drawn& d : drawn())
        points.push_back({d.label, &d.result->points[d.point]});
    milestoneModel_.setPoints(std::move(points));
    milestoneTable_->resizeColumnsToContents();
}

// Comparing: what differs between the two points shown, settings and runs alike.
void LabWindow::updateCompareNote() {
    if (shown_.size() != 2) {
        compareNote_->hide();
        return;
    }
    const LabResult &a = *shown_[0], &b = *shown_[1];
    const PanelValues& sa = a.points[pickers_[0]->point()].settings;
    const PanelValues& sb = b.points[pickers_[1]->point()].settings;
    QStringList differ;
    for (int e = 0; e < kPanelEntryCount; ++e) {
        if (sa[e] != sb[e])
            differ << QStringLiteral("%1 %2 → %3").arg(settingCaption(e)).arg(sa[e]).arg(sb[e]);
    }
    if (a.header.runs != b.header.runs)
        differ << tr("runs %1 → %2").arg(a.header.runs).arg(b.header.runs);
    if (a.header.steps != b.header.steps)
        differ << tr("steps %1 → %2").arg(a.header.steps).arg(b.header.steps);
    if (a.header.seed != b.header.seed)
        differ << tr("seed %1 → %2")
                      .arg(a.header.seed ? QString::number(*a.header.seed) : tr("none"))
                      .arg(b.header.seed ? QString::number(*b.header.seed) : tr("none"));
    compareNote_->setText(differ.isEmpty()
                              ? tr("A and B: the points shown have the same settings and runs.")
                              : tr("From A to B: %1.").arg(differ.join(QStringLiteral("; "))));
    compareNote_->show();
}

void LabWindow::showNothing() {
    shown_.clear();
    for (PointPicker* p : pickers_) {
        p->setResult(nullptr);
        p->hide();
    }
    refreshShown();
}

void LabWindow::refreshShown() {
    updateMilestoneTable();
    updateCompareNote();
    touch({kTrajectoryTab, kMilestonesTab, kSweepTab});
}

void LabWindow::showResult(ResultPtr result) {
    if (!result || result->points.empty()) return;  // nothing to draw; whoever opened it said why
    shown_ = {result};
    // A result stored with goals brings them: the charts draw them, the Tune tab holds them.
    if (!result->goals.empty() && !tune_->running()) tune_->setGoals(result->goals);
    pickers_[0]->setResult(result);
    pickers_[1]->setResult(nullptr);
    pickers_[1]->hide();
    refreshShown();
    say(tr("Showing %1").arg(result->name));
    emit resultShown();
}

void LabWindow::compare(ResultPtr a, ResultPtr b) {
    if (!a || !b || a->points.empty() || b->points.empty()) return;
    shown_ = {a, b};
    pickers_[0]->setResult(a, QStringLiteral("A"));
    pickers_[1]->setResult(b, QStringLiteral("B"));
    if (shareAxes(*a, *b)) pickers_[1]->choose(a->points.front().settings);
    refreshShown();
    tabs_->setCurrentIndex(kMilestonesTab);
    say(tr("Comparing A %1 with B %2").arg(a->name, b->name));
    emit resultShown();
}

void LabWindow::onRemoved(const std::vector<long long>& ids) {
    for (const ResultPtr& r : shown_) {
        if (r->id != 0 && std::find(ids.begin(), ids.end(), r->id) != ids.end()) {
            showNothing();  // what is gone is neither shown nor exported
            return;
        }
    }
}

void LabWindow::run() {
    if (tabs_->currentIndex() == kTuneTab) {
        tune_->run();
        return;
    }
    if (job_ && job_->running()) return;
    const auto spec = form_->spec();
    if (const auto* why = std::get_if<QString>(&spec)) {
        say(*why);
        return;
    }
    const long long points = std::get<analysis::SweepSpec>(spec).grid.size();
    if (const QString why = SettingsForm::tooManyPoints(points); !why.isEmpty()) {
        say(why);
        return;
    }
    job_ = std::make_unique<SweepJob>(std::get<analysis::SweepSpec>(spec), labThreads(),
                                      history_->available() ? history_->databasePath() : QString());
    connect(job_.get(), &SweepJob::finished, this, &LabWindow::onFinished);
    runButtons_->started();
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->show();
    progressTimer_.start();
    // What the last run ended with is not this one's.
    say(tr("Running %n points…", nullptr, static_cast<int>(points)));
    voice_->startProgress();
    onProgress();
}

void LabWindow::cancel() {
    if (tabs_->currentIndex() == kTuneTab && tune_->running()) {
        tune_->cancel();
        return;
    }
    if (job_ && job_->running()) job_->cancel();
}

void LabWindow::useSettings(const PanelValues& settings) {
    auto spec = form_->spec();
    analysis::SweepSpec one = std::holds_alternative<analysis::SweepSpec>(spec)
                                  ? std::get<analysis::SweepSpec>(spec)
                                  : analysis::SweepSpec{};
    one.grid = analysis::Grid::single(settings);
    replaceForm(one, tr("The settings are in the form."));
}

void LabWindow::replaceForm(const analysis::SweepSpec& spec, const QString& done) {
    formUndo_.push_back(form_->state());
    undoAction_->setEnabled(true);
    const QString lost = form_->setSpec(spec);
    say(lost.isEmpty() ? done : tr("Copied, except: %1").arg(lost));
}

void LabWindow::undoFormChange() {
    if (formUndo_.empty()) return;
    form_->setState(formUndo_.back());
    formUndo_.pop_back();
    undoAction_->setEnabled(!formUndo_.empty());
    say(tr("The form's settings are back as they were."));
}

void LabWindow::storeReport(const history::StoredSweep& entry, const std::string& document) {
    if (!history_->available()) return;
    const QString why = history_->storeReport(entry, document);
    if (!why.isEmpty()) say(tr("Not kept in the history: %1").arg(why));
}

void LabWindow::showReport(history::EntryKind kind, const std::string& document) {
    if (kind == history::EntryKind::Tune) {
        auto report = analysis::parseTuneJson(document);
        if (const auto* why = std::get_if<std::string>(&report)) {
            say(tr("The stored tune cannot be read: %1").arg(QString::fromStdString(*why)));
            return;
        }
        tabs_->setCurrentIndex(kTuneTab);
        tune_->showReport(std::get<analysis::TuneReport>(report));
        return;
    }
    auto screening = analysis::parseSensitivityJson(document);
    if (const auto* why = std::get_if<std::string>(&screening)) {
        say(tr("The stored screening cannot be read: %1").arg(QString::fromStdString(*why)));
        return;
    }
    openWhatMatters()->showReport(std::get<analysis::SensitivityReport>(screening));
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
    voice_->sayProgress(progress_->format());
}

void LabWindow::say(const QString& message) {
    statusBar()->showMessage(message);
    voice_->say(message);
}

void LabWindow::onFinished(ResultPtr result, bool cancelled, const QString& storeError) {
    progressTimer_.stop();
    progress_->hide();
    runButtons_->ended();
    if (cancelled) {
        say(storeError.isEmpty() ? tr("Cancelled: nothing was kept.")
                                 : tr("Stopped, nothing was kept: %1.").arg(storeError));
    } else {
        showResult(result);
        if (!storeError.isEmpty()) {
            say(tr("Done, but not kept in the history: %1").arg(storeError));
        } else {
            if (result->id != 0) {
                history_->refresh();
                history_->select({result->id});
            }
            say(tr("Done: showing %1").arg(result->name));
        }
    }
    emit runFinished(cancelled);
}

QChart* LabWindow::chartOfTab(int tab) {
    if (tab < 0 || tab >= kTabCount) return nullptr;
    if (stale_[tab]) drawTab(tab);
    QWidget* view = chartViews_[tab];
    if (view == nullptr) return nullptr;
    if (auto* chartView = qobject_cast<QChartView*>(view)) return chartView->chart();
    if (auto* chartView = view->findChild<QChartView*>()) return chartView->chart();
    return nullptr;
}

QString LabWindow::exportChart(const QString& path, QSize size) {
    if (tabs_->currentIndex() == kTuneTab) {
        if (tune_->candidates().empty()) return tr("the Tune tab has no search to export");
        return exportWidget(*tune_->chartsWidget(), path, size);
    }
    if (shown_.empty()) return tr("there is no result to export");
    if (chartTab() < 0) return tr("this tab has no chart");
    QWidget* view = chartView(chartTab());
    return view == nullptr ? tr("this tab has no chart") : exportWidget(*view, path, size);
}

std::string LabWindow::dataCsv() const {
    return drawnCsv(drawn(), static_cast<ExportedTab>(tabs_->currentIndex()), sweepMetric());
}

QString LabWindow::exportData(const QString& path) {
    if (tabs_->currentIndex() == kTuneTab) {
        if (tune_->candidates().empty()) return tr("the Tune tab has no search to export");
        const std::string csv = tune_->csv();
        return writeWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
    }
    if (shown_.empty()) return tr("there is no result to export");
    if (chartTab() < 0) return tr("this tab has no chart");
    const std::string csv = dataCsv();
    return writeWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

QString LabWindow::defaultFileName(const QString& suffix) const {
    return exportFileName(shown_.empty() ? 0 : shown_.front()->id,
                          static_cast<ExportedTab>(tabs_->currentIndex()), suffix);
}

void LabWindow::exportChartAs(const QString& filter, const QString& suffix) {
    const QString path =
        askExportPath(this, tr("Export chart"), defaultFileName(suffix), filter, suffix);
    if (path.isEmpty()) return;
    if (const QString why = exportChart(path, QSize(1200, 800)); !why.isEmpty())
        say(tr("Could not write %1: %2").arg(path, why));
}

void LabWindow::exportDataAs() {
    const QString path = askExportPath(this, tr("Export chart data"),
                                       defaultFileName(QStringLiteral(".csv")), tr("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (const QString why = exportData(path); !why.isEmpty())
        say(tr("Could not write %1: %2").arg(path, why));
}

void LabWindow::closeEvent(QCloseEvent* event) {
    cancel();
    QSettings settings;
    settings.setValue(QStringLiteral("lab/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("lab/splitter"),
                      findChild<QSplitter*>(QStringLiteral("labSplitter"))->saveState());
    form_->save(settings);
    tune_->save(settings);
    event->accept();
}

}  // namespace lab
}  // namespace marrowick
