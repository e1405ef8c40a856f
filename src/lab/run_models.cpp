/*
 * Presents replayed runs and the battles of one run as read-only tables, with a filter over the
 * battles. The runs are ranked once, at construction, and each row reaches its record through that
 * ranking; the battles are read from a list shared with the model's creator. Neither table model
 * announces changes to its rows, so the data has to be complete before a view reads it. In both,
 * the Column enum ties cells to headers, and a new column needs its place in each.
 */
#include "lab/run_models.h"

#include <QBrush>
#include <QColor>

#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

namespace {

// Row tints light enough that the window's dark text keeps its contrast on them.
const QColor kDeathTint(255, 214, 214), kFledTint(255, 238, 204), kInnTint(220, 232, 255);

}  // namespace

// Translated in the context of QObject, as this is a free function. A value outside the enum gives
// an empty string.
QString battleEndText(analysis::BattleEnd end) {
    switch (end) {
        case analysis::BattleEnd::Won:
            return QObject::tr("won");
        case analysis::BattleEnd::Fled:
            return QObject::tr("fled");
        case analysis::BattleEnd::Killed:
            return QObject::tr("killed");
    }
    return {};
}

// `ranks_` is computed from the member `records_`, because the parameter has been moved from by
// then. This relies on `records_` being declared before `ranks_` in the class.
RunsModel::RunsModel(const analysis::PointRuns& point, std::vector<analysis::RunRecord> records,
                     const analysis::RunFigure& figure, QString figureName, QObject* parent)
    : QAbstractTableModel(parent),
      point_(point),
      records_(std::move(records)),
      ranks_(analysis::worstFirst(records_, figure)),
      figureName_(std::move(figureName)) {}

// A table's cells have no children, so a valid parent has no rows; the same goes for columns.
int RunsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ranks_.size());
}

int RunsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Goes from the row to the ranking and from there to the record: if the first rank's `run` is 7,
// row 0 shows `records_[7]`. The row is not checked, so it must be below rowCount().
const analysis::RunRecord& RunsModel::record(int row) const {
    return records_[static_cast<std::size_t>(ranks_[static_cast<std::size_t>(row)].run)];
}

// The two roles differ only in the value column, where UserRole gives the bare number and
// DisplayRole its formatted text.
QVariant RunsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole)) return {};
    const analysis::RunRank& rank = ranks_[static_cast<std::size_t>(index.row())];
    const RunResult& r = record(index.row()).result;
    switch (index.column()) {
        case kRank:
            return index.row() + 1;
        case kRun:
            return r.run;
        case kSeed: {
            // A run without a seed says so in words; a seed is handed out as text, not as a
            // number.
            const auto seed = point_.seedOf(r.run);
            return seed ? QVariant(QString::number(*seed)) : QVariant(QObject::tr("fixed start"));
        }
        case kValue:
            // Comes before the role is looked at, so a reader of UserRole can meet this text in
            // place of a number.
            if (!rank.value) return QObject::tr("not reached");
            return role == Qt::UserRole ? QVariant(*rank.value) : QVariant(valueText(*rank.value));
        case kDeaths:
            return static_cast<qlonglong>(r.defeats);
        case kBattles:
            return static_cast<qlonglong>(r.battles);
        case kLevel:
            return static_cast<int>(r.hero.level);
        case kMoney:
            return static_cast<int>(r.hero.money);
        default:
            return {};
    }
}

QVariant RunsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kRank:
            return tr("Rank");
        case kRun:
            return tr("Run");
        case kSeed:
            return tr("Seed");
        case kValue:
            return figureName_;
        // Each run's own figures, as it stood at its last step.
        case kDeaths:
            return tr("Deaths at step %1").arg(point_.spec.steps);
        case kBattles:
            return tr("Battles at step %1").arg(point_.spec.steps);
        case kLevel:
            return tr("レベル at step %1").arg(point_.spec.steps);
        case kMoney:
            return tr("金 at step %1").arg(point_.spec.steps);
        default:
            return {};
    }
}

// The list is shared, not copied, and must not be null, since rowCount() reads through it.
BattlesModel::BattlesModel(std::shared_ptr<const std::vector<analysis::BattleRow>> battles,
                           QObject* parent)
    : QAbstractTableModel(parent), battles_(std::move(battles)) {}

int BattlesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(battles_->size());
}

int BattlesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant BattlesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const analysis::BattleRow& b = battle(index.row());
    // The first match wins: a flight after two inn stays gets the flight's tint, and the stays
    // show only in their own column.
    if (role == Qt::BackgroundRole) {
        if (b.end == analysis::BattleEnd::Killed) return QBrush(kDeathTint);
        if (b.end == analysis::BattleEnd::Fled) return QBrush(kFledTint);
        if (b.innsBefore > 0) return QBrush(kInnTint);
        return {};
    }
    // Holds for exactly the rows tinted above, so black text always lies on a light tint, while
    // plain rows keep the palette's colour. Change the two conditions together.
    if (role == Qt::ForegroundRole && (b.end != analysis::BattleEnd::Won || b.innsBefore > 0))
        return QBrush(Qt::black);
    if (role != Qt::DisplayRole) return {};
    const CharacterStats& e = b.enemy;
    // In the order of Column; the 0 only fills the place of the outcome, which is answered in
    // words below. A value left out at the end would silently read as 0. Being numbers, the cells
    // sort as such, 9 before 10.
    const qlonglong values[kColumnCount] = {
        b.battle,   b.firstStep, b.lastStep, 0,       b.innsBefore, e.level, e.hpMax, e.strength,
        e.deffence, e.speed,     b.hpStart,  b.hpEnd, b.level,      b.exp,   b.money};
    if (index.column() == kOutcome) return battleEndText(b.end);
    return values[index.column()];
}

QVariant BattlesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The table is built once but holds only the source words; tr() looks them up at each call.
    // The order is that of Column.
    static const char* const kNames[kColumnCount] = {
        QT_TR_NOOP("Battle"),       QT_TR_NOOP("First step"),       QT_TR_NOOP("Last step"),
        QT_TR_NOOP("Outcome"),      QT_TR_NOOP("Inn stays before"), QT_TR_NOOP("Enemy レベル"),
        QT_TR_NOOP("Enemy HP"),     QT_TR_NOOP("Enemy 筋力"),       QT_TR_NOOP("Enemy 打たれ強さ"),
        QT_TR_NOOP("Enemy 瞬発力"), QT_TR_NOOP("HP at the start"),  QT_TR_NOOP("HP at the end"),
        QT_TR_NOOP("レベル after"), QT_TR_NOOP("経験値 after"),     QT_TR_NOOP("金 after")};
    return section >= 0 && section < kColumnCount ? tr(kNames[section]) : QVariant();
}

// Has the proxy ask filterAcceptsRow() about the rows again; without it the view would keep the
// old choice.
void BattleFilter::setKind(Kind kind) {
    kind_ = kind;
    invalidateFilter();
}

// `row` counts in the source model, which must be a BattlesModel because the cast is unchecked.
// The kinds overlap: a battle won after an inn stay passes under both kWon and kAfterInn.
bool BattleFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    if (kind_ == kAll) return true;
    const auto* battles = static_cast<const BattlesModel*>(sourceModel());
    const analysis::BattleRow& b = battles->battle(row);
    (void)parent;
    switch (kind_) {
        case kWon:
            return b.end == analysis::BattleEnd::Won;
        case kFled:
            return b.end == analysis::BattleEnd::Fled;
        case kKilled:
            return b.end == analysis::BattleEnd::Killed;
        case kAfterInn:
            return b.innsBefore > 0;
        default:
            return true;
    }
}

}  // namespace lab
}  // namespace marrowick
