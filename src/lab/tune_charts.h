#pragma once
// The Tune tab's two charts of a search, drawn anew from what it has played: the best miss
// so far against the candidates played, and every candidate's goals (the first two goals'
// values against each other, or the one goal's value by candidate) with the front checked on
// fresh seeds and the recommended settings marked.

#include <QChart>
#include <QCoreApplication>
#include <QPalette>
#include <vector>

#include "analysis/reports.h"

namespace marrowick {
namespace lab {

class TuneCharts {
    Q_DECLARE_TR_FUNCTIONS(marrowick::lab::TuneCharts)

  public:
    static QChart* bestMiss(const std::vector<analysis::Candidate>& candidates);
    // `report`: the search's end, whose front and recommendation are drawn; null while it runs.
    static QChart* candidateGoals(const std::vector<analysis::Candidate>& candidates,
                                  const std::vector<analysis::Goal>& searched,
                                  const analysis::TuneReport* report, const QPalette& palette);
};

}  // namespace lab
}  // namespace marrowick
