/*
 * Presents one or two result points as a read-only table with a row per milestone level. Columns
 * run from the level through a block for each result to, when two are shown, the differences
 * between them. columnCount(), headerData() and text() share this layout and must change together.
 */
#include "lab/milestone_model.h"

#include <cmath>

#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

namespace {

QString percent(double v) {
    // NaN stands for a percentage that has no value and shows as a dash.
    return std::isnan(v) ? QStringLiteral("–") : QStringLiteral("%1 %").arg(v, 0, 'f', 1);
}

}  // namespace

void MilestoneModel::setPoints(std::vector<Shown> points) {
    // A full reset, because the number of points changes the columns and, to or from empty, the
    // rows too.
    beginResetModel();
    shown_ = std::move(points);
    endResetModel();
}

int MilestoneModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || shown_.empty() ? 0 : analysis::kMilestoneCount;
}

int MilestoneModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || shown_.empty()) return 0;
    return 1 + kPerResult * static_cast<int>(shown_.size()) +
           (shown_.size() == 2 ? kDifference : 0);
}

QVariant MilestoneModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return tr("レベル");
    const int inResults = kPerResult * static_cast<int>(shown_.size());
    if (section <= inResults) {
        // Column 0 is the level, hence the minus one. With three columns per result, section 5
        // gives 4 / 3 = 1, the second result, and 4 % 3 = 1, its deaths.
        const Shown& s = shown_[static_cast<std::size_t>((section - 1) / kPerResult)];
        const QString who = s.label.isEmpty() ? QString() : s.label + QLatin1Char(' ');
        switch ((section - 1) % kPerResult) {
            case 0:
                return who + tr("battles (median)");
            case 1:
                return who + tr("deaths on the way");
            default:
                return who + tr("reached");
        }
    }
    switch (section - inResults - 1) {
        case 0:
            return tr("B − A battles");
        case 1:
            return tr("B − A battles %");
        case 2:
            return tr("B − A deaths");
        default:
            return tr("B − A deaths %");
    }
}

QVariant MilestoneModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Screen readers get the same text as the cell displays.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return text(index.row(), index.column());
}

QString MilestoneModel::text(int row, int column) const {
    if (column == 0) return QString::number(analysis::kMilestoneLevels[row]);
    const int inResults = kPerResult * static_cast<int>(shown_.size());
    if (column <= inResults) {
        const analysis::MilestoneSummary& m =
            shown_[static_cast<std::size_t>((column - 1) / kPerResult)].point->milestones[row];
        switch ((column - 1) % kPerResult) {
            case 0:
                return valueText(m.battles.median);
            case 1:
                return valueText(m.deaths.median);
            default:
                return tr("%1 of %2").arg(m.reached).arg(m.runs);
        }
    }
    // Columns past the result blocks exist only when columnCount() saw two points, so shown_[1] is
    // there.
    const analysis::MilestoneSummary& a = shown_[0].point->milestones[row];
    const analysis::MilestoneSummary& b = shown_[1].point->milestones[row];
    // Runs from 0 to 3: the first two are battles and the last two deaths, with even values
    // absolute and odd ones in percent. So 3 is the deaths difference in percent, matching the
    // header's order.
    const int which = column - inResults - 1;
    const analysis::Difference d = which < 2
                                       ? analysis::difference(a.battles.median, b.battles.median)
                                       : analysis::difference(a.deaths.median, b.deaths.median);
    return which % 2 == 0 ? valueText(d.absolute) : percent(d.percent);
}

}  // namespace lab
}  // namespace marrowick
