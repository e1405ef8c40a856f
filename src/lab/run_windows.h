#pragma once
// From a number to the runs behind it, and from a run to its battles: the runs of one point
// played again off the window's thread and listed worst first by the figure a chart shows;
// one run's battles as a table and its HP, レベル and 金 over its steps, each leading into the
// step-by-step view.

#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "analysis/runs.h"
#include "lab/run_models.h"
#include "lab/step_through.h"

namespace marrowick {
namespace lab {

// Opens `window` at `wanted`, or smaller where its screen has less room (1024 x 768, or a
// scale of 2).
void resizeWithin(QWidget& window, QSize wanted);

class HoverView;

// One run: its battles, its chart, and the step view.
class RunWindow final : public QWidget {
    Q_OBJECT

  public:
    RunWindow(const analysis::PointRuns& point, int run, QWidget* parent = nullptr);

    QTableView* battlesTable() const { return table_; }
    BattleFilter* filter() const { return filter_; }
    // Shows only the battles of one kind, as the list above the table chooses.
    void showOnly(BattleFilter::Kind kind);
    StepThrough* stepView() const { return steps_; }
    const std::vector<analysis::BattleRow>& battles() const { return *battles_; }
    // Steps through the battle on row `row` of the table as shown, from its first step.
    void openBattle(int row);
    // Steps to `step`, from a point of the chart.
    void openStep(long long step);

  private:
    void drawChart();

    analysis::PointRuns point_;
    int run_;
    std::shared_ptr<const std::vector<analysis::BattleRow>> battles_;
    analysis::RunRecord record_;  // sampled finely, for the chart
    BattlesModel* model_;
    BattleFilter* filter_;
    QTableView* table_;
    QComboBox* kind_;
    QComboBox* chartMetric_;
    QWidget* chartHolder_;
    HoverView* chart_ = nullptr;
    StepThrough* steps_;
};

// The runs of one point, worst first by a figure.
class RunsWindow final : public QWidget {
    Q_OBJECT

  public:
    RunsWindow(const analysis::PointRuns& point, const analysis::RunFigure& figure,
               const QString& figureName, const QString& pointName, QWidget* parent = nullptr);
    ~RunsWindow() override;

    QTableView* table() const { return table_; }
    // Null until the runs have played.
    RunsModel* model() const { return model_.get(); }
    bool ready() const { return model_ != nullptr; }
    // Opens the run on row `row` in a window of its own, and gives it.
    RunWindow* openRun(int row);

  signals:
    // The runs chosen in the table, to be drawn over the point's bands (none: drawn no more).
    void runsChosen(std::vector<analysis::RunRecord> runs);
    void runsPlayed();

  protected:
    // The first time: the runs being played again are said, the window in sight.
    void showEvent(QShowEvent* event) override;

  private:
    void played();
    void chooseRuns();

    analysis::PointRuns point_;
    analysis::RunFigure figure_;
    QString figureName_;
    std::atomic<long long> progress_{0};
    std::atomic<bool> cancel_{false};
    QFutureWatcher<std::vector<analysis::RunRecord>> watcher_;
    QTimer progressTimer_;
    bool announced_ = false;
    QLabel* heading_;
    QProgressBar* bar_;
    QTableView* table_;
    QPushButton *draw_, *open_;
    std::unique_ptr<RunsModel> model_;
};

}  // namespace lab
}  // namespace marrowick
