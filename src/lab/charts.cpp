/*
 * Builds Qt charts from lab results, and shows, tabulates and exports them. A chart function turns
 * points into columns, draws these as bands with a median line, and then fits the axes to the
 * series added, so the order is series, axes, and after them the goal bands or a logarithmic axis.
 * The heat map paints its cells as one image over a chart that holds just two invisible corners.
 * The views refit title, legend and ticks as their size changes, and export renders the chart's
 * scene in memory before the file is touched.
 */
#include "lab/charts.h"

#include <QLegendMarker>

#include <QGraphicsLayout>

#include "lab/outline_painter.h"
#include "widgets/accessibility.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <map>

namespace marrowick {
namespace lab {

namespace {

using analysis::Distribution;
using analysis::kMilestoneLevels;
using analysis::PointResult;

// Colours that stand apart on a light and on a dark background alike.
QColor colourOf(std::size_t index) {
    // Index 2 is blue again: two results can be told apart by colour, a third would share the
    // first one's.
    static const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xe6, 0x7e, 0x22)};
    return colours[index % 2];
}

// A run's line, told from the bands' blue and orange and from the other runs.
QColor runColour(std::size_t index) {
    static const QColor colours[] = {QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf)};
    // Six runs have a colour each; the seventh takes the first again.
    return colours[index % std::size(colours)];
}

// Lightness runs from 0 to 255, so the darker half counts as dark.
bool darkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128;
}

// The theme goes first because it sets brushes of its own, which would replace those taken from
// the palette. Animations are off so that a chart rendered right after it is built shows its final
// state. The chart has no owner until a view takes it.
QChart* newChart(const QString& title, const QPalette& palette) {
    auto* chart = new QChart();
    chart->setTheme(darkPalette(palette) ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(palette.color(QPalette::Base));
    chart->setTitleBrush(palette.color(QPalette::Text));
    chart->legend()->setLabelColor(palette.color(QPalette::Text));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

// The chart owns the axis once it is added. The label format here holds until applyTicks sets
// another.
QValueAxis* valueAxis(QChart* chart, const QString& title, Qt::Alignment side,
                      const QPalette& palette) {
    auto* axis = new QValueAxis();
    axis->setTitleText(title);
    axis->setTitleBrush(palette.color(QPalette::Text));
    axis->setLabelsBrush(palette.color(QPalette::Text));
    axis->setLabelFormat(QStringLiteral("%.6g"));
    axis->setTruncateLabels(false);  // a number cut to "10…" says nothing
    chart->addAxis(axis, side);
    return axis;
}

// The series has to be in the chart before it can take an axis, and both axes must have been added
// to the chart beforehand.
void attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// One x with the distribution drawn there.
struct Column {
    double x;
    Distribution d;
};

// Median line and the p25–p75 and p5–p95 bands of `columns`, in `colour`; columns whose
// value is not known are left out of each line they would break.
void addBands(QChart* chart, const std::vector<Column>& columns, const QString& label,
              QColor colour, bool dashed, QAbstractAxis* x, QAbstractAxis* y) {
    const auto prefix = label.isEmpty() ? QString() : label + QStringLiteral(": ");
    // Pointers to members let one loop draw both bands. The wide band comes first so that the
    // narrow one lies over it, and as both are translucent the middle half looks the darkest.
    struct Band {
        double Distribution::*low;
        double Distribution::*high;
        const char* name;
        int alpha;
    };
    for (const Band& b : {Band{&Distribution::p5, &Distribution::p95, "p5–p95", 45},
                          Band{&Distribution::p25, &Distribution::p75, "p25–p75", 90}}) {
        // These lines get the chart as parent, since the area series will not free them.
        auto* lower = new QLineSeries(chart);
        auto* upper = new QLineSeries(chart);
        for (const Column& c : columns) {
            // A column missing either edge is dropped from both, so the two edges keep the same x
            // values. The median is tested by itself below and may go on where a band has a gap.
            if (std::isnan(c.d.*b.low) || std::isnan(c.d.*b.high)) continue;
            lower->append(c.x, c.d.*b.low);
            upper->append(c.x, c.d.*b.high);
        }
        auto* area = new QAreaSeries(upper, lower);
        area->setName(prefix + QString::fromUtf8(b.name));
        QColor fill = colour;
        fill.setAlpha(b.alpha);
        area->setBrush(fill);
        area->setPen(Qt::NoPen);
        attach(chart, area, x, y);
    }
    auto* median = new QLineSeries();
    median->setName(prefix + QObject::tr("median"));
    for (const Column& c : columns) {
        if (!std::isnan(c.d.median)) median->append(c.x, c.d.median);
    }
    QPen pen(colour, 2.5);
    if (dashed) pen.setStyle(Qt::DashLine);
    median->setPen(pen);
    // Each point is marked up to 39 columns; from 40 on the line stands alone. Columns without a
    // known median count as well.
    median->setPointsVisible(columns.size() < 40);
    attach(chart, median, x, y);
}

// The most ticks an axis has, where its labels have the room.
constexpr int kMostTicks = 8;

// `axis` over [low, high] with round ticks, whole ones (and whole labels) for a setting, a
// level or a count.
void applyTicks(QValueAxis* axis, double low, double high, bool whole) {
    // The range is widened to the first and last round tick, and the ticks are anchored at the
    // first, so both ends of the axis carry a label.
    const analysis::Ticks t = analysis::niceTicks(low, high, kMostTicks, whole);
    axis->setRange(t.first, t.last);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(t.first);
    axis->setTickInterval(t.step);
    // "%d" is also the mark by which fitTicks later knows a whole-number axis; changing it here
    // means changing it there.
    axis->setLabelFormat(whole ? QStringLiteral("%d") : QStringLiteral("%g"));
}

// Both axes over every point of every series, in round numbers; the x axis (steps, battles,
// levels, settings) and, with `yWhole`, the y axis tick at whole numbers.
void fitAxes(QChart* chart, QValueAxis* x, QValueAxis* y, bool yWhole) {
    // The bounds start the wrong way round, so the first point sets all four, and x0 still above
    // x1 afterwards means there was no point.
    double x0 = qInf(), x1 = -qInf(), y0 = qInf(), y1 = -qInf();
    auto take = [&](const QXYSeries* s) {
        for (const QPointF& p : s->points()) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    };
    for (QAbstractSeries* s : chart->series()) {
        // An area series is no QXYSeries and has no points of its own; its extent comes from its
        // two edge lines.
        if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            take(area->upperSeries());
            take(area->lowerSeries());
        } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
            take(xy);
        }
    }
    if (x0 > x1) return;  // nothing drawn
    applyTicks(x, x0, x1, true);
    // The y axis starts at 0 unless a value lies below it: values from 40 to 90 give 0 to 90
    // before rounding.
    applyTicks(y, std::min(0.0, y0), y1, yWhole);
}

// Swaps the chart's x axis for a logarithmic one over the same range.
void useLogX(QChart* chart, QValueAxis* linear, const QPalette& palette) {
    auto* log = new QLogValueAxis();
    log->setTitleText(linear->titleText());
    log->setTitleBrush(palette.color(QPalette::Text));
    log->setLabelsBrush(palette.color(QPalette::Text));
    log->setLabelFormat(QStringLiteral("%g"));
    log->setBase(10);
    log->setTruncateLabels(false);
    chart->addAxis(log, Qt::AlignBottom);
    // A log axis cannot hold 0 and needs some length, so it starts at 1 or above and spans at
    // least a factor of ten: 0 to 5 becomes 1 to 10, and 0 to 1000 becomes 1 to 1000.
    const double low = std::max(1.0, linear->min());
    const double high = std::max(low * 10, linear->max());
    for (QAbstractSeries* s : chart->series()) {
        s->detachAxis(linear);
        s->attachAxis(log);
    }
    // removeAxis hands the axis back to the caller, hence the delete. The series were moved off it
    // first, and whoever passed `linear` must not use it after this call.
    chart->removeAxis(linear);
    delete linear;
    log->setRange(low, high);
}

// "A: name, B: name" for a chart's title when it shows more than one result.
QString whoIsWho(const std::vector<Drawn>& drawn) {
    QStringList names;
    for (const Drawn& d : drawn) {
        // A result without a label or a missing one is not named; with no names at all the title
        // gains nothing.
        if (!d.label.isEmpty() && d.result != nullptr) names << d.label + ": " + d.result->name;
    }
    return names.isEmpty()
               ? QString()
               : QStringLiteral("<br><small>%1</small>").arg(names.join(QStringLiteral(", ")));
}

// An index past the end falls back to the first point. Null stands for a missing or empty result,
// which the chart functions skip.
const PointResult* pointOf(const Drawn& d) {
    if (d.result == nullptr || d.result->points.empty()) return nullptr;
    return &d.result->points[d.point < d.result->points.size() ? d.point : 0];
}

// The point a one-result chart draws, by its settings, under the title: "" for a result of
// one point, or when two are drawn (their names are said below the title).
QString pointLine(const std::vector<Drawn>& drawn) {
    if (drawn.size() != 1 || pointOf(drawn.front()) == nullptr) return {};
    const QString text =
        pointText(drawn.front().result->header.grid, pointOf(drawn.front())->knobs());
    return text.isEmpty() ? QString() : QStringLiteral("<br><small>%1</small>").arg(text);
}

// Each run's own line, thin, over the bands of its point.
void addRunLines(QChart* chart, const std::vector<const analysis::RunRecord*>& runs,
                 const std::function<std::vector<QPointF>(const analysis::RunRecord&)>& points,
                 QAbstractAxis* x, QAbstractAxis* y) {
    // The colour follows the place in `runs`, not the run's number, so the runs chosen differ in
    // colour as long as there are six or fewer. A run without points still gets its entry in the
    // legend.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        auto* line = new QLineSeries();
        line->setName(QObject::tr("run %1").arg(runs[i]->result.run));
        for (const QPointF& p : points(*runs[i]))
            line->append(p);
        line->setPen(QPen(runColour(i), 1.2));
        attach(chart, line, x, y);
    }
}

// The index serves both the summaries of a series point and the values of a single run's sample,
// so bands and run lines show the same quantity. The return after the switch is for a value
// outside the enum.
int metricIndex(TrajectoryMetric m) {
    switch (m) {
        case TrajectoryMetric::Level:
            return analysis::kLevel;
        case TrajectoryMetric::Money:
            return analysis::kMoney;
        case TrajectoryMetric::HpMax:
            return analysis::kHpMax;
        case TrajectoryMetric::DeathsPer1000:
            return analysis::kDeathsPer1000;
    }
    return analysis::kLevel;
}

// The one wording for the y axis, the chart's title and trajectoryMetricName.
QString unitOf(TrajectoryMetric m) {
    switch (m) {
        case TrajectoryMetric::Level:
            return QObject::tr("レベル");
        case TrajectoryMetric::Money:
            return QObject::tr("金");
        case TrajectoryMetric::HpMax:
            return QObject::tr("HP (maximum)");
        case TrajectoryMetric::DeathsPer1000:
            return QObject::tr("deaths per 1000 battles");
    }
    return {};
}

}  // namespace

analysis::Metric sampleMetricOf(TrajectoryMetric metric) {
    return static_cast<analysis::Metric>(metricIndex(metric));
}

QString trajectoryMetricName(TrajectoryMetric m) {
    return unitOf(m);
}

// `levelText` stands in for the metric's own number where a caller wants other words there; a
// metric without a level ignores it. The words are looked up at each call, so they follow the
// language in use.
QString metricName(SweepMetric m, const QString& levelText) {
    const analysis::MetricInfo& info = analysis::infoOf(m);
    const QString words = QCoreApplication::translate("marrowick::Metric", info.words);
    if (!info.perLevel) return words;
    return words.arg(levelText.isEmpty() ? QString::number(m.level) : levelText);
}

QChart* trajectoryChart(const std::vector<Drawn>& drawn, TrajectoryMetric metric,
                        TrajectoryAxis axis, const QPalette& palette, bool logSteps) {
    const QString what = unitOf(metric);
    const QString against =
        axis == TrajectoryAxis::Steps ? QObject::tr("steps") : QObject::tr("battles (median)");
    QChart* chart = newChart(QObject::tr("%1 against %2").arg(what, against), palette);
    auto* x = valueAxis(
        chart, axis == TrajectoryAxis::Steps ? QObject::tr("turn steps") : QObject::tr("battles"),
        Qt::AlignBottom, palette);
    auto* y = valueAxis(chart, what, Qt::AlignLeft, palette);
    const int m = metricIndex(metric);
    // Colour and dash go by the place in `drawn`, even past a missing result: the second result
    // stays orange and dashed when the first has nothing to draw.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const PointResult* p = pointOf(drawn[i]);
        if (p == nullptr) continue;
        std::vector<Column> columns;
        for (const analysis::SeriesPoint& s : p->series) {
            // Against battles, a column stands at the median number of battles the runs had fought
            // by that step, while each run's line uses its own count.
            const double at = axis == TrajectoryAxis::Steps ? static_cast<double>(s.step)
                                                            : s.metrics[analysis::kBattles].median;
            // Written as a negation so that an unknown (NaN) position is dropped along with 0.
            if (logSteps && !(at > 0)) continue;  // a log axis has no 0
            columns.push_back({at, s.metrics[m]});
        }
        addBands(chart, columns, drawn[i].label, colourOf(i), i > 0, x, y);
        addRunLines(
            chart, drawn[i].runs,
            [&](const analysis::RunRecord& r) {
                std::vector<QPointF> line;
                for (const analysis::Sample& s : r.samples) {
                    const double at = axis == TrajectoryAxis::Steps ? static_cast<double>(s.step)
                                                                    : s.values[analysis::kBattles];
                    // A run's own positions need the same test. On a linear axis the samples at 0
                    // stay in.
                    if (!logSteps || at > 0) line.emplace_back(at, s.values[m]);
                }
                return line;
            },
            x, y);
    }
    // Deaths per 1000 battles is a rate and may tick at fractions; the other metrics tick at whole
    // numbers.
    fitAxes(chart, x, y, metric != TrajectoryMetric::DeathsPer1000);
    // Has to follow fitAxes, whose range it takes over. It deletes `x`, so nothing below may touch
    // that axis.
    if (logSteps) useLogX(chart, x, palette);
    chart->setTitle(chart->title() + pointLine(drawn) + whoIsWho(drawn));
    return chart;
}

QChart* milestonesChart(const std::vector<Drawn>& drawn, const QPalette& palette) {
    QChart* chart = newChart(QObject::tr("Battles to reach each レベル"), palette);
    auto* x = valueAxis(chart, QObject::tr("レベル"), Qt::AlignBottom, palette);
    // One level is left free past the highest milestone.
    x->setRange(0, kMilestoneLevels.back() + 1);
    auto* y = valueAxis(chart, QObject::tr("battles"), Qt::AlignLeft, palette);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const PointResult* p = pointOf(drawn[i]);
        if (p == nullptr) continue;
        std::vector<Column> columns;
        for (const analysis::MilestoneSummary& ms : p->milestones)
            columns.push_back({static_cast<double>(ms.level), ms.battles});
        // One result: its bands are named by themselves, and how many runs got to the top
        // goes in the title; two results: their table says it.
        if (drawn[i].label.isEmpty()) {
            // An unlabelled result must hold at least one milestone, as back() on an empty list is
            // undefined.
            const auto& last = p->milestones.back();
            chart->setTitle(QObject::tr("%1 (レベル %2 reached in %3 of %4 runs)")
                                .arg(chart->title())
                                .arg(last.level)
                                .arg(last.reached)
                                .arg(last.runs));
        }
        addBands(chart, columns, drawn[i].label, colourOf(i), i > 0, x, y);
        addRunLines(
            chart, drawn[i].runs,
            [](const analysis::RunRecord& r) {
                std::vector<QPointF> line;
                for (int m = 0; m < analysis::kMilestoneCount; ++m) {
                    // A milestone the run never reached has no value, so its line ends at the last
                    // level it got to.
                    if (r.milestones[m])
                        line.emplace_back(kMilestoneLevels[m],
                                          static_cast<double>(r.milestones[m]->battles));
                }
                return line;
            },
            x, y);
    }
    fitAxes(chart, x, y, true);
    // fitAxes shrank the x axis to the levels drawn. Setting it again from 0 to past the top
    // milestone gives each such chart the same x axis, even one in which few levels were reached
    // or nothing was drawn.
    applyTicks(x, 0, kMilestoneLevels.back() + 1, true);
    chart->setTitle(chart->title() + pointLine(drawn) + whoIsWho(drawn));
    return chart;
}

QChart* sweepChart(const std::vector<Drawn>& drawn, SweepMetric metric, const QPalette& palette) {
    // The first result alone decides which setting the x axis and the title name; the others are
    // drawn over that same setting.
    const LabResult* first = drawn.empty() ? nullptr : drawn.front().result;
    const std::vector<int> varying = first ? first->header.grid.varyingKnobs() : std::vector<int>{};
    // With nothing varying, or no result, a fixed setting gives the axis its caption.
    const int entry = varying.empty() ? kEntryEnemyPower : varying.front();
    QChart* chart =
        newChart(QObject::tr("%1 against %2").arg(metricName(metric), knobCaption(entry)), palette);
    auto* x = valueAxis(chart, knobCaption(entry), Qt::AlignBottom, palette);
    auto* y = valueAxis(chart, metricName(metric), Qt::AlignLeft, palette);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].result == nullptr) continue;
        std::vector<Column> columns;
        // A line joins its points in the order given, which here is the order in which the result
        // holds them.
        for (const PointResult& p : drawn[i].result->points)
            columns.push_back(
                {static_cast<double>(p.knobs()[entry]), analysis::valueOf(p, metric)});
        addBands(chart, columns, drawn[i].label, colourOf(i), i > 0, x, y);
    }
    fitAxes(chart, x, y, metric.whole());
    chart->setTitle(chart->title() + whoIsWho(drawn));
    return chart;
}

// --- The heat map ---------------------------------------------------------------------------

namespace {

// The colour goals are drawn in: apart from the bands' and the heat map's.
QColor goalColour() {
    return QColor(0xd8, 0x1b, 0x60);
}

// A band from (x0, y0) to (x1, y1) named for `goal`, the axes widened to hold it.
void addGoalBand(QChart* chart, const analysis::Goal& goal, double x0, double x1) {
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    // A chart whose axes are of another type, a logarithmic one for instance, gets no band.
    if (x == nullptr || y == nullptr) return;
    // A goal may be open at one end, which is then not finite. With lo 200, hi infinite and an
    // axis from 0 to 500, the band runs from 200 to 500.
    const double lo = goal.lowest(), hi = goal.highest();
    // The axis is widened before `top` and `bottom` are read from it, so an open end reaches the
    // edge of the axis as it will be shown.
    if (std::isfinite(lo) && lo < y->min()) y->setMin(lo);
    if (std::isfinite(hi) && hi > y->max()) y->setMax(hi);
    const double top = std::isfinite(hi) ? hi : y->max();
    const double bottom = std::isfinite(lo) ? lo : y->min();
    // An area series does not own its lines: the chart does.
    auto* upper = new QLineSeries(chart);
    auto* lower = new QLineSeries(chart);
    upper->append({QPointF(x0, top), QPointF(x1, top)});
    lower->append({QPointF(x0, bottom), QPointF(x1, bottom)});
    auto* band = new QAreaSeries(upper, lower);
    band->setName(QObject::tr("goal: %1").arg(QString::fromStdString(goal.text())));
    QColor fill = goalColour();
    fill.setAlpha(45);
    band->setBrush(fill);
    band->setPen(QPen(goalColour(), 1.5, Qt::DashLine));
    attach(chart, band, x, y);
}

}  // namespace

// Unlike valueAxis this takes no palette: colours stay as the chart's theme sets them.
QValueAxis* addValueAxis(QChart* chart, const QString& title, Qt::Alignment side) {
    auto* axis = new QValueAxis();
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axis, side);
    return axis;
}

// Run this on a finished milestones chart, since the bands read and widen the axes it fitted.
void drawMilestoneGoals(QChart* chart, const std::vector<analysis::Goal>& goals, const QPalette&) {
    for (const analysis::Goal& g : goals) {
        // The band is centred on its level and 0.7 wide: level 10 gives 9.65 to 10.35, which
        // leaves a gap to the bands of the levels beside it.
        if (g.metric.kind == analysis::PointMetric::BattlesToLevel)
            addGoalBand(chart, g, g.metric.level - 0.35, g.metric.level + 0.35);
    }
}

void drawSweepGoals(QChart* chart, const std::vector<analysis::Goal>& goals, SweepMetric metric,
                    const QPalette&) {
    auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    if (x == nullptr) return;
    for (const analysis::Goal& g : goals) {
        // A goal for another metric is passed over, as its numbers have no meaning on this y axis.
        // The band spans the whole x range because the goal is the same for each value of the
        // setting.
        if (g.metric == metric) addGoalBand(chart, g, x->min(), x->max());
    }
}

// Draws the heat map. The constructor picks the two settings, files the points by cell, makes the
// colour scale and creates empty image and text items; place() then paints them each time the plot
// area changes, so nothing of the cells is visible before the first layout.
class HeatMap::View final : public QChartView {
  public:
    // The chart is made with the view: a view made without one makes a chart of its own that
    // a later setChart would leave unowned.
    View(ResultPtr result, SweepMetric metric, HeatOptions options, QWidget* parent)
        : QChartView(newChart(QString(), parent ? parent->palette() : QApplication::palette()),
                     parent),
          result_(std::move(result)),
          metric_(metric),
          statistic_(static_cast<std::size_t>(options.statistic)),
          scale_(analysis::ColourScale::Linear, {}) {
        // The first varying setting runs along x and the second along y. The fallbacks give the
        // axes a setting when fewer than two vary.
        const std::vector<int> varying = result_->header.grid.varyingKnobs();
        xEntry_ = varying.size() > 0 ? varying[0] : kEntryEnemyPower;
        yEntry_ = varying.size() > 1 ? varying[1] : kEntryEscape;
        const auto& xs = xs_();
        const auto& ys = ys_();
        QChart* c = chart();
        const QString what =
            statistic_ == analysis::kMedianStatistic
                ? metricName(metric)
                : QObject::tr("%1 of %2")
                      .arg(QString::fromUtf8(analysis::kStatisticNames[statistic_].data()),
                           metricName(metric));
        c->setTitle(
            QObject::tr("%1 over %2 and %3").arg(what, knobCaption(xEntry_), knobCaption(yEntry_)));
        auto* x = categoryAxis(c, knobCaption(xEntry_), xs, Qt::AlignBottom);
        xAxis_ = x;
        auto* y = categoryAxis(c, knobCaption(yEntry_), ys, Qt::AlignLeft);
        // Two invisible corners give the axes their series and the pointer its mapping; the
        // cells themselves are one image.
        auto* corners = new QLineSeries();
        // Cell i is centred on i and reaches half a unit to each side, so five columns span -0.5
        // to 4.5. The axis ranges, the labels and the pointer's rounding rely on this.
        corners->append(-0.5, -0.5);
        corners->append(static_cast<double>(xs.size()) - 0.5, static_cast<double>(ys.size()) - 0.5);
        corners->setPen(Qt::NoPen);
        attach(c, corners, x, y);
        c->legend()->hide();
        // The wide right margin holds the colour bar: it starts 16 pixels past the plot and its
        // labels 36 pixels past it, which leaves some 74 for their text.
        c->setMargins(QMargins(8, 8, 110, 8));
        cells_.assign(xs.size() * ys.size(), nullptr);
        std::vector<double> medians;
        for (const PointResult& p : result_->points) {
            const analysis::Knobs k = p.knobs();
            // Cells are stored row by row: with 5 columns, y index 2 and x index 3 give 2 * 5 + 3
            // = 13. place(), cellText and outlineMet use the same formula and must change with it.
            const std::size_t at = indexOf(ys, k[yEntry_]) * xs.size() + indexOf(xs, k[xEntry_]);
            if (at < cells_.size()) cells_[at] = &p;
            // Despite its name the list holds the statistic asked for, the median or another, so
            // that the scale spans the very numbers the cells are coloured by.
            medians.push_back(analysis::valueOf(p, metric).values()[statistic_]);
        }
        scale_ = analysis::ColourScale(options.scale, medians, options.low, options.high);
        if (!options.goals.empty()) {
            // Only made when there are goals; its being empty is how the other methods know there
            // are none. A cell without a point stays false and is never outlined.
            meets_.assign(cells_.size(), false);
            for (std::size_t i = 0; i < cells_.size(); ++i) {
                if (cells_[i] == nullptr) continue;
                const auto results = analysis::goalResults(options.goals, *cells_[i]);
                meets_[i] = std::all_of(results.begin(), results.end(),
                                        [](const analysis::GoalResult& r) { return r.met(); });
            }
            // A line of its own: a narrow chart cuts a long title at its end.
            c->setTitle(c->title() + QLatin1Char('\n') + QObject::tr("outlined: meets every goal"));
        }
        // As children of the chart these items are freed with it and belong to its scene, so an
        // export renders them too.
        image_ = new QGraphicsPixmapItem(c);
        bar_ = new QGraphicsPixmapItem(c);
        for (auto*& t : barTexts_) {
            t = new QGraphicsSimpleTextItem(c);
            t->setBrush(palette().color(QPalette::Text));
        }
        barTexts_[3]->setText(QObject::tr("grey:\nnot reached"));
        // Painting hangs on the plot area rather than on the view's size, as the title, the labels
        // and an export at another size move the plot as well.
        connect(c, &QChart::plotAreaChanged, this, [this](const QRectF& r) { place(r); });
        // Without tracking, moves would arrive only while a button is held, and the cell's text
        // would not follow the pointer.
        setMouseTracking(true);
    }

    // Empty for a place outside the grid, which the pointer handler takes as nothing to show; a
    // grid cell without a point says so instead.
    QString cellText(std::size_t xi, std::size_t yi) const {
        const auto& xs = xs_();
        const auto& ys = ys_();
        if (xi >= xs.size() || yi >= ys.size()) return {};
        // The first point supplies the settings that do not vary; the two that do are set from the
        // cell.
        analysis::Knobs at = result_->points.front().knobs();
        at.set(xEntry_, xs[xi]);
        at.set(yEntry_, ys[yi]);
        const QString where = pointText(result_->header.grid, at);
        const PointResult* p = cells_[yi * xs.size() + xi];
        if (p == nullptr) return QObject::tr("%1: not in this result").arg(where);
        const analysis::Distribution& d = analysis::valueOf(*p, metric_);
        QString text = QObject::tr("%1\n%2: median %3, p5 to p95 %4 to %5")
                           .arg(where, metricName(metric_), valueText(d.median), valueText(d.p5),
                                valueText(d.p95));
        // For such a metric the numbers need their count beside them: a low median reached by 3
        // runs of 100 reads differently from one reached by all.
        if (metric_.toLevel())
            text += QObject::tr("\nレベル %1 reached in %2 of %3 runs")
                        .arg(metric_.level)
                        .arg(analysis::runsCounted(*p, metric_))
                        .arg(p->runs);
        // The emptiness test has to come first, as `meets_` has no elements to index without
        // goals.
        if (!meets_.empty() && meets_[yi * xs.size() + xi])
            text += QObject::tr("\nmeets every goal");
        return text;
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        // The fit comes after the base class has resized the chart.
        titleFit_.fit(*chart(), width());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPointF at = chart()->mapToValue(event->position());
        // Rounding finds the cell, since cells are centred on whole numbers: 2.4 is column 2 and
        // 2.6 column 3. A position of -0.7 rounds to -1 and is dropped below, before the cast to
        // an unsigned index.
        const long xi = std::lround(at.x()), yi = std::lround(at.y());
        if (xi >= 0 && yi >= 0) {
            const QString text =
                cellText(static_cast<std::size_t>(xi), static_cast<std::size_t>(yi));
            if (!text.isEmpty()) QToolTip::showText(event->globalPosition().toPoint(), text, this);
        }
        QChartView::mouseMoveEvent(event);
    }

  private:
    TitleFit titleFit_;
    const std::vector<int>& xs_() const { return result_->header.grid.valuesOf(xEntry_); }
    const std::vector<int>& ys_() const { return result_->header.grid.valuesOf(yEntry_); }

    // Gives the axis's size when the value is not on it.
    static std::size_t indexOf(const std::vector<int>& axis, int value) {
        return static_cast<std::size_t>(std::find(axis.begin(), axis.end(), value) - axis.begin());
    }

    // Sets text and range so that a label sits at the middle of its cell. The x labels made here
    // are a first guess that place() redoes once the width is known.
    QCategoryAxis* categoryAxis(QChart* c, const QString& title, const std::vector<int>& values,
                                Qt::Alignment side) {
        auto* axis = new QCategoryAxis();
        axis->setTitleText(title);
        axis->setTitleBrush(palette().color(QPalette::Text));
        axis->setLabelsBrush(palette().color(QPalette::Text));
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setTruncateLabels(false);
        axis->setGridLineVisible(false);
        label(axis, values, side == Qt::AlignBottom ? 12 : 16);
        axis->setRange(-0.5, static_cast<double>(values.size()) - 0.5);
        c->addAxis(axis, side);
        return axis;
    }

    // Labels on cells, never run together: every cell's value when `most` fit, otherwise
    // every k-th (k a round step), and the last cell's always.
    static void label(QCategoryAxis* axis, const std::vector<int>& values, std::size_t most) {
        // Relabelling reuses the same axis, so the old labels have to go first.
        for (const QString& l : axis->categoriesLabels())
            axis->remove(l);
        std::size_t every = 1;
        // The smallest step that fits wins: 45 values with room for 12 fail at 1 (12) and 2 (24)
        // and pass at 5 (60), so the cells 0, 5 and on to 40 are labelled, and 44 as the last.
        // With 43 values the last is 42, and 40 is left out: it is 2 cells away, less than (5 + 1)
        // / 2 = 3.
        for (std::size_t step : {1, 2, 5, 10, 20, 25, 50, 100, 200, 500}) {
            every = step;
            if (values.size() <= most * step) break;
        }
        axis->setStartValue(-0.5);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const bool last = i + 1 == values.size();
            // A step's label just before the last one's would run into it.
            const bool crowdsLast = !last && every > 1 && values.size() - 1 - i < (every + 1) / 2;
            if (last || (i % every == 0 && !crowdsLast))
                axis->append(QString::number(values[i]), static_cast<double>(i));
        }
    }

    // Light yellow through green to dark blue at position t; grey for a value not known.
    static QColor colourAt(double t) {
        // Answered first, because turning NaN into an index below would be undefined.
        if (std::isnan(t)) return QColor(0x9e, 0x9e, 0x9e);
        static const QColor stops[] = {QColor(0xff, 0xff, 0xcc), QColor(0xa1, 0xda, 0xb4),
                                       QColor(0x41, 0xb6, 0xc4), QColor(0x22, 0x5e, 0xa8),
                                       QColor(0x0c, 0x2c, 0x84)};
        // Five stops make four stretches: t = 0.6 gives 2.4, which is stretch 2 and 0.4 of the way
        // from the third colour to the fourth.
        const double at = std::clamp(t, 0.0, 1.0) * 4;
        // At t = 1 the product is 4; held at 3, the stretch is the last one with f = 1, and
        // stops[i + 1] stays inside the array.
        const int i = std::min(3, static_cast<int>(at));
        const double f = at - i;
        const QColor &a = stops[i], &b = stops[i + 1];
        return QColor::fromRgbF(static_cast<float>(a.redF() + f * (b.redF() - a.redF())),
                                static_cast<float>(a.greenF() + f * (b.greenF() - a.greenF())),
                                static_cast<float>(a.blueF() + f * (b.blueF() - a.blueF())));
    }

    // Repaints cells, outlines, colour bar and its labels for a plot area of this size and place.
    // It keeps nothing from the call before except the count of x labels.
    void place(const QRectF& area) {
        const auto& xs = xs_();
        const auto& ys = ys_();
        // As many x labels as the width holds, about 40 pixels each.
        const std::size_t most =
            std::clamp<std::size_t>(static_cast<std::size_t>(area.width() / 40), 2, 12);
        // Labels are rebuilt only when their number changes. The count is stored first, so that if
        // relabelling moves the plot area, the call this causes finds nothing left to relabel.
        if (most != xMost_) {
            xMost_ = most;
            label(xAxis_, xs, most);
        }
        // One pixel for each cell, enlarged to the plot area below; QImage's plain scaling does
        // not blend, so cells keep hard edges.
        QImage cells(static_cast<int>(xs.size()), static_cast<int>(ys.size()),
                     QImage::Format_RGB32);
        for (std::size_t yi = 0; yi < ys.size(); ++yi) {
            for (std::size_t xi = 0; xi < xs.size(); ++xi) {
                const PointResult* p = cells_[yi * xs.size() + xi];
                // A cell without a point is treated as an unknown value.
                const double v =
                    p ? analysis::valueOf(*p, metric_).values()[statistic_] : analysis::kUnknown;
                // Rows run upwards, as the y axis does.
                cells.setPixelColor(static_cast<int>(xi), static_cast<int>(ys.size() - 1 - yi),
                                    colourAt(scale_.position(v)));
            }
        }
        // Outlines are drawn after the enlargement. On the small image a frame's line would have
        // covered a whole cell.
        QImage shown = cells.scaled(area.size().toSize());
        outlineMet(shown, xs.size(), ys.size());
        image_->setPixmap(QPixmap::fromImage(shown));
        image_->setPos(area.topLeft());
        // Row 0 is the top and stands for 1, row 99 for 0. A hundred steps are enough for a smooth
        // bar once scaled to the plot's height.
        QImage bar(16, 100, QImage::Format_RGB32);
        for (int row = 0; row < bar.height(); ++row) {
            // A scale with no known value to go by gets the bar in the unknown colour, with "-"
            // for its numbers.
            const QColor c = scale_.known() ? colourAt(1.0 - row / (bar.height() - 1.0))
                                            : colourAt(analysis::kUnknown);
            for (int col = 0; col < bar.width(); ++col)
                bar.setPixelColor(col, row, c);
        }
        const QSize barSize(16, static_cast<int>(area.height() * 0.8));
        bar_->setPixmap(QPixmap::fromImage(bar.scaled(barSize)));
        // The bar is 0.8 of the plot's height and starts 0.1 down, so it is centred beside it.
        const QPointF barAt(area.right() + 16, area.top() + area.height() * 0.1);
        bar_->setPos(barAt);
        // The scale's ends and middle, by its own mapping (the median cell for a quantile one).
        for (int i = 0; i < 3; ++i) {
            // The three texts stand at 1, 0.5 and 0 from top to bottom, matching the bar's
            // direction.
            const double t = 1.0 - i / 2.0;
            // Three figures: the middle of a logarithmic scale is no round number.
            barTexts_[i]->setText(scale_.known() ? QString::number(scale_.valueAt(t), 'g', 3)
                                                 : QStringLiteral("-"));
            // The 7 pixels lift each text by about half a line, so that it is level with the place
            // it names.
            barTexts_[i]->setPos(barAt + QPointF(20, barSize.height() * i / 2.0 - 7));
        }
        barTexts_[3]->setPos(barAt + QPointF(0, barSize.height() + 12));
    }

    // A frame around each cell that meets every goal, on the cells' image at its size.
    void outlineMet(QImage& image, std::size_t columns, std::size_t rows) const {
        if (meets_.empty()) return;
        QPainter painter(&image);
        // Kept as fractions: 500 pixels over 7 columns is 71.43 each, and whole numbers would let
        // the frames drift off their cells towards the right.
        const double w = image.width() / static_cast<double>(columns);
        const double h = image.height() / static_cast<double>(rows);
        // The line is a sixth of the cell's smaller side, held to 1 to 3 pixels: a 12 pixel cell
        // gets 2, and cells of 18 and above get 3.
        painter.setPen(QPen(goalColour(), std::clamp(std::min(w, h) / 6, 1.0, 3.0)));
        for (std::size_t yi = 0; yi < rows; ++yi) {
            for (std::size_t xi = 0; xi < columns; ++xi) {
                if (!meets_[yi * columns + xi]) continue;
                // Rows are flipped as in the image. Each frame is drawn a pixel inside its cell,
                // so that neighbours do not share an edge.
                painter.drawRect(QRectF(static_cast<double>(xi) * w,
                                        static_cast<double>(rows - 1 - yi) * h, w, h)
                                     .adjusted(1, 1, -1, -1));
            }
        }
    }

    // Holding the result keeps the pointers in `cells_` alive; its points must not be replaced or
    // added to while the view exists.
    ResultPtr result_;
    SweepMetric metric_;
    std::size_t statistic_;  // the one in kStatisticNames that colours the cells
    // An empty scale until the constructor has gathered the values.
    analysis::ColourScale scale_;
    std::vector<bool> meets_;  // as cells_; empty without goals
    int xEntry_, yEntry_;
    QCategoryAxis* xAxis_ = nullptr;
    // Starts at the 12 that categoryAxis labels the x axis with, so place() relabels just when
    // another number fits. The two must stay equal.
    std::size_t xMost_ = 12;
    std::vector<const PointResult*> cells_;  // by row (y) then column (x); null: not there
    // Owned by the chart, as are the texts below; these are just handles for place().
    QGraphicsPixmapItem *image_, *bar_;
    std::array<QGraphicsSimpleTextItem*, 4> barTexts_{};  // high, middle, low, the grey key
};

// The view is a child widget, owned by this one, and it is where exportWidget finds the chart.
HeatMap::HeatMap(ResultPtr result, SweepMetric metric, HeatOptions options, QWidget* parent)
    : QWidget(parent), view_(new View(std::move(result), metric, options, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

QChart* HeatMap::chart() const {
    return view_->chart();
}

QString HeatMap::cellText(std::size_t x, std::size_t y) const {
    return view_->cellText(x, y);
}

// --- Hover, CSV, export ---------------------------------------------------------------------

HoverView::HoverView(QChart* chart, bool zoomable, QWidget* parent) : QChartView(chart, parent) {
    installAccessibility();
    // The description is taken here, before TitleFit has put any line breaks into the title.
    markAsChart(*this);
    // Heard on arriving: what the chart shows, as its title says it.
    if (chart != nullptr) setAccessibleDescription(chart->title());
    if (chart != nullptr) connect(chart, &QChart::plotAreaChanged, this, &HoverView::fitTicks);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    // The rubber band is also the flag for zooming: wheelEvent looks at it to tell whether the
    // wheel zooms.
    if (zoomable) setRubberBand(QChartView::RectangleRubberBand);
}

void HoverView::resetZoom() {
    chart()->zoomReset();
}

void HoverView::wheelEvent(QWheelEvent* event) {
    // A chart that does not zoom leaves the wheel to the base class.
    if (rubberBand() == QChartView::NoRubberBand) {
        QChartView::wheelEvent(event);
        return;
    }
    // About the pointer: the value under it stays where it is.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    const QRectF area = chart()->plotArea();
    const QPointF at = event->position();
    // The part of the plot to be stretched over the whole of it. Zooming out divides by 0.8, so
    // the rectangle is larger than the plot and zoomIn shows more. As 1.25 * 0.8 is 1, a turn back
    // undoes a turn forward.
    QRectF zoomed(0, 0, area.width() / factor, area.height() / factor);
    // For a plot from 0 to 500 with the pointer at 100 and factor 1.25, the width is 400 and the
    // centre 100 + 150 / 1.25 = 220, so it spans 20 to 420. The pointer is then at 80 of 400, a
    // fifth of the way, just as it was at 100 of 500.
    zoomed.moveCenter(at + (area.center() - at) / factor);
    chart()->zoomIn(zoomed);
    event->accept();
}

void HoverView::mousePressEvent(QMouseEvent* event) {
    // Remembered so that the release can tell a click from a drag.
    pressedAt_ = event->position();
    QChartView::mousePressEvent(event);
}

void HoverView::mouseReleaseEvent(QMouseEvent* event) {
    // A hand moves a little while clicking, so less than 4 pixels, across and down added together,
    // still counts as a click and not as a zoom rectangle.
    const bool click =
        event->button() == Qt::LeftButton && (event->position() - pressedAt_).manhattanLength() < 4;
    QChartView::mouseReleaseEvent(event);
    // The callback runs after the base class is done with the event, and gets the place in the
    // axes' values, not pixels. Clicks on the title, legend or labels are ignored.
    if (click && onClick_ && chart()->plotArea().contains(event->position()))
        onClick_(chart()->mapToValue(event->position()));
}

void HoverView::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    // The legend may move beside the plot here; it checks for a missing chart itself.
    fitLegend();
    if (chart() != nullptr) titleFit_.fit(*chart(), width());
}

namespace {

// `text` broken into lines no wider than `room` in `font`.
QStringList brokenLines(const QString& text, const QFont& font, qreal room) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // A line's width has to be set before the next is created, since it decides where the next one
    // begins. An invalid line marks the end of the text.
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
        l.setLineWidth(room);
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << text.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength()).trimmed();
    return lines;
}

}  // namespace

// Keeps both the title as it was set and the broken form last shown. Each fit starts from the
// former, so a chart made wider joins its lines again; starting from what is shown would keep old
// breaks for good.
void TitleFit::fit(QChart& c, int width) {
    if (c.title() != broken_) title_ = c.title();  // set anew since it was last broken
    // The title has the chart's width less its margins; Qt's own layout takes a little more.
    const QFontMetricsF metrics(c.titleFont());
    // A width of 800 with 20 pixels of margin on both sides and a line height of 16 leaves 800 -
    // 40 - 48 = 712. The room never drops below one line height, however narrow the chart.
    const qreal room = std::max<qreal>(
        width - c.margins().left() - c.margins().right() - 3 * metrics.height(), metrics.height());
    // Titles are plain lines, or rich text whose lines are <br>-separated and either plain
    // or wholly <small>: each line is broken on its own, in its own size. The title set is
    // rich text, as Qt draws a plain title's line breaks as spaces.
    const bool rich = Qt::mightBeRichText(title_);
    static const QString br = QStringLiteral("<br>"), open = QStringLiteral("<small>"),
                         close = QStringLiteral("</small>");
    QFont small = c.titleFont();
    // <small> lines are measured at 0.8 of the title's size; measured at full size they would be
    // broken too early.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    QStringList out;
    for (const QString& line : rich ? title_.split(br) : title_.split(QLatin1Char('\n'))) {
        const bool isSmall = rich && line.startsWith(open) && line.endsWith(close);
        const QString text =
            isSmall ? line.mid(open.size(), line.size() - open.size() - close.size()) : line;
        QStringList lines = brokenLines(text, isSmall ? small : c.titleFont(), room);
        // A plain title becomes rich text, so its '<' and '&' must be escaped. This comes after
        // the breaking, so that widths are those of the characters shown and no break falls inside
        // an escape.
        if (!rich)
            for (QString& l : lines)
                l = l.toHtmlEscaped();
        // The tags are closed and opened again at each break, so that every line is wholly small:
        // "one two" in small becomes "<small>one</small><br><small>two</small>".
        out << (isSmall ? open + lines.join(close + br + open) + close : lines.join(br));
    }
    broken_ = out.join(br);
    // Set only when it differs, to spare the chart a new layout on each resize.
    if (broken_ != c.title()) c.setTitle(broken_);
}

void HoverView::fitLegend() {
    QChart* c = chart();
    if (c == nullptr || !c->legend()->isVisible()) return;
    // The first alignment seen is kept as the one to return to when the chart is wide enough
    // again.
    if (!legendAlignment_) legendAlignment_ = c->legend()->alignment();
    // A legend laid in a row is cut to "A: …" once its names outgrow the chart: then they
    // stand one under another beside the plot, each whole.
    const QFontMetrics metrics(c->legend()->font());
    int needed = 0;
    // Each visible entry counts its text and three line heights for its marker and gaps.
    for (const QLegendMarker* m : c->legend()->markers())
        if (m->isVisible()) needed += metrics.horizontalAdvance(m->label()) + 3 * metrics.height();
    const bool row = *legendAlignment_ == Qt::AlignBottom || *legendAlignment_ == Qt::AlignTop;
    // Six entries of 90 pixels at line height 16 need 6 * 138 = 828. A width of 800 leaves 768, so
    // the legend goes to the right; 900 leaves 868 and it stays in its row. A legend first set at
    // a side is not moved.
    const Qt::Alignment want =
        row && needed > width() - 2 * metrics.height() ? Qt::AlignRight : *legendAlignment_;
    if (c->legend()->alignment() != want) c->legend()->setAlignment(want);
}

void HoverView::fitTicks() {
    // The x axis's labels never run into each other: as many ticks as their widths allow.
    QChart* c = chart();
    for (QAbstractAxis* axis : c->axes(Qt::Horizontal)) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        // Category and logarithmic axes are left alone; the heat map thins its own labels.
        if (values == nullptr) continue;
        // For axes with a fixed number of ticks the first count seen is the upper limit, so ticks
        // given up on a narrow chart come back on a wide one.
        if (!ticks_) ticks_ = values->tickCount();
        const QFontMetrics metrics(values->labelsFont());
        // The end farther from 0 stands for the longest label: on an axis from 0 to 1200 it is
        // "1200".
        const QString widest =
            QString::number(std::max(std::abs(values->min()), std::abs(values->max())), 'f', 0);
        const int label = metrics.horizontalAdvance(widest) + metrics.height();
        const int room = static_cast<int>(c->plotArea().width());
        // Before the first layout the plot has no width to divide.
        if (room <= 0) continue;
        const bool dynamic = values->tickType() == QValueAxis::TicksDynamic;
        // There is one tick more than there are gaps: 600 pixels with labels of 100 make 7 ticks.
        // At least two are kept, for the ends.
        const int fit =
            std::clamp(room / std::max(1, label) + 1, 2, dynamic ? kMostTicks : *ticks_);
        if (!dynamic) {
            if (values->tickCount() != fit) values->setTickCount(fit);
            continue;
        }
        // Round steps as applyTicks chose them, at most `fit` of them across the range.
        const bool whole = values->labelFormat() == QStringLiteral("%d");
        const analysis::Ticks t = analysis::niceTicks(values->min(), values->max(), fit, whole);
        // The interval alone changes; range and anchor stay, so a zoomed view is not moved. A step
        // that is not positive is not used, and an unchanged one is not set again.
        if (t.step > 0 && t.step != values->tickInterval()) values->setTickInterval(t.step);
    }
}

void HoverView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = chart()->mapToValue(event->position());
    QStringList lines;
    for (QAbstractSeries* s : chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        // Bands are area series and so are no QLineSeries, and a line without a pen is not
        // visible: neither is read out.
        if (line == nullptr || line->count() == 0 || line->pen().style() == Qt::NoPen) continue;
        // Nearness is measured along x alone, each line by itself, so one tooltip may name
        // different x values. Halfway between two points the earlier one stays.
        QPointF nearest = line->at(0);
        for (const QPointF& p : line->points()) {
            if (std::abs(p.x() - at.x()) < std::abs(nearest.x() - at.x())) nearest = p;
        }
        lines << QStringLiteral("%1: %2 at %3")
                     .arg(line->name(), QString::number(nearest.y(), 'g', 6),
                          QString::number(nearest.x(), 'g', 6));
    }
    if (!lines.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), lines.join('\n'), this);
    QChartView::mouseMoveEvent(event);
}

// Makes two passes over the lines: the first gathers every x, the second fills the cells once each
// x has its row. The parent given owns the model.
QAbstractItemModel* chartTableModel(const QChart& chart, QObject* parent) {
    // Each drawn line, the bands' edges among them, named as the legend names it.
    std::vector<std::pair<QString, const QXYSeries*>> lines;
    for (QAbstractSeries* s : chart.series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s)) {
            lines.emplace_back(QObject::tr("%1 low").arg(area->name()), area->lowerSeries());
            lines.emplace_back(QObject::tr("%1 high").arg(area->name()), area->upperSeries());
        } else if (auto* xy = qobject_cast<QXYSeries*>(s); xy && xy->pen().style() != Qt::NoPen) {
            lines.emplace_back(xy->name(), xy);
        }
    }
    // The map sorts the rows by x and gives an x shared by several lines a single row. With bands
    // at 100 and 200 and a run's point at 150 there are three rows, and the run's column is empty
    // in two of them.
    std::map<double, int> rows;
    for (const auto& [name, series] : lines) {
        for (const QPointF& p : series->points())
            rows.emplace(p.x(), 0);
    }
    auto* model = new QStandardItemModel(static_cast<int>(rows.size()),
                                         static_cast<int>(lines.size()) + 1, parent);
    QStringList headers{chart.axes(Qt::Horizontal).isEmpty()
                            ? QString()
                            : chart.axes(Qt::Horizontal).front()->titleText()};
    int row = 0;
    for (auto& [x, index] : rows) {
        index = row;
        model->setItem(row++, 0, new QStandardItem(QString::number(x, 'g', 8)));
    }
    for (std::size_t c = 0; c < lines.size(); ++c) {
        headers << lines[c].first;
        // Each x was entered above, so the lookup finds a row and never adds one. If a line has
        // two points at one x, the later one is kept.
        for (const QPointF& p : lines[c].second->points())
            model->setItem(rows[p.x()], static_cast<int>(c) + 1,
                           new QStandardItem(QString::number(p.y(), 'g', 6)));
    }
    model->setHorizontalHeaderLabels(headers);
    return model;
}

QAbstractItemModel* csvTableModel(const std::string& csv, QObject* parent) {
    auto* model = new QStandardItemModel(parent);
    QString header;
    // The first line that is neither empty nor a '#' comment names the columns.
    for (const QString& line : QString::fromStdString(csv).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (header.isEmpty()) {
            header = line;
            model->setHorizontalHeaderLabels(line.split(QLatin1Char(',')));
            continue;
        }
        // A repeated header is dropped, so several tables with the same columns, one after
        // another, read as one.
        if (line == header) continue;
        QList<QStandardItem*> row;
        // Split at every comma: quotes have no meaning here, so a cell cannot hold a comma.
        for (const QString& cell : line.split(QLatin1Char(',')))
            row << new QStandardItem(cell);
        model->appendRow(row);
    }
    return model;
}

// Tells beforehand what would stop a write, so that a caller can refuse before doing any work. An
// empty answer is no promise, as a disk may still fill up; writeWhole reports what happens then.
QString whyNotExportable(const QString& path) {
    const QFileInfo file(path);
    if (file.exists() && file.isDir()) return QObject::tr("it is a folder");
    if (file.exists() && !file.isFile()) return QObject::tr("it is not a regular file");
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) return QObject::tr("there is no folder \"%1\"").arg(folder.filePath());
    // The folder matters and not just the file, because QSaveFile first writes a temporary file
    // beside the target.
    if (!folder.isWritable()) return QObject::tr("the folder cannot be written");
    return {};
}

namespace {

// What the system said of the last failure, where Qt's own words know no more than
// "Unknown error" (a full disk at commit).
QString reasonOf(const QSaveFile& file, int error) {
    // An error of 0 means the system reported nothing, and its text would speak of success, so
    // Qt's words are kept.
    const QString said = file.errorString();
    return error != 0 && (said.isEmpty() || said == QLatin1String("Unknown error"))
               ? QString::fromLocal8Bit(std::strerror(error))
               : said;
}

}  // namespace

QString writeWhole(const QString& path, const QByteArray& bytes) {
    if (QString why = whyNotExportable(path); !why.isEmpty()) return why;
    QSaveFile file(path);
    // Calls that succeed do not clear errno, so an older failure would otherwise be named as the
    // reason.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return reasonOf(file, errno);
    // A short write counts as a failure. Cancelling discards the temporary file and leaves what
    // was at the path as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString why = reasonOf(file, errno);
        file.cancelWriting();
        return why;
    }
    // The target is replaced only here, once all bytes are written, so a reader finds the old file
    // or the whole new one.
    if (file.commit()) return {};
    return reasonOf(file, errno);
}

QString askExportPath(QWidget* parent, const QString& title, const QString& name,
                      const QString& filter, const QString& suffix) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(name), filter);
    // An empty path means the dialog was cancelled and must stay empty for the caller to see it.
    // Otherwise "chart" with ".svg" becomes "chart.svg", while "CHART.SVG" is left alone.
    if (!path.isEmpty() && !suffix.isEmpty() && !path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

QString exportWidget(QWidget& widget, const QString& path, QSize size) {
    if (QString why = whyNotExportable(path); !why.isEmpty()) return why;
    // A HeatMap holds its view as a child, whereas a HoverView is the view itself, so both places
    // are looked at.
    auto* view = widget.findChild<QChartView*>();
    if (view == nullptr) view = qobject_cast<QChartView*>(&widget);
    if (view == nullptr || view->chart() == nullptr) return QObject::tr("there is no chart");
    QChart* chart = view->chart();
    // The chart is drawn at the export's size and then given this one back. No path may return
    // between here and the second resize, or the chart on screen would keep the export's size.
    const QSizeF before = chart->size();
    chart->resize(size);
    if (chart->layout() != nullptr) chart->layout()->activate();  // laid out at the new size
    bool ok = false;
    const QRectF source(chart->pos(), QSizeF(size));
    QBuffer drawn;  // drawn whole in memory, then written whole
    drawn.open(QIODevice::WriteOnly);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&drawn);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(QImage(1, 1, QImage::Format_ARGB32).logicalDpiX());  // as the PNG's
        // One line: the breaks the chart's width put in its title are no part of its name.
        svg.setTitle(QTextDocumentFragment::fromHtml(chart->title())
                         .toPlainText()
                         .replace(QChar::LineSeparator, QLatin1Char(' '))
                         .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        QPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
            // The chart is painted through `outlines` onto the SVG's painter. `through` must end
            // before `painter` does, as it still draws into it.
            OutlineDevice outlines(painter);
            QPainter through(&outlines);
            chart->scene()->render(&through, QRectF(QPointF(0, 0), QSizeF(size)), source);
            through.end();
            ok = painter.end();
        }
    } else {
        QImage image(size, QImage::Format_ARGB32);
        // A new image's pixels are undefined until filled; the background colour also shows
        // wherever the chart itself leaves a pixel uncovered.
        image.fill(chart->backgroundBrush().color());
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), source);
        painter.end();
        ok = image.save(&drawn, "PNG");
    }
    // Restored before success is tested, so a failed drawing leaves the view as it was too.
    chart->resize(before);
    if (!ok) return QObject::tr("the chart could not be drawn");
    return writeWhole(path, drawn.data());
}

}  // namespace lab
}  // namespace marrowick
