#include "lab/history_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace marrowick {
namespace lab {

namespace {

enum Column { kName, kWhen, kSettings, kPoints, kRuns, kSteps, kColumnCount };
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;  // the user's name, "" when none

QStandardItem* numberItem(long long value) {
    auto* item = new QStandardItem();
    item->setData(QVariant::fromValue(value), Qt::DisplayRole);  // sorts as a number
    return item;
}

}  // namespace

HistoryPanel::HistoryPanel(QWidget* parent)
    : QWidget(parent),
      model_(new QStandardItemModel(0, kColumnCount, this)),
      proxy_(new QSortFilterProxyModel(this)),
      table_(new QTableView()),
      search_(new QLineEdit()),
      problem_(new QLabel()) {
    model_->setHorizontalHeaderLabels(
        {tr("Name"), tr("When"), tr("Settings"), tr("Points"), tr("Runs"), tr("Steps")});
    proxy_->setSourceModel(model_);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setFilterKeyColumn(-1);
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(kWhen, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setAccessibleName(tr("Stored runs"));
    search_->setPlaceholderText(tr("Search the stored runs"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(
        QStringLiteral("QLabel { color: palette(highlighted-text);"
                       " background: palette(highlight); padding: 6px; }"));
    problem_->hide();

    auto* buttons = new QHBoxLayout();
    auto button = [&](const QString& text, void (HistoryPanel::*slot)()) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(tr("Open"), &HistoryPanel::openSelected);
    button(tr("Rename…"), &HistoryPanel::renameSelected);
    button(tr("Delete…"), &HistoryPanel::deleteSelected);
    button(tr("Duplicate settings"), &HistoryPanel::duplicateSelected);
    button(tr("Compare two"), &HistoryPanel::compareSelected);
    connect(table_, &QTableView::doubleClicked, this, &HistoryPanel::openSelected);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(problem_);
    layout->addWidget(search_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    confirm = [this](const QString& question) {
        // Enter answers No: deleting asks for a deliberate Yes.
        return QMessageBox::question(this, tr("Balance lab — Marrowick"), question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    askName = [this](const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(this, tr("Rename"), tr("Name:"), QLineEdit::Normal, current, &ok);
        return ok ? std::optional(name) : std::nullopt;
    };
}

HistoryPanel::~HistoryPanel() = default;

void HistoryPanel::showProblem(const QString& text) {
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

bool HistoryPanel::openDatabase(const QString& path) {
    path_ = path;
    store_.reset();
    auto opened = history::Store::open(path.toStdString());
    if (auto* why = std::get_if<history::Error>(&opened)) {
        // One that cannot be written may still be read: shown, with nothing kept in it.
        auto reader = history::Store::open(path.toStdString(), history::Store::Mode::Read);
        if (reader.index() == 0) {
            store_ = std::move(std::get<std::unique_ptr<history::Store>>(reader));
            refresh();
            showProblem(tr("The history can only be read here, so runs are not kept: %1.")
                            .arg(QString::fromStdString(*why)));
            return false;
        }
        showProblem(tr("The history cannot be used, so runs are not kept until this is "
                       "fixed: %1. The file is left as it is.")
                        .arg(QString::fromStdString(*why)));
        model_->removeRows(0, model_->rowCount());
        return false;
    }
    store_ = std::move(std::get<std::unique_ptr<history::Store>>(opened));
    showProblem({});
    refresh();
    return true;
}

void HistoryPanel::refresh() {
    model_->removeRows(0, model_->rowCount());
    if (!store_) return;
    const auto listed = store_->list();
    if (const auto* why = std::get_if<history::Error>(&listed)) {
        showProblem(QString::fromStdString(*why));
        return;
    }
    for (const history::StoredSweep& s : std::get<0>(listed)) {
        auto* name = new QStandardItem(s.name.empty() ? QStringLiteral("#%1").arg(s.id)
                                                      : QString::fromStdString(s.name));
        name->setData(QVariant::fromValue(s.id), kIdRole);
        name->setData(QString::fromStdString(s.name), kNameRole);
        model_->appendRow({name, new QStandardItem(QString::fromStdString(s.finished)),
                           new QStandardItem(axesText(s.header.grid)), numberItem(s.points),
                           numberItem(s.header.runs), numberItem(s.header.steps)});
    }
}

std::optional<LabResult> HistoryPanel::load(long long id) {
    if (!store_) return std::nullopt;
    const auto loaded = store_->load(id);
    if (const auto* why = std::get_if<history::Error>(&loaded)) {
        showProblem(QString::fromStdString(*why));
        return std::nullopt;
    }
    const auto& found = std::get<0>(loaded);
    if (!found) return std::nullopt;
    if (found->second.empty()) {  // stored by an older build, which kept empty shards
        showProblem(tr("Sweep #%1 holds no points: there is nothing to show.").arg(id));
        return std::nullopt;
    }
    LabResult r;
    r.header = found->first.header;
    r.points = found->second;
    r.id = id;
    r.name = found->first.name.empty()
                 ? QStringLiteral("#%1 %2").arg(id).arg(axesText(r.header.grid))
                 : QString::fromStdString(found->first.name);
    return r;
}

std::vector<long long> HistoryPanel::selectedIds() const {
    std::vector<long long> ids;
    for (const QModelIndex& row : table_->selectionModel()->selectedRows(kName))
        ids.push_back(proxy_->data(row, kIdRole).toLongLong());
    return ids;
}

void HistoryPanel::select(const std::vector<long long>& ids) {
    table_->clearSelection();
    for (int row = 0; row < proxy_->rowCount(); ++row) {
        const QModelIndex index = proxy_->index(row, kName);
        if (std::find(ids.begin(), ids.end(), proxy_->data(index, kIdRole).toLongLong()) !=
            ids.end())
            table_->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void HistoryPanel::openSelected() {
    const auto ids = selectedIds();
    if (ids.empty()) return;
    if (auto r = load(ids.front())) emit opened(*r);
}

void HistoryPanel::renameSelected() {
    const auto ids = selectedIds();
    if (ids.empty() || !store_) return;
    const QModelIndex row = table_->selectionModel()->selectedRows(kName).front();
    const auto name = askName(proxy_->data(row, kNameRole).toString());
    if (!name) return;
    store_->rename(ids.front(), name->toStdString());
    refresh();
}

void HistoryPanel::deleteSelected() {
    const auto ids = selectedIds();
    if (ids.empty() || !store_) return;
    // The question names what goes: each sweep as the list shows it, the first few of many.
    QStringList names;
    const auto rows = table_->selectionModel()->selectedRows(kName);
    for (int i = 0; i < rows.size() && i < 5; ++i)
        names << proxy_->data(rows[i], Qt::DisplayRole).toString();
    if (rows.size() > 5) names << tr("and %1 more").arg(rows.size() - 5);
    const QString question =
        ids.size() == 1
            ? tr("Delete the stored sweep %1? This cannot be undone.").arg(names.join(QString()))
            : tr("Delete these %1 stored sweeps: %2? This cannot be undone.")
                  .arg(ids.size())
                  .arg(names.join(QStringLiteral(", ")));
    if (!confirm(question)) return;
    for (long long id : ids)
        store_->remove(id);
    refresh();
}

void HistoryPanel::duplicateSelected() {
    const auto ids = selectedIds();
    if (ids.empty()) return;
    if (auto r = load(ids.front())) emit duplicated(r->header.spec());
}

void HistoryPanel::compareSelected() {
    const auto ids = selectedIds();
    if (ids.size() != 2) {
        showProblem(tr("Select two stored runs to compare."));
        return;
    }
    showProblem({});
    auto a = load(ids[0]), b = load(ids[1]);
    if (a && b) emit compared(*a, *b);
}

}  // namespace lab
}  // namespace marrowick
