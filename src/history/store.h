#pragma once
// The history of sweeps and runs: an SQLite database of the project's own schema, behind one
// small class the command line and the lab share. A sweep is written in short transactions
// (WAL mode), so that no writer holds the lock for long, and appears only once its last point
// is in: a process killed mid-write leaves every complete sweep and shows nothing of its own.
// Only a missing or empty file becomes a history; any other file that is not one (another
// program's database, a newer schema, a device) is reported and its bytes left as they were.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/result_json.h"

struct sqlite3;

namespace marrowick::history {

// What a history entry holds: a sweep's points, seeded runs at one point (their one point),
// or a report's document: a search for settings meeting goals, or what moves a metric.
enum class EntryKind { Sweep, Runs, Tune, Sensitivity };
// "sweep", "runs", "tune", "sensitivity": as the history stores and lists it.
std::string_view kindName(EntryKind kind);
std::optional<EntryKind> kindNamed(std::string_view name);

struct StoredSweep {
    long long id = 0;
    std::string name;  // the user's; empty until named
    EntryKind kind = EntryKind::Sweep;
    // The goals it was measured against, as "; " joins their texts: a sweep's --goal, a
    // tune's goals, the metric a screening looked at and the base point around which ("final_level
    // around inn 40"). Empty for none.
    std::string goals;
    // A report's header names its runs, steps and seed, and as axes the settings it moved
    // over the ranges it moved them.
    analysis::SweepHeader header;
    long long points = 0;           // a report's: the candidates played, or the points screened
    std::string started, finished;  // UTC, "2026-12-22T09:15:26Z"
    // Why the entry cannot be read ("sweep 4 has a damaged header (...)"), "" when it is
    // sound: a damaged entry is listed beside the others, with its id, name and times, so that
    // it can be found and deleted; its header is then the default one.
    std::string damaged;

    // A finished result as it is stored: its kind follows from the header (runs at one point
    // that are not a shard are "runs", anything else a "sweep"), finished now.
    static StoredSweep of(const analysis::SweepHeader& header, std::string name,
                          std::string started, std::string goals = {});
    bool isReport() const { return kind == EntryKind::Tune || kind == EntryKind::Sensitivity; }
};

// A report as stored: its entry, and its document as its command's --json wrote it.
struct StoredReport {
    StoredSweep entry;
    std::string document;
};

// What a failure says, in one line for a designer ("the history ... is not a database").
using Error = std::string;

class Store {
  public:
    // The schema this build writes: PRAGMA user_version.
    static constexpr int kSchemaVersion = 5;
    // The SQL that made schema v + 1 from v, for the schemas before the points were stored
    // compactly (1 and 2): tests build old files with it.
    static std::span<const std::string_view> olderSchemas();

    enum class Mode {
        Create,  // to write; a missing file (and its folder) is made
        Write,   // to write what is there; a missing file is refused
        Read,    // to list and load; a history that cannot be written is read as it is
    };
    // Opens `path` and, to write, brings an older schema up to date and checks that it can
    // be written, before any work is done. Refused, with the file left as it is: anything
    // but a regular file, not a database, another program's database, a newer schema, and
    // (to write) a file or folder this user cannot write.
    static std::variant<std::unique_ptr<Store>, Error> open(const std::string& path,
                                                            Mode mode = Mode::Create);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Writes a sweep and its points and gives its id; a result without points is refused.
    // The sweep is listed only once it is whole. `afterPoint` (for tests) is called inside
    // the open transaction after each point is written.
    std::variant<long long, Error> save(const StoredSweep& sweep,
                                        const std::vector<analysis::PointResult>& points,
                                        const std::function<void(std::size_t)>& afterPoint = {});
    // The same, for `count` points taken one at a time from `next`, none held here: a merge
    // stores a sweep larger than memory. `next` gives nullptr where it cannot give the next
    // point (it says why itself): nothing is kept then.
    // `whole`, once the last point is written and before the sweep is listed, says why the
    // result is not whole after all (a point past the last, a damaged line after it); nothing
    // is kept then.
    using NextPoint = std::function<const analysis::PointResult*()>;
    using WholeCheck = std::function<std::optional<Error>()>;
    std::variant<long long, Error> save(const StoredSweep& sweep, long long count,
                                        const NextPoint& next,
                                        const std::function<void(std::size_t)>& afterPoint = {},
                                        const WholeCheck& whole = {});
    // Writes a report (`entry.kind` Tune or Sensitivity) and its document, as its
    // command's --json writes it, in one transaction; gives its id.
    std::variant<long long, Error> saveReport(const StoredSweep& entry, std::string_view document);
    // A report's entry and document; nullopt when there is no such report.
    std::variant<std::optional<StoredReport>, Error> loadReport(long long id);
    // Every stored sweep and report, newest first.
    std::variant<std::vector<StoredSweep>, Error> list();
    // One sweep with its points in point order; nullopt when there is no such id.
    std::variant<std::optional<std::pair<StoredSweep, std::vector<analysis::PointResult>>>, Error>
    load(long long id);
    // False when there is no such id.
    std::variant<bool, Error> rename(long long id, std::string_view name);
    std::variant<bool, Error> remove(long long id);

    const std::string& path() const { return path_; }

    // Points written per transaction: a few milliseconds of the lock each.
    static constexpr std::size_t kBatchPoints = 64;

  private:
    Store(sqlite3* db, std::string path, int version);
    // Why writing failed (SQLite's error, or `why`), once the open transaction is rolled
    // back and sweep `id` (if any) removed.
    Error discardUnfinished(long long id, std::optional<Error> why = std::nullopt);
    // The finished entry `id` as listed; nullopt when there is none.
    std::variant<std::optional<StoredSweep>, Error> entryOf(long long id);
    // The entry's row, as `writer` writes it ("" once whole); -1 when it failed.
    long long insertEntry(const StoredSweep& entry, long long points, const std::string& writer);
    sqlite3* db_;
    std::string path_;
    int version_;  // the schema read: older ones only when opened to read
};

// Where the history is by default, under the user's data folder, as the help says it.
inline constexpr std::string_view kDefaultHistoryFile = "marrowick/lab.sqlite";
inline std::string defaultHistoryShown() {
    return "$XDG_DATA_HOME/" + std::string(kDefaultHistoryFile);
}
// $XDG_DATA_HOME/marrowick/lab.sqlite, or ~/.local/share/marrowick/lab.sqlite.
std::string defaultDatabasePath();

// The current time as StoredSweep writes it.
std::string utcNow();

}  // namespace marrowick::history
