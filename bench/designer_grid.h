#pragma once
// The sweep the balance tools' benchmarks stand on, a designer's size: a 25 x 80 grid of
// enemy strength and experience, 2000 points of 16 runs of 20 000 steps each.

#include "analysis/sweep.h"

namespace marrowick::bench {

inline analysis::SweepSpec designerGrid() {
    analysis::SweepSpec spec;
    spec.grid = analysis::Grid::single(kDefaultPanelValues);
    spec.grid.axes[kEntryEnemyPower].clear();
    spec.grid.axes[kEntryExpRate].clear();
    for (int v = 1; v <= 25; ++v)
        spec.grid.axes[kEntryEnemyPower].push_back(v);
    for (int v = 1; v <= 80; ++v)
        spec.grid.axes[kEntryExpRate].push_back(v);
    spec.runs = 16;
    spec.steps = 20000;
    return spec;
}

}  // namespace marrowick::bench
