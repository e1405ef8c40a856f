#pragma once
// The milestones of the points shown, as a table model: one row per milestone level; for
// each result its battles and deaths (medians) and the runs that reached the level; for two,
// B − A in battles and deaths, also in per cent. The table, its screen-reader reading and the
// compare view all read this one model; the numbers are the analysis layer's.

#include <QAbstractTableModel>
#include <vector>

#include "analysis/result.h"

namespace marrowick {
namespace lab {

class MilestoneModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    struct Shown {
        QString label;  // "A", "B", or "" for one result
        const analysis::PointResult* point;
    };

    explicit MilestoneModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    // The points must outlive the model's use of them (the window holds their results).
    void setPoints(std::vector<Shown> points);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    static constexpr int kPerResult = 3;   // battles, deaths, reached
    static constexpr int kDifference = 4;  // B − A battles, %, deaths, %
    QString text(int row, int column) const;
    std::vector<Shown> shown_;
};

}  // namespace lab
}  // namespace marrowick
