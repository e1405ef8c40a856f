#pragma once
// What the lab shows of a result, or of two laid over each other: the points chosen above the
// tabs, what differs between them, and the three chart tabs (trajectory, milestones, sweep)
// with their controls, their tables and the runs a click on a chart leads to. It draws only
// the chart a change touches, when its tab is shown.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QObject>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <initializer_list>
#include <vector>

#include "lab/charts.h"
#include "lab/milestone_model.h"
#include "lab/point_picker.h"
#include "lab/run_windows.h"
#include "lab/tune_panel.h"

namespace marrowick {
namespace lab {

// The lab's tabs: the chart tabs, then the Tune tab, which draws charts of its own.
enum LabTab {
    kTrajectoryTab,
    kMilestonesTab,
    kSweepTab,
    kChartTabCount,
    kTuneTab = kChartTabCount
};

class ResultViews final : public QObject {
    Q_OBJECT

  public:
    // Adds the chart tabs to `tabs`, before whatever it holds; `tune` gives the goals the
    // charts draw, and `owner` is the parent of the runs windows opened from a chart.
    ResultViews(QTabWidget& tabs, const TunePanel& tune, QWidget& owner);

    // The points chosen and what differs between them, for above the tabs.
    QWidget* pointsBar() const { return pointsBar_; }

    // Shows a result, or two laid over each other, or nothing.
    void show(ResultPtr result);
    void compare(ResultPtr a, ResultPtr b);
    void showNothing();
    // After entries left the history: a result among them is shown no more.
    void forget(const std::vector<long long>& ids);

    const std::vector<ResultPtr>& shown() const { return shown_; }
    // Marks tabs to be drawn again, and draws the one shown.
    void touch(std::initializer_list<int> tabs);
    // Each chart tab shows its chart's numbers as a table in its place, or its chart.
    void setAsTable(bool table);
    // The chart of a tab (drawn now if a change left it to be drawn); null when it has none.
    QChart* chartOfTab(int tab);
    QWidget* chartView(int tab) { return chartOfTab(tab) ? chartViews_[tab] : nullptr; }
    QTableView* dataTable(int tab) const { return dataTables_[tab]; }
    QTableView* milestoneTable() const { return milestoneTable_; }
    const MilestoneModel& milestones() const { return milestoneModel_; }
    PointPicker* picker(int i) const { return pickers_[i]; }
    QLabel* compareNote() const { return compareNote_; }
    // The chart tab shown, or -1 on another tab.
    int chartTab() const;
    void resetZoom();
    // The numbers of the chart tab shown, as CSV.
    std::string dataCsv() const;

    // The runs behind the point shown, played again and put worst first by `figure`, in a
    // window of their own; null when nothing is shown.
    RunsWindow* openRuns(const analysis::RunFigure& figure, const QString& figureName);
    // The runs behind the chart shown: at its last step (trajectory), or by the battles to
    // the level chosen in the milestones' table (level 10 when none is).
    RunsWindow* openRunsOfChart();
    // The runs whose own lines the trajectory and milestone charts draw over the bands.
    const std::vector<analysis::RunRecord>& chosenRuns() const { return chosenRuns_; }

  signals:
    // A change to be said, and one only to be shown.
    void said(const QString& message);
    void showing(const QString& message);

  private:
    QWidget* buildPointsBar();
    QWidget* buildPage(int tab, QWidget* controls, QWidget* below = nullptr);
    QWidget* buildTrajectoryControls();
    QWidget* buildSweepControls();
    void drawTab(int tab);
    QWidget* drawSweepTab(const std::vector<Drawn>& d);
    SweepMetric sweepMetric() const;
    std::vector<Drawn> drawn() const;
    void setChart(int tab, QWidget* view);
    void refreshShown();
    void updateMilestoneTable();
    void updateCompareNote();
    void onPointChanged(int picker);
    void openRunsAt(int tab, QPointF value);
    RunsWindow* openMilestoneRuns(int level);
    RunsWindow* openTrajectoryRuns(long long step);

    QTabWidget& tabs_;
    const TunePanel& tune_;
    QWidget& owner_;
    QWidget* pointsBar_ = nullptr;
    std::array<QStackedWidget*, kChartTabCount> stacks_{};
    std::array<QWidget*, kChartTabCount> chartHolders_{};
    std::array<QWidget*, kChartTabCount> chartViews_{};
    std::array<QTableView*, kChartTabCount> dataTables_{};
    std::array<bool, kChartTabCount> stale_{true, true, true};
    bool asTable_ = false;
    std::array<PointPicker*, 2> pickers_{};
    QLabel* compareNote_ = nullptr;
    QComboBox *trajectoryMetric_ = nullptr, *trajectoryAxis_ = nullptr;
    QCheckBox* logSteps_ = nullptr;
    QComboBox *sweepMetric_ = nullptr, *sweepLevel_ = nullptr, *heatScale_ = nullptr;
    QDoubleSpinBox *heatLow_ = nullptr, *heatHigh_ = nullptr;
    QWidget* heatControls_ = nullptr;
    QTableView* milestoneTable_ = nullptr;
    MilestoneModel milestoneModel_;
    std::vector<ResultPtr> shown_;  // one, or two when comparing
    // Runs of the first result's point `chosenPoint_`, drawn while that point is shown.
    std::vector<analysis::RunRecord> chosenRuns_;
    std::size_t chosenPoint_ = 0;
};

}  // namespace lab
}  // namespace marrowick
