/*
 * Lists the stored entries and acts on the chosen ones. openDatabase comes first: until it has set
 * store_, there is nothing to list or act on. refresh() fills listed_ and the model from the
 * store; the table shows the model through proxy_, and a selection goes back through the proxy to
 * ids, which listed() or the store then look up. Whole sweeps are read on a worker thread and
 * handed to the window's thread by a watcher, one read at a time, while reports are read at once.
 */
#include "lab/history_panel.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace marrowick {
namespace lab {

namespace {

// The header labels and both appendRow calls in refresh() list their items in this order;
// kColumnCount stays last, as it sizes the model.
enum Column { kName, kWhen, kSettings, kPoints, kRuns, kSteps, kGoals, kColumnCount };
// Held on the name item, so a row's id goes with it however the table is sorted or filtered.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;  // the user's name, "" when none

// A stored sweep read whole, or why it could not be.
using Loaded = std::variant<std::vector<ResultPtr>, QString>;

// One sweep ready to draw, or the reason as text: a failed read, an id no longer stored and a
// sweep without points all end in a reason, so a result handed on has points.
std::variant<ResultPtr, QString> resultOf(history::Store& store, long long id) {
    const auto loaded = store.load(id);
    if (const auto* why = std::get_if<history::Error>(&loaded)) return QString::fromStdString(*why);
    const auto& found = std::get<0>(loaded);
    if (!found) return HistoryPanel::tr("Sweep #%1 is no longer in the history.").arg(id);
    if (found->second.empty())  // stored by an older build, which kept empty shards
        return HistoryPanel::tr("Sweep #%1 holds no points: there is nothing to show.").arg(id);
    auto r = std::make_shared<LabResult>();
    r->header = found->first.header;
    r->points = found->second;
    r->id = id;
    // Goals a designer's tools wrote; a text this build cannot read is left out, not fatal.
    if (auto goals = analysis::parseGoalsText(found->first.goals);
        std::holds_alternative<std::vector<analysis::Goal>>(goals))
        r->goals = std::get<std::vector<analysis::Goal>>(goals);
    r->name = found->first.name.empty()
                  ? QStringLiteral("#%1 %2").arg(id).arg(axesText(r->header.grid))
                  : QString::fromStdString(found->first.name);
    return ResultPtr(std::move(r));
}

// On a worker thread, with a connection of its own: the window's stays on its thread.
Loaded readSweeps(const std::string& path, const std::vector<long long>& ids) {
    auto opened = history::Store::open(path, history::Store::Mode::Read);
    if (const auto* why = std::get_if<history::Error>(&opened)) return QString::fromStdString(*why);
    auto& store = *std::get<std::unique_ptr<history::Store>>(opened);
    std::vector<ResultPtr> results;
    try {
        // All or nothing, in the order of `ids`: the first sweep that cannot be read ends the work
        // with its reason, so a caller that gets results may match them to its ids by position.
        for (long long id : ids) {
            auto r = resultOf(store, id);
            if (const auto* why = std::get_if<QString>(&r)) return *why;
            results.push_back(std::get<ResultPtr>(std::move(r)));
        }
    } catch (const std::bad_alloc&) {
        // Caught here, since an exception leaving the worker would be thrown again where the
        // window's thread asks for the result.
        return HistoryPanel::tr("there was not enough memory to open it");
    }
    return results;
}

// When an entry finished, to the minute in the user's own time (it sorts as a time); the
// stored UTC text in full on hover.
QStandardItem* whenItem(const std::string& utc) {
    const QString text = QString::fromStdString(utc);
    const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    // A text that is no ISO date is shown as it stands. Year first and zero-padded, the cell's
    // text sorts in time order as a plain string.
    auto* item = new QStandardItem(
        at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : text);
    item->setToolTip(text);
    return item;
}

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
    model_->setHorizontalHeaderLabels({tr("Name"), tr("When"), tr("Settings"), tr("Points"),
                                       tr("Runs"), tr("Steps"), tr("Goals")});
    proxy_->setSourceModel(model_);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setFilterKeyColumn(-1);
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(kWhen, Qt::DescendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cut in the middle: entries alike at their start ("What matters: 速度 1..10 (10…") keep
    // what tells them apart at their end.
    table_->setTextElideMode(Qt::ElideMiddle);
    // Several rows may be chosen: deleting takes them all, comparing needs two, and the other
    // actions take the first.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // A narrow panel wraps an entry's settings over lines rather than cutting them.
    table_->setWordWrap(true);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move in it
    table_->setAccessibleName(tr("Stored runs"));
    search_->setPlaceholderText(tr("Search the stored runs"));
    search_->setAccessibleName(tr("Search the stored runs"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Entries the filter hides leave the selection, so this may empty it; the first entry left
        // is then chosen.
        proxy_->setFilterFixedString(text);
        chooseFirstWhereNoneIs();
    });
    // Ctrl+F, a few letters, Enter: the first entry found opens.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        chooseFirstWhereNoneIs();
        openSelected();
    });
    problem_->setWordWrap(true);
    problem_->setStyleSheet(
        QStringLiteral("QLabel { color: palette(highlighted-text);"
                       " background: palette(highlight); padding: 6px; }"));
    problem_->hide();

    // Two to a row, so the panel stays narrow beside the charts.
    auto* buttons = new QGridLayout();
    auto button = [&](const QString& text, void (HistoryPanel::*slot)()) {
        auto* b = new QPushButton(text);
        connect(b, &QPushButton::clicked, this, slot);
        // The count before adding gives the next cell: the third button finds 2 there and goes to
        // row 1, column 0.
        const int at = buttons->count();
        buttons->addWidget(b, at / 2, at % 2);
    };
    button(tr("Open"), &HistoryPanel::openSelected);
    button(tr("Rename…"), &HistoryPanel::renameSelected);
    button(tr("Delete…"), &HistoryPanel::deleteSelected);
    button(tr("Duplicate settings"), &HistoryPanel::duplicateSelected);
    button(tr("Compare two"), &HistoryPanel::compareSelected);
    // A double click, and Enter on the table, open the chosen entry.
    connect(table_, &QTableView::activated, this, &HistoryPanel::openSelected);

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
        // Cancelling gives no value, and renameSelected then changes nothing; an emptied field
        // that was accepted is passed on as "".
        return ok ? std::optional(name) : std::nullopt;
    };
}

HistoryPanel::~HistoryPanel() {
    // A read in progress is waited for rather than left running past the panel. Its finished
    // handler comes through the event loop and is disconnected with the panel, so it does not run
    // on a destroyed one.
    if (watcher_ != nullptr) watcher_->waitForFinished();
}

void HistoryPanel::showProblem(const QString& text) {
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

// True only where the database opened for writing. The path is kept because each background read
// opens the file again for itself.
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
            // Shown after refresh(), so that this message is the one left standing; `why` is the
            // reason the first opening failed.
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
    // Cleared before refresh(), which may have a problem of its own to show.
    showProblem({});
    refresh();
    return true;
}

// Rebuilds the list from the store. The table's selection goes with the old rows, and pointers
// from listed() end here, so callers take the ids they need first.
void HistoryPanel::refresh() {
    model_->removeRows(0, model_->rowCount());
    listed_.clear();
    if (!store_) return;
    const auto listed = store_->list();
    if (const auto* why = std::get_if<history::Error>(&listed)) {
        showProblem(QString::fromStdString(*why));
        return;
    }
    listed_ = std::get<0>(listed);
    for (const history::StoredSweep& s : listed_) {
        auto* name = new QStandardItem(s.name.empty() ? QStringLiteral("#%1").arg(s.id)
                                                      : QString::fromStdString(s.name));
        name->setData(QVariant::fromValue(s.id), kIdRole);
        name->setData(QString::fromStdString(s.name), kNameRole);
        // A damaged entry's runs, steps and goals stay blank and its header is not used; the row
        // still carries its id.
        if (!s.damaged.empty()) {
            // Listed all the same, so that it can be found and deleted.
            const QString why = tr("Damaged: %1").arg(QString::fromStdString(s.damaged));
            auto* settings = new QStandardItem(why);
            settings->setToolTip(why);
            name->setToolTip(name->text());
            model_->appendRow({name, whenItem(s.finished), settings, numberItem(s.points),
                               new QStandardItem(), new QStandardItem(), new QStandardItem()});
            continue;
        }
        QString axes = axesText(s.header.grid);
        // The additions nest in a fixed order: a tune's shard under other rules reads "Tune: shard
        // 1/4: …; rules …". The numbers go in before the axes, so a %1 within the axes' text is
        // not taken for a placeholder.
        if (s.header.shardCount > 1)
            axes =
                tr("shard %1/%2: %3").arg(s.header.shardIndex).arg(s.header.shardCount).arg(axes);
        if (s.kind == history::EntryKind::Tune) axes = tr("Tune: %1").arg(axes);
        if (s.kind == history::EntryKind::Sensitivity) axes = tr("What matters: %1").arg(axes);
        if (s.header.rules != kDefaultRules)
            axes = tr("%1; rules %2").arg(axes, QString::fromStdString(rulesText(s.header.rules)));
        const QString goals = QString::fromStdString(s.goals);
        auto* settings = new QStandardItem(axes);
        settings->setToolTip(axes);
        name->setToolTip(name->text());
        model_->appendRow({name, whenItem(s.finished), settings, numberItem(s.points),
                           numberItem(s.header.runs), numberItem(s.header.steps),
                           new QStandardItem(s.kind == history::EntryKind::Sensitivity
                                                 ? tr("what moves %1").arg(goals)
                                                 : goals)});
    }
    // The widths the names and times need, measured over the rows once they are listed;
    // a resize only shares out the room.
    QHeaderView* header = table_->horizontalHeader();
    table_->resizeColumnToContents(kWhen);
    table_->resizeColumnToContents(kName);
    // Remembered because fitColumns may narrow the name column: read back from the header later,
    // its width would be the cut one, and a wider panel could not restore it.
    whenWidth_ = header->sectionSize(kWhen);
    nameWidth_ = header->sectionSize(kName);
    fitColumns();
}

void HistoryPanel::fitColumns() {
    // The name and the time as wide as they need, within reason; the settings take what is
    // left of the panel, at least a third of it, wrapped within it.
    QHeaderView* header = table_->horizontalHeader();
    // In a viewport of 600 with a name of 200 and a time of 120, the name gets 150 and the
    // settings the 330 left. At 240 the name gets 60, only 60 is left, and the settings take 80
    // all the same, so the table scrolls sideways.
    const int room = table_->viewport()->width();
    header->resizeSection(kWhen, whenWidth_);
    header->resizeSection(kName, std::min(nameWidth_, room / 4));
    const int left = room - header->sectionSize(kName) - whenWidth_;
    header->resizeSection(kSettings, std::max(left, room / 3));
}

void HistoryPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

// The pointer is into listed_ and lasts until the next refresh(); it is null for an id not in the
// list.
const history::StoredSweep* HistoryPanel::listed(long long id) const {
    for (const history::StoredSweep& s : listed_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// Reads `ids` on a worker and calls `done` on the window's thread, with one result for each id. A
// failure shows its reason and `done` is not called; a request made during another read is dropped
// without a message.
void HistoryPanel::loadInBackground(std::vector<long long> ids,
                                    std::function<void(std::vector<ResultPtr>)> done) {
    if (!store_ || watcher_ != nullptr) return;  // one read at a time
    QStringList names;
    for (long long id : ids)
        names << QStringLiteral("#%1").arg(id);
    emit busy(tr("Opening %1…").arg(names.join(QStringLiteral(", "))));
    auto* watcher = new QFutureWatcher<Loaded>(this);
    watcher_ = watcher;
    // Connected before the future is set, so that a read that ends at once is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done] {
        // Cleared first, so that `done` may start another read. The watcher itself lives until
        // control is back in the event loop, so its result can still be taken below.
        watcher_ = nullptr;
        watcher->deleteLater();
        emit busy({});
        const Loaded loaded = watcher->result();
        if (const auto* why = std::get_if<QString>(&loaded)) {
            showProblem(*why);
            return;
        }
        showProblem({});
        done(std::get<0>(loaded));
    });
    watcher->setFuture(QtConcurrent::run(readSweeps, path_.toStdString(), std::move(ids)));
}

// In the order the selection gives, which need not be the list's. The indexes belong to the proxy,
// so they are read through it and not through the model.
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

QString HistoryPanel::storeReport(const history::StoredSweep& entry, const std::string& document) {
    if (!store_) return tr("the history is not open");
    const auto saved = store_->saveReport(entry, document);
    if (const auto* why = std::get_if<history::Error>(&saved)) return QString::fromStdString(*why);
    refresh();
    return {};
}

void HistoryPanel::chooseFirstWhereNoneIs() {
    if (table_->selectionModel()->hasSelection() || proxy_->rowCount() == 0) return;
    table_->selectRow(0);
}

// Of several chosen entries only the first opens. Its kind decides the way: a report is read and
// announced before this returns, a sweep once the worker is done.
void HistoryPanel::openSelected() {
    const auto ids = selectedIds();
    if (ids.empty()) return;
    if (const history::StoredSweep* s = listed(ids.front()); s != nullptr && s->isReport()) {
        // A report is one short document: read here, at once.
        const auto loaded = store_->loadReport(s->id);
        if (const auto* why = std::get_if<history::Error>(&loaded)) {
            showProblem(QString::fromStdString(*why));
        } else if (const auto& found = std::get<0>(loaded)) {
            showProblem({});
            emit reportOpened(s->kind, QByteArray::fromStdString(found->document));
        }
        return;
    }
    loadInBackground({ids.front()}, [this](std::vector<ResultPtr> r) { emit opened(r.front()); });
}

void HistoryPanel::renameSelected() {
    const auto ids = selectedIds();
    if (ids.empty() || !store_) return;
    // The same row as ids.front(), since both come from selectedRows(kName). Its stored name is
    // offered, not the shown text, so an unnamed sweep starts from an empty field and not from
    // "#12".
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
    // With seven chosen, five are named and then "and 2 more".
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
    // `ids` was taken before refresh() dropped the selection, so listeners still learn which
    // entries were meant.
    emit removed(ids);
}

void HistoryPanel::duplicateSelected() {
    const auto ids = selectedIds();
    if (ids.empty()) return;
    // The listed header holds the settings whole: no point need be read.
    const history::StoredSweep* s = listed(ids.front());
    // A damaged entry's header is not relied on: the user gets the reason for the damage in place
    // of its settings.
    if (s != nullptr && !s->damaged.empty()) {
        showProblem(QString::fromStdString(s->damaged));
        return;
    }
    if (s != nullptr) emit duplicated(s->header.spec());
}

void HistoryPanel::compareSelected() {
    auto ids = selectedIds();
    if (ids.size() != 2) {
        showProblem(tr("Select two stored runs to compare."));
        return;
    }
    for (long long id : ids) {
        if (const history::StoredSweep* s = listed(id); s != nullptr && s->isReport()) {
            showProblem(
                tr("A tune or a screening has no points to compare; choose two sweeps "
                   "or runs."));
            return;
        }
    }
    showProblem({});
    std::sort(ids.begin(), ids.end());  // A is the earlier
    // Two ids give two results or no call at all, so r[0] and r[1] are both there, in the sorted
    // order.
    loadInBackground(ids, [this](std::vector<ResultPtr> r) { emit compared(r[0], r[1]); });
}

}  // namespace lab
}  // namespace marrowick
