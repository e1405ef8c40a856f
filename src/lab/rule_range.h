#pragma once
// One constant of the rules a search may turn beside the settings: whether it does, which
// constant, and the range searched, each box within the constant's own range.

#include <QCheckBox>
#include <QComboBox>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>
#include <optional>

#include "analysis/knobs.h"

namespace marrowick {
namespace lab {

class RuleRange final : public QWidget {
    Q_OBJECT

  public:
    explicit RuleRange(QWidget* parent = nullptr);

    // The constant and its range, where searched.
    std::optional<analysis::KnobRange> range() const;
    // Searches `range`, or nothing for nullopt.
    void setRange(const std::optional<analysis::KnobRange>& range);
    // Why the range cannot be searched, or "".
    QString whyNot() const;

    void save(QSettings& settings) const;
    void restore(const QSettings& settings);

    QCheckBox* check() const { return check_; }
    QComboBox* choice() const { return choice_; }
    QSpinBox* low() const { return low_; }
    QSpinBox* high() const { return high_; }

  private:
    // The boxes take the chosen constant's range, around the game's own value.
    void fitToRule();

    QCheckBox* check_;
    QComboBox* choice_;
    QSpinBox *low_, *high_;
};

}  // namespace lab
}  // namespace marrowick
