#include "history/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "common/printable.h"
#include "history/point_blob.h"

namespace marrowick::history {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 10000;
constexpr int kWalRetryMs = 5;
// PRAGMA application_id of a history ("MRWK"); files before schema 3 have 0.
constexpr long long kApplicationId = 0x4d52574b;

constexpr std::array<std::string_view, 2> kOlderSchemas{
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

// 2 -> 3: each point's result as a compact blob (point_blob.h) in place of its JSON line,
// and the writer of a sweep still being written ("" once it is whole).
constexpr std::string_view kCompactPoints =
    "CREATE TABLE points_v3("
    " sweep INTEGER NOT NULL REFERENCES sweeps(id) ON DELETE CASCADE,"
    " point INTEGER NOT NULL,"
    " settings TEXT NOT NULL,"
    " result BLOB NOT NULL,"
    " PRIMARY KEY(sweep, point));"
    "ALTER TABLE sweeps ADD COLUMN writer TEXT NOT NULL DEFAULT '';";
constexpr std::string_view kCompactPointsDone =
    "DROP TABLE points;"
    "ALTER TABLE points_v3 RENAME TO points;";

// 3 -> 4: the goals a result was measured against, and the documents of reports (a tune, a
// screening), which have no points.
constexpr std::string_view kReports =
    "ALTER TABLE sweeps ADD COLUMN goals TEXT NOT NULL DEFAULT '';"
    "CREATE TABLE reports("
    " sweep INTEGER PRIMARY KEY REFERENCES sweeps(id) ON DELETE CASCADE,"
    " document TEXT NOT NULL);";

// A prepared statement, finalized when it goes. A failed bind is kept and reported by step().
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql) {
        rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& bind(int i, long long v) { return check(sqlite3_bind_int64(stmt_, i, v)); }
    Statement& bind(int i, std::string_view v) {
        return check(
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    Statement& bindBlob(int i, std::string_view v) {
        return check(
            sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    // Ready to be bound and stepped again.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return t == nullptr ? std::string() : std::string(t);
    }
    std::string_view blob(int column) const {
        const void* b = sqlite3_column_blob(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return b == nullptr ? std::string_view() : std::string_view(static_cast<const char*>(b), n);
    }

  private:
    Statement& check(int rc) {
        if (rc_ == SQLITE_OK) rc_ = rc;
        return *this;
    }
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

Error failure(sqlite3* db, const std::string& path, std::string_view doing) {
    const int code = db == nullptr ? SQLITE_NOMEM : sqlite3_errcode(db);
    std::string why = db == nullptr ? "out of memory" : sqlite3_errmsg(db);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        why = "it is not a Marrowick history, or it is damaged";
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        why = "another program keeps it busy; try again when it is done";
    if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM)
        why = "it cannot be written here (" + why + ")";
    // A log that could not be sized is said as an I/O error; the system's own errno tells.
    if (code == SQLITE_FULL || (db != nullptr && sqlite3_system_errno(db) == ENOSPC))
        why = "the disk is full";
    return "cannot " + std::string(doing) + " the history \"" + path + "\": " + why;
}

bool exec(sqlite3* db, std::string_view sql) {
    return sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What a file holds before anything is written to it.
struct Contents {
    long long version = 0;
    long long applicationId = 0;
    long long objects = 0;  // tables, indexes, views and triggers
    bool hasOurTables = false;
};

// One statement, so that every figure comes from one snapshot of the file, even while
// another program makes the schema.
std::variant<Contents, Error> contentsOf(sqlite3* db, const std::string& path) {
    Statement s(db,
                "SELECT (SELECT user_version FROM pragma_user_version),"
                " (SELECT application_id FROM pragma_application_id), count(*),"
                " count(CASE WHEN name IN ('sweeps','points') THEN 1 END) FROM sqlite_schema");
    if (s.step() != SQLITE_ROW) return failure(db, path, "read");
    Contents c;
    c.version = s.integer(0);
    c.applicationId = s.integer(1);
    c.objects = s.integer(2);
    c.hasOurTables = s.integer(3) == 2;
    return c;
}

// Why `c` is not a history this build may use, or nullopt. A version-0 file may become one
// only when it was empty and still holds nothing.
std::optional<Error> whyNotOurs(const Contents& c, bool wasEmpty, const std::string& path) {
    const std::string head = "cannot open the history \"" + path + "\": ";
    const bool foreignId = c.applicationId != 0 && c.applicationId != kApplicationId;
    if (!foreignId && c.version > Store::kSchemaVersion) {
        return head + "a newer Marrowick wrote it (schema " + std::to_string(c.version) +
               ", this one reads up to " + std::to_string(Store::kSchemaVersion) + ")";
    }
    if (foreignId || (c.version == 0 && (!wasEmpty || c.objects > 0)) ||
        (c.version > 0 && !c.hasOurTables))
        return head + "it is another program's database, not a Marrowick history";
    return std::nullopt;
}

// The rows of `points` as JSON lines turned into compact blobs, inside the caller's
// transaction.
bool compactPoints(sqlite3* db) {
    if (!exec(db, kCompactPoints)) return false;
    Statement read(db, "SELECT sweep, point, settings, result FROM points");
    Statement write(db, "INSERT INTO points_v3(sweep, point, settings, result) VALUES(?,?,?,?)");
    int rc = 0;
    while ((rc = read.step()) == SQLITE_ROW) {
        auto point = analysis::parsePoint(read.text(3));
        write.reset();
        write.bind(1, read.integer(0)).bind(2, read.integer(1)).bind(3, read.text(2));
        // A damaged point stays as it was written, which no compact form reads: its sweep
        // says so when it is opened, and every other entry, and every write, go on beside it.
        const auto* good = std::get_if<analysis::PointResult>(&point);
        write.bindBlob(4, good != nullptr ? encodePoint(*good) : read.text(3));
        if (write.step() != SQLITE_DONE) return false;
    }
    return rc == SQLITE_DONE && exec(db, kCompactPointsDone);
}

// 4 -> 5: every header in the current result format, which spells all its keys in snake_case,
// inside the caller's transaction. A header that does not parse is left as it was: opening
// its entry says what is wrong with it, as before.
bool currentHeaders(sqlite3* db) {
    std::vector<std::pair<long long, std::string>> rewritten;
    Statement read(db, "SELECT id, header FROM sweeps");
    int rc = 0;
    while ((rc = read.step()) == SQLITE_ROW) {
        const auto header = analysis::parseHeader(read.text(1));
        if (const auto* h = std::get_if<analysis::SweepHeader>(&header))
            rewritten.emplace_back(read.integer(0), analysis::headerLine(*h));
    }
    if (rc != SQLITE_DONE) return false;
    Statement write(db, "UPDATE sweeps SET header = ? WHERE id = ?");
    for (const auto& [id, line] : rewritten) {
        write.reset();
        write.bind(1, line).bind(2, id);
        if (write.step() != SQLITE_DONE) return false;
    }
    return true;
}

bool migrate(sqlite3* db, long long from) {
    for (long long v = from; v < Store::kSchemaVersion; ++v) {
        const bool done = v < static_cast<long long>(kOlderSchemas.size())
                              ? exec(db, kOlderSchemas[v])
                          : v == 2 ? compactPoints(db)
                          : v == 3 ? exec(db, kReports)
                                   : currentHeaders(db);
        if (!done) return false;
    }
    return exec(db, "PRAGMA user_version=" + std::to_string(Store::kSchemaVersion) +
                        ";PRAGMA application_id=" + std::to_string(kApplicationId));
}

// The process's start time in clock ticks since boot (field 22 of /proc/PID/stat); "" when
// there is no such process.
std::string startOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::size_t at = close + 2;  // field 3 starts here
    for (int field = 3; field < 22 && at != std::string::npos; ++field)
        at = stat.find(' ', at) + 1;
    if (at == 0 || at >= stat.size()) return {};
    return stat.substr(at, stat.find(' ', at) - at);
}

std::string hostName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// "host:pid:start", naming this process among every process that shares the file.
std::string writerTag(pid_t pid = getpid()) {
    return hostName() + ":" + std::to_string(pid) + ":" + startOf(pid);
}

// True when `tag` names a process of this machine that is gone: its sweep will never be
// finished. A writer on another machine sharing the file is never judged.
bool writerGone(const std::string& tag) {
    const std::string host = hostName() + ":";
    if (!tag.starts_with(host)) return false;
    const auto colon = tag.find(':', host.size());
    if (colon == std::string::npos) return false;
    const pid_t pid = std::atoi(tag.substr(host.size(), colon - host.size()).c_str());
    return pid <= 0 || writerTag(pid) != tag;
}

// The sweeps left half-written by processes that are gone, removed inside the caller's
// transaction.
bool removeAbandoned(sqlite3* db) {
    Statement find(db, "SELECT id, writer FROM sweeps WHERE writer != ''");
    std::vector<long long> gone;
    int rc = 0;
    while ((rc = find.step()) == SQLITE_ROW) {
        if (writerGone(find.text(1))) gone.push_back(find.integer(0));
    }
    if (rc != SQLITE_DONE) return false;
    for (long long id : gone) {
        Statement drop(db, "DELETE FROM sweeps WHERE id = ?");
        if (drop.bind(1, id).step() != SQLITE_DONE) return false;
    }
    return true;
}

// The file URI of `path` with every character SQLite's URI parser reads specially escaped.
std::string fileUri(const std::string& path, std::string_view query) {
    std::string uri = "file:";
    for (const char c : fs::absolute(path).string()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || u < 0x20 || u >= 0x7f) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[u >> 4], kHex[u & 15]};
        } else {
            uri.push_back(c);
        }
    }
    return uri + "?" + std::string(query);
}

bool writableHere(const std::string& path) {
    const fs::path parent = fs::absolute(path).parent_path();
    return access(path.c_str(), W_OK) == 0 && access(parent.c_str(), W_OK) == 0;
}

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

bool logBeside(const std::string& path) {
    std::error_code ec;
    return fs::exists(path + "-wal", ec) || fs::exists(path + "-shm", ec);
}

// How a history is read: as a writer would, so that closing it removes the -wal and -shm
// files; read-only; or read-only as immutable, which makes no files beside it.
enum class ReadAs { Writer, ReadOnly, Immutable };

// A connection for `mode`. To read a file this user may write, it is opened as a writer
// would; one that cannot be written is opened read-only, and as immutable when no writer's
// log lies beside it.
std::variant<Connection, Error> connect(const std::string& path, Store::Mode mode,
                                        ReadAs as = ReadAs::Writer) {
    std::string name = path;
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Store::Mode::Create) flags |= SQLITE_OPEN_CREATE;
    if (mode == Store::Mode::Read && as == ReadAs::Writer && !writableHere(path)) {
        std::error_code ec;
        as = fs::exists(path + "-wal", ec) ? ReadAs::ReadOnly : ReadAs::Immutable;
    }
    if (mode == Store::Mode::Read && as != ReadAs::Writer) {
        name = fileUri(path, as == ReadAs::ReadOnly ? "mode=ro" : "immutable=1");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    Connection c(db, sqlite3_close);
    if (rc != SQLITE_OK) return failure(db, path, "open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Before anything is removed: a sweep's points go with it.
    if (!exec(db, "PRAGMA foreign_keys=ON")) return failure(db, path, "open");
    if (mode != Store::Mode::Read && sqlite3_db_readonly(db, "main") == 1) {
        return "cannot open the history \"" + path +
               "\": it cannot be written here (this user may only read it)";
    }
    return c;
}

// Brings the schema up to date and removes abandoned sweeps, in one write transaction that
// reads the version again once it holds the lock: several programs making one new history
// at once make it once. Then WAL mode, checked by what SQLite answers.
std::optional<Error> prepareToWrite(sqlite3* db, const std::string& path, bool wasEmpty) {
    if (!exec(db, "BEGIN IMMEDIATE")) return failure(db, path, "write");
    auto fail = [&](std::optional<Error> why = std::nullopt) {
        Error e = why ? *why : failure(db, path, "update");
        exec(db, "ROLLBACK");
        return e;
    };
    const auto contents = contentsOf(db, path);
    if (const auto* e = std::get_if<Error>(&contents)) return fail(*e);
    const Contents& c = std::get<Contents>(contents);
    if (auto why = whyNotOurs(c, wasEmpty, path)) return fail(why);
    if (c.version < Store::kSchemaVersion && !migrate(db, c.version)) return fail();
    if (!removeAbandoned(db) || !exec(db, "COMMIT")) return fail();
    // The change to WAL needs the file to itself, and SQLite answers "locked" at once, not
    // after its busy wait, while another program reads it: so it is asked again, for as long
    // as a busy wait would last.
    for (int waited = 0;; waited += kWalRetryMs) {
        Statement wal(db, "PRAGMA journal_mode=WAL");
        const int rc = wal.step();
        if (rc == SQLITE_ROW && wal.text(0) == "wal") return std::nullopt;
        if (rc == SQLITE_ROW) {  // answered, with another mode: the file system has no WAL
            return "cannot open the history \"" + path +
                   "\": its folder's file system cannot keep a write-ahead log";
        }
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs)
            return failure(db, path, "open");
        std::this_thread::sleep_for(std::chrono::milliseconds(kWalRetryMs));
    }
}

// The histories this process holds open, by their canonical paths. Their logs are not this
// process's to look at: its fcntl locks on a file all go when any descriptor of that file
// closes, SQLite's with them, and a lock taken here never conflicts with its own.
std::mutex gHeldMutex;
std::multiset<std::string> gHeld;

std::string heldKey(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

void holdHere(const std::string& path, bool held) {
    const std::string key = heldKey(path);
    const std::lock_guard lock(gHeldMutex);
    if (held) {
        gHeld.insert(key);
    } else if (auto at = gHeld.find(key); at != gHeld.end()) {
        gHeld.erase(at);
    }
}

bool heldHere(const std::string& path) {
    const std::string key = heldKey(path);
    const std::lock_guard lock(gHeldMutex);
    return gHeld.contains(key);
}

// After a reader that made the -wal and -shm files could not use them (a full disk): they
// are removed as SQLite removes them at its last close, once no connection holds the log's
// shared memory (its dead man's switch, byte 128 of the -shm, locked by every user of it),
// and where this process holds none open (whose locks the lock taken here cannot see).
void removeLogLeftBy(const std::string& path) {
    if (heldHere(path)) return;
    const std::string shm = path + "-shm";
    const int fd = ::open(shm.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128;
    lock.l_len = 1;
    if (::fcntl(fd, F_SETLK, &lock) == 0) {
        ::unlink((path + "-wal").c_str());
        ::unlink(shm.c_str());
    }
    ::close(fd);  // and the lock with it
}

// A log that holds nothing (an empty -wal) and that no connection uses is what a writer left
// that could not start on a full disk: removed, as SQLite removes it at its last close, so
// that it does not stand in the way of every reader after ("disk I/O error").
void removeEmptyLogLeftBy(const std::string& path) {
    std::error_code ec;
    if (fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) == 0 && !ec)
        removeLogLeftBy(path);
}

// Removes an empty log left beside the history once the connection opened after it has gone
// too, where the opening failed.
struct EmptyLogGoes {
    const std::string& path;
    bool opened = false;
    ~EmptyLogGoes() {
        if (!opened) removeEmptyLogLeftBy(path);
    }
};

// A history that cannot be read as a writer would, where no writer had it open (no log lay
// beside it): the disk may have no room for the log's files. It is read as immutable then,
// and what the attempt left beside it is removed.
bool readAgainAsImmutable(sqlite3* db, Store::Mode mode, bool logBefore) {
    if (mode != Store::Mode::Read || logBefore || sqlite3_db_readonly(db, "main") == 1)
        return false;
    const int code = sqlite3_errcode(db);
    return code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_CANTOPEN;
}

}  // namespace

std::span<const std::string_view> Store::olderSchemas() {
    return kOlderSchemas;
}

std::variant<std::unique_ptr<Store>, Error> Store::open(const std::string& path, Mode mode) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const std::string head = "cannot open the history \"" + path + "\": ";
    if (!exists && mode != Mode::Create)
        return "there is no history \"" + path + "\" yet: nothing has been stored there";
    if (exists && S_ISDIR(st.st_mode)) return head + "it is a folder";
    if (exists && !S_ISREG(st.st_mode))
        return head + "it is not a regular file (a device, a FIFO or a socket)";
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!exists && !parent.empty()) fs::create_directories(parent, ec);
    const bool wasEmpty = !exists || st.st_size == 0;

    removeEmptyLogLeftBy(path);
    EmptyLogGoes onFailure{path};  // after `db`, declared below, is closed
    const bool logBefore = logBeside(path);
    auto connected = connect(path, mode);
    if (auto* why = std::get_if<Error>(&connected)) return *why;
    Connection db = std::move(std::get<Connection>(connected));
    auto contents = contentsOf(db.get(), path);
    if (std::holds_alternative<Error>(contents) &&
        readAgainAsImmutable(db.get(), mode, logBefore)) {
        db.reset();
        removeLogLeftBy(path);
        connected = connect(path, mode, ReadAs::Immutable);
        if (auto* why = std::get_if<Error>(&connected)) return *why;
        db = std::move(std::get<Connection>(connected));
        contents = contentsOf(db.get(), path);
    }
    if (const auto* e = std::get_if<Error>(&contents)) return *e;
    if (auto why = whyNotOurs(std::get<Contents>(contents), wasEmpty, path)) return *why;
    int version = static_cast<int>(std::get<Contents>(contents).version);
    if (mode != Mode::Read) {
        if (auto why = prepareToWrite(db.get(), path, wasEmpty)) return *why;
        version = kSchemaVersion;
    }
    onFailure.opened = true;
    return std::unique_ptr<Store>(new Store(db.release(), path, version));
}

Store::Store(sqlite3* db, std::string path, int version)
    : db_(db), path_(std::move(path)), version_(version) {
    holdHere(path_, true);
}

Store::~Store() {
    sqlite3_close(db_);
    holdHere(path_, false);
}

namespace {

constexpr long long kNoSweep = -1;

std::string sweepColumns(int version) {
    return std::string("SELECT id, ") + (version >= 2 ? "name" : "''") +
           ", kind, header, points, started, finished, " + (version >= 4 ? "goals" : "''") +
           " FROM sweeps WHERE " + (version >= 3 ? "writer = '' " : "1 ");
}

// The entry of the row `s` stands on; one that cannot be read comes with why (damaged).
StoredSweep sweepFrom(const Statement& s) {
    StoredSweep w;
    w.id = s.integer(0);
    w.name = s.text(1);
    w.points = s.integer(4);
    w.started = s.text(5);
    w.finished = s.text(6);
    w.goals = s.text(7);
    const auto kind = kindNamed(s.text(2));
    if (!kind) {
        w.damaged = "sweep " + std::to_string(w.id) + " is of a kind this build does not know (\"" +
                    printable(s.text(2)) + "\")";
        return w;
    }
    w.kind = *kind;
    auto header = analysis::parseHeader(s.text(3));
    if (auto* why = std::get_if<std::string>(&header)) {
        w.damaged = "sweep " + std::to_string(w.id) + " has a damaged header (" + *why + ")";
        return w;
    }
    w.header = std::move(std::get<analysis::SweepHeader>(header));
    return w;
}

}  // namespace

namespace {

constexpr std::array<std::pair<EntryKind, std::string_view>, 4> kKindNames{{
    {EntryKind::Sweep, "sweep"},
    {EntryKind::Runs, "runs"},
    {EntryKind::Tune, "tune"},
    {EntryKind::Sensitivity, "sensitivity"},
}};

}  // namespace

std::string_view kindName(EntryKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "sweep";
}

std::optional<EntryKind> kindNamed(std::string_view name) {
    for (const auto& [k, n] : kKindNames)
        if (n == name) return k;
    return std::nullopt;
}

StoredSweep StoredSweep::of(const analysis::SweepHeader& header, std::string name,
                            std::string started, std::string goals) {
    StoredSweep s;
    s.name = std::move(name);
    s.goals = std::move(goals);
    s.kind = header.grid.size() == 1 && header.shardCount == 1 ? EntryKind::Runs : EntryKind::Sweep;
    s.header = header;
    s.started = std::move(started);
    s.finished = utcNow();
    return s;
}

Error Store::discardUnfinished(long long id, std::optional<Error> why) {
    Error e = why ? *why : failure(db_, path_, "write");
    exec(db_, "ROLLBACK");
    if (id != kNoSweep) {
        Statement drop(db_, "DELETE FROM sweeps WHERE id = ?");
        drop.bind(1, id).step();  // else the next writer removes it, once this process is gone
    }
    return e;
}

std::variant<long long, Error> Store::save(const StoredSweep& sweep,
                                           const std::vector<analysis::PointResult>& points,
                                           const std::function<void(std::size_t)>& afterPoint) {
    std::size_t at = 0;
    return save(
        sweep, static_cast<long long>(points.size()),
        [&]() -> const analysis::PointResult* { return &points[at++]; }, afterPoint);
}

std::variant<long long, Error> Store::save(const StoredSweep& sweep, long long count,
                                           const NextPoint& next,
                                           const std::function<void(std::size_t)>& afterPoint,
                                           const WholeCheck& whole) {
    if (count <= 0) {
        return "nothing to store in the history \"" + path_ +
               "\": the result has no points (a shard with no point of the grid?)";
    }
    const long long id = insertEntry(sweep, count, writerTag());
    if (id == kNoSweep) return discardUnfinished(kNoSweep);

    Statement insert(db_, "INSERT INTO points(sweep, point, settings, result) VALUES(?,?,?,?)");
    const auto points = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < points; ++i) {
        if (i % kBatchPoints == 0 && !exec(db_, "BEGIN IMMEDIATE")) return discardUnfinished(id);
        const analysis::PointResult* p = next();
        if (p == nullptr)
            return discardUnfinished(id, "the result was not whole: nothing was stored");
        insert.reset();
        insert.bind(1, id).bind(2, p->point);
        insert.bind(3, analysis::settingsObject(p->settings));
        insert.bindBlob(4, encodePoint(*p));
        if (insert.step() != SQLITE_DONE) return discardUnfinished(id);
        if (afterPoint) afterPoint(i);
        const bool batchEnds = (i + 1) % kBatchPoints == 0 || i + 1 == points;
        if (batchEnds && !exec(db_, "COMMIT")) return discardUnfinished(id);
    }
    if (whole) {
        if (auto why = whole()) return discardUnfinished(id, *why);
    }
    Statement finish(db_, "UPDATE sweeps SET writer = '' WHERE id = ?");
    if (finish.bind(1, id).step() != SQLITE_DONE) return discardUnfinished(id);
    return id;
}

long long Store::insertEntry(const StoredSweep& entry, long long points,
                             const std::string& writer) {
    const analysis::SweepHeader& h = entry.header;
    Statement head(db_,
                   "INSERT INTO sweeps(name, kind, header, runs, steps, seed, points, program,"
                   " started, finished, writer, goals) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    head.bind(1, entry.name).bind(2, std::string(kindName(entry.kind)));
    head.bind(3, analysis::headerLine(h));
    head.bind(4, h.runs).bind(5, h.steps).bind(6, static_cast<long long>(h.seed.value_or(0)));
    head.bind(7, points).bind(8, h.program);
    head.bind(9, entry.started).bind(10, entry.finished).bind(11, writer).bind(12, entry.goals);
    return head.step() == SQLITE_DONE ? sqlite3_last_insert_rowid(db_) : kNoSweep;
}

std::variant<long long, Error> Store::saveReport(const StoredSweep& entry,
                                                 std::string_view document) {
    if (!exec(db_, "BEGIN IMMEDIATE")) return discardUnfinished(kNoSweep);
    const long long id = insertEntry(entry, entry.points, "");
    if (id == kNoSweep) return discardUnfinished(kNoSweep);
    Statement body(db_, "INSERT INTO reports(sweep, document) VALUES(?,?)");
    if (body.bind(1, id).bind(2, document).step() != SQLITE_DONE || !exec(db_, "COMMIT"))
        return discardUnfinished(kNoSweep);  // the rollback takes the entry with it
    return id;
}

std::variant<std::optional<StoredReport>, Error> Store::loadReport(long long id) {
    if (version_ < 4) return std::nullopt;
    auto entry = entryOf(id);
    if (auto* why = std::get_if<Error>(&entry)) return *why;
    if (!std::get<0>(entry)) return std::nullopt;
    Statement d(db_, "SELECT document FROM reports WHERE sweep = ?");
    d.bind(1, id);
    const int drc = d.step();
    if (drc == SQLITE_DONE) return std::nullopt;  // a sweep, not a report
    if (drc != SQLITE_ROW) return failure(db_, path_, "read");
    return StoredReport{std::move(*std::get<0>(entry)), d.text(0)};
}

std::variant<std::optional<StoredSweep>, Error> Store::entryOf(long long id) {
    Statement s(db_, sweepColumns(version_) + "AND id = ?");
    s.bind(1, id);
    const int rc = s.step();
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) return failure(db_, path_, "read");
    StoredSweep entry = sweepFrom(s);
    if (!entry.damaged.empty())
        return "cannot read the history \"" + path_ + "\": " + entry.damaged;
    return entry;
}

std::variant<std::vector<StoredSweep>, Error> Store::list() {
    std::vector<StoredSweep> sweeps;
    if (version_ == 0) return sweeps;  // an empty file: nothing stored yet
    Statement s(db_, sweepColumns(version_) + "ORDER BY finished DESC, id DESC");
    int rc = 0;
    while ((rc = s.step()) == SQLITE_ROW)
        sweeps.push_back(sweepFrom(s));
    if (rc != SQLITE_DONE) return failure(db_, path_, "read");
    return sweeps;
}

std::variant<std::optional<std::pair<StoredSweep, std::vector<analysis::PointResult>>>, Error>
Store::load(long long id) {
    if (version_ == 0) return std::nullopt;
    auto sweep = entryOf(id);
    if (auto* why = std::get_if<Error>(&sweep)) return *why;
    if (!std::get<0>(sweep)) return std::nullopt;
    std::pair<StoredSweep, std::vector<analysis::PointResult>> found{std::move(*std::get<0>(sweep)),
                                                                     {}};
    found.second.reserve(static_cast<std::size_t>(std::max(0LL, found.first.points)));
    Statement p(db_, "SELECT result FROM points WHERE sweep = ? ORDER BY point");
    p.bind(1, id);
    int prc = 0;
    while ((prc = p.step()) == SQLITE_ROW) {
        auto point = version_ >= 3 ? decodePoint(p.blob(0)) : analysis::parsePoint(p.text(0));
        if (auto* why = std::get_if<std::string>(&point))
            return "cannot read the history \"" + path_ + "\": sweep " + std::to_string(id) +
                   " holds a damaged point (" + *why + ")";
        auto& got = std::get<analysis::PointResult>(point);
        got.rules = found.first.header.grid.rulesAt(got.point, found.first.header.rules);
        found.second.push_back(std::move(got));
    }
    if (prc != SQLITE_DONE) return failure(db_, path_, "read");
    return found;
}

std::variant<bool, Error> Store::rename(long long id, std::string_view name) {
    Statement s(db_, "UPDATE sweeps SET name = ? WHERE id = ? AND writer = ''");
    s.bind(1, name).bind(2, id);
    if (s.step() != SQLITE_DONE) return failure(db_, path_, "write");
    return sqlite3_changes(db_) > 0;
}

std::variant<bool, Error> Store::remove(long long id) {
    Statement s(db_, "DELETE FROM sweeps WHERE id = ? AND writer = ''");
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
    return base + "/" + std::string(kDefaultHistoryFile);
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
