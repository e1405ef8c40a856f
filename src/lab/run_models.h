#pragma once
// The tables of the runs behind a point and of one run's battles, as item models: the
// numbers come from the analysis layer; these only show them, with the rows a designer looks
// for (deaths, flights, inn stays) marked in words and in colour.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <memory>
#include <vector>

#include "analysis/battles.h"
#include "analysis/runs.h"

namespace marrowick {
namespace lab {

// Each run of a point, worst first by a figure.
class RunsModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kRank, kRun, kSeed, kValue, kDeaths, kBattles, kLevel, kMoney, kColumnCount };
    RunsModel(const analysis::PointRuns& point, std::vector<analysis::RunRecord> records,
              const analysis::RunFigure& figure, QString figureName, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The record of the run on row `row`.
    const analysis::RunRecord& record(int row) const;
    const analysis::PointRuns& point() const { return point_; }

  private:
    analysis::PointRuns point_;
    std::vector<analysis::RunRecord> records_;
    std::vector<analysis::RunRank> ranks_;
    QString figureName_;
};

// One run's battles, a row each.
class BattlesModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        kBattle,
        kFirstStep,
        kLastStep,
        kOutcome,
        kInnsBefore,
        kEnemyLevel,
        kEnemyHpMax,
        kEnemyStrength,
        kEnemyDeffence,
        kEnemySpeed,
        kHpStart,
        kHpEnd,
        kLevel,
        kExp,
        kMoney,
        kColumnCount
    };
    explicit BattlesModel(std::shared_ptr<const std::vector<analysis::BattleRow>> battles,
                          QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const analysis::BattleRow& battle(int row) const { return (*battles_)[row]; }

  private:
    std::shared_ptr<const std::vector<analysis::BattleRow>> battles_;
};

// The battles of one kind only, or all.
class BattleFilter final : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    enum Kind { kAll, kWon, kFled, kKilled, kAfterInn };
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setKind(Kind kind);

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

  private:
    Kind kind_ = kAll;
};

// The words of a battle's end, in the lab's language.
QString battleEndText(analysis::BattleEnd end);

}  // namespace lab
}  // namespace marrowick
