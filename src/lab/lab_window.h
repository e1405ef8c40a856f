#pragma once
// The balance lab: choose settings, run many seeded runs or a sweep on the analysis layer's
// pool, see the answer as charts, keep every run in the history, reopen one, and lay two
// side by side. A frame over one piece per view: the form, the charts of what is shown
// (ResultViews), the Tune tab, the history and the exports (tab_export); it runs the form's
// sweep and wires the pieces together.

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

#include "lab/history_panel.h"
#include "lab/result_views.h"
#include "lab/run_buttons.h"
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
    // `database`: the history's file; `rules`: what the form's runs, sweeps, searches and
    // screenings play.
    explicit LabWindow(const QString& database, const Rules& rules = {}, QWidget* parent = nullptr);
    ~LabWindow() override;

    void run();
    void cancel();
    // Shows a result, or two laid over each other.
    void showResult(ResultPtr result);
    void compare(ResultPtr a, ResultPtr b);

    SettingsForm* form() const { return form_; }
    HistoryPanel* history() const { return history_; }
    const SweepJob* job() const { return job_.get(); }
    const std::vector<ResultPtr>& shown() const { return views_->shown(); }
    QTabWidget* tabs() const { return tabs_; }
    // Run ▸ its first item, Ctrl+R: it says what it runs on the tab shown.
    QAction* runAction() const { return runAction_; }
    // Edit ▸ Undo, Ctrl+Z: the form as it was before settings were copied into it.
    QAction* undoAction() const { return undoAction_; }
    // View ▸ as a table, Ctrl+T, and the table a chart tab shows in its chart's place.
    QAction* asTableAction() const { return asTable_; }
    QTableView* dataTable(int tab) const { return views_->dataTable(tab); }
    // The chart of a tab (drawn now if a change left it to be drawn); null when it has none.
    QChart* chartOfTab(int tab) { return views_->chartOfTab(tab); }
    QChart* currentChart() { return chartOfTab(tabs_->currentIndex()); }
    QWidget* chartView(int tab) { return views_->chartView(tab); }
    QTableView* milestoneTable() const { return views_->milestoneTable(); }
    const MilestoneModel& milestones() const { return views_->milestones(); }
    PointPicker* picker(int i) const { return views_->picker(i); }
    QLabel* compareNote() const { return views_->compareNote(); }
    // Exports the chart shown: as a picture (PNG or SVG by the suffix), or its numbers as CSV
    // by the analysis layer's writer. Why it could not, or "".
    QString exportChart(const QString& path, QSize size);
    QString exportData(const QString& path);
    // The CSV exportData writes for the tab shown.
    std::string dataCsv() const { return views_->dataCsv(); }
    // The runs behind the point shown, played again and put worst first by `figure`, in a
    // window of their own; null when nothing is shown. What the charts lead to on a click.
    RunsWindow* openRuns(const analysis::RunFigure& figure, const QString& figureName) {
        return views_->openRuns(figure, figureName);
    }
    RunsWindow* openRunsOfChart() { return views_->openRunsOfChart(); }
    // What matters most for a metric, screened around the form's settings, in a window of
    // its own.
    WhatMatters* openWhatMatters();
    TunePanel* tune() const { return tune_; }
    // A stored tune or screening, opened from the history.
    void showReport(history::EntryKind kind, const std::string& document);
    // The runs whose own lines the trajectory and milestone charts draw over the bands.
    const std::vector<analysis::RunRecord>& chosenRuns() const { return views_->chosenRuns(); }

    using enum LabTab;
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
    void restoreGeometryWithin();
    void onProgress();
    // Puts `spec` in the form, what it held kept for Undo; says `done` or what was lost.
    void replaceForm(const analysis::SweepSpec& spec, const QString& done);
    void undoFormChange();
    void onFinished(ResultPtr result, bool cancelled, const QString& storeError);
    void exportChartAs(const QString& filter, const QString& suffix);
    void exportDataAs();
    // The name an export of the tab shown is offered under.
    QString defaultFileName(const QString& suffix) const;
    void say(const QString& message);
    // Stores what a tune or a screening ended with, saying where.
    void storeReport(const history::StoredSweep& entry, const std::string& document);
    // Puts `settings` in the form, as one point.
    // Puts a search's settings and rules into the form, as one point.
    void useSettings(const analysis::Knobs& settings);

    SettingsForm* form_;
    HistoryPanel* history_;
    QTabWidget* tabs_ = nullptr;
    ResultViews* views_ = nullptr;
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
};

}  // namespace lab
}  // namespace marrowick
