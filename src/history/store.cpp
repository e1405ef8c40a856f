#include "history/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace marrowick::history {

namespace {

constexpr int kBusyTimeoutMs = 10000;

constexpr std::array<std::string_view, Store::kSchemaVersion> kMigrations{
    // 0 -> 1: sweeps and their points, each point's result as one JSON line.
    "CREATE TABLE sweeps("
    " id INTEGER PRIMARY KEY,"
    " kind TEXT NOT NULL,"
    " header TEXT NOT NULL,"
    " runs INTEGER NOT NULL, steps INTEGER NOT NULL, seed INTEGER NOT NULL,"
    " points INTEGER NOT NULL, program TEXT NOT NULL,"
    " started TEXT NOT NULL, finished TEXT NOT NULL);"
    "CREATE TABLE points("
    " sweep INTEGER NOT NULL REFERENCES sweeps(id) ON DELETE CASCADE,"
    " point INTEGER NOT NULL,"
    " settings TEXT NOT NULL,"
    " result TEXT NOT NULL,"
    " PRIMARY KEY(sweep, point));",
    // 1 -> 2: a name the user may give a sweep, and the list's order by time.
    "ALTER TABLE sweeps ADD COLUMN name TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX sweeps_by_finished ON sweeps(finished);",
};

// A prepared statement, finalized when it goes.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql) {
        rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    Statement& bind(int i, long long v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, std::string_view v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok() ? sqlite3_step(stmt_) : rc_; }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return t == nullptr ? std::string() : std::string(t);
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

Error failure(sqlite3* db, const std::string& path, std::string_view doing) {
    const int code = sqlite3_errcode(db);
    std::string why = sqlite3_errmsg(db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        why = "it is not a Marrowick history, or it is damaged";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        why = "another program keeps it busy; try again when it is done";
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM)
        why = "it cannot be written here (" + why + ")";
    if (code == SQLITE_FULL) why = "the disk is full";
    return "cannot " + std::string(doing) + " the history \"" + path + "\": " + why;
}

bool exec(sqlite3* db, std::string_view sql) {
    return sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<Error> migrate(sqlite3* db, const std::string& path, int from) {
    for (int v = from; v < Store::kSchemaVersion; ++v) {
        const std::string sql = "BEGIN IMMEDIATE;" + std::string(kMigrations[v]) +
                                "PRAGMA user_version=" + std::to_string(v + 1) + ";COMMIT;";
        if (!exec(db, sql)) {
            Error e = failure(db, path, "update");
            exec(db, "ROLLBACK");
            return e;
        }
    }
    return std::nullopt;
}

// The schema's version, or an error when the file is not a database at all.
std::variant<int, Error> versionOf(sqlite3* db, const std::string& path) {
    Statement s(db, "PRAGMA user_version");
    if (s.step() != SQLITE_ROW) return failure(db, path, "read");
    return static_cast<int>(s.integer(0));
}

StoredSweep sweepFrom(const Statement& s) {
    StoredSweep w;
    w.id = s.integer(0);
    w.name = s.text(1);
    w.kind = s.text(2);
    if (auto h = analysis::parseHeader(s.text(3));
        auto* header = std::get_if<analysis::SweepHeader>(&h)) {
        w.header = std::move(*header);
    }
    w.points = s.integer(4);
    w.started = s.text(5);
    w.finished = s.text(6);
    return w;
}

constexpr std::string_view kSweepColumns =
    "SELECT id, name, kind, header, points, started, finished FROM sweeps ";

}  // namespace

std::span<const std::string_view> Store::migrations() {
    return kMigrations;
}

std::variant<std::unique_ptr<Store>, Error> Store::open(const std::string& path, bool create) {
    std::error_code ec;
    if (!create && !std::filesystem::exists(path, ec))
        return "there is no history \"" + path + "\" yet: nothing has been stored there";
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (create && !parent.empty()) std::filesystem::create_directories(parent, ec);
    if (std::filesystem::is_directory(path, ec))
        return "cannot open the history \"" + path + "\": it is a folder";
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, sqlite3_close);
    if (rc != SQLITE_OK) return failure(db, path, "open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const auto version = versionOf(db, path);
    if (const auto* e = std::get_if<Error>(&version)) return *e;
    const int v = std::get<int>(version);
    if (v > kSchemaVersion) {
        return "cannot open the history \"" + path + "\": a newer Marrowick wrote it (schema " +
               std::to_string(v) + ", this one reads up to " + std::to_string(kSchemaVersion) + ")";
    }
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA foreign_keys=ON"))
        return failure(db, path, "open");
    if (auto e = migrate(db, path, v)) return *e;
    return std::unique_ptr<Store>(new Store(guard.release(), path));
}

Store::~Store() {
    sqlite3_close(db_);
}

std::variant<long long, Error> Store::save(const StoredSweep& sweep,
                                           const std::vector<analysis::PointResult>& points,
                                           const std::function<void(std::size_t)>& afterPoint) {
    if (!exec(db_, "BEGIN IMMEDIATE")) return failure(db_, path_, "write");
    auto fail = [&] {
        Error e = failure(db_, path_, "write");
        exec(db_, "ROLLBACK");
        return e;
    };
    const analysis::SweepHeader& h = sweep.header;
    Statement insert(db_,
                     "INSERT INTO sweeps(name, kind, header, runs, steps, seed, points, program,"
                     " started, finished) VALUES(?,?,?,?,?,?,?,?,?,?)");
    insert.bind(1, sweep.name).bind(2, sweep.kind).bind(3, analysis::headerLine(h));
    insert.bind(4, h.runs).bind(5, h.steps).bind(6, static_cast<long long>(h.seed.value_or(0)));
    insert.bind(7, static_cast<long long>(points.size())).bind(8, h.program);
    insert.bind(9, sweep.started).bind(10, sweep.finished);
    if (insert.step() != SQLITE_DONE) return fail();
    const long long id = sqlite3_last_insert_rowid(db_);
    for (std::size_t i = 0; i < points.size(); ++i) {
        std::string settings = "{";
        for (int e = 0; e < kPanelEntryCount; ++e) {
            if (e > 0) settings.push_back(',');
            settings += "\"" + std::string(kPanelEntries[e].key) +
                        "\":" + std::to_string(points[i].settings[e]);
        }
        settings.push_back('}');
        Statement point(db_, "INSERT INTO points(sweep, point, settings, result) VALUES(?,?,?,?)");
        point.bind(1, id).bind(2, points[i].point).bind(3, settings);
        point.bind(4, analysis::pointLine(points[i]));
        if (point.step() != SQLITE_DONE) return fail();
        if (afterPoint) afterPoint(i);
    }
    if (!exec(db_, "COMMIT")) return fail();
    return id;
}

std::variant<std::vector<StoredSweep>, Error> Store::list() {
    Statement s(db_, std::string(kSweepColumns) + "ORDER BY finished DESC, id DESC");
    std::vector<StoredSweep> sweeps;
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW)
        sweeps.push_back(sweepFrom(s));
    if (rc != SQLITE_DONE) return failure(db_, path_, "read");
    return sweeps;
}

std::variant<std::optional<std::pair<StoredSweep, std::vector<analysis::PointResult>>>, Error>
Store::load(long long id) {
    Statement s(db_, std::string(kSweepColumns) + "WHERE id = ?");
    s.bind(1, id);
    const int rc = s.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) return failure(db_, path_, "read");
    std::pair<StoredSweep, std::vector<analysis::PointResult>> found{sweepFrom(s), {}};
    Statement p(db_, "SELECT result FROM points WHERE sweep = ? ORDER BY point");
    p.bind(1, id);
    int prc = 0;
    while ((prc = p.step()) == SQLITE_ROW) {
        auto point = analysis::parsePoint(p.text(0));
        if (auto* why = std::get_if<std::string>(&point))
            return "cannot read the history \"" + path_ + "\": sweep " + std::to_string(id) +
                   " holds a damaged point (" + *why + ")";
        found.second.push_back(std::move(std::get<analysis::PointResult>(point)));
    }
    if (prc != SQLITE_DONE) return failure(db_, path_, "read");
    return found;
}

std::variant<bool, Error> Store::rename(long long id, std::string_view name) {
    Statement s(db_, "UPDATE sweeps SET name = ? WHERE id = ?");
    s.bind(1, name).bind(2, id);
    if (s.step() != SQLITE_DONE) return failure(db_, path_, "write");
    return sqlite3_changes(db_) > 0;
}

std::variant<bool, Error> Store::remove(long long id) {
    Statement s(db_, "DELETE FROM sweeps WHERE id = ?");
    s.bind(1, id);
    if (s.step() != SQLITE_DONE) return failure(db_, path_, "write");
    return sqlite3_changes(db_) > 0;
}

std::string defaultDatabasePath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.local/share";
    }
    return base + "/marrowick/lab.sqlite";
}

std::string utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace marrowick::history
