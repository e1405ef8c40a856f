#pragma once
// The balance lab: choose settings, run many seeded runs or a sweep on the analysis layer's
// pool, see the answer as charts, keep every run in the history, reopen one, and lay two
// side by side. A thin window: it shows what the analysis layer and the history hand it.

#include <QComboBox>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <memory>

#include "lab/charts.h"
#include "lab/history_panel.h"
#include "lab/settings_form.h"
#include "lab/sweep_job.h"

namespace marrowick {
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
    void showResult(const LabResult& result);
    void compare(const LabResult& a, const LabResult& b);

    SettingsForm* form() const { return form_; }
    HistoryPanel* history() const { return history_; }
    const SweepJob* job() const { return job_.get(); }
    const std::vector<LabResult>& shown() const { return shown_; }
    QTabWidget* tabs() const { return tabs_; }
    // The chart of the tab showing now; null when it shows none.
    QChart* currentChart() const;
    QChart* chartOfTab(int tab) const;
    QTableWidget* milestoneTable() const { return milestoneTable_; }
    bool exportChart(const QString& path, QSize size);
    bool exportData(const QString& path);

    enum Tab { kTrajectoryTab, kMilestonesTab, kSweepTab };
    // The most points a run of the lab may have: each keeps its trajectory for the charts.
    static constexpr long long kMostPoints = 2000;

  signals:
    void runFinished(bool cancelled);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    QWidget* buildCharts();
    void redraw();
    void onProgress();
    void onFinished(const LabResult& result, bool cancelled, const QString& storeError);
    void fillMilestoneTable();
    std::vector<Drawn> drawn() const;
    void exportChartAs(const QString& filter, const QString& suffix);
    void setChart(int tab, QWidget* view);

    SettingsForm* form_;
    HistoryPanel* history_;
    QTabWidget* tabs_;
    std::array<QWidget*, 3> chartHolders_{};
    std::array<QWidget*, 3> chartViews_{};
    QSpinBox* pointChoice_;
    QComboBox *trajectoryMetric_, *trajectoryAxis_, *sweepMetric_, *sweepLevel_;
    QTableWidget* milestoneTable_;
    QPushButton *runButton_, *cancelButton_;
    QProgressBar* progress_;
    QTimer progressTimer_;
    std::unique_ptr<SweepJob> job_;
    std::vector<LabResult> shown_;  // one, or two when comparing
};

}  // namespace lab
}  // namespace marrowick
