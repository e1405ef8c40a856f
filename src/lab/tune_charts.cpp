/*
 * Builds the two charts of a search from plain lists, keeping nothing between calls: the caller
 * gets a new chart each time. bestMiss runs once through the candidates and carries the lowest
 * miss along. candidateGoals first collects the markers, then sets both axes with coverAxis, and
 * only then lets drawGoalEnds rule the goals' limits across the finished ranges. With fewer than
 * two goals the horizontal axis counts candidates instead of showing a goal's value.
 */
#include "lab/tune_charts.h"

#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "lab/charts.h"

namespace marrowick {
namespace lab {

namespace {

// Dashed lines at a goal's finite ends, across the chart: vertical when `onX`.
void drawGoalEnds(QChart* chart, const analysis::Goal& goal, bool onX, QValueAxis* x, QValueAxis* y,
                  const QPalette& palette) {
    // A goal open on one side has an infinite end there and gets one line; a goal closed on both
    // sides gets two.
    for (const double end : {goal.lowest(), goal.highest()}) {
        if (!std::isfinite(end)) continue;
        auto* line = new QLineSeries();
        line->setName(QString::fromStdString(goal.text()));
        QPen pen(palette.color(QPalette::Highlight), 1.5, Qt::DashLine);
        line->setPen(pen);
        if (onX) {
            // The line runs from edge to edge of the axes as they are now, so their ranges must be
            // final before this is called.
            line->append(end, y->min());
            line->append(end, y->max());
        } else {
            line->append(x->min(), end);
            line->append(x->max(), end);
        }
        // The series has to be in the chart before an axis can be attached to it, and before the
        // legend has a marker to hide.
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        for (QLegendMarker* marker : chart->legend()->markers(line))
            marker->setVisible(false);  // the goal is named on its axis
    }
}

// The axis over the points and the goal's finite ends, so that the goal's lines show.
void coverAxis(QValueAxis* axis, const QList<QPointF>& points, bool onX,
               const analysis::Goal* goal) {
    // Starting from the infinities lets the first value set both ends; if nothing was given, `lo`
    // is still infinite below and the range falls back to 0 to 1.
    double lo = INFINITY, hi = -INFINITY;
    for (const QPointF& p : points) {
        lo = std::min(lo, onX ? p.x() : p.y());
        hi = std::max(hi, onX ? p.x() : p.y());
    }
    if (goal != nullptr) {
        for (const double end : {goal->lowest(), goal->highest()}) {
            if (std::isfinite(end)) lo = std::min(lo, end), hi = std::max(hi, end);
        }
    }
    if (!std::isfinite(lo)) lo = 0, hi = 1;
    // Points from 10 to 50 get a twentieth of 40, so 2, on each side: 8 to 52 before rounding. The
    // half unit at least keeps a single value from giving an axis of no width.
    const double pad = std::max((hi - lo) * 0.05, 0.5);
    axis->setRange(lo - pad, hi + pad);
    axis->applyNiceNumbers();
}

}  // namespace

QChart* TuneCharts::bestMiss(const std::vector<analysis::Candidate>& candidates) {
    auto* miss = new QChart();
    miss->setTitle(tr("Best miss so far"));
    miss->legend()->hide();
    QValueAxis* played = addValueAxis(miss, tr("candidates played"), Qt::AlignBottom);
    QValueAxis* best = addValueAxis(miss, tr("goals' misses summed"), Qt::AlignLeft);
    auto* line = new QLineSeries();
    double lowest = analysis::kUnknownMiss, highest = 0;
    // Given to the series at once: a point at a time, a search of 300 000 candidates took
    // seconds of the window's thread.
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(candidates.size()));
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        lowest = std::min(lowest, candidates[i].miss());
        // Until a first candidate has a known miss there is nothing to draw, so the line may start
        // late: if the first two are unknown it begins at 3, as candidates are counted from one.
        if (lowest >= analysis::kUnknownMiss) continue;
        points.append(QPointF(static_cast<double>(i + 1), lowest));
        highest = std::max(highest, lowest);
    }
    line->replace(points);
    miss->addSeries(line);
    line->attachAxis(played);
    line->attachAxis(best);
    played->setRange(0, std::max<double>(32, static_cast<double>(candidates.size())));
    played->applyNiceNumbers();
    played->setLabelFormat(QStringLiteral("%d"));
    // At least 1, so that the axis keeps a height when the best miss was 0 from the start.
    best->setRange(0, std::max(highest, 1.0));
    best->applyNiceNumbers();
    return miss;
}

// The most candidates drawn as markers in one chart.
constexpr std::size_t kMostMarkers = 20000;

QChart* TuneCharts::candidateGoals(const std::vector<analysis::Candidate>& candidates,
                                   const std::vector<analysis::Goal>& searched,
                                   const analysis::TuneReport* report, const QPalette& palette) {
    auto* goals = new QChart();
    const bool two = searched.size() >= 2;
    const QString xName = two ? QString::fromStdString(searched[0].metricText())
                              : tr("candidate, in the order played");
    const QString yName = QString::fromStdString(
        searched.empty() ? std::string() : searched[two ? 1 : 0].metricText());
    goals->setTitle(two ? tr("Every candidate's goals") : tr("Every candidate's goal"));
    QValueAxis* x = addValueAxis(goals, xName, Qt::AlignBottom);
    QValueAxis* y = addValueAxis(goals, yName, Qt::AlignLeft);
    auto* all = new QScatterSeries();
    all->setName(tr("candidates"));
    all->setMarkerSize(6);
    auto* front = new QScatterSeries();
    front->setName(tr("front"));
    front->setMarkerSize(10);
    auto* chosen = new QScatterSeries();
    chosen->setName(tr("recommended"));
    chosen->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    chosen->setMarkerSize(16);
    auto at = [&](std::size_t i, double gx, double gy) {
        // `i` is the candidate's place in the whole list, not among the markers drawn, so with one
        // goal a front marker stands above the same candidate number as its plain one.
        return two ? QPointF(gx, gy) : QPointF(static_cast<double>(i + 1), gy);
    };
    // A marker is an item of its own to the chart: past kMostMarkers candidates, every k-th
    // is drawn (and the legend says so), so that a search of 300 000 opens in a moment.
    const std::size_t every = (candidates.size() + kMostMarkers - 1) / kMostMarkers;
    QList<QPointF> played;
    played.reserve(static_cast<qsizetype>(std::min(candidates.size(), kMostMarkers)));
    for (std::size_t i = 0; i < candidates.size() && !searched.empty();
         i += std::max<std::size_t>(every, 1)) {
        const auto& g = candidates[i].goals;
        // With one goal both values are that goal's, and `at` drops the first.
        const double gx = g[0].value, gy = g[two ? 1 : 0].value;
        if (std::isfinite(gx) && std::isfinite(gy)) played.append(at(i, gx, gy));
    }
    all->replace(played);
    if (every > 1)
        all->setName(tr("candidates: one in %1 of %2 drawn").arg(every).arg(candidates.size()));
    if (report) {
        for (std::size_t i = 0; i < report->outcome.validated.size(); ++i) {
            const analysis::Validated& v = report->outcome.validated[i];
            const double gx = v.goals[0].value, gy = v.goals[two ? 1 : 0].value;
            if (!std::isfinite(gx) || !std::isfinite(gy)) continue;
            front->append(at(v.candidate, gx, gy));
            // `recommended` counts in `validated`, not in the candidates; when there is none, the
            // comparison is false for every `i`.
            if (report->outcome.recommended == i) chosen->append(at(v.candidate, gx, gy));
        }
    }
    for (QScatterSeries* s : {all, front, chosen}) {
        goals->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    const auto points = all->points();
    // With one goal this axis counts candidates, so no goal may widen it.
    coverAxis(x, points, true, two ? &searched[0] : nullptr);
    coverAxis(y, points, false, searched.empty() ? nullptr : &searched[two ? 1 : 0]);
    if (two) drawGoalEnds(goals, searched[0], true, x, y, palette);
    if (!searched.empty()) drawGoalEnds(goals, searched[two ? 1 : 0], false, x, y, palette);
    return goals;
}

}  // namespace lab
}  // namespace marrowick
