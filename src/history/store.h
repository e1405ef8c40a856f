#pragma once
// The history of sweeps and runs: an SQLite database of the project's own schema, behind one
// small class the command line and the lab share. Each sweep is written in one transaction
// in WAL mode, so a process killed mid-write leaves the database as it was before. A file
// that is not such a database, or of a newer schema, is reported and never written to.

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

struct StoredSweep {
    long long id = 0;
    std::string name;  // the user's; empty until named
    std::string kind;  // "sweep", or "runs" for seeded runs at one point
    analysis::SweepHeader header;
    long long points = 0;
    std::string started, finished;  // UTC, "2026-12-22T09:15:26Z"
};

// What a failure says, in one line for a designer ("the history ... is not a database").
using Error = std::string;

class Store {
  public:
    // The schema this build writes: PRAGMA user_version.
    static constexpr int kSchemaVersion = 2;
    // migrations()[v] takes a database from schema v to v + 1; 0 is a new file.
    static std::span<const std::string_view> migrations();

    // Opens `path`, creating it (and its folder) when missing, and brings an older schema up
    // to date. Refused, with the file left as it is: not a database, a newer schema, a
    // folder or a file that cannot be opened for writing.
    // With `create` false a missing file is refused too, and nothing is made.
    static std::variant<std::unique_ptr<Store>, Error> open(const std::string& path,
                                                            bool create = true);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Writes a sweep and its points in one transaction and gives its id. `afterPoint` (for
    // tests) is called inside the transaction after each point is written.
    std::variant<long long, Error> save(const StoredSweep& sweep,
                                        const std::vector<analysis::PointResult>& points,
                                        const std::function<void(std::size_t)>& afterPoint = {});
    // Every stored sweep, newest first.
    std::variant<std::vector<StoredSweep>, Error> list();
    // One sweep with its points in point order; nullopt when there is no such id.
    std::variant<std::optional<std::pair<StoredSweep, std::vector<analysis::PointResult>>>, Error>
    load(long long id);
    // False when there is no such id.
    std::variant<bool, Error> rename(long long id, std::string_view name);
    std::variant<bool, Error> remove(long long id);

    const std::string& path() const { return path_; }

  private:
    Store(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    sqlite3* db_;
    std::string path_;
};

// $XDG_DATA_HOME/marrowick/lab.sqlite, or ~/.local/share/marrowick/lab.sqlite.
std::string defaultDatabasePath();

// The current time as StoredSweep writes it.
std::string utcNow();

}  // namespace marrowick::history
