#include "history/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "analysis/sweep.h"

namespace marrowick::history {
namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() : path_(fs::temp_directory_path() / ("marrowick-store-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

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
        sweep.kind = "sweep";
        sweep.header = analysis::SweepHeader::of(spec, "marrowick-sim test");
        sweep.started = sweep.finished = utcNow();
    }
    analysis::SweepSpec spec;
    std::vector<analysis::PointResult> points;
    StoredSweep sweep;
};

std::unique_ptr<Store> opened(const std::string& path) {
    auto s = Store::open(path);
    if (auto* why = std::get_if<Error>(&s)) ADD_FAILURE() << *why;
    return s.index() == 0 ? std::move(std::get<0>(s)) : nullptr;
}

TEST(Store, ASweepComesBackAsItWentIn) {
    Folder dir;
    const SmallSweep small;
    long long id = 0;
    {
        auto store = opened(dir / "deep/er/lab.sqlite");  // its folder is made
        ASSERT_TRUE(store);
        id = std::get<long long>(store->save(small.sweep, small.points));
        ASSERT_TRUE(std::get<bool>(store->rename(id, "yesterday")));
    }
    auto store = opened(dir / "deep/er/lab.sqlite");
    const auto loaded = std::get<0>(store->load(id));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->first.name, "yesterday");
    EXPECT_TRUE(loaded->first.header.sameSweep(small.sweep.header));
    EXPECT_EQ(loaded->second, small.points);
    EXPECT_EQ(std::get<0>(store->list()).size(), 1u);
    EXPECT_TRUE(std::get<bool>(store->remove(id)));
    EXPECT_FALSE(std::get<bool>(store->remove(id)));
    EXPECT_FALSE(std::get<0>(store->load(id)));
}

// A process killed in the middle of writing a sweep leaves every earlier sweep and no part
// of the one it was writing.
TEST(Store, AWriterKilledMidSweepLeavesTheDatabaseAsBefore) {
    Folder dir;
    const std::string path = dir / "lab.sqlite";
    const SmallSweep small;
    ASSERT_TRUE(std::get<0>(opened(path)->save(small.sweep, small.points)));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        auto store = Store::open(path);
        std::get<0>(store)->save(small.sweep, small.points, [&](std::size_t i) {
            if (i == 0) {
                (void)!write(ready[1], "x", 1);
                pause();  // killed here, one point written, the transaction open
            }
        });
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto store = opened(path);
    const auto sweeps = std::get<0>(store->list());
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(std::get<0>(store->load(sweeps[0].id))->second.size(), 2u);
}

TEST(Store, FilesItCannotUseAreRefusedAndLeftAsTheyWere) {
    Folder dir;
    const std::string junk = dir / "junk.sqlite";
    std::ofstream(junk) << std::string(4096, 'x');
    const std::string newer = dir / "newer.sqlite";
    {
        sqlite3* db = nullptr;
        sqlite3_open(newer.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    fs::create_directories(dir / "folder.sqlite");
    struct Case {
        std::string path;
        const char* says;
    };
    for (const Case& c : {Case{junk, "not a Marrowick history"}, Case{newer, "a newer Marrowick"},
                          Case{dir / "folder.sqlite", "it is a folder"}}) {
        const std::string before = fs::is_regular_file(c.path) ? contents(c.path) : "";
        const auto s = Store::open(c.path);
        ASSERT_TRUE(std::holds_alternative<Error>(s)) << c.path;
        EXPECT_NE(std::get<Error>(s).find(c.says), std::string::npos) << std::get<Error>(s);
        EXPECT_NE(std::get<Error>(s).find(c.path), std::string::npos);
        if (fs::is_regular_file(c.path)) {
            EXPECT_EQ(contents(c.path), before);
        }
    }
}

// A database of the first schema, with a sweep in it, opens with its sweep kept and named "".
TEST(Store, TheFirstSchemaIsBroughtUpToDate) {
    Folder dir;
    const std::string path = dir / "v1.sqlite";
    const SmallSweep small;
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        const std::string v1 = std::string(Store::migrations()[0]) + "PRAGMA user_version=1;";
        ASSERT_EQ(sqlite3_exec(db, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string insert =
            "INSERT INTO sweeps(id, kind, header, runs, steps, seed, points, program, started,"
            " finished) VALUES(7, 'sweep', '" +
            analysis::headerLine(small.sweep.header) + "', 2, 2000, 0, 0, 'old', 'a', 'b');";
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    auto store = opened(path);
    const auto sweeps = std::get<0>(store->list());
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(sweeps[0].id, 7);
    EXPECT_EQ(sweeps[0].name, "");
    EXPECT_TRUE(std::get<bool>(store->rename(7, "kept")));
}

}  // namespace
}  // namespace marrowick::history
