#include "history/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "analysis/sweep.h"
#include "support/temp_dir.h"

namespace marrowick::history {
namespace {

namespace fs = std::filesystem;
using marrowick::testing::TempDir;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A small real sweep: two points of enemy strength, two runs each.
struct SmallSweep {
    SmallSweep() {
        spec.grid = analysis::Grid::single(kDefaultPanelValues);
        spec.grid.axes[kEntryEnemyPower] = {5, 25};
        spec.runs = 2;
        spec.steps = 2000;
        points = analysis::runSweep(spec, 2).points;
        sweep.kind = EntryKind::Sweep;
        sweep.header = analysis::SweepHeader::of(spec, "marrowick-sim test");
        sweep.started = sweep.finished = utcNow();
    }
    analysis::SweepSpec spec;
    std::vector<analysis::PointResult> points;
    StoredSweep sweep;
};

// SQLite's default file system, but for its sleep, which a busy wait calls: while it is
// registered, a connection opened after says when it waits.
class SleepWatch {
  public:
    SleepWatch() {
        real_ = sqlite3_vfs_find(nullptr);
        sleeps_ = 0;
        shim_ = *real_;
        shim_.zName = "marrowick-sleep-watch";
        shim_.xSleep = [](sqlite3_vfs*, int micros) {
            sleeps_.fetch_add(1);
            return real_->xSleep(real_, micros);
        };
        sqlite3_vfs_register(&shim_, 1);
    }
    ~SleepWatch() {
        sqlite3_vfs_register(real_, 1);
        sqlite3_vfs_unregister(&shim_);
    }
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;
    // Waits until a connection has slept, or for at most a minute; false then.
    bool waitForASleep() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (sleeps_.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return sleeps_.load() > 0;
    }

  private:
    static inline sqlite3_vfs* real_ = nullptr;
    static inline std::atomic<int> sleeps_{0};
    sqlite3_vfs shim_{};
};

std::unique_ptr<Store> opened(const std::string& path) {
    auto s = Store::open(path);
    if (auto* why = std::get_if<Error>(&s)) ADD_FAILURE() << *why;
    return s.index() == 0 ? std::move(std::get<0>(s)) : nullptr;
}

TEST(Store, ASweepComesBackAsItWentIn) {
    TempDir dir;
    const SmallSweep small;
    StoredSweep sweep = small.sweep;
    sweep.header.rules.levelUpHpDivisor = 4;  // rules not the game's own are kept whole
    long long id = 0;
    {
        auto store = opened(dir / "deep/er/lab.sqlite");  // its folder is made
        ASSERT_TRUE(store);
        id = std::get<long long>(store->save(sweep, small.points));
        ASSERT_TRUE(std::get<bool>(store->rename(id, "yesterday")));
    }
    auto store = opened(dir / "deep/er/lab.sqlite");
    const auto loaded = std::get<0>(store->load(id));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->first.name, "yesterday");
    EXPECT_TRUE(loaded->first.header.sameSweep(sweep.header));
    // Each point comes back with the rules its header gives it.
    std::vector<analysis::PointResult> expected = small.points;
    for (analysis::PointResult& p : expected)
        p.rules = sweep.header.rules;
    EXPECT_EQ(loaded->second, expected);
    ASSERT_EQ(std::get<0>(store->list()).size(), 1u);
    EXPECT_EQ(std::get<0>(store->list())[0].header.rules, sweep.header.rules);
    EXPECT_TRUE(std::get<bool>(store->remove(id)));
    EXPECT_FALSE(std::get<bool>(store->remove(id)));
    EXPECT_FALSE(std::get<0>(store->load(id)));
}

long long rowsOf(const std::string& path, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &s, nullptr);
    const long long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// A sweep is written in batches, so no writer holds the lock for long; a process killed in
// the middle leaves every earlier sweep and shows no part of the one it was writing, and the
// next writer removes what it left.
TEST(Store, AWriterKilledMidSweepLeavesTheDatabaseAsBefore) {
    TempDir dir;
    const std::string path = dir / "lab.sqlite";
    const SmallSweep small;
    ASSERT_TRUE(std::get<0>(opened(path)->save(small.sweep, small.points)));
    std::vector<analysis::PointResult> many(2 * Store::kBatchPoints, small.points[0]);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i].point = static_cast<long long>(i);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        auto store = Store::open(path);
        std::get<0>(store)->save(small.sweep, many, [&](std::size_t i) {
            if (i == Store::kBatchPoints) {
                (void)!write(ready[1], "x", 1);
                pause();  // killed here: one batch written, the next one's transaction open
            }
        });
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        // While the writer lives, its first batch is in, and what it has begun is its own:
        // listed by no one, removed by no one.
        EXPECT_EQ(rowsOf(path, "points"), 2 + static_cast<long long>(Store::kBatchPoints));
        auto reader = std::get<0>(Store::open(path, Store::Mode::Read));
        EXPECT_EQ(std::get<0>(reader->list()).size(), 1u);
        EXPECT_EQ(rowsOf(path, "sweeps"), 2);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = opened(path);
    const auto sweeps = std::get<0>(store->list());
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(std::get<0>(store->load(sweeps[0].id))->second.size(), 2u);
    EXPECT_EQ(rowsOf(path, "sweeps"), 1);
    EXPECT_EQ(rowsOf(path, "points"), 2);
}

// Six programs that make one new history at once all store their sweeps: the schema is
// made once, under the write lock.
TEST(Store, ProgramsMakingOneNewHistoryAtOnceEachStoreTheirSweep) {
    TempDir dir;
    const std::string path = dir / "race.sqlite";
    const SmallSweep small;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 6; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(go[1]);
            char byte = 0;
            (void)!read(go[0], &byte, 1);  // all start when the pipe closes
            auto store = Store::open(path);
            if (store.index() != 0) {
                std::fprintf(stderr, "%s\n", std::get<Error>(store).c_str());  // why, for the log
                _exit(10);
            }
            const auto saved = std::get<0>(store)->save(small.sweep, small.points);
            if (const auto* why = std::get_if<Error>(&saved))
                std::fprintf(stderr, "%s\n", why->c_str());
            _exit(std::holds_alternative<long long>(saved) ? 0 : 11);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(std::get<0>(opened(path)->list()).size(), 6u);
}

TEST(Store, FilesItCannotUseAreRefusedAndLeftAsTheyWere) {
    TempDir dir;
    const std::string junk = dir / "junk.sqlite";
    std::ofstream(junk) << std::string(4096, 'x');
    const std::string newer = dir / "newer.sqlite";
    runSql(newer, "CREATE TABLE t(x); PRAGMA user_version=99;");
    const std::string foreign = dir / "foreign.sqlite";
    runSql(foreign, "CREATE TABLE foo(x); INSERT INTO foo VALUES(1);");
    const std::string bare = dir / "bare.sqlite";  // a database, with nothing in it
    runSql(bare, "CREATE TABLE t(x); DROP TABLE t;");
    const std::string named = dir / "named.sqlite";  // another program's, with a version
    runSql(named,
           "CREATE TABLE sweeps(x); CREATE TABLE points(x); PRAGMA user_version=2;"
           "PRAGMA application_id=42;");
    const std::string fifo = dir / "fifo.sqlite";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir / "folder.sqlite");
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {junk, "not a Marrowick history"},
        {newer, "a newer Marrowick"},
        {foreign, "another program's database"},
        {bare, "another program's database"},
        {named, "another program's database"},
        {dir / "folder.sqlite", "it is a folder"},
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"/dev/full", "not a regular file"},
    };
    for (const Case& c : cases) {
        for (Store::Mode mode : {Store::Mode::Create, Store::Mode::Read}) {
            const std::string before = fs::is_regular_file(c.path) ? contents(c.path) : "";
            const auto s = Store::open(c.path, mode);
            ASSERT_TRUE(std::holds_alternative<Error>(s)) << c.path;
            EXPECT_NE(std::get<Error>(s).find(c.says), std::string::npos) << std::get<Error>(s);
            EXPECT_NE(std::get<Error>(s).find(c.path), std::string::npos);
            if (fs::is_regular_file(c.path)) {
                EXPECT_EQ(contents(c.path), before) << c.path;
            }
            for (const char* beside : {"-journal", "-wal", "-shm"})
                EXPECT_FALSE(fs::exists(c.path + beside)) << c.path << beside;
        }
    }
}

// A database of the first or second schema, with a sweep in it, opens with its sweep kept:
// named "" when it had no names, its points in the compact form.
// `line` as result format 1 wrote it: two keys in camelCase.
std::string inFormat1(std::string line) {
    for (auto [now, then] : {std::pair{"\"format\":2", "\"format\":1"},
                             {"\"sample_every\"", "\"sampleEvery\""},
                             {"\"milestone_levels\"", "\"milestoneLevels\""}}) {
        const std::size_t at = line.find(now);
        EXPECT_NE(at, std::string::npos) << now;
        if (at != std::string::npos) line.replace(at, std::string_view(now).size(), then);
    }
    return line;
}

// The header stored for entry `id`, as text.
std::string storedHeader(const std::string& path, long long id) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT header FROM sweeps WHERE id = ?", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, id);
    std::string header;
    if (sqlite3_step(s) == SQLITE_ROW)
        header = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return header;
}

TEST(Store, OlderSchemasAreBroughtUpToDate) {
    TempDir dir;
    const SmallSweep small;
    const std::string current = analysis::headerLine(small.sweep.header);
    // Schema 4 is schema 5 with headers of result format 1: a file of today's build, put back.
    const std::string four = dir / "v4.sqlite";
    {
        auto store = opened(four);
        ASSERT_TRUE(store);
        StoredSweep sweep = small.sweep;
        EXPECT_TRUE(std::holds_alternative<long long>(store->save(sweep, small.points)));
    }
    runSql(four, "UPDATE sweeps SET header = '" + inFormat1(current) + "';PRAGMA user_version=4;");
    {
        auto store = opened(four);
        ASSERT_TRUE(store);
        const auto read = std::get<0>(store->load(1));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->second, small.points);
    }
    EXPECT_EQ(storedHeader(four, 1), current);
    for (int version : {1, 2}) {
        const std::string path = dir / ("v" + std::to_string(version) + ".sqlite");
        std::string sql;
        for (int v = 0; v < version; ++v)
            sql += std::string(Store::olderSchemas()[v]);
        sql += "PRAGMA user_version=" + std::to_string(version) + ";" +
               "INSERT INTO sweeps(id, kind, header, runs, steps, seed, points, program, "
               "started, finished) VALUES(7, 'sweep', '" +
               inFormat1(current) + "', 2, 2000, 0, 2, 'old', 'a', 'b');";
        for (const analysis::PointResult& p : small.points) {
            sql += "INSERT INTO points VALUES(7, " + std::to_string(p.point) + ", '{}', '" +
                   analysis::pointLine(p) + "');";
        }
        runSql(path, sql);
        {
            // To read, nothing is changed.
            auto reader = std::get<0>(Store::open(path, Store::Mode::Read));
            const auto read = std::get<0>(reader->load(7));
            ASSERT_TRUE(read);
            EXPECT_EQ(read->second, small.points);
        }
        auto store = opened(path);
        const auto sweeps = std::get<0>(store->list());
        ASSERT_EQ(sweeps.size(), 1u);
        EXPECT_EQ(sweeps[0].id, 7);
        EXPECT_EQ(sweeps[0].name, "");
        EXPECT_EQ(std::get<0>(store->load(7))->second, small.points);
        EXPECT_TRUE(std::get<bool>(store->rename(7, "kept")));
        EXPECT_EQ(storedHeader(path, 7), current);
        // Brought up to date, it keeps reports too.
        StoredSweep report = small.sweep;
        report.kind = EntryKind::Tune;
        EXPECT_TRUE(std::holds_alternative<long long>(store->saveReport(report, "{\"tune\":{}}")));
    }
}

// A history at `path` holding `small`'s sweep `times` times, closed again.
void storeTimes(const std::string& path, const SmallSweep& small, int times) {
    auto store = opened(path);
    ASSERT_TRUE(store);
    for (int i = 0; i < times; ++i)
        ASSERT_TRUE(std::holds_alternative<long long>(store->save(small.sweep, small.points)));
}

// A damaged entry is listed as damaged beside the sound ones, says why when opened, and can
// be deleted; every write goes on beside it. A second-schema history with one damaged point
// is brought up to date all the same, where the update failed and refused every write.
TEST(Store, ADamagedEntryIsListedAndDeletedAndWritesGoOnBesideIt) {
    TempDir dir;
    const SmallSweep small;
    const std::string path = dir / "h.sqlite";
    ASSERT_NO_FATAL_FAILURE(storeTimes(path, small, 3));
    runSql(path,
           "UPDATE sweeps SET header = '{\"marrowick\":' WHERE id = 2;"
           "UPDATE sweeps SET kind = 'later' WHERE id = 3;");
    auto store = opened(path);
    ASSERT_TRUE(store);
    auto listed = std::get<0>(store->list());
    ASSERT_EQ(listed.size(), 3u);
    std::map<long long, std::string> damaged;
    for (const StoredSweep& s : listed)
        damaged[s.id] = s.damaged;
    EXPECT_EQ(damaged[1], "");
    EXPECT_TRUE(damaged[2].starts_with("sweep 2 has a damaged header (")) << damaged[2];
    EXPECT_EQ(damaged[3], "sweep 3 is of a kind this build does not know (\"later\")");
    const auto opening = store->load(2);
    ASSERT_TRUE(std::holds_alternative<Error>(opening));
    EXPECT_NE(std::get<Error>(opening).find("sweep 2 has a damaged header"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<long long>(store->save(small.sweep, small.points)));
    EXPECT_TRUE(std::get<bool>(store->remove(2)));
    EXPECT_TRUE(std::get<bool>(store->remove(3)));
    EXPECT_EQ(std::get<0>(store->list()).size(), 2u);

    const std::string two = dir / "v2.sqlite";
    std::string sql = std::string(Store::olderSchemas()[0]) +
                      std::string(Store::olderSchemas()[1]) + "PRAGMA user_version=2;";
    for (long long id : {7, 8}) {
        sql +=
            "INSERT INTO sweeps(id, kind, header, runs, steps, seed, points, program, started, "
            "finished) VALUES(" +
            std::to_string(id) + ", 'sweep', '" + analysis::headerLine(small.sweep.header) +
            "', 2, 2000, 0, 2, 'old', 'a', 'b');";
        for (const analysis::PointResult& p : small.points) {
            const std::string line =
                id == 8 && p.point == 1 ? "{\"point\":1," : analysis::pointLine(p);
            sql += "INSERT INTO points VALUES(" + std::to_string(id) + ", " +
                   std::to_string(p.point) + ", '{}', '" + line + "');";
        }
    }
    runSql(two, sql);
    auto older = opened(two);
    ASSERT_TRUE(older);
    EXPECT_EQ(std::get<0>(older->list()).size(), 2u);
    EXPECT_EQ(std::get<0>(older->load(7))->second, small.points);
    const auto bad = older->load(8);
    ASSERT_TRUE(std::holds_alternative<Error>(bad));
    EXPECT_NE(std::get<Error>(bad).find("sweep 8 holds a damaged point"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<long long>(older->save(small.sweep, small.points)));
    EXPECT_TRUE(std::get<bool>(older->remove(8)));
}

// A writer that cannot start for want of room (here a limit on the size of files, as a full
// disk would) leaves no log behind, where an empty -wal and a cut -shm made every reader
// after fail with "disk I/O error".
TEST(Store, AWriterWithoutRoomLeavesNoLogBehind) {
    TempDir dir;
    const SmallSweep small;
    const std::string path = dir / "h.sqlite";
    ASSERT_NO_FATAL_FAILURE(storeTimes(path, small, 1));
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
        const rlimit room{20 << 10, 20 << 10};
        setrlimit(RLIMIT_FSIZE, &room);
        auto refused = Store::open(path);
        _exit(std::holds_alternative<Error>(refused) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer without room was let in";
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-shm"));
    auto reader = Store::open(path, Store::Mode::Read);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Store>>(reader)) << std::get<Error>(reader);
    EXPECT_EQ(std::get<0>(std::get<0>(reader)->list()).size(), 1u);

    // The log of a history this process holds open is its own: another opening leaves it, and
    // the locks SQLite holds on it, alone.
    reader = std::unique_ptr<Store>();
    auto holder = opened(path);
    ASSERT_TRUE(holder);
    EXPECT_EQ(std::get<0>(holder->list()).size(), 1u);  // its reading made an empty -wal
    auto second = opened(path);
    ASSERT_TRUE(second);
    ASSERT_TRUE(std::holds_alternative<long long>(second->save(small.sweep, small.points)));
    second.reset();
    EXPECT_EQ(std::get<0>(holder->list()).size(), 2u);
    ASSERT_TRUE(std::holds_alternative<long long>(holder->save(small.sweep, small.points)));
}

// A report keeps its document, its goals and its count beside the sweeps, and goes whole
// when deleted.
TEST(Store, AReportComesBackAsItWentInAndGoesWhole) {
    TempDir dir;
    const SmallSweep small;
    auto store = opened(dir / "h.sqlite");
    const long long sweep = std::get<long long>(store->save(small.sweep, small.points));
    StoredSweep entry = small.sweep;
    entry.kind = EntryKind::Tune;
    entry.goals = "final_level >= 12; deaths_per_1000 <= 5";
    entry.points = 96;
    const std::string document = "{\"tune\":{\"runs\":2}}\n";
    const long long id = std::get<long long>(store->saveReport(entry, document));

    const auto listed = std::get<0>(store->list());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, id);
    EXPECT_EQ(listed[0].kind, EntryKind::Tune);
    EXPECT_EQ(listed[0].goals, entry.goals);
    EXPECT_EQ(listed[0].points, 96);
    EXPECT_TRUE(listed[0].isReport() && !listed[1].isReport());
    const auto loaded = std::get<0>(store->loadReport(id));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->document, document);
    EXPECT_FALSE(std::get<0>(store->loadReport(sweep)));  // a sweep is no report

    EXPECT_TRUE(std::get<bool>(store->remove(id)));
    EXPECT_FALSE(std::get<0>(store->loadReport(id)));
    store.reset();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "h.sqlite").c_str(), &db);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM reports", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);  // no document left behind
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// Read-only: a history this user may not write is listed and loaded, with no file left
// beside it, and refused to write before any work.
TEST(Store, AHistoryThatCannotBeWrittenIsReadAsItIs) {
    TempDir dir;
    const std::string path = dir / "kept" / "lab.sqlite";
    const SmallSweep small;
    ASSERT_TRUE(std::holds_alternative<long long>(opened(path)->save(small.sweep, small.points)));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir / "kept", fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    const std::string before = contents(path);
    // Root writes anything: the reader is then a plain user.
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(20);
        auto reader = Store::open(path, Store::Mode::Read);
        if (reader.index() != 0) _exit(21);
        const auto sweeps = std::get<0>(reader)->list();
        if (sweeps.index() != 0 || std::get<0>(sweeps).size() != 1) _exit(22);
        const auto loaded = std::get<0>(reader)->load(std::get<0>(sweeps)[0].id);
        if (loaded.index() != 0 || !std::get<0>(loaded) || std::get<0>(loaded)->second.size() != 2)
            _exit(23);
        const auto writer = Store::open(path, Store::Mode::Create);
        if (writer.index() == 0 ||
            std::get<Error>(writer).find("cannot be written") == std::string::npos)
            _exit(24);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(fs::exists(path + "-wal") || fs::exists(path + "-shm"), false);
    fs::permissions(dir / "kept", fs::perms::owner_all, fs::perm_options::add);
}

// What cannot be stored is refused whole: an empty result, a full disk, points that end
// early; an entry of an unknown kind or a damaged header is named.
// A second connection that holds the database for a moment only makes the writer wait.
TEST(Store, FailuresLeaveNoPartAndABusyFileIsWaitedFor) {
    TempDir dir;
    const std::string path = dir / "lab.sqlite";
    const SmallSweep small;
    auto store = opened(path);
    const auto empty = store->save(small.sweep, {});
    ASSERT_TRUE(std::holds_alternative<Error>(empty));
    EXPECT_NE(std::get<Error>(empty).find("no points"), std::string::npos);

    {
        const SleepWatch watch;
        auto writer = opened(path);
        sqlite3* holder = nullptr;
        sqlite3_open(path.c_str(), &holder);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        bool waited = false;
        // Let go once the writer waits for it.
        std::thread release([&] {
            waited = watch.waitForASleep();
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        });
        EXPECT_TRUE(std::holds_alternative<long long>(writer->save(small.sweep, small.points)));
        release.join();
        EXPECT_TRUE(waited);
        sqlite3_close(holder);
    }

    // Every connection opened from here on has room for a few more pages only.
    static auto limit = +[](sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_exec(db, "PRAGMA max_page_count=12", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(limit));
    {
        auto full = opened(path);
        std::vector<analysis::PointResult> many(200, small.points[0]);
        for (std::size_t i = 0; i < many.size(); ++i)
            many[i].point = static_cast<long long>(i);
        const auto saved = full->save(small.sweep, many);
        ASSERT_TRUE(std::holds_alternative<Error>(saved));
        EXPECT_NE(std::get<Error>(saved).find("the disk is full"), std::string::npos)
            << std::get<Error>(saved);
    }
    sqlite3_reset_auto_extension();
    EXPECT_EQ(std::get<0>(store->list()).size(), 1u);
    EXPECT_EQ(rowsOf(path, "points"), 2);

    // Points given one at a time that end before the count: nothing is kept of them.
    int given = 0;
    const auto cut = store->save(small.sweep, 3, [&]() -> const analysis::PointResult* {
        return given++ == 0 ? &small.points[0] : nullptr;
    });
    ASSERT_TRUE(std::holds_alternative<Error>(cut));
    EXPECT_NE(std::get<Error>(cut).find("not whole"), std::string::npos) << std::get<Error>(cut);
    EXPECT_EQ(std::get<0>(store->list()).size(), 1u);
    EXPECT_EQ(rowsOf(path, "points"), 2);

    // An entry that cannot be read is listed as damaged, and says why.
    runSql(path, "UPDATE sweeps SET kind = 'bogus'");
    const auto unknown = std::get<0>(store->list());
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_NE(unknown[0].damaged.find("of a kind this build does not know (\"bogus\")"),
              std::string::npos);
    runSql(path, "UPDATE sweeps SET kind = 'sweep', header = '{\"marrowick\":\"sweep\"}'");
    const auto listed = std::get<0>(store->list());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed[0].damaged.find("damaged header"), std::string::npos);
}

}  // namespace
}  // namespace marrowick::history
