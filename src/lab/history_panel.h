#pragma once
// The lab's history: the stored sweeps and runs, searchable and sortable; open, rename,
// delete (asking first), duplicate the settings, compare two. A database that cannot be
// opened is said here in plain words, and the lab goes on keeping nothing.

#include <QFutureWatcherBase>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "history/store.h"
#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

class HistoryPanel final : public QWidget {
    Q_OBJECT

  public:
    explicit HistoryPanel(QWidget* parent = nullptr);
    ~HistoryPanel() override;

    // Opens `path` (created when missing); false, with the reason shown, when it cannot be.
    bool openDatabase(const QString& path);
    bool available() const { return store_ != nullptr; }
    QString databasePath() const { return path_; }
    void refresh();
    // Stores a tune's or a screening's result and lists it; why it could not be, or "".
    QString storeReport(const history::StoredSweep& entry, const std::string& document);

    // Whether a sweep is being read for Open or Compare, off the user-interface thread.
    bool loading() const { return watcher_ != nullptr; }
    std::vector<long long> selectedIds() const;
    void select(const std::vector<long long>& ids);

    QTableView* table() const { return table_; }
    QLineEdit* search() const { return search_; }
    QLabel* problem() const { return problem_; }

    // How the panel asks the user; tests answer for them.
    std::function<bool(const QString& question)> confirm;
    std::function<std::optional<QString>(const QString& current)> askName;

    void openSelected();
    void renameSelected();
    void deleteSelected();
    void duplicateSelected();
    void compareSelected();

  signals:
    // On the user-interface thread, once the sweeps are read.
    void opened(marrowick::lab::ResultPtr result);
    void compared(marrowick::lab::ResultPtr a, marrowick::lab::ResultPtr b);
    // A stored tune or screening ("tune", "sensitivity") was opened: its document.
    void reportOpened(history::EntryKind kind, const QByteArray& document);
    void duplicated(const marrowick::analysis::SweepSpec& spec);
    // Sweeps are being read (`what` names them), or (empty) reading ended.
    void busy(const QString& what);
    // These sweeps were deleted.
    void removed(const std::vector<long long>& ids);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The name and time columns at the widths their rows need (whenWidth_, nameWidth_, as
    // refresh measured them), the settings given the rest.
    void fitColumns();
    void showProblem(const QString& text);
    // Chooses the first row listed where none is chosen, so that Enter has one to open.
    void chooseFirstWhereNoneIs();
    // Reads `ids` from the history on a worker thread, then hands them to `done` here.
    void loadInBackground(std::vector<long long> ids,
                          std::function<void(std::vector<ResultPtr>)> done);
    const history::StoredSweep* listed(long long id) const;

    std::unique_ptr<history::Store> store_;
    QString path_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QTableView* table_;
    QLineEdit* search_;
    QLabel* problem_;
    std::vector<history::StoredSweep> listed_;  // as the table shows them
    QFutureWatcherBase* watcher_ = nullptr;
    int nameWidth_ = 0, whenWidth_ = 0;  // in pixels, as their rows need
};

}  // namespace lab
}  // namespace marrowick
