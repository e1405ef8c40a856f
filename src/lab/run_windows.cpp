/*
 * Builds two windows: one ranks all runs behind a point, the other shows a single run with its
 * battles, a chart and a step-by-step view. The first replays the runs on a worker thread, polls
 * their progress with a timer and fills its table when the watcher reports the end; opening a row
 * creates the second. That one replays its run in its constructor and shares the resulting battle
 * list among table, chart and step view. Choosing a battle in the table or clicking in the chart
 * moves the step view.
 */
#include "lab/run_windows.h"

#include <QChart>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtConcurrent>
#include <utility>

#include "analysis/sweep.h"
#include "lab/charts.h"
#include "lab/sweep_job.h"
#include "widgets/accessibility.h"

namespace marrowick {
namespace lab {

// Limits the wanted size to the screen's free area, less 16 by 48 pixels, as resize() does not
// count the window's frame. On a free area of 1280 by 680, a wish for 1000 by 720 becomes 1000 by
// 632. Without a screen the wish stands.
void resizeWithin(QWidget& window, QSize wanted) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - QSize(16, 48) : wanted;
    window.resize(wanted.boundedTo(room));
}

namespace {

// A run's chart holds about this many samples, whatever its length.
constexpr long long kChartSamples = 2000;

// Shared by the battles and the runs table, so a change here reaches both.
void setUpTable(QTableView* table) {
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

// Enter on a row does what a double click does.
void openOnEnter(QTableView* table, const std::function<void(int row)>& open) {
    // The row passed on is the view's own; behind a sorting or filtering proxy it still has to be
    // mapped to the source. With the table as context, the connection ends when the table does.
    QObject::connect(table, &QTableView::activated, table,
                     [open](const QModelIndex& index) { open(index.row()); });
}

struct ChartMetric {
    const char* name;
    analysis::Metric metric;
};
// The position here is the index in the chart's list, which drawChart() uses to look the metric
// up. The context is spelled out because the words stand outside the class whose tr() translates
// them.
const ChartMetric kChartMetrics[] = {
    {QT_TRANSLATE_NOOP("marrowick::lab::RunWindow", "HP"), analysis::kHp},
    {QT_TRANSLATE_NOOP("marrowick::lab::RunWindow", "レベル"), analysis::kLevel},
    {QT_TRANSLATE_NOOP("marrowick::lab::RunWindow", "金"), analysis::kMoney}};

}  // namespace

// The run is played here, before the constructor returns, so a long run delays the window's
// appearance.
RunWindow::RunWindow(const analysis::PointRuns& point, int run, QWidget* parent)
    : QWidget(parent, Qt::Window), point_(point), run_(run) {
    // The window deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    const auto seed = point.seedOf(run);
    setWindowTitle(seed ? tr("Run %1 (seed %2)").arg(run).arg(*seed) : tr("Run %1").arg(run));
    // Filled by the log during recordRun(), and only then handed to the model, the chart and the
    // step view, none of which is told of later additions.
    auto battles = std::make_shared<std::vector<analysis::BattleRow>>();
    analysis::BattleLog log([&](const analysis::BattleRow& row) { battles->push_back(row); });
    // The sampling interval grows with the run: 100000 steps give 100000 / 2000 = 50, while 1500
    // steps would give 0 and are raised to 1.
    record_ =
        analysis::recordRun(point.spec, run, seed, std::max(1LL, point.spec.steps / kChartSamples),
                            nullptr, nullptr, &log);
    battles_ = battles;

    model_ = new BattlesModel(battles_, this);
    filter_ = new BattleFilter(this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(Qt::DisplayRole);
    table_ = new QTableView();
    table_->setObjectName(QStringLiteral("battlesTable"));
    table_->setAccessibleName(tr("Battles"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    // Switching sorting on sorts at once by whatever the header has marked, so the battle number
    // is asked for explicitly.
    table_->sortByColumn(BattlesModel::kBattle, Qt::AscendingOrder);
    setUpTable(table_);
    openOnEnter(table_, [this](int row) { openBattle(row); });

    auto* kind = new QComboBox();
    kind->setAccessibleName(tr("Show the battles"));
    // In the order of BattleFilter::Kind, because the index is cast to it below: index 3,
    // "Killed", is kKilled. showOnly() relies on the same order.
    for (const char* name : {QT_TR_NOOP("All battles"), QT_TR_NOOP("Won"), QT_TR_NOOP("Fled"),
                             QT_TR_NOOP("Killed"), QT_TR_NOOP("After an inn stay")})
        kind->addItem(tr(name));
    connect(kind, &QComboBox::currentIndexChanged, this,
            [this](int k) { filter_->setKind(static_cast<BattleFilter::Kind>(k)); });
    kind_ = kind;
    auto* kindLabel = new QLabel(tr("&Show:"));
    kindLabel->setBuddy(kind);

    chartMetric_ = new QComboBox();
    chartMetric_->setAccessibleName(tr("Chart of"));
    for (const ChartMetric& m : kChartMetrics)
        chartMetric_->addItem(tr(m.name));
    // Connected after filling: the first item added becomes current, and its signal would call
    // drawChart() before `chartHolder_` exists.
    connect(chartMetric_, &QComboBox::currentIndexChanged, this, &RunWindow::drawChart);
    auto* chartLabel = new QLabel(tr("&Chart of:"));
    chartLabel->setBuddy(chartMetric_);

    steps_ = new StepThrough(point.spec, seed, battles_);
    auto* controls = new QHBoxLayout();
    controls->addWidget(kindLabel);
    controls->addWidget(kind);
    controls->addSpacing(24);
    controls->addWidget(chartLabel);
    controls->addWidget(chartMetric_);
    controls->addStretch(1);
    chartHolder_ = new QWidget();
    chartHolder_->setLayout(new QVBoxLayout());
    chartHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(table_);
    top->addWidget(chartHolder_);
    top->setSizes({560, 440});  // the table scrolls sideways; the chart keeps room to read
    auto* split = new QSplitter(Qt::Vertical);
    auto* upper = new QWidget();
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addLayout(controls);
    upperLayout->addWidget(top, 1);
    split->addWidget(upper);
    split->addWidget(steps_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    // Only once the layout has brought the widgets into this window, since Qt orders the tab key
    // only among widgets of one window.
    setTabOrder(kind, table_);
    setTabOrder(table_, chartMetric_);
    drawChart();
    steps_->showStep(0);
    resizeWithin(*this, {1000, 720});
}

// Builds a new chart and view each time and then drops the old view, so nothing carries over from
// the metric shown before.
void RunWindow::drawChart() {
    // A list with nothing chosen reports -1, which is taken as the first metric.
    const ChartMetric& m = kChartMetrics[std::max(0, chartMetric_->currentIndex())];
    auto* chart = new QChart();
    chart->setTitle(tr("%1 over the run's steps; deaths and flights marked").arg(tr(m.name)));
    auto* line = new QLineSeries();
    line->setName(tr(m.name));
    for (const analysis::Sample& s : record_.samples)
        line->append(static_cast<double>(s.step), s.values[m.metric]);
    chart->addSeries(line);
    // Each flight and, drawn over them, each death at its step, on the line where the sample
    // before it stands.
    for (const auto& [end, name, colour] :
         {std::tuple{analysis::BattleEnd::Fled, QT_TR_NOOP("flight"), QColor(0xe6, 0x7e, 0x22)},
          std::tuple{analysis::BattleEnd::Killed, QT_TR_NOOP("death"), QColor(0xd6, 0x27, 0x28)}}) {
        auto* marks = new QScatterSeries();
        marks->setName(tr(name));
        marks->setMarkerSize(7);
        marks->setColor(colour);
        marks->setBorderColor(colour);
        for (const analysis::BattleRow& b : *battles_) {
            if (b.end != end) continue;
            // Finds the height of the line for the mark. With a sample every 50 steps, a battle
            // that ends at step 120 takes the value from step 100.
            const double value =
                *analysis::runValue(record_, analysis::SampleAt{m.metric, b.lastStep});
            // HP can change a good deal between two samples, so an HP mark uses the battle's own
            // final figure and may lie off the line.
            marks->append(static_cast<double>(b.lastStep),
                          m.metric == analysis::kHp ? b.hpEnd : value);
        }
        chart->addSeries(marks);
    }
    // Axes are made from the series present at this moment, so all the lines and marks have to be
    // added first.
    chart->createDefaultAxes();
    for (QAbstractAxis* axis : chart->axes()) {
        if (auto* values = qobject_cast<QValueAxis*>(axis)) {
            values->setTickCount(5);  // room for every label in a narrow window too
            // Rounds the range outwards from the tick count just set, and may alter that count, so
            // it comes second.
            values->applyNiceNumbers();
            values->setLabelFormat(QStringLiteral("%d"));
        }
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->axes(Qt::Horizontal).front()->setTitleText(tr("turn steps"));
    auto* view = new HoverView(chart, true);
    view->setAccessibleName(chart->title());
    // The horizontal value is a step with a fraction, rounded to the nearest: 1234.6 opens step
    // 1235.
    view->onClick([this](QPointF value) { openStep(std::llround(value.x())); });
    // There is no old view on the constructor's call. Later ones go through deleteLater(), which
    // waits for the event loop instead of destroying a view that may still be handling an event.
    if (chart_ != nullptr) chart_->deleteLater();
    chart_ = view;
    chartHolder_->layout()->addWidget(view);
}

// Goes through the list rather than the filter, so that the list shows the kind in force; its
// signal then sets the filter.
void RunWindow::showOnly(BattleFilter::Kind kind) {
    kind_->setCurrentIndex(kind);
}

// `row` counts in the filtered and sorted view: with only the killed shown, row 0 may be the
// model's row 12. The mapping finds the battle, and a row outside the view is ignored.
void RunWindow::openBattle(int row) {
    const QModelIndex source = filter_->mapToSource(filter_->index(row, 0));
    if (!source.isValid()) return;
    table_->selectRow(row);
    steps_->showStep(model_->battle(source.row()).firstStep);
    steps_->setFocus(Qt::OtherFocusReason);
}

// Both ends count as part of a battle. For one from step 40 to 55, a click at 48 shows step 40; a
// click at 60, with no battle there, shows 60 itself.
void RunWindow::openStep(long long step) {
    // Into the battle under way at that step, from its start; between battles, the step.
    const auto& b = *battles_;
    const auto found = std::find_if(b.begin(), b.end(), [&](const analysis::BattleRow& r) {
        return r.firstStep <= step && step <= r.lastStep;
    });
    steps_->showStep(found != b.end() ? found->firstStep : step);
}

RunsWindow::RunsWindow(const analysis::PointRuns& point, const analysis::RunFigure& figure,
                       const QString& figureName, const QString& pointName, QWidget* parent)
    : QWidget(parent, Qt::Window),
      point_(point),
      figure_(figure),
      figureName_(figureName),
      heading_(new QLabel()),
      bar_(new QProgressBar()),
      table_(new QTableView()),
      draw_(new QPushButton(tr("&Draw the chosen runs on the chart"))),
      open_(new QPushButton(tr("&Open the run"))) {
    hushProgress(*bar_);
    setAttribute(Qt::WA_DeleteOnClose);
    draw_->setObjectName(QStringLiteral("drawRuns"));
    setWindowTitle(pointName.isEmpty() ? tr("Runs") : tr("Runs at %1").arg(pointName));
    heading_->setText(tr("The %1 runs, worst first by %2; each plays again from its seed.")
                          .arg(point.runs)
                          .arg(figureName));
    heading_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("runsTable"));
    table_->setAccessibleName(tr("Runs, worst first by %1").arg(figureName));
    setUpTable(table_);
    openOnEnter(table_, [this](int row) { openRun(row); });
    // Both buttons wait for played(): until then the table has no model, and so no selection to
    // act on.
    draw_->setEnabled(false);
    open_->setEnabled(false);
    connect(draw_, &QPushButton::clicked, this, &RunsWindow::chooseRuns);
    connect(open_, &QPushButton::clicked, this, [this] {
        const QModelIndex at = table_->currentIndex();
        if (at.isValid()) openRun(at.row());
    });
    // The bar counts in thousandths of the whole work, not in steps, whose total may exceed the
    // range of an int.
    bar_->setRange(0, 1000);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(open_);
    buttons->addWidget(draw_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(bar_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resizeWithin(*this, {760, 520});

    // Steps times runs, at least 1 because it is a divisor. For 200 runs of 5000 steps the total
    // is 1000000, and a progress of 250000 sets the bar to 250.
    const long long total = std::max(1LL, point.spec.steps * point.runs);
    connect(&progressTimer_, &QTimer::timeout, this,
            [this, total] { bar_->setValue(static_cast<int>(1000 * progress_.load() / total)); });
    progressTimer_.start(100);
    // Connected before the future is set, so that a replay which ends at once is still reported.
    connect(&watcher_, &QFutureWatcher<std::vector<analysis::RunRecord>>::finished, this,
            &RunsWindow::played);
    // The worker reads `point_` and `cancel_` and writes `progress_` in this object, which
    // therefore has to outlive it; the destructor sees to that.
    watcher_.setFuture(QtConcurrent::run(
        [this] { return analysis::replayPoint(point_, labThreads(), &progress_, &cancel_); }));
}

// Asks the replay to stop, then waits for it. Without the wait the worker would go on using
// destroyed members; without the request, closing could last as long as the remaining runs.
RunsWindow::~RunsWindow() {
    cancel_ = true;
    watcher_.waitForFinished();
}

void RunsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing speaks; later ones, as after minimising, stay silent.
    if (std::exchange(announced_, true)) return;
    QString said = tr("Playing the %n runs again…", nullptr, point_.runs);
    // Played already, while the window was being shown: the ranking is said with it.
    if (model_ != nullptr) said += QLatin1Char('\n') + heading_->text();
    announce(*this, said);
}

// Called through the watcher in the window's own thread, so it may touch the widgets.
void RunsWindow::played() {
    progressTimer_.stop();
    bar_->hide();
    auto records = watcher_.result();
    // With no records the table stays without a model and the buttons stay disabled.
    if (records.empty()) return;
    model_ = std::make_unique<RunsModel>(point_, std::move(records), figure_, figureName_);
    // Setting the model also creates the table's selection model, so the row is selected, and the
    // buttons enabled, after it.
    table_->setModel(model_.get());
    table_->selectRow(0);
    draw_->setEnabled(true);
    open_->setEnabled(true);
    // Before the first showing this is left to showEvent(), which then finds the model and adds
    // the heading, so the ranking is spoken once either way.
    if (announced_) announce(*this, heading_->text());
    table_->setFocus(Qt::OtherFocusReason);
    emit runsPlayed();
}

// The table shows the model directly, so its rows need no mapping. With nothing selected, an empty
// list is sent.
void RunsWindow::chooseRuns() {
    std::vector<analysis::RunRecord> chosen;
    for (const QModelIndex& row : table_->selectionModel()->selectedRows())
        chosen.push_back(model_->record(row.row()));
    emit runsChosen(std::move(chosen));
}

// Gives null before the runs are played or for a row outside the table. Otherwise the window
// belongs to this one and deletes itself on closing, so the pointer holds only while it is open.
RunWindow* RunsWindow::openRun(int row) {
    if (!model_ || row < 0 || row >= model_->rowCount()) return nullptr;
    // The rank is not the run: the worst row may hold run 17, and that number is what the new
    // window replays.
    auto* window = new RunWindow(point_, model_->record(row).result.run, this);
    window->show();
    return window;
}

}  // namespace lab
}  // namespace marrowick
