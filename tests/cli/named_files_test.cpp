// Nothing a user names is lost: the real program, asked to write an output over one of its
// inputs or over the history, by any name, refuses in one line with status 2 and leaves every
// file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "cli/run_in_process.h"
#include "support/temp_dir.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the child the
// test's own environment.
extern char** environ;

namespace marrowick::cli {
namespace {

namespace fs = std::filesystem;
using marrowick::testing::TempDir;
using testing::readFile;
using testing::with;

// The text in says quotes the file name as it was typed, such as "./h.sqlite", not the file it
// resolves to.
struct Case {
    const char* what;
    std::vector<std::string> args;  // in the fixture's folder
    const char* says;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the
// struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// marrowick-sim with `args`, run in `folder`; its status and what it wrote on standard error.
std::pair<int, std::string> runIn(const fs::path& folder, std::vector<std::string> args) {
    // The program's own name comes first, as argv[0]. It goes in before any pointer is taken,
    // because an insert may move the strings.
    args.insert(args.begin(), MARROWICK_SIM);
    std::vector<char*> argv;
    // The pointers lead into the strings of args itself, hence the reference: a copy's buffer
    // would be gone after each turn. From here until the spawn args must not change.
    for (std::string& a : args)
        argv.push_back(a.data());
    // The argument list has no count; a null pointer marks its end.
    argv.push_back(nullptr);
    const std::string err = (folder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added, and the test's own working
    // directory stays as it is. Since err is opened after this change of folder, and the program
    // is started after it too, both paths must be absolute to be found.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number. No exit status is -1, so a program that cannot start
    // fails the comparison with 2 and shows the reason.
    if (spawned != 0) return {-1, "cannot start " MARROWICK_SIM};
    int status = 0;
    waitpid(child, &status, 0);
    std::string said = readFile(err);
    // The captured text lies in the folder under test, so it has to go before filesOf looks again,
    // or each case would seem to add a file.
    fs::remove(err);
    // A child ended by a signal gives 128 plus the signal's number, as a shell does: signal 11
    // gives 139. A crash therefore cannot pass for the refusal's status 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), said};
}

// Every file of `folder` by name, with its bytes; a link by where it points.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The link is asked about before anything is read, since reading would follow it. This way
        // a link replaced by a plain file of the same bytes shows as a change, and a link to no
        // file yet is still recorded.
        files[name] =
            entry.is_symlink() ? "-> " + fs::read_symlink(entry).string() : readFile(entry.path());
    }
    return files;
}

// Suites of cases `P`, sharing one fixture folder.
template <typename P>
class InFixture : public ::testing::TestWithParam<P> {
  protected:
    // A sweep's result, a history holding it, links to both and one to a history to come.
    static void SetUpTestSuite() {
        fixture = new TempDir;
        const std::string folder = (*fixture / "").string();
        const auto made =
            testing::run({"sweep", "--enemy-power", "1..3", "--runs", "2", "--steps", "300",
                          "--json", folder + "r.jsonl", "--db", folder + "h.sqlite", "--quiet"});
        ASSERT_EQ(made.status, 0) << made.err;
        fs::create_symlink("r.jsonl", *fixture / "link.jsonl");
        fs::create_symlink("h.sqlite", *fixture / "link.sqlite");
        fs::create_symlink("new.sqlite", *fixture / "later.sqlite");  // to no file yet
        std::ofstream(*fixture / "q.toml") << "[level_up]\nhp_divisor = 4\n";
        fs::create_symlink("q.toml", *fixture / "link.toml");
    }
    static void TearDownTestSuite() {
        delete fixture;
        fixture = nullptr;
    }
    static inline TempDir* fixture = nullptr;
};

using NamedFiles = InFixture<Case>;

TEST_P(NamedFiles, AnOutputNamingAnInputOrTheHistoryIsRefusedAndNothingChanges) {
    const Case& c = GetParam();
    const auto before = filesOf(this->fixture->path());
    const auto [status, said] = runIn(this->fixture->path(), c.args);
    EXPECT_EQ(status, 2) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(filesOf(this->fixture->path()), before);
}

// The fixture's own sweep succeeds with these options, which leaves the file names a case adds as
// the thing to refuse.
const std::vector<std::string> kSweep{"sweep", "--enemy-power", "1..3", "--runs",
                                      "2",     "--steps",       "300",  "--quiet"};
const std::vector<std::string> kTune{
    "tune",    "--vary", "enemy-power", "--goal", "battles_to_level_5 <= 10", "--runs", "2",
    "--steps", "100",    "--budget",    "32"};

// Sameness is tried by the plain name, by a leading ./ and through links. The hardest is
// later.sqlite: it points to new.sqlite, which does not exist until the sweep itself would make
// it, so there is no file to compare at the time of the check.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFiles,
    ::testing::Values(
        Case{"a sweep's --json is the history",
             with(kSweep, {"--json", "h.sqlite", "--db", "h.sqlite"}),
             "--json and --db name the same file \"h.sqlite\""},
        Case{"a sweep's --summary is the history through a link",
             with(kSweep, {"--summary", "link.sqlite", "--db", "h.sqlite"}),
             "--summary and --db name the same file \"link.sqlite\""},
        Case{"a sweep's --summary is a link to the history it makes",
             with(kSweep, {"--summary", "later.sqlite", "--db", "new.sqlite"}),
             "--summary and --db name the same file \"later.sqlite\""},
        Case{"a plain run's --csv is the history",
             {"--runs", "2", "--steps", "100", "--csv", "./h.sqlite", "--db", "h.sqlite"},
             "--csv and --db name the same file \"./h.sqlite\""},
        Case{"runs' --csv is the result it reads",
             {"runs", "r.jsonl", "--point", "0", "--csv", "r.jsonl"},
             "--csv and the result name the same file \"r.jsonl\""},
        Case{"merge's -o is a shard",
             {"merge", "r.jsonl", "-o", "r.jsonl"},
             "--output and a shard name the same file \"r.jsonl\""},
        Case{"merge's -o is a link to a shard",
             {"merge", "r.jsonl", "-o", "link.jsonl"},
             "--output and a shard name the same file \"link.jsonl\""},
        Case{"merge's --summary is a shard",
             {"merge", "r.jsonl", "-o", "m.jsonl", "--summary", "./r.jsonl"},
             "--summary and a shard name the same file \"./r.jsonl\""},
        Case{"merge's -o is the history",
             {"merge", "r.jsonl", "-o", "h.sqlite", "--db", "h.sqlite"},
             "--output and --db name the same file \"h.sqlite\""},
        Case{"history show's --json is the history",
             {"history", "show", "1", "--db", "h.sqlite", "--json", "h.sqlite"},
             "--json and --db name the same file \"h.sqlite\""},
        Case{"tune's --json is the history",
             with(kTune, {"--json", "h.sqlite", "--db", "h.sqlite"}),
             "--json and --db name the same file \"h.sqlite\""},
        Case{"sensitivity's --json is the history",
             {"sensitivity", "--metric", "battles_to_level_5", "--runs", "2", "--steps", "100",
              "--trajectories", "2", "--json", "link.sqlite", "--db", "h.sqlite"},
             "--json and --db name the same file \"link.sqlite\""}));

// Every output option of a command, against every file it reads and the history, each by
// every name that reaches it: the table is made from what each command names, so that an
// input added to a command is tried against all its outputs.
struct Command {
    const char* what;
    std::vector<std::string> args;     // naming each of its inputs once
    std::vector<std::string> outputs;  // its options that write a file
    // What the inputs are called in a refusal, and the names that reach each.
    std::vector<std::pair<std::string, std::vector<std::string>>> inputs;
};

void PrintTo(const Command& c, std::ostream* os) {
    *os << c.what;
}

using EveryNamedFile = InFixture<Command>;

const std::pair<std::string, std::vector<std::string>> kRulesFile{
    "--rules", {"q.toml", "./q.toml", "link.toml"}};
// The history by its names, and the files SQLite keeps beside it while it writes.
const std::pair<std::string, std::vector<std::string>> kHistory{
    "--db", {"h.sqlite", "link.sqlite", "h.sqlite-wal", "h.sqlite-shm", "h.sqlite-journal"}};
const std::pair<std::string, std::vector<std::string>> kResult{"the result",
                                                               {"r.jsonl", "link.jsonl"}};

TEST_P(EveryNamedFile, NoOutputReplacesAnInputOrTheHistoryByAnyName) {
    const Command& c = GetParam();
    const TempDir& fixture = *InFixture<Command>::fixture;
    const auto before = filesOf(fixture.path());
    for (const std::string& output : c.outputs) {
        for (const auto& [input, names] : c.inputs) {
            for (const std::string& name : names) {
                SCOPED_TRACE(output + " " + name);
                const auto [status, said] = runIn(fixture.path(), with(c.args, {output, name}));
                EXPECT_EQ(status, 2) << said;
                const std::string says = " and " + input + " name the same file \"" + name + "\"";
                EXPECT_NE(said.find(says), std::string::npos) << said;
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_EQ(filesOf(fixture.path()), before);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EveryNamedFile,
    ::testing::Values(
        Command{"a plain run",
                {"--steps", "100", "--rules", "q.toml", "--db", "h.sqlite", "--quiet"},
                {"--trace", "--csv", "--series", "--milestones", "--battles", "--log"},
                {kRulesFile, kHistory}},
        Command{"sweep",
                with(kSweep, {"--rules", "q.toml", "--db", "h.sqlite"}),
                {"--json", "--summary", "--milestones", "--series"},
                {kRulesFile, kHistory}},
        Command{"merge",
                {"merge", "r.jsonl", "--db", "h.sqlite"},
                {"--output", "--summary", "--milestones", "--series"},
                {{"a shard", {"r.jsonl", "link.jsonl"}}, kHistory}},
        Command{"history show",
                {"history", "show", "1", "--db", "h.sqlite"},
                {"--json", "--summary", "--milestones", "--series"},
                {kHistory}},
        Command{"runs of a result",
                {"runs", "r.jsonl", "--rules", "q.toml"},
                {"--csv"},
                {kResult, kRulesFile}},
        Command{"runs of a stored sweep",
                {"runs", "--id", "1", "--db", "h.sqlite"},
                {"--csv"},
                {kHistory}},
        Command{"tune",
                with(kTune, {"--rules", "q.toml", "--db", "h.sqlite"}),
                {"--json"},
                {kRulesFile, kHistory}},
        Command{"sensitivity",
                {"sensitivity", "--metric", "battles_to_level_5", "--runs", "2", "--steps", "100",
                 "--trajectories", "2", "--rules", "q.toml", "--db", "h.sqlite"},
                {"--json"},
                {kRulesFile, kHistory}}));

}  // namespace
}  // namespace marrowick::cli
