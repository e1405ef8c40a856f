/*
 * Holds the one or two results on screen and draws them as trajectory, milestone and sweep charts,
 * with a milestone table and a note of what differs. show, compare, showNothing and forget replace
 * shown_, while the pickers say which point of each result is meant. Drawing is lazy: touch marks
 * tabs stale and draws the one in front, and another stale tab waits until it is opened or its
 * chart is asked for. drawTab builds a new view each time from drawn(), which points into shown_
 * and chosenRuns_ and so must not be kept past a change of either.
 */
#include "lab/result_views.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "lab/compact_combo.h"
#include "lab/row.h"
#include "lab/side_by_side.h"
#include "lab/tab_export.h"

namespace marrowick {
namespace lab {

namespace {

// The exports name the tabs in the window's order.
static_assert(static_cast<int>(ExportedTab::Trajectory) == kTrajectoryTab &&
              static_cast<int>(ExportedTab::Milestones) == kMilestonesTab &&
              static_cast<int>(ExportedTab::Sweep) == kSweepTab &&
              static_cast<int>(ExportedTab::Tune) == kTuneTab);

// The object name is a fixed key for finding the list in code; the accessible name is the
// translated one a screen reader speaks.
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
    // Qt shows this text in place of the number while the box stands at its minimum, so -1 reads
    // as "auto" and real ends run from 0 up.
    box->setSpecialValueText(ResultViews::tr("auto"));
    box->setAccessibleName(accessible);
    return box;
}

// Gives no value for "auto": -1 becomes nullopt, while 0 is a real end of the range. The exact
// comparison holds because the box keeps its value clamped to the range and rounded to whole
// numbers.
std::optional<double> rangeEnd(const QDoubleSpinBox* box) {
    return box->value() == box->minimum() ? std::nullopt : std::optional(box->value());
}

// What a result varies, as its sweep chart's x axis: the settings, in order.
bool shareAxes(const LabResult& a, const LabResult& b) {
    // Compares which settings vary and their order, not their values: a sweep over 10 and 20
    // shares its axis with one over 15 and 25 of the same setting.
    return a.header.grid.varyingKnobs() == b.header.grid.varyingKnobs();
}

}  // namespace

ResultViews::ResultViews(QTabWidget& tabs, const TunePanel& tune, QWidget& owner)
    : QObject(&owner), tabs_(tabs), tune_(tune), owner_(owner) {
    // The pickers are made here, before anything can be drawn, since drawn() asks them for their
    // points.
    pointsBar_ = buildPointsBar();
    // A page's tab index is also its index in stacks_, chartHolders_, chartViews_, dataTables_ and
    // stale_, so the pages must sit at exactly these positions.
    tabs_.insertTab(kTrajectoryTab, buildPage(kTrajectoryTab, buildTrajectoryControls()),
                    tr("Trajectory"));
    milestoneTable_ = new QTableView();
    milestoneTable_->setObjectName(QStringLiteral("milestoneTable"));
    // The view does not take ownership; the model is a member and is refilled in place by
    // updateMilestoneTable.
    milestoneTable_->setModel(&milestoneModel_);
    milestoneTable_->verticalHeader()->hide();
    milestoneTable_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    milestoneTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    milestoneTable_->setAccessibleName(tr("Milestones"));
    tabs_.insertTab(kMilestonesTab, buildPage(kMilestonesTab, nullptr, milestoneTable_),
                    tr("Milestones"));
    tabs_.insertTab(kSweepTab, buildPage(kSweepTab, buildSweepControls()), tr("Sweep"));
    // Connected after the pages are inserted, because inserting a tab can make it current and
    // signal that while later pages and their controls do not exist yet.
    connect(&tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // The index is -1 when no tab is left, and the Tune tab has no entry in stale_, so both
        // must be kept from the array.
        if (tab >= 0 && tab < kChartTabCount && stale_[tab]) drawTab(tab);
        // The Tune tab, which draws no point, has the points' room too.
        pointsBar_->setVisible(tab != kTuneTab);
    });
    // Goals are read from the tuner at the time of drawing, so a change in them reaches the screen
    // only through a redraw.
    connect(&tune_, &TunePanel::goalsChanged, this, [this] {
        touch({kTrajectoryTab, kMilestonesTab, kSweepTab});
    });
}

QWidget* ResultViews::buildPointsBar() {
    auto* points = new QWidget();
    auto* pointsLayout = new QVBoxLayout(points);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickers = new SideBySide();
    for (int i = 0; i < 2; ++i) {
        pickers_[i] = new PointPicker();
        // Pickers start hidden; setResult shows one when its result varies at least one setting.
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
    return points;
}

// Makes the page of one chart tab and records its parts under the tab's index. The chart holder
// stays empty until drawTab puts a view in it through setChart. `controls` and `below` may be
// null; with `below`, the two parts share a splitter.
QWidget* ResultViews::buildPage(int tab, QWidget* controls, QWidget* below) {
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
    // The order matters: drawTab picks page 0 for the chart and page 1 for the table.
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
    // Minimum heights are counted in text lines, so they grow with the font: at 16 pixels a line
    // the chart keeps 160 and the part below 80.
    stacks_[tab]->setMinimumHeight(owner_.fontMetrics().height() * 10);
    below->setMinimumHeight(owner_.fontMetrics().height() * 5);
    split->addWidget(stacks_[tab]);
    split->addWidget(below);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    return p;
}

void ResultViews::setAsTable(bool table) {
    asTable_ = table;
    touch({tabs_.currentIndex()});
}

void ResultViews::resetZoom() {
    if (chartTab() < 0) return;
    // A heat map or the label that explains a missing chart is no HoverView, and a tab not yet
    // drawn has a null view; the cast gives null for each and nothing happens.
    if (auto* v = dynamic_cast<HoverView*>(chartViews_[chartTab()])) v->resetZoom();
}

QWidget* ResultViews::buildTrajectoryControls() {
    trajectoryMetric_ = comboNamed(QStringLiteral("trajectoryMetric"), tr("Metric"));
    // The enum value travels as the item's data and is read back from there, so the rows may be
    // reordered freely.
    for (auto m : {TrajectoryMetric::Level, TrajectoryMetric::Money, TrajectoryMetric::HpMax,
                   TrajectoryMetric::DeathsPer1000})
        trajectoryMetric_->addItem(trajectoryMetricName(m), static_cast<int>(m));
    trajectoryAxis_ = comboNamed(QStringLiteral("trajectoryAxis"), tr("Against"));
    // Unlike the metric, the axis is told by its row: row 0 means steps and the other battles, in
    // drawTab and openRunsAt alike.
    trajectoryAxis_->addItems({tr("against steps"), tr("against battles")});
    logSteps_ = new QCheckBox(tr("Logarithmic axis"));
    logSteps_->setObjectName(QStringLiteral("logSteps"));
    // Connected after the lists are filled, since the first item added changes the current index
    // and would ask for a drawing before the page exists.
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

QWidget* ResultViews::buildSweepControls() {
    sweepMetric_ = comboNamed(QStringLiteral("sweepMetric"), tr("Metric"));
    // The name carries a literal N because the level is chosen in a list of its own.
    for (const analysis::MetricInfo& m : analysis::kMetricCatalogue)
        sweepMetric_->addItem(metricName({m.kind}, QStringLiteral("N")), static_cast<int>(m.kind));
    sweepLevel_ = comboNamed(QStringLiteral("sweepLevel"), tr("Level N"));
    for (int level : analysis::kMilestoneLevels)
        sweepLevel_->addItem(tr("N = %1").arg(level), level);
    // Looked up by value, so the default level is found wherever it stands in the list.
    sweepLevel_->setCurrentIndex(sweepLevel_->findData(SweepMetric{}.level));
    heatScale_ = comboNamed(QStringLiteral("heatScale"), tr("Colour scale"));
    heatScale_->addItem(tr("linear colours"), analysis::ColourScale::Linear);
    heatScale_->addItem(tr("logarithmic colours"), analysis::ColourScale::Log);
    heatScale_->addItem(tr("colours by rank"), analysis::ColourScale::Quantile);
    heatLow_ = rangeBox(tr("Colour range from"));
    heatHigh_ = rangeBox(tr("Colour range to"));
    // Grouped in one widget so that drawSweepTab can show or hide the colour settings together.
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

// Puts `view` in the tab's holder, which becomes its parent and owner, and retires the one before
// it. A null view just empties the holder.
void ResultViews::setChart(int tab, QWidget* view) {
    QLayout* layout = chartHolders_[tab]->layout();
    if (chartViews_[tab] != nullptr) {
        layout->removeWidget(chartViews_[tab]);
        // Deletion waits for the event loop, so a handler of the old view that is still running
        // keeps its object.
        chartViews_[tab]->deleteLater();
    }
    chartViews_[tab] = view;
    if (view != nullptr) layout->addWidget(view);
}

std::vector<Drawn> ResultViews::drawn() const {
    std::vector<Drawn> d;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        // A single result goes unlabelled; of two, index 0 becomes "A" and index 1 "B". There are
        // two pickers, so shown_ may hold no more than two results.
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

// Marks the tabs as out of date and redraws at most one, the tab in front. With Sweep in front,
// touching Trajectory only sets its flag, and the drawing is left to currentChanged or chartOfTab.
// Indexes outside the chart tabs are ignored, so a caller may pass the current index as it is.
void ResultViews::touch(std::initializer_list<int> tabs) {
    for (int t : tabs) {
        if (t >= 0 && t < kChartTabCount) stale_[t] = true;
    }
    if (const int t = chartTab(); t >= 0 && stale_[t]) drawTab(t);
}

// Gives -1 for the Tune tab and for no tab at all, so callers must test the sign before using it
// as an index.
int ResultViews::chartTab() const {
    const int t = tabs_.currentIndex();
    return t >= 0 && t < kChartTabCount ? t : -1;
}

void ResultViews::drawTab(int tab) {
    // Cleared before drawing: chartOfTab, called further down, draws a stale tab and would
    // otherwise come back here without end.
    stale_[tab] = false;
    const QPalette pal = owner_.palette();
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
            // The goals are laid over the finished chart, in the chart's own axes.
            if (auto* chart = static_cast<HoverView*>(view)->chart())
                drawMilestoneGoals(chart, tune_.goals(), pal);
            break;
        default:
            view = drawSweepTab(d);
            break;
    }
    view->setAccessibleName(tabs_.tabText(tab));
    // Sweep is left out because openRunsAt reads x as a level or a position along a run, while the
    // x axis of a sweep holds a setting's values.
    if (auto* hover = dynamic_cast<HoverView*>(view); hover && tab != kSweepTab)
        hover->onClick([this, tab](QPointF value) { openRunsAt(tab, value); });
    // Must come before the table is filled, as chartOfTab takes the chart from chartViews_.
    setChart(tab, view);
    const bool table = asTable_;
    if (table) {
        QAbstractItemModel* old = dataTables_[tab]->model();
        const QChart* chart = chartOfTab(tab);
        // A heat map's cells are no series of the chart: its numbers as the CSV gives them.
        dataTables_[tab]->setModel(dynamic_cast<HeatMap*>(view) != nullptr
                                       ? csvTableModel(dataCsv(), this)
                                   : chart ? chartTableModel(*chart, this)
                                           : nullptr);
        // A view does not own its model, so the old one is deleted by hand, once the table has let
        // go of it.
        delete old;
        dataTables_[tab]->setAccessibleName(tr("%1, as a table").arg(tabs_.tabText(tab)));
    }
    stacks_[tab]->setCurrentIndex(table ? 1 : 0);
}

RunsWindow* ResultViews::openRuns(const analysis::RunFigure& figure, const QString& figureName) {
    // Tests for a result without points as well, since the first point is indexed below.
    if (shown_.empty() || shown_.front()->empty()) return nullptr;
    const LabResult& result = *shown_.front();
    const std::size_t index = pickers_[0]->point();
    const analysis::PointResult& p = result.points[index];
    // Its runs are played again by the rules that played them.
    const analysis::PointRuns point{{p.settings, result.header.steps, p.rules},
                                    result.header.seed,
                                    result.header.runs,
                                    result.header.sampleEvery};
    auto* window = new RunsWindow(point, figure, figureName,
                                  pointText(result.header.grid, p.knobs()), &owner_);
    connect(window, &RunsWindow::runsChosen, this,
            [this, index](std::vector<analysis::RunRecord> runs) {
                chosenRuns_ = std::move(runs);
                chosenPoint_ = index;
                touch({kTrajectoryTab, kMilestonesTab});
            });
    window->show();
    emit said(tr("The runs behind the point, worst first by %1").arg(figureName));
    return window;
}

// Turns a click's place on a chart into a level or a step and opens the runs put in order by it.
// The point is the one chosen for the first result, also when two are compared.
void ResultViews::openRunsAt(int tab, QPointF value) {
    if (shown_.empty() || shown_.front()->empty()) return;
    if (tab == kMilestonesTab) {
        int level = analysis::kMilestoneLevels.front();
        for (int l : analysis::kMilestoneLevels) {
            // Finds the level nearest the click. Between levels 10 and 20, x = 14 is 4 from the
            // first and 6 from the second, so 10 wins; at 15 the strict comparison keeps the one
            // listed first.
            if (std::abs(l - value.x()) < std::abs(level - value.x())) level = l;
        }
        openMilestoneRuns(level);
        return;
    }
    const analysis::PointResult& p = shown_.front()->points[pickers_[0]->point()];
    // Rounds to a whole step and keeps it within the run: 1234.6 becomes 1235, and a click left of
    // the axis becomes 0.
    long long step = std::clamp(std::llround(value.x()), 0LL, p.steps);
    // On this axis x counts battles, so the step above is replaced by a sample's. For a click at
    // 52 and medians of 40, 50 and 60, the distances are 12, 2 and 8, and the step of the second
    // sample is taken.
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

RunsWindow* ResultViews::openMilestoneRuns(int level) {
    const SweepMetric metric{SweepMetric::BattlesToLevel, level};
    return openRuns(metric, metricName(metric));
}

RunsWindow* ResultViews::openTrajectoryRuns(long long step) {
    // The figure follows the metric list as it stands now, so runs are ordered by the quantity the
    // trajectory chart draws.
    const auto trajectory = static_cast<TrajectoryMetric>(trajectoryMetric_->currentData().toInt());
    return openRuns(analysis::SampleAt{sampleMetricOf(trajectory), step},
                    tr("%1 at step %2").arg(trajectoryMetricName(trajectory)).arg(step));
}

// Opens runs without a click to say where: on Milestones by the table's current row, or level 10
// when no row is current; on other tabs by the trajectory metric at the last step.
RunsWindow* ResultViews::openRunsOfChart() {
    if (shown_.empty() || shown_.front()->empty()) return nullptr;
    if (tabs_.currentIndex() == kMilestonesTab) {
        const QModelIndex row = milestoneTable_->currentIndex();
        // Table rows follow the milestone levels, so the row is the index; the minimum keeps it
        // from passing the last level.
        const int level = row.isValid() ? analysis::kMilestoneLevels[static_cast<std::size_t>(
                                              std::min(row.row(), analysis::kMilestoneCount - 1))]
                                        : 10;
        return openMilestoneRuns(level);
    }
    return openTrajectoryRuns(shown_.front()->header.steps);
}

SweepMetric ResultViews::sweepMetric() const {
    // The level is filled in for metrics without one too; toLevel tells whether it counts.
    return {static_cast<SweepMetric::Kind>(sweepMetric_->currentData().toInt()),
            sweepLevel_->currentData().toInt()};
}

// Chooses among three views: a label when two results vary different settings, a heat map when the
// first result varies two or more, and a line chart otherwise. The heat map is given the first
// result alone.
QWidget* ResultViews::drawSweepTab(const std::vector<Drawn>& d) {
    const SweepMetric metric = sweepMetric();
    const bool grid = !shown_.empty() && shown_.front()->header.grid.varyingKnobs().size() >= 2;
    // Set before the early return, so the colour settings match the first result even when only
    // the label is drawn.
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
        // The heat map takes the goals as an option, while the line chart has them drawn onto it
        // afterwards.
        options.goals = tune_.goals();
        return new HeatMap(shown_.front(), metric, options);
    }
    QChart* chart = sweepChart(d, metric, owner_.palette());
    drawSweepGoals(chart, tune_.goals(), metric, owner_.palette());
    return new HoverView(chart);
}

void ResultViews::onPointChanged(int picker) {
    // B follows A where both vary the same settings and B has A's point.
    if (picker == 0 && shown_.size() == 2 && shareAxes(*shown_[0], *shown_[1]))
        pickers_[1]->choose(shown_[0]->points[pickers_[0]->point()].knobs());
    updateMilestoneTable();
    updateCompareNote();
    touch({kTrajectoryTab, kMilestonesTab});
    const QString where = pointText(shown_.front()->header.grid,
                                    shown_.front()->points[pickers_[0]->point()].knobs());
    if (!where.isEmpty()) emit showing(tr("Showing %1").arg(where));
}

void ResultViews::updateMilestoneTable() {
    std::vector<MilestoneModel::Shown> points;
    for (const Drawn& d : drawn())
        points.push_back({d.label, &d.result->points[d.point]});
    // The model keeps plain pointers into the results, so it has to be refilled after shown_
    // changes and before the table is painted again.
    milestoneModel_.setPoints(std::move(points));
    milestoneTable_->resizeColumnsToContents();
}

// Comparing: what differs between the two points shown, settings, rules and runs alike.
void ResultViews::updateCompareNote() {
    if (shown_.size() != 2) {
        compareNote_->hide();
        return;
    }
    const LabResult &a = *shown_[0], &b = *shown_[1];
    const PanelValues& sa = a.points[pickers_[0]->point()].settings;
    const PanelValues& sb = b.points[pickers_[1]->point()].settings;
    QStringList differ;
    // Goes through the whole panel and not just the varying settings, since one that is fixed
    // within both sweeps can still differ between them.
    for (int e = 0; e < kPanelEntryCount; ++e) {
        if (sa[e] != sb[e])
            differ << QStringLiteral("%1 %2 → %3").arg(settingCaption(e)).arg(sa[e]).arg(sb[e]);
    }
    const Rules& ra = a.points[pickers_[0]->point()].rules;
    const Rules& rb = b.points[pickers_[1]->point()].rules;
    for (const RuleDifference& d : ruleDifferences(ra, rb)) {
        differ << tr("the rule %1 %2 → %3").arg(ruleCaption(*d.rule)).arg(d.from).arg(d.to);
    }
    if (a.header.runs != b.header.runs)
        differ << tr("runs %1 → %2").arg(a.header.runs).arg(b.header.runs);
    if (a.header.steps != b.header.steps)
        differ << tr("steps %1 → %2").arg(a.header.steps).arg(b.header.steps);
    // A seed is optional: two runs without one count as equal here, and "none" stays distinct from
    // a seed of 0.
    if (a.header.seed != b.header.seed)
        differ << tr("seed %1 → %2")
                      .arg(a.header.seed ? QString::number(*a.header.seed) : tr("none"))
                      .arg(b.header.seed ? QString::number(*b.header.seed) : tr("none"));
    compareNote_->setText(differ.isEmpty()
                              ? tr("A and B: the points shown have the same settings and runs.")
                              : tr("From A to B: %1.").arg(differ.join(QStringLiteral("; "))));
    compareNote_->show();
}

void ResultViews::showNothing() {
    // Emptied while the pickers stay silent: setResult emits no change, and onPointChanged could
    // not run without a first result.
    shown_.clear();
    for (PointPicker* p : pickers_) {
        p->setResult(nullptr);
        p->hide();
    }
    refreshShown();
}

// For a change of the results themselves: the table and note are brought up to date at once, the
// charts by the lazy way of touch. Call it after the pickers are set, as all of these read their
// points.
void ResultViews::refreshShown() {
    updateMilestoneTable();
    updateCompareNote();
    touch({kTrajectoryTab, kMilestonesTab, kSweepTab});
}

// The result must not be null, as its name is read at the end.
void ResultViews::show(ResultPtr result) {
    shown_ = {result};
    pickers_[0]->setResult(result);
    pickers_[1]->setResult(nullptr);
    pickers_[1]->hide();
    refreshShown();
    emit said(tr("Showing %1").arg(result->name));
}

void ResultViews::compare(ResultPtr a, ResultPtr b) {
    shown_ = {a, b};
    pickers_[0]->setResult(a, QStringLiteral("A"));
    pickers_[1]->setResult(b, QStringLiteral("B"));
    // Starts both at the same point where possible. If A begins at 10 and B sweeps 5 and 10, B
    // moves from its first point to 10; if B lacks A's point, it stays where it was.
    if (shareAxes(*a, *b)) pickers_[1]->choose(a->points.front().knobs());
    refreshShown();
    // refreshShown has marked this tab stale, or drawn it if it was already in front, so the
    // switch finds it ready or draws it.
    tabs_.setCurrentIndex(kMilestonesTab);
    emit said(tr("Comparing A %1 with B %2").arg(a->name, b->name));
}

// Clears the view when a result on it is among `ids`. Losing one of a compared pair clears both,
// and a result with id 0 never matches.
void ResultViews::forget(const std::vector<long long>& ids) {
    for (const ResultPtr& r : shown_) {
        if (r->id != 0 && std::find(ids.begin(), ids.end(), r->id) != ids.end()) {
            showNothing();  // what is gone is neither shown nor exported
            // Needed at once: showNothing has emptied the vector this loop walks through.
            return;
        }
    }
}

QChart* ResultViews::chartOfTab(int tab) {
    if (tab < 0 || tab >= kChartTabCount) return nullptr;
    // Draws a stale tab even when it is not in front, so the caller gets a chart of the current
    // results.
    if (stale_[tab]) drawTab(tab);
    QWidget* view = chartViews_[tab];
    if (view == nullptr) return nullptr;
    // The view may be a chart view itself or hold one inside; the label of drawSweepTab has
    // neither and gives null.
    if (auto* chartView = qobject_cast<QChartView*>(view)) return chartView->chart();
    if (auto* chartView = view->findChild<QChartView*>()) return chartView->chart();
    return nullptr;
}

std::string ResultViews::dataCsv() const {
    // The cast relies on the static_assert at the top, which ties the exports' numbering to the
    // order of the tabs.
    return drawnCsv(drawn(), static_cast<ExportedTab>(tabs_.currentIndex()), sweepMetric());
}

}  // namespace lab
}  // namespace marrowick
