// marrowick-sim sweep, merge and history, and the trajectories of a plain run, as a
// designer uses them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "analysis/metric.h"
#include "analysis/result_json.h"
#include "analysis/run_options.h"
#include "battle/rules.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/run_in_process.h"
#include "cli/sim_main.h"
#include "support/temp_dir.h"

extern char** environ;

namespace marrowick::cli {
namespace {

namespace fs = std::filesystem;

using testing::Ran;
using testing::readFile;
using testing::run;
using testing::with;

using marrowick::testing::TempDir;

const std::vector<std::string> kSweep{"sweep",     "--enemy-power",  "5,15,25", "--escape",
                                      "20..40:20", "--runs",         "3",       "--steps",
                                      "3000",      "--sample-every", "500",     "--quiet"};

// `sweep` (kSweep unless given) played as `count` shards into dir/STEM0, dir/STEM1, ...,
// appended to `files` in shard order. Call it within ASSERT_NO_FATAL_FAILURE.
void playShards(const TempDir& dir, int count, std::vector<std::string>& files,
                const std::vector<std::string>& sweep = kSweep, const std::string& stem = "shard") {
    for (int i = 0; i < count; ++i) {
        files.push_back(dir / (stem + std::to_string(i)));
        const Ran r = run(with(sweep, {"--shard", std::to_string(i) + "/" + std::to_string(count),
                                       "--json", files.back()}));
        ASSERT_EQ(r.status, 0) << r.err;
    }
}

// marrowick-sim with `args` in a process of its own, its resource `resource` limited to
// `limit` where one is given, standard output to /dev/null: how it ended (as waitpid says)
// and what it wrote on standard error.
std::pair<int, std::string> runLimited(std::vector<std::string> args, __rlimit_resource resource,
                                       std::optional<rlimit> limit) {
    args.insert(args.begin(), MARROWICK_SIM);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int err[2];
    if (pipe(err) != 0) return {-1, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        if (limit) setrlimit(resource, &*limit);
        dup2(err[1], 2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {status, said};
}

// Every file and the table on standard output, byte for byte, on 1 and 8 threads.
TEST(Sweep, TheSameOutputWhateverTheNumberOfThreads) {
    TempDir dir;
    std::vector<std::string> outputs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string tag = std::to_string(i);
        const Ran r = run(with(kSweep, {"--jobs", i == 0 ? "1" : "8", "--json", dir / ("r" + tag),
                                        "--summary", dir / ("s" + tag), "--milestones",
                                        dir / ("m" + tag), "--series", dir / ("t" + tag)}));
        ASSERT_EQ(r.status, 0) << r.err;
        outputs[i] = {r.out};
        for (const char* f : {"r", "s", "m", "t"})
            outputs[i].push_back(readFile(dir / (f + tag)));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0][0].find("enemy_power"), std::string::npos);
    EXPECT_EQ(std::count(outputs[0][1].begin(), outputs[0][1].end(), '\n'), 1 + 6);  // 6 points
    EXPECT_EQ(std::count(outputs[0][3].begin(), outputs[0][3].end(), '\n'), 1 + 6 * 7);
}

TEST(Sweep, ThreeShardsMergeIntoWhatOneMachineWrites) {
    TempDir dir;
    ASSERT_EQ(run(with(kSweep, {"--json", dir / "whole", "--series", dir / "whole.csv"})).status,
              0);
    std::vector<std::string> merge{"merge"};
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 3, merge));
    const Ran merged = run(with(merge, {"-o", dir / "merged", "--series", dir / "merged.csv"}));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(readFile(dir / "merged"), readFile(dir / "whole"));
    EXPECT_EQ(readFile(dir / "merged.csv"), readFile(dir / "whole.csv"));

    const Ran overlap = run({"merge", merge[1], merge[2], merge[1], "-o", dir / "x"});
    EXPECT_EQ(overlap.status, 2);
    EXPECT_NE(overlap.err.find("shard 0/3 is given twice"), std::string::npos) << overlap.err;
    const Ran missing = run({"merge", merge[1], merge[3], "-o", dir / "x"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("shard 1/3 is missing; run them again with sbatch --array=1 "
                               "--export=ALL,MARROWICK_SHARDS=3 --cpus-per-task=N sweep.sbatch"),
              std::string::npos)
        << missing.err;
    const Ran device = run({"merge", "/dev/zero", "-o", dir / "x"});  // never read
    EXPECT_EQ(device.status, 2);
    EXPECT_NE(device.err.find("\"/dev/zero\" is a device"), std::string::npos) << device.err;
    EXPECT_FALSE(fs::exists(dir / "x"));
}

struct BadSweep {
    const char* what;
    std::vector<std::string> args;
    const char* says;
};

void PrintTo(const BadSweep& b, std::ostream* os) {
    *os << b.what;
}

class SweepBadInput : public ::testing::TestWithParam<BadSweep> {};

TEST_P(SweepBadInput, OneLineExitTwoAndNoFileTouched) {
    TempDir dir;
    std::ofstream(dir / "old") << "keep me\n";
    std::vector<std::string> args{"sweep"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const Ran r = run(with(args, {"--json", dir / "old", "--summary", dir / "new"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir / "old"), "keep me\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SweepBadInput,
    ::testing::Values(
        BadSweep{"empty axis", {"--enemy-power", ""}, "--enemy-power \"\": no value given"},
        BadSweep{"reversed", {"--exp-rate", "30..10"}, "runs backwards"},
        BadSweep{"step zero", {"--inn", "10..20:0"}, "the step \"0\""},
        BadSweep{"out of range", {"--escape", "1..50"}, "--escape \"1..50\": 1 is outside 2 to 99"},
        BadSweep{"too many points",
                 {"--exp-rate", "1..301", "--money-rate", "1..301"},
                 "90601 points is more than 10000; give --yes"},
        BadSweep{"bad shard", {"--shard", "3/3"}, "--shard must be I/N"},
        BadSweep{"no runs", {"--runs", "0"}, "--runs"},
        BadSweep{"a goal of no metric", {"--goal", "wins >= 3"}, "\"wins\" is no metric"},
        BadSweep{"contradictory goals",
                 {"--goal", "final_level >= 20", "--goal", "final_level <= 10"},
                 "allow no value together"}));

// Each point says whether each goal holds and by how much it misses, in the summary, the
// result file (which still reads as a result) and the table; the goals come from the
// point's own numbers.
TEST(Sweep, EveryPointIsMeasuredAgainstTheGoals) {
    TempDir dir;
    const Ran r = run({"sweep", "--enemy-power", "10,30", "--runs", "4", "--steps", "20000",
                       "--quiet", "--goal", "battles_to_level_10 in 100..200", "--goal",
                       "p95(deaths_before_level_10) <= 2", "--summary", dir / "s.csv", "--json",
                       dir / "r.jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = testing::lines(readFile(dir / "s.csv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ends_with(",goal_1,goal_1_miss,goal_1_met,goal_2,goal_2_miss,goal_2_met"));
    const auto read = analysis::readResultFile((dir / "r.jsonl").string());
    ASSERT_TRUE(std::holds_alternative<analysis::ReadResult>(read));
    const auto& points = std::get<analysis::ReadResult>(read).points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double battles = points[i].milestones[analysis::milestoneIndex(10)].battles.median;
        const bool met = battles >= 100 && battles <= 200;
        // The first goal's value, its miss and whether it holds, after the summary's columns.
        const std::string miss = met ? "0" : "";
        EXPECT_NE(
            rows[i + 1].find("," + std::to_string(static_cast<long long>(battles)) + "," + miss),
            std::string::npos)
            << rows[i + 1];
        EXPECT_NE(r.out.find(met ? "met" : "missed 1"), std::string::npos) << r.out;
    }
    EXPECT_NE(readFile(dir / "r.jsonl").find("\"goal\":\"p95(deaths_before_level_10) <= 2\""),
              std::string::npos);
    EXPECT_NE(r.out.find("goal 2: p95(deaths_before_level_10) <= 2"), std::string::npos);

    // The same goals on shards merged, and on the sweep stored and shown: the same bytes.
    const std::vector<std::string> goals{"--goal", "battles_to_level_10 in 100..200", "--goal",
                                         "p95(deaths_before_level_10) <= 2"};
    const std::vector<std::string> sweep{"sweep", "--enemy-power", "10,30", "--runs",
                                         "4",     "--steps",       "20000", "--quiet"};
    std::vector<std::string> merge{"merge"};
    for (int i = 0; i < 2; ++i) {
        merge.push_back(dir / ("shard" + std::to_string(i)));
        ASSERT_EQ(run(with(sweep, {"--shard", std::to_string(i) + "/2", "--json", merge.back(),
                                   "--db", dir / "h.sqlite"}))
                      .status,
                  0);
    }
    auto merged = with(merge, {"-o", dir / "m.jsonl", "--summary", dir / "m.csv"});
    merged.insert(merged.end(), goals.begin(), goals.end());
    ASSERT_EQ(run(merged).status, 0);
    EXPECT_EQ(readFile(dir / "m.jsonl"), readFile(dir / "r.jsonl"));
    EXPECT_EQ(readFile(dir / "m.csv"), readFile(dir / "s.csv"));
    auto shown = std::vector<std::string>{
        "history",         "show",   "1",      "--db", dir / "h.sqlite", "--summary",
        dir / "shown.csv", "--json", dir / "x"};
    shown.insert(shown.end(), goals.begin(), goals.end());
    ASSERT_EQ(run(shown).status, 0);
    EXPECT_NE(readFile(dir / "shown.csv").find("goal_2_met"), std::string::npos);
}

// A designer's run with trajectories: one row per run and sample, or over the runs, which is
// exactly a sweep of that one point.
TEST(Trajectories, APlainRunAggregatedIsASweepOfOnePoint) {
    TempDir dir;
    const Ran runs = run({"--runs", "4", "--steps", "4000", "--series", dir / "per-run",
                          "--milestones", dir / "m-per-run", "--quiet"});
    ASSERT_EQ(runs.status, 0) << runs.err;
    const std::string perRun = readFile(dir / "per-run");
    EXPECT_TRUE(perRun.starts_with("run,seed,step,battles,level,"));
    EXPECT_EQ(std::count(perRun.begin(), perRun.end(), '\n'), 1 + 4 * 201);
    const std::string milestones = readFile(dir / "m-per-run");
    EXPECT_EQ(std::count(milestones.begin(), milestones.end(), '\n'), 1 + 4 * 7);
    EXPECT_NE(runs.out.find("battles to level 10: median"), std::string::npos) << runs.out;

    ASSERT_EQ(run({"--runs", "4", "--steps", "4000", "--series", dir / "a", "--milestones",
                   dir / "am", "--aggregate", "--quiet"})
                  .status,
              0);
    ASSERT_EQ(run({"sweep", "--runs", "4", "--steps", "4000", "--series", dir / "b", "--milestones",
                   dir / "bm", "--quiet"})
                  .status,
              0);
    EXPECT_EQ(readFile(dir / "a"), readFile(dir / "b"));
    EXPECT_EQ(readFile(dir / "am"), readFile(dir / "bm"));
}

TEST(History, ASweepIsStoredListedAndShownAsItWasWritten) {
    TempDir dir;
    const std::string db = dir / "lab.sqlite";
    const Ran swept = run(with(kSweep, {"--json", dir / "r", "--db", db, "--name", "first"}));
    ASSERT_EQ(swept.status, 0) << swept.err;
    EXPECT_NE(swept.err.find("stored as 1"), std::string::npos) << swept.err;
    const Ran listed = run({"history", "list", "--db", db});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("first: enemy_power 5..25 (3), escape 20..40 (2)"), std::string::npos)
        << listed.out;
    const Ran shown = run({"history", "show", "1", "--db", db});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, readFile(dir / "r"));
    EXPECT_EQ(run({"history", "delete", "1", "--db", db}).status, 0);
    EXPECT_EQ(run({"history", "show", "1", "--db", db}).status, 2);

    // A history that cannot be used stops the sweep before it runs, and is left as it was;
    // listing it says why, and nothing is made beside it.
    std::ofstream(dir / "junk") << "not a database";
    {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "foreign").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE foo(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string foreign = readFile(dir / "foreign");
    struct Refused {
        std::string db, says;
    };
    for (const Refused& c : {Refused{dir / "junk", "not a Marrowick history"},
                             Refused{dir / "foreign", "another program's database"},
                             Refused{"/dev/null", "not a regular file"}}) {
        const Ran sweep = run(with(kSweep, {"--db", c.db, "--json", dir / "never"}));
        EXPECT_EQ(sweep.status, 2) << c.db;
        EXPECT_NE(sweep.err.find(c.says), std::string::npos) << sweep.err;
        const Ran list = run({"history", "list", "--db", c.db});
        EXPECT_EQ(list.status, 2) << c.db;
        EXPECT_NE(list.err.find(c.says), std::string::npos) << list.err;
    }
    EXPECT_FALSE(fs::exists(dir / "never"));
    EXPECT_FALSE(fs::exists("/dev/null-journal"));
    EXPECT_EQ(readFile(dir / "junk"), "not a database");
    EXPECT_EQ(readFile(dir / "foreign"), foreign);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"foreign", "junk", "lab.sqlite", "r"}));
}

// When the history fails at the end, every other output is still written, and the error
// says how to store the result later; importing it stores what the sweep would have.
TEST(History, AResultThatCannotBeStoredIsKeptForImport) {
    TempDir dir;
    const std::string db = dir / "lab.sqlite";
    ASSERT_EQ(run({"history", "import", "/dev/null", "--db", db}).status, 2);
    // Every connection opened from here on has room for a few pages more only.
    static auto limit = +[](sqlite3* c, char**, const sqlite3_api_routines*) {
        sqlite3_exec(c, "PRAGMA max_page_count=8", nullptr, nullptr, nullptr);
        return SQLITE_OK;
    };
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(limit));
    const Ran swept = run(with(kSweep, {"--json", dir / "r", "--summary", dir / "s", "--db", db}));
    sqlite3_reset_auto_extension();
    EXPECT_EQ(swept.status, 1);
    EXPECT_NE(swept.err.find("the disk is full"), std::string::npos) << swept.err;
    EXPECT_NE(swept.err.find("marrowick-sim history import \"" + (dir / "r").string()),
              std::string::npos)
        << swept.err;
    ASSERT_TRUE(fs::exists(dir / "s"));
    const Ran imported = run({"history", "import", dir / "r", "--db", db, "--name", "later"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("stored as"), std::string::npos);
    const Ran listed = run({"history", "list", "--db", db});
    EXPECT_NE(listed.out.find("later: enemy_power"), std::string::npos) << listed.out;
    const Ran shown = run({"history", "show", "1", "--db", db});
    EXPECT_EQ(shown.out, readFile(dir / "r"));
}

pid_t spawnSim(std::vector<std::string> args) {
    args.insert(args.begin(), MARROWICK_SIM);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return child;
}

// Parallel shards that share one new history each store their result.
TEST(History, ParallelSweepsMakingOneNewHistoryAreAllStored) {
    TempDir dir;
    const std::string db = dir / "race.sqlite";
    std::vector<pid_t> children;
    for (int shard = 0; shard < 6; ++shard) {
        children.push_back(spawnSim(
            with(kSweep, {"--db", db, "--shard", std::to_string(shard) + "/6", "--jobs", "1"})));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_GT(child, 0);
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const Ran listed = run({"history", "list", "--db", db});
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 7) << listed.out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Files that claim, or are, far more than any result: a header of a grid of 2.6 x 10^9
// points with none, 3 GiB of nothing (sparse, on no disk), and 5 MB of brackets.
void writeHostileResults(const TempDir& dir) {
    std::string header = readFile(dir / "small");
    header.resize(header.find('\n'));
    const std::string range = "[" + [] {
        std::string v;
        for (int i = 2; i <= 99; ++i)
            v += (i > 2 ? "," : "") + std::to_string(i);
        return v;
    }() + "]";
    for (const char* key : {"\"inn\":[50]", "\"escape\":[30]"})
        header.replace(header.find(key), std::strlen(key),
                       std::string(key).substr(0, std::strchr(key, ':') - key + 1) + range);
    std::ofstream(dir / "claim") << header << "\n";
    std::ofstream(dir / "sparse").close();
    fs::resize_file(dir / "sparse", std::uintmax_t{3} << 30);
    std::ofstream(dir / "deep") << std::string(2'500'000, '[') << std::string(2'500'000, ']');
    // A valid result whose one point's line is 80 MB (spaces JSON allows), and a screening
    // of 400 000 effects: readable, but not within the memory the cases allow.
    const std::string small = readFile(dir / "small");
    const std::size_t point = small.find('\n') + 1, comma = small.find(',', point) + 1;
    std::ofstream(dir / "wide") << small.substr(0, comma) << std::string(80'000'000, ' ')
                                << small.substr(comma);
    const std::string screening = readFile(dir / "screening");
    const std::size_t effects = screening.find("\"effects\":[") + 11;
    const std::size_t end = screening.find('}', effects) + 1;
    std::ofstream many(dir / "effects");
    many << screening.substr(0, effects);
    for (int i = 0; i < 400'000; ++i)
        many << (i > 0 ? "," : "") << screening.substr(effects, end - effects);
    many << "]}\n";
}

// The real program under an address-space limit: what no output needs is not recorded,
// a point's run slots are made when it starts, a sweep's lines are written as its points
// finish, result files are read a bounded line at a time, and a request past the
// program's caps is refused in one line before it plays. Each case aborted before.
TEST(Memory, RequestsStayWithinTheirMemoryOrAreRefusedFirst) {
    struct Case {
        std::vector<std::string> args;
        long long limitMiB;
        int status;
        std::string says;
    };
    // The shards a refusal asks for, by the bytes a point holds in this build: the whole space
    // of the seven settings, alone and as one of a million shards.
    analysis::SweepSpec space;
    space.grid = analysis::Grid::single(kDefaultPanelValues);
    for (int i = 0; i < kPanelEntryCount; ++i) {
        space.grid.axes[i].clear();
        for (int v = kPanelEntries[i].minimum; v <= kPanelEntries[i].maximum; ++v)
            space.grid.axes[i].push_back(v);
    }
    auto shardsAsked = [](const analysis::SweepSpec& spec) {
        const long long bytes = analysis::pointBytes(spec).value_or(0);
        return "split the sweep into " +
               std::to_string((bytes + analysis::kMaxPointBytes - 1) / analysis::kMaxPointBytes) +
               " or more shards";
    };
    analysis::SweepSpec oneShard = space;
    oneShard.shardCount = 1'000'000;
    const Case cases[] = {
        {{"sweep", "--enemy-power", "1..2", "--steps", "1000000", "--sample-every", "1",
          "--summary", "OUT", "--jobs", "2"},
         400,
         0,
         ""},
        {{"sweep", "--money-rate", "1..100", "--exp-rate", "1..301", "--runs", "64", "--steps", "1",
          "--yes", "--summary", "OUT", "--jobs", "4"},
         400,
         0,
         ""},
        // (Under much less, malloc has no room for a thread's arena and makes every block
        // with a system call of its own: slow, not wrong.)
        {{"sweep", "--exp-rate", "1..301", "--money-rate", "1..5", "--steps", "200", "--json",
          "OUT", "--jobs", "2"},
         250,
         0,
         ""},
        // A screening folds each point's runs into its value as they come in.
        {{"sensitivity", "--metric", "final_level", "--trajectories", "50", "--runs", "5000",
          "--steps", "10", "--json", "OUT", "--jobs", "4"},
         300,
         0,
         ""},
        {{"--runs", "16", "--steps", "1000000", "--sample-every", "1", "--series", "OUT"},
         2000,
         2,
         "sample every 2 steps or more"},
        {{"--runs", "1000000", "--steps", "100", "--series", "OUT"}, 2000, 2, "sample every"},
        {{"sweep", "--enemy-power", "1..30", "--exp-rate", "1..301", "--money-rate", "1..301",
          "--runs", "1000000", "--steps", "1000000000000", "--yes", "--summary", "OUT"},
         400,
         2,
         "more steps than can be counted"},
        {{"sweep",     "--speed",      "1..10",  "--enemy-power", "1..30",   "--exp-rate",
          "1..301",    "--money-rate", "1..301", "--lvup-speed",  "2..300",  "--inn",
          "2..99",     "--escape",     "2..99",  "--yes",         "--steps", "1",
          "--summary", "OUT"},
         400,
         2,
         shardsAsked(space)},
        {{"sweep",     "--speed",
          "1..10",     "--enemy-power",
          "1..30",     "--exp-rate",
          "1..301",    "--money-rate",
          "1..301",    "--lvup-speed",
          "2..300",    "--inn",
          "2..99",     "--escape",
          "2..99",     "--yes",
          "--steps",   "1",
          "--shard",   "0/1000000",
          "--summary", "OUT"},
         400,
         2,
         shardsAsked(oneShard)},
        {{"merge", "DIR/claim", "-o", "OUT"}, 400, 2, "holds 0 of its 9604 points"},
        {{"merge", "DIR/sparse", "-o", "OUT"}, 400, 2, "line 1 is longer than 256 MiB"},
        {{"merge", "DIR/deep", "-o", "OUT"}, 400, 2, "nests deeper than 16"},
        // More than memory allows is said as such, status 1, by every reader: none aborts.
        {{"merge", "DIR/wide", "-o", "OUT"}, 160, 1, "out of memory"},
        {{"runs", "DIR/wide", "--csv", "OUT"}, 160, 1, "out of memory"},
        {{"history", "import", "DIR/wide", "--db", "DIR/h.sqlite"}, 160, 1, "out of memory"},
        {{"history", "import", "DIR/effects", "--db", "DIR/h.sqlite"}, 300, 1, "out of memory"},
    };
    TempDir fixtures;
    ASSERT_EQ(run({"sweep", "--enemy-power", "5", "--runs", "2", "--steps", "100", "--json",
                   fixtures / "small", "--quiet"})
                  .status,
              0);
    ASSERT_EQ(run({"sensitivity", "--metric", "final_level", "--trajectories", "2", "--runs", "2",
                   "--steps", "100", "--json", fixtures / "screening", "--quiet"})
                  .status,
              0);
    writeHostileResults(fixtures);
    for (const Case& c : cases) {
        // What a case that succeeds shows is its memory, which the sanitizer build does not
        // bound (below): there it would only take time.
        if (kSanitized && c.status != 2) continue;
        TempDir dir;
        std::vector<std::string> args;
        for (const std::string& a : c.args) {
            args.push_back(a == "OUT"              ? (dir / "out").string()
                           : a.starts_with("DIR/") ? (fixtures / a.substr(4)).string()
                                                   : a);
        }
        args.push_back("--quiet");
        if (c.args[0] == "merge" || c.args[0] == "history") args.pop_back();
        // AddressSanitizer reserves terabytes of address space at start: its build runs the
        // cases unlimited, for their answers alone.
        const rlim_t bytes = static_cast<rlim_t>(c.limitMiB) << 20;
        const auto [status, said] = runLimited(
            args, RLIMIT_AS, kSanitized ? std::nullopt : std::optional<rlimit>({bytes, bytes}));
        const std::string what = c.args[0] + " " + c.args[1];
        ASSERT_TRUE(WIFEXITED(status)) << what << " " << said;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << what << " " << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.says << ": " << said;
        EXPECT_EQ(fs::exists(dir / "out"), c.status == 0) << what;
        EXPECT_EQ(dir.names().size(), c.status == 0 ? 1u : 0u) << what;  // no part file left
        if (c.status != 0) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// The real program, stopped by a signal mid-sweep: the earlier file stays, no part of the
// new one is left, and the exit status says which signal.
TEST(Interrupt, ASignalStopsTheSweepAndKeepsTheEarlierFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        TempDir dir;
        std::ofstream(dir / "result") << "earlier\n";
        const std::string out = dir / "result";
        const pid_t child = spawnSim({"sweep", "--enemy-power", "1..30", "--runs", "64", "--steps",
                                      "1000000", "--json", out, "--quiet"});
        ASSERT_GT(child, 0);
        // Signalled once the sweep is under way: its part file is there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(out + ".part") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(out + ".part"));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(readFile(out), "earlier\n");
        // The points finished are kept for --resume, and nothing else is left.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"result", "result.part"}));
    }
}

// A partial result stays for --resume when the work stops early, but not when an exception
// ends the program (memory ran out): that says nothing was written, and a part file left
// would stand in the way of the same sweep asked again.
TEST(Interrupt, APartialResultGoesWithAnException) {
    TempDir dir;
    const std::string path = dir / "r.jsonl";
    for (const bool thrown : {false, true}) {
        try {
            auto opened = OutputFile::open(path, std::cout);
            auto& out = std::get<std::unique_ptr<OutputFile>>(opened);
            out->stream() << "header\n";
            ASSERT_TRUE(out->keepPartialAs(path + ".part"));
            if (thrown) throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(fs::exists(path + ".part"), !thrown);
        EXPECT_FALSE(fs::exists(path));
        fs::remove(path + ".part");
    }
}

// Every faulty shard is named in one line, whatever else is wrong, with the whole command
// that plays again the shards to run again.
TEST(Sweep, MergeNamesEveryShardToRunAgain) {
    TempDir dir;
    std::vector<std::string> files;
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 4, files));
    const std::string text = readFile(files[2]);
    const std::string cut = dir / "cut", damaged = dir / "damaged", empty = dir / "empty";
    std::ofstream(cut) << text.substr(0, text.find('\n') + 1);  // its header alone
    std::ofstream(damaged) << text.substr(0, text.find('\n') + 20) << "\n";
    std::ofstream(empty) << "";
    const std::string whole = dir / "whole", one = dir / "one";
    ASSERT_EQ(run(with(kSweep, {"--json", whole})).status, 0);
    ASSERT_EQ(run({"sweep", "--enemy-power", "5,15,25", "--escape", "20,40", "--runs", "3",
                   "--steps", "800", "--shard", "1/4", "--json", one})
                  .status,
              0);
    const std::string again = "; run them again with sbatch --array=";
    struct Case {
        std::vector<std::string> shards;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{files[0], cut},
              "shards 1/4 and 3/4 are missing; shard 2/4 (\"" + cut +
                  "\") holds 0 of its 1 points" + again + "1,2,3 --export=ALL,MARROWICK_SHARDS=4"},
             {{files[0], files[1], files[3], damaged},
              "shard 2/4 (\"" + damaged + "\") is damaged at its line 2: "},
             {{files[0], files[0], files[1], cut, files[3]},
              "shard 0/4 is given twice (\"" + files[0] + "\" and \"" + files[0] +
                  "\"); shard 2/4 (\"" + cut + "\") holds 0"},
             {{files[0], files[1], files[2], files[3], whole},
              "shard 0/1 (\"" + whole + "\") is among shards of 4"},
             {{files[0], one, files[2], files[3]},
              "\"" + one + "\" is of another sweep than \"" + files[0] +
                  "\": its steps: 800 against 3000"},
             // The stray file is blamed wherever it stands among the arguments.
             {{one, files[0], files[2], files[3]},
              "\"" + one + "\" is of another sweep than \"" + files[0] +
                  "\": its steps: 800 against 3000"},
             {{files[0], files[1], empty, files[3]},
              "shard 2/4 is missing (likely \"" + empty + "\", unreadable)" + again + "2 "},
         }) {
        std::vector<std::string> args{"merge"};
        args.insert(args.end(), c.shards.begin(), c.shards.end());
        args.insert(args.end(), {"-o", dir / "x"});
        const Ran r = run(args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x"));
    }
}

// A merge says what is true of its shards: the goals they were measured against go on (and
// it says so), a shard with only its partial result is named as such, not as one to play
// again, and shards past the limit of open files are merged once the limit is raised as far
// as the process may, or refused with the limit to ask for, not called missing.
TEST(Sweep, AMergeSaysWhatIsTrueOfItsShards) {
    TempDir dir;
    const auto sweep = with(kSweep, {"--goal", "final_level >= 3"});
    std::vector<std::string> shards;
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 2, shards, sweep, "goal"));
    ASSERT_EQ(run(with(sweep, {"--json", dir / "whole"})).status, 0);
    const Ran merged = run({"merge", shards[0], shards[1], "-o", dir / "merged"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(readFile(dir / "merged"), readFile(dir / "whole"));
    EXPECT_NE(merged.err.find("measured against the shards' goals, final_level >= 3"),
              std::string::npos)
        << merged.err;

    fs::rename(shards[1], shards[1] + ".part");  // as a shard still playing keeps it
    const Ran partial = run({"merge", shards[0], "-o", dir / "x"});
    EXPECT_EQ(partial.status, 2);
    EXPECT_NE(partial.err.find("shard 1/2 has only a partial result (\"" + shards[1] + ".part\")"),
              std::string::npos)
        << partial.err;
    EXPECT_EQ(partial.err.find("missing"), std::string::npos) << partial.err;

    // 40 shards of 60 points, merged by a process whose limit of open files is 48.
    const std::vector<std::string> wide{"sweep", "--enemy-power", "1..30", "--escape",
                                        "20,40", "--steps",       "50",    "--quiet"};
    std::vector<std::string> merge{"merge"};
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 40, merge, wide, "wide"));
    ASSERT_EQ(run(with(wide, {"--json", dir / "wide"})).status, 0);
    for (const rlim_t hard : {rlim_t{200}, rlim_t{48}}) {
        const auto [status, said] =
            runLimited(with(merge, {"-o", dir / "wide-merged"}), RLIMIT_NOFILE, rlimit{48, hard});
        ASSERT_TRUE(WIFEXITED(status)) << said;
        if (hard == 200) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << said;
            EXPECT_EQ(readFile(dir / "wide-merged"), readFile(dir / "wide"));
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 2) << said;
            EXPECT_NE(said.find("40 shards cannot all be open at once: this process may open 48 "
                                "files; raise the limit (ulimit -n 72)"),
                      std::string::npos)
                << said;
        }
    }
}

// A merged sweep goes to the history like any other; a shard stored alone is listed as one.
TEST(History, AMergedSweepIsStoredAndAShardListedAsOne) {
    TempDir dir;
    const std::string db = dir / "lab.sqlite";
    std::vector<std::string> merge{"merge"};
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 2, merge));
    const Ran merged = run(with(merge, {"-o", dir / "merged", "--db", db, "--name", "joined"}));
    ASSERT_EQ(merged.status, 0) << merged.err;
    ASSERT_EQ(run({"history", "import", merge[1], "--db", db}).status, 0);
    const Ran listed = run({"history", "list", "--db", db});
    EXPECT_NE(listed.out.find("sweep              6"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("joined: "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("shard 0/2          3"), std::string::npos) << listed.out;
    const Ran shown = run({"history", "show", "1", "--db", db, "--json", dir / "back"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(readFile(dir / "back"), readFile(dir / "merged"));
}

// A merge or an import it refuses stores nothing: each file is checked whole, point by point,
// before the history lists it, where a fault found after the last point still kept the sweep.
TEST(History, ARefusedMergeOrImportStoresNothing) {
    TempDir dir;
    std::vector<std::string> shards;
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 2, shards));
    const std::string whole = dir / "whole";
    ASSERT_EQ(run(with(kSweep, {"--json", whole})).status, 0);
    const auto lines = testing::lines(readFile(whole));  // a header and six points
    const auto first = testing::lines(readFile(shards[0]));
    auto written = [&](const std::string& name, const std::vector<std::string>& kept) {
        std::ofstream out(dir / name);
        for (const std::string& line : kept)
            out << line << '\n';
        return (dir / name).string();
    };
    std::string runs99 = lines[2];
    runs99.replace(runs99.find("\"runs\":3"), 8, "\"runs\":99");
    std::string aboveMax = lines[2];  // a median above its maximum, as a hand may write it
    aboveMax.replace(aboveMax.find("\"median\":"), 9, "\"median\":99999,\"x\":");
    std::string offGrid = lines[2];
    offGrid.replace(offGrid.find("\"enemy_power\":5"), 15, "\"enemy_power\":6");
    struct Case {
        const char* what;
        std::vector<std::string> command;
        const char* says;
    };
    const std::vector<Case> cases{
        {"a shard with a point too many",
         {"merge", written("extra", with(first, {first.back()})), shards[1]},
         "holds more points than its shard has"},
        {"a shard whose last line is damaged",
         {"merge", written("damaged", with(first, {"{\"point\":"})), shards[1]},
         "is damaged at its line 5"},
        {"an import cut short",
         {"history", "import", written("cut", {lines.begin(), lines.end() - 2})},
         "holds 4 of its 6 points"},
        {"an import of two points swapped",
         {"history", "import",
          written("swapped",
                  {lines[0], lines[2], lines[1], lines[3], lines[4], lines[5], lines[6]})},
         "point 1 where its shard's next is 0"},
        {"an import of a point off the grid",
         {"history", "import",
          written("off", {lines[0], lines[1], offGrid, lines[3], lines[4], lines[5], lines[6]})},
         "its settings are not the grid's at that point"},
        {"an import of a point claiming 99 runs",
         {"history", "import",
          written("runs99", {lines[0], lines[1], runs99, lines[3], lines[4], lines[5], lines[6]})},
         "99 runs where the sweep has 3"},
        {"an import of a median above its maximum",
         {"history", "import",
          written("order", {lines[0], lines[1], aboveMax, lines[3], lines[4], lines[5], lines[6]})},
         "a distribution's quantiles out of order"},
        {"an import with a point past the last",
         {"history", "import", written("more", with(lines, {lines[6]}))},
         "holds more points than its shard has"},
    };
    const std::string db = dir / "h.sqlite";
    for (const Case& c : cases) {
        const Ran r = run(with(c.command, {"--db", db}));
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        const Ran listed = run({"history", "list", "--db", db});
        EXPECT_EQ(testing::lines(listed.out).size(), 1u) << c.what << ":\n" << listed.out;
    }
    ASSERT_EQ(run({"history", "import", whole, "--db", db}).status, 0);
    EXPECT_EQ(testing::lines(run({"history", "list", "--db", db}).out).size(), 2u);
}

// A partial result goes on to the same bytes; one in the way, or of another sweep, is
// refused in one line and nothing is touched.
TEST(Sweep, AResumedSweepEndsAsOneUncutRun) {
    TempDir dir;
    ASSERT_EQ(run(with(kSweep, {"--json", dir / "whole", "--summary", dir / "whole.csv"})).status,
              0);
    const std::string whole = readFile(dir / "whole");
    const std::string part = (dir / "cut.part").string();
    std::size_t cutAt = whole.find('\n');
    for (int lines = 0; lines < 3; ++lines)
        cutAt = whole.find('\n', cutAt + 1);
    std::ofstream(part) << whole.substr(0, cutAt + 40);  // three points and a piece of a fourth
    const Ran notResumed = run(with(kSweep, {"--json", dir / "cut"}));
    EXPECT_EQ(notResumed.status, 2);
    EXPECT_NE(notResumed.err.find("go on with --resume"), std::string::npos) << notResumed.err;
    const Ran other = run({"sweep", "--enemy-power", "7", "--runs", "3", "--steps", "3000",
                           "--quiet", "--json", dir / "cut", "--resume", part});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("not a partial result of this sweep"), std::string::npos) << other.err;
    // A point damaged before the last is found as the kept points are read on, and the part
    // file is left as it was; so is one whose last point is not the shard's at its place.
    const std::size_t second = whole.find('\n', whole.find('\n') + 1);  // after point 0
    const std::size_t third = whole.find('\n', second + 1), fourth = whole.find('\n', third + 1);
    for (const std::string& bad :
         {whole.substr(0, second + 1) + "{\"bad\n" + whole.substr(third + 1, fourth - third),
          whole.substr(0, whole.find('\n') + 1) + whole.substr(second + 1, cutAt - second)}) {
        const std::string damaged = (dir / "damaged.part").string();
        std::ofstream(damaged) << bad;
        const Ran r = run(with(kSweep, {"--json", dir / "d", "--resume", damaged}));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot resume: \"" + damaged + "\" line "), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("line 1,"), std::string::npos) << r.err;
        EXPECT_EQ(readFile(damaged), bad);
        fs::remove(damaged);
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"cut.part", "whole", "whole.csv"}));
    const Ran resumed =
        run(with(kSweep, {"--json", dir / "cut", "--summary", dir / "cut.csv", "--resume", part}));
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(readFile(dir / "cut"), whole);
    EXPECT_EQ(readFile(dir / "cut.csv"), readFile(dir / "whole.csv"));
    EXPECT_FALSE(fs::exists(part));
}

// The job names the program by its full path and takes the shard, the shard count and the
// CPUs from Slurm; the sweep's own words are quoted for the shell.
TEST(Sweep, TheSlurmJobTakesEverythingFromTheArray) {
    const Ran r = run({"sweep", "--emit-slurm", "--enemy-power", "1..30", "--exp-rate", "1..301:10",
                       "--runs", "64", "--steps", "100000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("#!/bin/bash\n", 0), 0u);
    EXPECT_NE(r.out.find("exec '/"), std::string::npos) << r.out;
    for (const char* part :
         {"--enemy-power '1..30'", "--exp-rate '1..301:10'", "--runs 64 --steps 100000",
          "--jobs \"${SLURM_CPUS_PER_TASK:-1}\"", "--shard \"$SLURM_ARRAY_TASK_ID/$shards\"",
          "shards=${MARROWICK_SHARDS:-$SLURM_ARRAY_TASK_COUNT}", "--resume \"$shard.part\""})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.out.find("cpus-per-task=1"), std::string::npos);

    // Every option given goes into the job, --yes and the goals too, and the merge line it
    // names carries the goals. Each sweep writes into a folder of its own.
    const Ran asked =
        run({"sweep", "--emit-slurm", "--enemy-power", "1..30", "--exp-rate", "1..301:10", "--runs",
             "64", "--steps", "100000", "--yes", "--goal", "final_level >= 5"});
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_NE(asked.out.find("--goal 'final_level >= 5' --yes"), std::string::npos) << asked.out;
    const auto folderOf = [](const std::string& job) {
        const auto at = job.find("/marrowick-sweep-");
        return job.substr(at + 1, job.find('}', at) - at - 1);
    };
    const std::string folder = folderOf(asked.out);
    EXPECT_EQ(folder.size(), std::string("marrowick-sweep-").size() + 8) << folder;
    EXPECT_NE(asked.out.find(" merge " + folder +
                             "/shard-*.jsonl -o sweep.jsonl --goal "
                             "'final_level >= 5' --db"),
              std::string::npos)
        << asked.out;
    EXPECT_EQ(folderOf(r.out), folder);  // the goals and --yes do not change the sweep
    const Ran other = run({"sweep", "--emit-slurm", "--enemy-power", "1..30", "--exp-rate",
                           "1..301:10", "--runs", "64", "--steps", "99999"});
    EXPECT_NE(folderOf(other.out), folder);

    // The outputs, history and name asked for are the merge's; a constant a rules file sets
    // and the sweep sweeps is the axis's alone, in the job as on one machine.
    TempDir dir;
    std::ofstream(dir / "q.toml") << "[level_up]\nhp_divisor = 4\n";
    const Ran outputs =
        run({"sweep", "--emit-slurm", "--enemy-power", "1..3", "--rules", dir / "q.toml", "--rule",
             "level_up.hp_divisor=3..5", "--rule", "inn.price_percent=50", "--json", "all.jsonl",
             "--summary", "s.csv", "--db", "h.sqlite", "--name", "wide"});
    ASSERT_EQ(outputs.status, 0) << outputs.err;
    EXPECT_NE(outputs.out.find("/shard-*.jsonl -o 'all.jsonl' --summary 's.csv' --db 'h.sqlite' "
                               "--name 'wide'\n"),
              std::string::npos)
        << outputs.out;
    EXPECT_NE(outputs.out.find("--rule inn.price_percent=50"), std::string::npos) << outputs.out;
    EXPECT_EQ(outputs.out.find("--rule level_up.hp_divisor=4"), std::string::npos) << outputs.out;
    EXPECT_NE(outputs.out.find("--rule level_up.hp_divisor=3,4,5"), std::string::npos)
        << outputs.out;
}

// A shard asks for --yes by its own points, not the grid's; a sweep's --json never replaces
// another sweep's shard, or another shard of its own.
TEST(Sweep, AShardIsCappedByItsOwnPointsAndNeverReplacesAnothersWork) {
    TempDir dir;
    const std::vector<std::string> big{"sweep", "--enemy-power", "1..30",  "--money-rate",
                                       "1..35", "--escape",      "20..29", "--runs",
                                       "1",     "--steps",       "10",     "--sample-every",
                                       "10",    "--quiet"};  // 10 500 points
    EXPECT_EQ(run(big).status, 2);
    EXPECT_EQ(run(with(big, {"--shard", "0/2", "--summary", dir / "half.csv"})).status, 0);
    const std::string shard = dir / "shard-0.jsonl";
    ASSERT_EQ(run(with(kSweep, {"--shard", "0/2", "--json", shard})).status, 0);
    const std::string first = readFile(shard);
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"sweep", "--enemy-power", "5,15", "--runs", "2", "--steps", "300", "--shard", "0/2"},
              "holds shard 0/2 of another sweep (its grid: "},
             {with(kSweep, {"--shard", "1/2"}), "holds shard 0/2 of this sweep, not shard 1/2"},
         }) {
        const Ran r = run(with(args, {"--json", shard}));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_EQ(readFile(shard), first);
    }
    EXPECT_EQ(run(with(kSweep, {"--shard", "0/2", "--json", shard})).status, 0);  // itself again
    EXPECT_EQ(readFile(shard), first);
}

// Each output of a merge may be asked for alone, and is what one machine writes; a signal
// stops it with nothing written.
TEST(Sweep, AMergeWritesAnyOutputAlone) {
    TempDir dir;
    ASSERT_EQ(run(with(kSweep, {"--summary", dir / "whole.csv"})).status, 0);
    std::vector<std::string> merge{"merge"};
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 2, merge));
    const Ran merged = run(with(merge, {"--summary", dir / "merged.csv"}));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(readFile(dir / "merged.csv"), readFile(dir / "whole.csv"));
    const Ran none = run(merge);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("nothing to write"), std::string::npos) << none.err;
    // A signal stops a merge: no output is put in place, nothing is stored.
    interruptRequested() = true;
    const std::string db = dir / "h.sqlite";
    const Ran stopped = run(with(merge, {"-o", dir / "stopped", "--db", db}));
    interruptRequested() = false;
    EXPECT_EQ(stopped.status, 130);
    EXPECT_NE(stopped.err.find("interrupted; nothing written"), std::string::npos) << stopped.err;
    EXPECT_FALSE(fs::exists(dir / "stopped"));
    EXPECT_EQ(run({"history", "list", "--db", db}).out.find("sweep "), std::string::npos);
}

// Every metric of the catalogue is taken alike by each command that names one: a sweep's
// goal, the screening's --metric and runs --by, at a low and a high level where it takes one.
TEST(MetricCatalogue, EveryCommandTakesEveryMetric) {
    TempDir dir;
    const std::string result = (dir / "r.jsonl").string();
    ASSERT_EQ(run({"sweep", "--enemy-power", "10,20", "--runs", "2", "--steps", "300", "--json",
                   result, "--quiet"})
                  .status,
              0);
    for (const analysis::MetricInfo& info : analysis::kMetricCatalogue) {
        for (int level : info.perLevel ? std::vector<int>{2, 24} : std::vector<int>{10}) {
            const std::string key = analysis::metricKey({info.kind, level});
            const auto goal = run({"sweep", "--enemy-power", "10", "--runs", "1", "--steps", "50",
                                   "--goal", key + " >= 0", "--quiet"});
            EXPECT_EQ(goal.status, 0) << key << ": " << goal.err;
            const auto screened =
                run({"sensitivity", "--metric", key, "--only", "speed", "--trajectories", "2",
                     "--runs", "1", "--steps", "50", "--quiet"});
            EXPECT_EQ(screened.status, 0) << key << ": " << screened.err;
            const auto ranked = run({"runs", result, "--by", key, "--limit", "1"});
            EXPECT_EQ(ranked.status, 0) << key << ": " << ranked.err;
            EXPECT_NE(ranked.out.find(key), std::string::npos) << ranked.out;
        }
    }
}

// A result of format 1, which spelled two of its header's keys in camelCase, is still read:
// merged into the current format with every point as it was, its runs played again, stored.
TEST(Formats, AResultOfFormat1IsStillRead) {
    TempDir dir;
    const std::string old = std::string(MARROWICK_TEST_DATA) + "/sweep_format1.jsonl";
    const std::string merged = (dir / "merged.jsonl").string();
    ASSERT_EQ(run({"merge", old, "-o", merged}).status, 0);
    const std::vector<std::string> before = testing::lines(readFile(old)),
                                   after = testing::lines(readFile(merged));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[0].find("\"format\":2,"), std::string::npos) << after[0];
    EXPECT_NE(after[0].find("\"sample_every\":100,\"milestone_levels\":[2,"), std::string::npos)
        << after[0];
    EXPECT_EQ(std::vector(after.begin() + 1, after.end()),
              std::vector(before.begin() + 1, before.end()));
    const auto ranked = run({"runs", old, "--limit", "1"});
    EXPECT_EQ(ranked.status, 0) << ranked.err;
    const auto stored = run({"history", "import", old, "--db", (dir / "h.sqlite").string()});
    EXPECT_EQ(stored.status, 0) << stored.err;
}

// A sweep plays the rules given: the game's own, given, play the bytes of none; others are
// kept in its header, its shards merge only with shards of the same rules, and its runs are
// played again by its own rules unless others are asked for, which is said.
TEST(Sweep, ASweepPlaysTheRulesGivenAndKeepsThemApart) {
    TempDir dir;
    const std::string own = dir / "own.jsonl", given = dir / "given.jsonl";
    ASSERT_EQ(run(with(kSweep, {"--json", own})).status, 0);
    ASSERT_EQ(run(with(kSweep, {"--json", given, "--rule", "level_up.hp_divisor=5"})).status, 0);
    EXPECT_EQ(readFile(given), readFile(own));

    const std::string quarter = dir / "q0.jsonl", quarterToo = dir / "q1.jsonl",
                      plain = dir / "p1.jsonl";
    const std::vector<std::string> rule{"--rule", "level_up.hp_divisor=4"};
    ASSERT_EQ(
        run(with(with(kSweep, {"--shard", "0/2", "--json", quarter}), {rule[0], rule[1]})).status,
        0);
    ASSERT_EQ(run(with(with(kSweep, {"--shard", "1/2", "--json", quarterToo}), {rule[0], rule[1]}))
                  .status,
              0);
    ASSERT_EQ(run(with(kSweep, {"--shard", "1/2", "--json", plain})).status, 0);
    Rules rules;
    rules.levelUpHpDivisor = 4;
    EXPECT_NE(readFile(quarter).find("\"format\":2,\"rules\":" + rulesJson(rules)),
              std::string::npos);
    const Ran mixed = run({"merge", quarter, plain, "-o", dir / "mixed.jsonl"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("its rules: the game's own against " + rulesText(rules)),
              std::string::npos)
        << mixed.err;
    EXPECT_EQ(run({"merge", quarter, quarterToo, "-o", dir / "merged.jsonl"}).status, 0);

    // Its runs, played again by its rules, are the runs it summed; each command plays one.
    const Ran replayed = run({"runs", quarter});
    EXPECT_EQ(replayed.status, 0);
    EXPECT_EQ(replayed.err, "");
    EXPECT_NE(replayed.out.find("--rule level_up.hp_divisor=4 "), std::string::npos)
        << replayed.out;
    const Ran other = run({"runs", quarter, "--rule", "level_up.hp_divisor=5"});
    EXPECT_EQ(other.status, 0);
    EXPECT_NE(other.err.find("the point's rules are " + rulesText(rules) +
                             ", and its runs are played here by the game's own"),
              std::string::npos)
        << other.err;
    EXPECT_EQ(other.out.find("--rule"), std::string::npos) << other.out;
}

// A constant of the rules swept beside a setting: each point is what a sweep of its one
// value plays, the header keeps the axis, the CSV names it, shards merge into the same bytes,
// and the runs behind a point are played by its rules.
TEST(Sweep, ASweepOverAConstantOfTheRules) {
    TempDir dir;
    const std::vector<std::string> swept{
        "sweep", "--enemy-power", "15,20", "--rule", "level_up.hp_divisor=3..5", "--runs",
        "4",     "--steps",       "3000",  "--quiet"};
    const std::string whole = dir / "whole.jsonl";
    ASSERT_EQ(run(with(swept, {"--json", whole, "--summary", dir / "s.csv"})).status, 0);
    const std::vector<std::string> lines = testing::lines(readFile(whole));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_NE(lines[0].find(R"("rule_axes":{"level_up.hp_divisor":[3,4,5]})"), std::string::npos);
    EXPECT_TRUE(readFile(dir / "s.csv")
                    .starts_with("point,speed,enemy_power,exp_rate,money_rate,lvup_speed,inn,"
                                 "escape,level_up.hp_divisor,"));
    // Point 4 is enemy strength 20 at the divisor 4: a sweep of that point alone.
    const std::string one = dir / "one.jsonl";
    ASSERT_EQ(run({"sweep", "--enemy-power", "20", "--rule", "level_up.hp_divisor=4", "--runs", "4",
                   "--steps", "3000", "--quiet", "--json", one})
                  .status,
              0);
    std::string alone = testing::lines(readFile(one)).at(1);
    alone.replace(0, std::string(R"({"point":0)").size(), R"({"point":4)");
    EXPECT_EQ(lines[5], alone);

    std::vector<std::string> merge{"merge"};
    ASSERT_NO_FATAL_FAILURE(playShards(dir, 2, merge, swept));
    ASSERT_EQ(run(with(merge, {"-o", dir / "merged.jsonl"})).status, 0);
    EXPECT_EQ(readFile(dir / "merged.jsonl"), readFile(whole));
    const Ran runs = run({"runs", whole, "--point", "4"});
    EXPECT_EQ(runs.status, 0) << runs.err;
    EXPECT_EQ(runs.err, "");
    EXPECT_NE(runs.out.find("--enemy-power 20 --rule level_up.hp_divisor=4 "), std::string::npos)
        << runs.out;

    for (const auto& [rule, says] : std::vector<std::pair<std::string, std::string>>{
             {"level_up.hp_divisor=0..3", "0 is outside 1 to 32767"},
             {"level_up.hp_divider=3..5", "no constant of the rules is called"},
         }) {
        const Ran r = run({"sweep", "--rule", rule, "--quiet"});
        EXPECT_EQ(r.status, 2) << rule;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
    // Five constants over their whole ranges: more points than a count holds.
    std::vector<std::string> huge{"sweep", "--quiet"};
    for (const char* name :
         {"level_up.hp_divisor", "level_up.strength_divisor", "level_up.deffence_divisor",
          "level_up.speed_divisor", "enemy.hp_power_divisor"})
        huge.insert(huge.end(), {"--rule", std::string(name) + "=1..32767"});
    const Ran tooMany = run(huge);
    EXPECT_EQ(tooMany.status, 2);
    EXPECT_NE(tooMany.err.find("more points than can be counted"), std::string::npos)
        << tooMany.err;
    const Ran both = run({"sweep", "--rule", "level_up.hp_divisor=3..5", "--rule",
                          "level_up.hp_divisor=4", "--quiet"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("both swept and set"), std::string::npos) << both.err;
}

// Each run option is declared once: every command that takes it holds it to the declared
// range, and says the range when it refuses a value past it.
TEST(RunOptions, EveryCommandHoldsTheDeclaredRange) {
    using analysis::RunOption;
    TempDir dir;
    const std::string result = (dir / "r.jsonl").string();
    ASSERT_EQ(run({"sweep", "--runs", "1", "--steps", "10", "--json", result, "--quiet"}).status,
              0);
    const std::vector<RunOption> all{RunOption::Runs, RunOption::Steps, RunOption::Seed,
                                     RunOption::Jobs};
    const std::vector<std::pair<std::vector<std::string>, std::vector<RunOption>>> commands{
        {{"--quiet"}, all},
        {{"sweep", "--quiet"}, all},
        {{"tune", "--vary", "inn", "--goal", "final_level >= 3"}, all},
        {{"sensitivity", "--metric", "final_level"}, all},
        {{"runs", result}, {RunOption::Jobs}},
    };
    for (const auto& [command, options] : commands) {
        for (RunOption option : options) {
            const analysis::RunOptionInfo& info = analysis::runOption(option);
            const std::string flag(info.flag);
            // Ten times the maximum: past it, and for the seed past what a long long holds.
            const auto refused = run(with(command, {flag, std::to_string(info.maximum) + "0"}));
            EXPECT_EQ(refused.status, 2) << command.front() << " " << flag;
            EXPECT_NE(refused.err.find(flag + ": must be a whole number from "), std::string::npos)
                << refused.err;
            EXPECT_NE(refused.err.find(" to " + std::to_string(info.maximum) + ", not"),
                      std::string::npos)
                << refused.err;
        }
    }
}

}  // namespace
}  // namespace marrowick::cli
