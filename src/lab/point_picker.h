#pragma once
// Which point of a result the lab shows, chosen by the values of the settings its sweep
// varies ("敵の強さ 30"), one list per setting: the one picker the trajectory and milestone
// charts, the table and the status bar share.

#include <QComboBox>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

class PointPicker final : public QWidget {
    Q_OBJECT

  public:
    explicit PointPicker(QWidget* parent = nullptr);

    // Shows `result`'s settings, at its first point; `label` ("A", "B") heads the row.
    void setResult(ResultPtr result, const QString& label = {});
    // The index of the chosen point among the result's points; 0 when none is chosen.
    std::size_t point() const { return point_; }
    // Chooses the point with the values of `settings` in the result's varying settings, when
    // it has one: how another picker's choice is followed.
    bool choose(const analysis::Knobs& point);
    // By the settings alone: for a result that sweeps no constant of the rules.
    bool choose(const PanelValues& settings);
    // The list of the i-th varying setting.
    QComboBox* valueBox(int i) const { return boxes_.at(static_cast<std::size_t>(i)); }
    int boxCount() const { return static_cast<int>(boxes_.size()); }

  signals:
    void changed();

  private:
    void onBoxChanged();

    ResultPtr result_;
    std::vector<int> entries_;
    std::vector<QComboBox*> boxes_;
    std::vector<QLabel*> labels_;
    QLabel* head_;
    std::size_t point_ = 0;
    bool quiet_ = false;  // while the lists are filled or set together
};

}  // namespace lab
}  // namespace marrowick
