#pragma once
// The lab's Tune tab: a designer's goals (GoalEditor), the settings to search with their
// ranges, and the search itself. The search runs in marrowick-tune, a process of its own (only
// it loads the search library), which streams each candidate as it is played: the charts of
// the best miss and of the goals' values grow while it runs, and Cancel stops it as Ctrl-C
// would. At the end the front and its check on fresh seeds fill a table; a row's settings can
// be put in the lab's form, or opened as the lab's own charts with the goals drawn on them.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "analysis/reports.h"
#include "lab/chart_pair.h"
#include "lab/goal_editor.h"
#include "lab/rule_range.h"
#include "lab/run_buttons.h"
#include "lab/tune_charts.h"
#include "lab/tune_process.h"

class QChart;

namespace marrowick {
class Narration;
namespace lab {

class HoverView;
class SettingsForm;

class TunePanel final : public QWidget {
    Q_OBJECT

  public:
    // The settings not searched, the runs' seed and the search's come from `form`.
    explicit TunePanel(SettingsForm* form, QWidget* parent = nullptr);
    ~TunePanel() override;

    // The program that searches: marrowick-tune beside the game's own by default.
    void setProgram(const QString& path) { program_ = path; }
    // The goals the editor holds; why they cannot be searched, or "".
    std::vector<analysis::Goal> goals() const { return goals_->goals(); }
    QString whyNot() const;
    void setGoals(const std::vector<analysis::Goal>& goals) { goals_->setGoals(goals); }
    // The goals, the settings to search and the search's size, kept across restarts.
    void save(QSettings& settings) const;
    void restore(const QSettings& settings);
    GoalRow& addGoal() { return goals_->addGoal(); }
    const std::vector<GoalRow>& goalRows() const { return goals_->rows(); }
    QCheckBox* vary(int entry) const { return vary_[entry].check; }
    RuleRange* ruleRange() const { return rule_; }
    QSpinBox* varyLow(int entry) const { return vary_[entry].low; }
    QSpinBox* varyHigh(int entry) const { return vary_[entry].high; }
    QSpinBox* runs() const { return runs_; }
    QDoubleSpinBox* steps() const { return steps_; }
    QSpinBox* budget() const { return budget_; }
    // marrowick-tune's arguments for what the tab shows: the same as a designer would type.
    QStringList arguments() const;
    // The settings to search as the tab holds them.
    std::vector<analysis::TuneRange> ranges() const;

    // Starts the search; false, with the reason shown, when it cannot start.
    bool run();
    void cancel();
    bool running() const { return search_.running(); }

    // A search's result, finished here or stored before, shown whole.
    // `restoreInputs`: the goals and settings it searched are put back in the inputs too.
    void showReport(const analysis::TuneReport& report, bool restoreInputs = true);
    const std::optional<analysis::TuneReport>& report() const { return report_; }
    // The candidates streamed so far by the search running, or those of the report shown.
    const std::vector<analysis::Candidate>& candidates() const { return candidates_; }
    // What the last search wrote as its document, for the history; "" when none.
    const std::string& document() const { return document_; }
    QTableView* frontTable() const { return front_; }
    // The charts, or in their place every candidate as a table (View ▸ as a table, Ctrl+T).
    void setShowAsTable(bool table);
    QTableView* candidatesTable() const { return candidatesTable_; }
    // Narrower than this, its two charts are tabs, and the search's settings stand below what
    // it searches.
    static constexpr int kNarrowWidth = 640;
    // The two charts, as one picture is exported of them (the one shown, while they are tabs).
    QWidget* chartsWidget() const { return charts_; }
    // Every candidate of the search shown or running, and the front's verdicts, as CSV.
    std::string csv() const;
    QChart* missChart() const;
    QChart* goalsChart() const;
    QLabel* status() const { return status_; }
    // The settings of the front's row `row` (its check on fresh seeds).
    // The settings and rules of the front's row `row`.
    std::optional<analysis::Knobs> frontSettings(int row) const;

  signals:
    // The goals the editor holds changed: the lab draws them on its charts.
    void goalsChanged();
    // A search ended: `ok` when it gave a result (shown, and in document()).
    void finished(bool ok, const QString& message);
    // The user asked for a front row's settings in the form, or for its charts.
    void useSettings(const marrowick::analysis::Knobs& settings);
    void openSettings(const marrowick::analysis::Knobs& settings);

  private:
    struct VaryRow {
        QCheckBox* check;
        QSpinBox *low, *high;
    };
    QWidget* buildVary();
    QWidget* buildSearch();
    void resizeEvent(QResizeEvent* event) override;
    void onPlayed(const analysis::Candidate& candidate);
    void fillStoppedFront();
    static QStringList frontHeader(const std::vector<analysis::TuneRange>& ranges,
                                   const std::vector<analysis::Goal>& goals);
    Narration& voice();
    void fillCandidatesTable();
    void onEnded(bool ok, bool stopped, const QString& why);
    void redraw();
    // What a finished or opened search says: its runs, its verdict, its knife edges.
    QString reportText(const analysis::TuneReport& report) const;
    void fillFront();
    void say(const QString& text);
    void actOnFront(bool open);

    SettingsForm* form_;
    QString program_;
    GoalEditor* goals_;
    std::array<VaryRow, kPanelEntryCount> vary_{};
    RuleRange* rule_ = nullptr;
    QSpinBox *runs_, *budget_;
    QDoubleSpinBox* steps_;
    QPushButton *run_, *cancel_, *use_, *open_;
    QProgressBar* bar_;
    QLabel* status_;
    RunButtons runButtons_;
    QStandardItemModel frontModel_;
    QTableView* front_;
    ChartPair* charts_;
    QBoxLayout* below_;
    QTableView* candidatesTable_;
    bool showAsTable_ = false;
    TuneProcess search_;
    QTimer redrawTimer_;
    std::vector<analysis::Goal> searched_;  // the goals of the search running or shown
    std::vector<analysis::TuneRange> searchedRanges_;
    // The best of a search stopped before its end, listed in the front's table unchecked.
    std::optional<std::size_t> stoppedBest_;
    std::vector<analysis::Candidate> candidates_;
    std::optional<analysis::TuneReport> report_;
    std::string document_;
    long long budgetAsked_ = 0;
    QElapsedTimer clock_;        // since the search started
    QElapsedTimer statusClock_;  // since the status line was last drawn
};

}  // namespace lab
}  // namespace marrowick
