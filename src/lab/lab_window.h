#pragma once
// The balance lab: choose settings, run many seeded runs or a sweep on the analysis layer's
// pool, see the answer as charts, keep every run in the history, reopen one, and lay two
// side by side. A thin window: it shows what the analysis layer and the history hand it,
// and draws only the chart a change touches, when its tab is shown.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <array>
#include <memory>

#include "lab/charts.h"
#include "lab/history_panel.h"
#include "lab/milestone_model.h"
#include "lab/point_picker.h"
#include "lab/run_buttons.h"
#include "lab/run_windows.h"
#include "lab/settings_form.h"
#include "lab/sweep_job.h"
#include "lab/tune_panel.h"
#include "lab/what_matters.h"

namespace marrowick {
class Narration;
namespace lab {

class LabWindow final : public QMainWindow {
    Q_OBJECT

  public:
    // `database`: the history's file.
    explicit LabWindow(const QString& database, QWidget* parent = nullptr);
    ~LabWindow() override;

    void run();
    void cancel();
    // Shows a result, or two laid over each other.
    void showResult(ResultPtr result);
    void compare(ResultPtr a, ResultPtr b);

    SettingsForm* form() const { return form_; }
    HistoryPanel* history() const { return history_; }
    const SweepJob* job() const { return job_.get(); }
    const std::vector<ResultPtr>& shown() const { return shown_; }
    QTabWidget* tabs() const { return tabs_; }
    // Run ▸ its first item, Ctrl+R: it says what it runs on the tab shown.
    QAction* runAction() const { return runAction_; }
    // Edit ▸ Undo, Ctrl+Z: the form as it was before settings were copied into it.
    QAction* undoAction() const { return undoAction_; }
    // View ▸ as a table, Ctrl+T, and the table a chart tab shows in its chart's place.
    QAction* asTableAction() const { return asTable_; }
    QTableView* dataTable(int tab) const { return dataTables_[tab]; }
    // The chart of a tab (drawn now if a change left it to be drawn); null when it has none.
    QChart* chartOfTab(int tab);
    QChart* currentChart() { return chartOfTab(tabs_->currentIndex()); }
    QWidget* chartView(int tab) { return chartOfTab(tab) ? chartViews_[tab] : nullptr; }
    QTableView* milestoneTable() const { return milestoneTable_; }
    const MilestoneModel& milestones() const { return milestoneModel_; }
    PointPicker* picker(int i) const { return pickers_[i]; }
    QLabel* compareNote() const { return compareNote_; }
    // Exports the chart shown: as a picture (PNG or SVG by the suffix), or its numbers as CSV
    // by the analysis layer's writer. Why it could not, or "".
    QString exportChart(const QString& path, QSize size);
    QString exportData(const QString& path);
    // The CSV exportData writes for the tab shown.
    std::string dataCsv() const;
    // The runs behind the point shown, played again and put worst first by `figure`, in a
    // window of their own; null when nothing is shown. What the charts lead to on a click.
    RunsWindow* openRuns(const analysis::RunFigure& figure, const QString& figureName);
    // The runs behind the chart shown: at its last step (trajectory), or by the battles to
    // the level chosen in the milestones' table (level 10 when none is).
    RunsWindow* openRunsOfChart();
    // What matters most for a metric, screened around the form's settings, in a window of
    // its own.
    WhatMatters* openWhatMatters();
    TunePanel* tune() const { return tune_; }
    // A stored tune or screening, opened from the history.
    void showReport(history::EntryKind kind, const std::string& document);
    // The runs whose own lines the trajectory and milestone charts draw over the bands.
    const std::vector<analysis::RunRecord>& chosenRuns() const { return chosenRuns_; }

    // The chart tabs, then the Tune tab, which draws charts of its own.
    enum Tab { kTrajectoryTab, kMilestonesTab, kSweepTab, kTabCount, kTuneTab = kTabCount };
    // The most points a run of the lab may have: each keeps its trajectory for the charts.
    static constexpr long long kMostPoints = SettingsForm::kMostPoints;

  signals:
    void runFinished(bool cancelled);
    // A result (or two) is on screen: the charts of the tab shown are drawn.
    void resultShown();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    QWidget* buildCentre();
    QWidget* buildTrajectoryControls();
    QWidget* buildSweepControls();
    void restoreGeometryWithin();
    // Marks tabs to be drawn again, and draws the one shown.
    void touch(std::initializer_list<int> tabs);
    void drawTab(int tab);
    QWidget* drawSweepTab(const std::vector<Drawn>& d);
    // The metric the sweep tab's lists choose.
    SweepMetric sweepMetric() const;
    // After what is shown changed: the table, the compare line and every chart.
    void refreshShown();
    void updateMilestoneTable();
    void updateCompareNote();
    void onPointChanged(int picker);
    void onProgress();
    // Puts `spec` in the form, what it held kept for Undo; says `done` or what was lost.
    void replaceForm(const analysis::SweepSpec& spec, const QString& done);
    void undoFormChange();
    void onFinished(ResultPtr result, bool cancelled, const QString& storeError);
    void onRemoved(const std::vector<long long>& ids);
    void showNothing();
    std::vector<Drawn> drawn() const;
    void exportChartAs(const QString& filter, const QString& suffix);
    void exportDataAs();
    // The name an export of the tab shown is offered under.
    QString defaultFileName(const QString& suffix) const;
    void setChart(int tab, QWidget* view);
    // What a click on the trajectory or milestones chart at `value` opens.
    void openRunsAt(int tab, QPointF value);
    // The runs behind the point by the battles to `level`, or by the trajectory shown at
    // `step`.
    RunsWindow* openMilestoneRuns(int level);
    RunsWindow* openTrajectoryRuns(long long step);
    void say(const QString& message);
    // The chart tab shown, or -1 on the Tune tab.
    int chartTab() const;
    // Stores what a tune or a screening ended with, saying where.
    void storeReport(const history::StoredSweep& entry, const std::string& document);
    // Puts `settings` in the form, as one point.
    void useSettings(const PanelValues& settings);

    SettingsForm* form_;
    HistoryPanel* history_;
    QTabWidget* tabs_ = nullptr;
    std::array<QStackedWidget*, kTabCount> stacks_{};
    std::array<QWidget*, kTabCount> chartHolders_{};
    std::array<QWidget*, kTabCount> chartViews_{};
    std::array<QTableView*, kTabCount> dataTables_{};
    std::array<bool, kTabCount> stale_{true, true, true};
    std::array<PointPicker*, 2> pickers_{};
    QLabel* compareNote_ = nullptr;
    QComboBox *trajectoryMetric_ = nullptr, *trajectoryAxis_ = nullptr;
    QCheckBox* logSteps_ = nullptr;
    QComboBox *sweepMetric_ = nullptr, *sweepLevel_ = nullptr, *heatScale_ = nullptr;
    QDoubleSpinBox *heatLow_ = nullptr, *heatHigh_ = nullptr;
    QWidget* heatControls_ = nullptr;
    QTableView* milestoneTable_ = nullptr;
    MilestoneModel milestoneModel_;
    QAction* asTable_ = nullptr;
    QAction* showHistory_ = nullptr;
    QAction* runAction_ = nullptr;
    TunePanel* tune_ = nullptr;
    QPushButton *runButton_, *cancelButton_;
    QProgressBar* progress_;
    QTimer progressTimer_;
    Narration* voice_;
    std::unique_ptr<RunButtons> runButtons_;
    QAction* undoAction_ = nullptr;
    std::vector<QVariantMap> formUndo_;  // the form before each replacement, latest last
    std::unique_ptr<SweepJob> job_;
    std::vector<ResultPtr> shown_;  // one, or two when comparing
    // Runs of the first result's point `chosenPoint_`, drawn while that point is shown.
    std::vector<analysis::RunRecord> chosenRuns_;
    std::size_t chosenPoint_ = 0;
};

}  // namespace lab
}  // namespace marrowick
