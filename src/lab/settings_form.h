#pragma once
// The lab's run form: the seven settings with the panel's ranges and defaults, the rules
// they are played by, the runs, steps, seed and sample interval, and a sweep over none, one
// or two of the settings; what the run will cost is shown before it starts.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>
#include <array>

#include "analysis/sweep.h"

namespace marrowick {
namespace lab {

class SettingsForm final : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // The most points the lab plays and holds at once.
    static constexpr long long kMostPoints = 2000;
    // Why `points` are more than the lab plays, or "".
    static QString tooManyPoints(long long points);

    // What the form asks for; nullopt, with the reason, when an axis is not a range.
    std::variant<analysis::SweepSpec, QString> spec() const;
    // Fills the form from a stored sweep's settings and axes, exactly; what the form cannot
    // hold (a third axis, a list of values that is no even range, a number past a box's
    // range) is said in the returned text, "" when everything was copied.
    QString setSpec(const analysis::SweepSpec& spec);

    // The rules every run of the form plays: those the lab was started with, or those of the
    // stored sweep last copied in.
    const Rules& rules() const { return rules_; }
    void setRules(const Rules& rules);

    // Saves what the form holds but the rules, which each start of the lab is given anew.
    void save(QSettings& settings) const;
    // Everything the form holds, valid or not, by key; setState brings it back.
    QVariantMap state() const;
    void setState(const QVariantMap& state);
    void restore(const QSettings& settings);

    // Steps a second per thread, as measured on this machine when the form was made.
    double stepsPerSecond() const { return speed_.stepsPerSecond; }
    QSpinBox* setting(int entry) const { return settings_[entry]; }
    QSpinBox* runs() const { return runs_; }
    QDoubleSpinBox* steps() const { return steps_; }
    QDoubleSpinBox* seed() const { return seed_; }
    QDoubleSpinBox* sampleEvery() const { return sampleEvery_; }
    QComboBox* sweepMode() const { return mode_; }
    QLabel* estimate() const { return estimate_; }
    QLabel* rulesShown() const { return rulesShown_; }
    QCheckBox* showRules() const { return showRules_; }
    QSpinBox* rule(std::size_t index) const { return ruleBoxes_[index]; }

    struct AxisRow {
        QComboBox* setting;
        QSpinBox *from, *to, *step;
    };
    const AxisRow& axis(int i) const { return axes_[i]; }

  signals:
    void changed();

  private:
    QGroupBox* makeRulesBox();
    void updateEstimate();
    void updateAxisRows();
    // The row's from and to take the range of the setting it names.
    static void fitToSetting(AxisRow& r);

    std::array<QSpinBox*, kPanelEntryCount> settings_{};
    Rules rules_;
    QLabel* rulesShown_ = nullptr;
    QCheckBox* showRules_ = nullptr;
    std::array<QSpinBox*, kRuleTable.size()> ruleBoxes_{};
    QSpinBox* runs_;
    // Whole numbers past an int's range (steps and seeds are 64-bit): a double holds every
    // integer up to 2^53 exactly.
    QDoubleSpinBox *steps_, *seed_, *sampleEvery_;
    QComboBox* mode_;
    std::array<AxisRow, 2> axes_{};
    std::array<QWidget*, 2> axisBoxes_{};
    QLabel* estimate_;
    // Seconds, on one thread.
    struct Speed {
        double stepsPerSecond = 1e7;
        double summingPerRun = 0;    // a run's share of summing up its point
        double storingPerPoint = 0;  // a point kept in the history
    };
    static Speed measureSpeed();
    Speed speed_;
};

}  // namespace lab
}  // namespace marrowick
