#pragma once
// The Tune tab's goals, each from lists: a metric with its level and statistic, an operator,
// and one or two values. It holds them as rows of controls, says why they cannot be searched,
// and gives them as goals or as the texts the grammar reads.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "analysis/goals.h"
#include "lab/metric_choice.h"

namespace marrowick {
namespace lab {

// One goal of the editor: metric, level and statistic, operator, and its one or two values.
struct GoalRow {
    QWidget* box;
    MetricChoice choice;
    QComboBox* op;
    QDoubleSpinBox *low, *high;
    QToolButton* remove;

    // The goal's text in the grammar: "p95(battles_to_level_10) <= 300".
    QString text() const;
};

// A goal's value as the grammar writes it: 180, 0.9, 2.5; never "180.000".
QString goalNumber(double v);

class GoalEditor final : public QGroupBox {
    Q_OBJECT

  public:
    explicit GoalEditor(QWidget* parent = nullptr);

    GoalRow& addGoal();
    const std::vector<GoalRow>& rows() const { return rows_; }
    // The goals the rows hold (a row the grammar does not read is left out); why they cannot
    // be searched, or "".
    std::vector<analysis::Goal> goals() const;
    QString whyNot() const;
    void setGoals(const std::vector<analysis::Goal>& goals);
    // The goals as the grammar writes them, to keep them across restarts.
    QStringList texts() const;
    void setTexts(const QStringList& texts);

  signals:
    void changed();

  private:
    // Each row's controls named by its number, as a screen reader says them.
    void nameGoalRows();

    QVBoxLayout* goalList_;
    std::vector<GoalRow> rows_;
};

}  // namespace lab
}  // namespace marrowick
