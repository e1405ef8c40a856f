#pragma once
// What the lab shows: a sweep's header and its points as the analysis layer computed them,
// with where it is kept in the history, if it is.

#include <QString>
#include <vector>

#include "analysis/result_json.h"

namespace marrowick {
namespace lab {

struct LabResult {
    analysis::SweepHeader header;
    std::vector<analysis::PointResult> points;  // in point order
    long long id = 0;                           // in the history; 0 when not stored
    QString name;                               // the user's, or a description of the axes

    bool empty() const { return points.empty(); }
};

// "enemy_power 1..30 (30), escape 20..40 (2)", or "the default settings": what a result
// varies and sets.
QString axesText(const analysis::Grid& grid);

// A setting's caption, and what it does with its unit and range, in the lab's language.
QString settingCaption(int entry);
QString settingDescription(int entry);

}  // namespace lab
}  // namespace marrowick
