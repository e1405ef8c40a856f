#pragma once
// The lab's charts, each a view of results the analysis layer computed: nothing here
// computes a statistic. Every chart has a title, axis titles with units, a legend and values
// on hover, and takes its colours from the window's palette.

#include <QAbstractItemModel>
#include <QChartView>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/colour_scale.h"
#include "analysis/goals.h"
#include "analysis/metric.h"

#include "lab/lab_result.h"

class QValueAxis;

namespace marrowick {
namespace lab {

// A result drawn in a chart, with the label of its legend entries ("A", "B" or none) and
// the index of its point that the trajectory and milestone charts draw.
struct Drawn {
    const LabResult* result;
    QString label;
    std::size_t point = 0;
    // Runs of that point drawn each as a line of its own over the bands.
    std::vector<const analysis::RunRecord*> runs = {};
};

enum class TrajectoryMetric { Level, Money, HpMax, DeathsPer1000 };
enum class TrajectoryAxis { Steps, Battles };

// Which number of each point a sweep chart draws.
using SweepMetric = analysis::PointMetric;

// Median line with p25–p75 and p5–p95 bands of one point of each result, against steps or
// the median battles.
// `logSteps`: the x axis logarithmic, where the early steps are crowded.
QChart* trajectoryChart(const std::vector<Drawn>& drawn, TrajectoryMetric metric,
                        TrajectoryAxis axis, const QPalette& palette, bool logSteps = false);
// Battles to each milestone level: median and bands, with the runs that reached it.
QChart* milestonesChart(const std::vector<Drawn>& drawn, const QPalette& palette);
// A one-setting sweep: the metric against the setting, median and band.
QChart* sweepChart(const std::vector<Drawn>& drawn, SweepMetric metric, const QPalette& palette);

// A value axis titled `title` on `side` of `chart`, its labels as %g.
QValueAxis* addValueAxis(QChart* chart, const QString& title, Qt::Alignment side);

// A designer's goals drawn on a chart made above, as bands over the values each allows (an
// open end runs to the axis's end), each named in the legend; the axes widen to show them.
// On the milestones chart, each goal on the battles to a level at that level; on a sweep's,
// each goal on the metric drawn, across the setting.
void drawMilestoneGoals(QChart* chart, const std::vector<analysis::Goal>& goals,
                        const QPalette& palette);
void drawSweepGoals(QChart* chart, const std::vector<analysis::Goal>& goals, SweepMetric metric,
                    const QPalette& palette);

// How a heat map colours its cells: the scale, and the range when the designer sets one.
struct HeatOptions {
    analysis::ColourScale::Kind scale = analysis::ColourScale::Linear;
    std::optional<double> low, high;
    int statistic = analysis::kMedianStatistic;  // what colours a cell, of the metric's runs
    // The cells of points that meet every one of these are outlined.
    std::vector<analysis::Goal> goals = {};
};

// A two-setting sweep: the metric's median over the grid as one image of coloured cells,
// with a colour scale; hovering a cell shows its settings, median, p5 to p95 and the runs
// that reached the level.
class HeatMap final : public QWidget {
  public:
    HeatMap(ResultPtr result, SweepMetric metric, HeatOptions options = {},
            QWidget* parent = nullptr);
    QChart* chart() const;
    // What the pointer over the cell at grid indices (x, y) is told.
    QString cellText(std::size_t x, std::size_t y) const;

  private:
    class View;
    View* view_;
};

// A chart view that shows the value under the pointer; with `zoomable`, the wheel and a
// dragged rectangle zoom in, a right click steps back out, and resetZoom() shows all.
// A chart's title broken into lines where Qt would cut it to "…" for want of width, each
// line whole, broken where the language allows (between words, between Japanese characters).
// A title in rich text is left as it is: its own <br>s say where it breaks.
class TitleFit {
  public:
    void fit(QChart& chart, int width);

  private:
    QString title_;   // as it was set, unbroken
    QString broken_;  // as fit set it
};

class HoverView final : public QChartView {
  public:
    explicit HoverView(QChart* chart, bool zoomable = false, QWidget* parent = nullptr);
    void resetZoom();
    // Told the value under a click (a press and release without a drag), if set.
    void onClick(std::function<void(QPointF value)> handler) { onClick_ = std::move(handler); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // The legend beside the plot where its names would not fit in a row.
    void fitLegend();
    void fitTicks();

    std::function<void(QPointF)> onClick_;
    QPointF pressedAt_;
    std::optional<Qt::Alignment> legendAlignment_;  // as the chart was made
    std::optional<int> ticks_;                      // the x axis's, as the chart was made
    TitleFit titleFit_;
};

// The sample metric a trajectory chart draws.
analysis::Metric sampleMetricOf(TrajectoryMetric metric);

// Names for menus and the command line, built from the metric's name and its level
// (`levelText` in place of the level's number when given, "N" for a menu of kinds).
QString metricName(SweepMetric metric, const QString& levelText = {});
QString trajectoryMetricName(TrajectoryMetric metric);

// A chart's drawn series as a table, for keyboard and screen-reader reading: one row per x,
// a column per series.
QAbstractItemModel* chartTableModel(const QChart& chart, QObject* parent);
// CSV as the analysis layer writes it, as a table: its first line the header, its lines
// of "#" left out, and a header repeated further down (a second result's) too.
QAbstractItemModel* csvTableModel(const std::string& csv, QObject* parent);

// Why `path` cannot take an export, checked before anything is drawn: anything but a regular
// file or a new one in a writable folder; "" when it can.
QString whyNotExportable(const QString& path);

// Writes `bytes` to `path` whole or not at all: beside it, then renamed over it (the old file
// kept, with its permissions, when anything fails); why it failed, or "".
QString writeWhole(const QString& path, const QByteArray& bytes);

// Asks where an export goes, offering `name` in the user's documents folder; the path chosen,
// with `suffix` added where it lacks it (none where `suffix` is empty), or "" where the user
// cancelled.
QString askExportPath(QWidget* parent, const QString& title, const QString& name,
                      const QString& filter, const QString& suffix = {});

// Writes `widget` (a chart view or a heat map) to `path` as PNG or SVG by its suffix, at
// `size` pixels, whole or not at all; why it could not, or "".
QString exportWidget(QWidget& widget, const QString& path, QSize size);

}  // namespace lab
}  // namespace marrowick
