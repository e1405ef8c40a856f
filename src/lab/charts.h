#pragma once
// The lab's charts, each a view of results the analysis layer computed: nothing here
// computes a statistic. Every chart has a title, axis titles with units, a legend and values
// on hover, and takes its colours from the window's palette.

#include <QChartView>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <vector>

#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

// A result drawn in a chart, with the label of its legend entries ("A", "B" or none).
struct Drawn {
    const LabResult* result;
    QString label;
};

enum class TrajectoryMetric { Level, Money, HpMax, DeathsPer1000 };
enum class TrajectoryAxis { Steps, Battles };

// Which number of each point a sweep chart draws.
struct SweepMetric {
    enum Kind { BattlesToLevel, DeathsToLevel, FinalLevel, FinalMoney, DeathsPer1000 } kind;
    int level = 10;  // a milestone level, for the two "to level" kinds

    // Its milestone's index among kMilestoneLevels.
    int milestone() const { return analysis::milestoneIndex(level); }
};

// Median line with p25–p75 and p5–p95 bands of one point of each result, against steps or
// the median battles.
QChart* trajectoryChart(const std::vector<Drawn>& drawn, int point, TrajectoryMetric metric,
                        TrajectoryAxis axis, const QPalette& palette);
// Battles to each milestone level: median and bands, with the runs that reached it.
QChart* milestonesChart(const std::vector<Drawn>& drawn, int point, const QPalette& palette);
// A one-setting sweep: the metric against the setting, median and band.
QChart* sweepChart(const std::vector<Drawn>& drawn, SweepMetric metric, const QPalette& palette);

// A two-setting sweep: the metric's median over the grid as coloured cells, with a colour
// scale; hovering a cell shows its settings and value.
class HeatMap final : public QWidget {
  public:
    HeatMap(const LabResult& result, SweepMetric metric, QWidget* parent = nullptr);
    QChart* chart() const;

  private:
    class View;
    View* view_;
};

// A chart view that shows the value under the pointer.
class HoverView final : public QChartView {
  public:
    explicit HoverView(QChart* chart, QWidget* parent = nullptr);

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// Names for menus and the command line, built from the metric's name and its level
// (`levelText` in place of the level's number when given, "N" for a menu of kinds).
QString metricName(SweepMetric metric, const QString& levelText = {});
QString trajectoryMetricName(TrajectoryMetric metric);

// The series of a chart as CSV: one row per point of each series, "series,x,y".
QString chartCsv(const QChart& chart);

// Why `path` cannot take an export, checked before anything is drawn: anything but a regular
// file or a new one in a writable folder; "" when it can.
QString whyNotExportable(const QString& path);

// Writes `bytes` to `path` whole or not at all: beside it, then renamed over it (the old file
// kept, with its permissions, when anything fails); why it failed, or "".
QString writeWhole(const QString& path, const QByteArray& bytes);

// Writes `widget` (a chart view or a heat map) to `path` as PNG or SVG by its suffix, at
// `size` pixels, whole or not at all; why it could not, or "".
QString exportWidget(QWidget& widget, const QString& path, QSize size);

}  // namespace lab
}  // namespace marrowick
