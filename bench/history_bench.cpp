// The history at a designer's size: a 2000-point sweep (a 25 x 80 grid, 16 runs of 20 000
// steps each, about 200 samples a run) stored, then read back as the lab opens it, in the
// compact form this build writes and in the JSON lines of the second schema before it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/result_json.h"
#include "analysis/sweep.h"
#include "designer_grid.h"
#include "history/store.h"

namespace marrowick::history {
namespace {

namespace fs = std::filesystem;

constexpr int kPoints = 2000;

// One real point, played once, copied to every point of the grid: reading costs the same
// whatever the numbers are.
const std::vector<analysis::PointResult>& sweepPoints() {
    static const std::vector<analysis::PointResult> points = [] {
        analysis::SweepSpec spec;
        spec.grid = analysis::Grid::single(kDefaultPanelValues);
        spec.runs = 16;
        spec.steps = 20000;
        const analysis::PointResult one = analysis::runSweep(spec, 4).points.at(0);
        std::vector<analysis::PointResult> all(kPoints, one);
        for (int i = 0; i < kPoints; ++i) {
            all[i].point = i;
            all[i].settings[kEntryEnemyPower] = 1 + i / 80;
            all[i].settings[kEntryExpRate] = 1 + i % 80;
        }
        return all;
    }();
    return points;
}

StoredSweep sweepOf() {
    const analysis::SweepSpec spec = bench::designerGrid();
    return StoredSweep::of(analysis::SweepHeader::of(spec, "bench"), "", utcNow());
}

std::string scratch(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("marrowick-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

// The same sweep as the second schema kept it: each point a JSON line.
std::string secondSchemaFile() {
    const std::string path = scratch("v2.sqlite");
    fs::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string sql = "BEGIN;" + std::string(Store::olderSchemas()[0]) +
                      std::string(Store::olderSchemas()[1]) + "PRAGMA user_version=2;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    const StoredSweep s = sweepOf();
    sql =
        "INSERT INTO sweeps(id, kind, header, runs, steps, seed, points, program, started,"
        " finished) VALUES(1, 'sweep', '" +
        analysis::headerLine(s.header) + "', 16, 20000, 0, " + std::to_string(kPoints) +
        ", 'bench', 'a', 'b')";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO points VALUES(1, ?, '{}', ?)", -1, &insert, nullptr);
    for (const analysis::PointResult& p : sweepPoints()) {
        const std::string line = analysis::pointLine(p);
        sqlite3_bind_int64(insert, 1, p.point);
        sqlite3_bind_text(insert, 2, line.c_str(), static_cast<int>(line.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void BM_StoreSweep2000(benchmark::State& state) {
    const auto& points = sweepPoints();
    const std::string path = scratch("store.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* beside : {"", "-wal", "-shm"})
            fs::remove(path + beside);
        auto store = std::get<0>(Store::open(path));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->save(sweepOf(), points));
    }
    // Closed, the log is in the file.
    state.counters["file_bytes_per_point"] = static_cast<double>(fs::file_size(path)) / kPoints;
}

void loadAll(benchmark::State& state, const std::string& path, long long id) {
    for (auto _ : state) {
        auto store = std::get<0>(Store::open(path, Store::Mode::Read));
        const auto loaded = store->load(id);
        if (std::get<0>(loaded)->second.size() != kPoints) state.SkipWithError("points lost");
    }
    state.counters["file_bytes_per_point"] = static_cast<double>(fs::file_size(path)) / kPoints;
}

// What the lab does to open a stored sweep: open the history to read, load every point.
void BM_OpenStoredSweep2000(benchmark::State& state) {
    const std::string path = scratch("open.sqlite");
    fs::remove(path);
    long long id = 0;
    {
        auto store = std::get<0>(Store::open(path));
        id = std::get<long long>(store->save(sweepOf(), sweepPoints()));
    }
    loadAll(state, path, id);
}

void BM_OpenStoredSweep2000_SecondSchemaJson(benchmark::State& state) {
    loadAll(state, secondSchemaFile(), 1);
}

BENCHMARK(BM_StoreSweep2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStoredSweep2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStoredSweep2000_SecondSchemaJson)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace marrowick::history
