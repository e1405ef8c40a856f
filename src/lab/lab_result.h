#pragma once
// What the lab shows: a sweep's header and its points as the analysis layer computed them,
// with where it is kept in the history, if it is; and the words the lab names settings and
// points with.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/goals.h"
#include "analysis/knobs.h"
#include "analysis/result_json.h"
#include "analysis/run_options.h"

namespace marrowick {
namespace lab {

struct LabResult {
    analysis::SweepHeader header;
    std::vector<analysis::PointResult> points;  // in point order
    long long id = 0;                           // in the history; 0 when not stored
    QString name;                               // the user's, or a description of the axes
    std::vector<analysis::Goal> goals;          // those it was stored with, if any

    bool empty() const { return points.empty(); }
};

// A result as the windows hand it around: shared, never copied (a 2000-point result holds
// some hundred megabytes of trajectories), and never changed once made.
using ResultPtr = std::shared_ptr<const LabResult>;

// "敵の強さ 1..30 (30), 逃亡 20..40 (2)", or "the default settings": what a result varies and
// sets, by the settings' captions.
QString axesText(const analysis::Grid& grid);

// A point by the values of the settings and constants its sweep varies: "敵の強さ = 30,
// 逃亡 = 20"; "" for the one point of a result that varies nothing.
QString pointText(const analysis::Grid& grid, const analysis::Knobs& point);

// The index of the point of `result` whose swept settings and constants have the values in
// `point`; nullopt when it has none (a shard holds only some points).
std::optional<std::size_t> pointIndex(const LabResult& result, const analysis::Knobs& point);

// A statistic as the lab writes it; "not reached" for one that is not known.
QString valueText(double value);

// A setting's caption, and what it does with its unit and range, in the lab's language.
QString settingCaption(int entry);
QString settingDescription(int entry);
// A constant of the rules by its name ("level_up.hp_divisor"), and what it does with its
// range and the game's own value, in the lab's language.
QString ruleCaption(const RuleInfo& rule);
QString ruleDescription(const RuleInfo& rule);
// A knob (a setting or a constant of the rules) by its caption or its name.
QString knobCaption(int knob);
// A run option's caption and what it does, in the lab's language.
QString runOptionCaption(analysis::RunOption option);
QString runOptionDescription(analysis::RunOption option);
// Its flag, as marrowick-sim takes it ("--runs").
QString runOptionFlag(analysis::RunOption option);
// A setting's key in the lab's saved settings and the command line's words ("enemy_power").
QString settingKey(int entry);

// Sets `box` to a saved `value`, where there is one: the box clamps it to its range.
template <typename Box>
void loadValue(Box& box, const QVariant& value) {
    if (value.isValid()) box.setValue(value.template value<decltype(box.value())>());
}

}  // namespace lab
}  // namespace marrowick

Q_DECLARE_METATYPE(marrowick::lab::ResultPtr)
