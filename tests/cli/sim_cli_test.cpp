/*
 * Runs the marrowick-sim command inside the test process and checks its exit status, its two
 * output streams and the files it leaves. run() turns a list of arguments into a Ran, and a
 * TempDir gives a test its place for files; the progress test calls simMain itself. Several tests
 * compare two runs that must play alike, which works because the same arguments play the same
 * steps; the JSON from the elapsed seconds on is cut off first. Refused command lines form a table
 * behind one parameterised test.
 */
#include "cli/command_line.h"
#include "cli/run_in_process.h"
#include "cli/sim_main.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace marrowick::cli {
namespace {

namespace fs = std::filesystem;

using testing::Ran;
using testing::readFile;
using testing::run;

using testing::lines;

using marrowick::testing::TempDir;

// The default run's first steps, from the windows' fixed random start. Checked by hand: the
// first enemy's eleven growth draws give hp_max 5 + 2 * 4, strength 3 + 1, deffence 3 + 3 and
// speed 3 + 3; the hero's first blow spreads 9 - 6 = 3 at r = 0.8285 to 3.39, so 3.
TEST(SimTrace, DefaultRunMatchesTheGoldenTrace) {
    TempDir dir;
    const Ran r = run({"--steps", "40", "--trace", (dir / "trace.jsonl").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string golden = readFile(fs::path(MARROWICK_TEST_DATA) / "default_trace.jsonl");
    // readFile gives an empty string for a file it cannot open, so a missing golden file stops
    // here instead of being compared.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(readFile(dir / "trace.jsonl"), golden);
}

// Tracing records every draw, which takes the random source's slower path, and keeps the
// message texts that a plain run drops; the run must be the same step for step.
TEST(SimTrace, TracingDoesNotChangeTheRun) {
    TempDir dir;
    // The run time differs from call to call, so only the text before the "seconds" key is
    // compared. Without that key substr would keep the whole output.
    auto runsPart = [](const Ran& r) { return r.out.substr(0, r.out.find("\"seconds\"")); };
    const Ran plain = run({"--steps", "20000", "--json"});
    const Ran traced = run({"--steps", "20000", "--json", "--trace", (dir / "t.jsonl").string()});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(traced.status, 0);
    EXPECT_EQ(runsPart(plain), runsPart(traced));
}

TEST(SimTrace, StandardOutputCarriesOnlyTheTrace) {
    const Ran r = run({"--steps", "3", "--trace", "-", "--seed", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto traced = lines(r.out);
    ASSERT_EQ(traced.size(), 4u);
    EXPECT_TRUE(
        traced[0].starts_with("{\"marrowick\":\"trace\",\"format\":2,\"settings\":{\"speed\":5,"));
    EXPECT_NE(traced[0].find("\"seed\":5,"), std::string::npos);
    EXPECT_TRUE(traced[3].starts_with("{\"step\":3,"));
    // With the trace on standard output, the speed line has to go to standard error, or a program
    // reading the trace would meet a line that is not JSON.
    EXPECT_NE(r.err.find("turn steps per second"), std::string::npos);
}

TEST(SimCsv, OneRowPerFinishedBattle) {
    TempDir dir;
    const Ran r = run({"--steps", "5000", "--csv", (dir / "b.csv").string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = lines(readFile(dir / "b.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0],
              "run,battle,step,outcome,level,hp,hp_max,exp,exp_max,money,battle_count,"
              "hotel_count,dead_count,escape_count,win_count");
    // Reads the first value of a key from the JSON text: two quotes and a colon make the 3 added
    // to the key's length, and stoll stops at the first character after the digits. The key must
    // be present, and with a single run the first match is that run's.
    auto number = [&](const std::string& key) {
        const auto at = r.out.find("\"" + key + "\":");
        return std::stoll(r.out.substr(at + key.size() + 3));
    };
    // One line is the header. A battle ends in a win, an escape or a defeat, so the three tallies
    // add up to the rows; one still going on at the last step has no row.
    EXPECT_EQ(static_cast<long long>(rows.size() - 1),
              number("enemies_defeated") + number("escapes") + number("defeats"));
    EXPECT_TRUE(rows[1].starts_with("0,1,"));
}

TEST(SimRuns, SameResultsWhateverTheNumberOfThreads) {
    auto runsPart = [](const Ran& r) { return r.out.substr(0, r.out.find("\"seconds\"")); };
    const Ran one = run({"--steps", "3000", "--runs", "8", "--jobs", "1", "--json"});
    const Ran eight = run({"--steps", "3000", "--runs", "8", "--jobs", "8", "--json"});
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(eight.status, 0);
    EXPECT_EQ(runsPart(one), runsPart(eight));
    EXPECT_NE(one.out.find("\"seed\":7,"), std::string::npos);  // seeds 0 to 7
}

TEST(SimRuns, TextSummaryShowsTalliesHeroAndWindowTime) {
    const Ran r = run({"--steps", "1000", "--speed", "10"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("run 0 (seed fixed): 1000 steps"), std::string::npos);
    // At speed 10 a step takes 100 ms in the window, so 1000 steps take 100 000 ms, which is 100 s
    // or 1m 40s.
    EXPECT_NE(r.out.find("1000 steps x 100 ms = 1m 40s"), std::string::npos);
    EXPECT_NE(r.out.find("hero オレ: level"), std::string::npos);
}

// One command line to be refused. EXISTING, EXISTING_AGAIN, NEW and DIR in args stand for paths
// that the test fills in, since the table is built before the temporary folder exists; mentions is
// a piece of the error that must appear.
struct BadInput {
    const char* what;
    std::vector<std::string> args;
    const char* mentions;
};

// googletest finds this by the type's namespace and shows the case's name on a failure in place of
// the raw bytes of the struct.
void PrintTo(const BadInput& b, std::ostream* os) {
    *os << b.what;
}

class SimBadInput : public ::testing::TestWithParam<BadInput> {};

// The checks on both files run for every case, also those that name neither. Where a case does
// pair a fault with an output, they show that nothing was emptied or created before the fault was
// found.
TEST_P(SimBadInput, OneLineExitTwoAndNoFileTouched) {
    TempDir dir;
    const fs::path existing = dir / "existing.jsonl";
    std::ofstream(existing) << "keep me\n";
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        if (a == "EXISTING") {
            args.push_back(existing.string());
        } else if (a == "NEW") {
            args.push_back((dir / "new.csv").string());
        } else if (a == "EXISTING_AGAIN") {  // the same file by another name
            args.push_back((dir / "." / "existing.jsonl").string());
        } else if (a == "DIR") {
            args.push_back(dir / "");
        } else {
            args.push_back(a);
        }
    }
    const Ran r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(GetParam().mentions), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(existing), "keep me\n");
    EXPECT_FALSE(fs::exists(dir / "new.csv"));
}

// Each entry becomes a test of its own. An entry shows most when its fault stands beside an output
// file: with --enemy-power 31 and --trace EXISTING, the file has to keep its text although the
// option naming it is right.
INSTANTIATE_TEST_SUITE_P(
    Table, SimBadInput,
    ::testing::Values(
        BadInput{"power above range", {"--enemy-power", "31", "--trace", "EXISTING"}, "1 to 30"},
        BadInput{"power not a number", {"--enemy-power", "abc", "--csv", "NEW"}, "--enemy-power"},
        BadInput{"fractional rate", {"--exp-rate", "1.5"}, "1 to 301"},
        BadInput{"inn below 2", {"--inn", "1", "--trace", "EXISTING"}, "--inn"},
        BadInput{"escape above 99", {"--escape", "100"}, "2 to 99"},
        BadInput{"negative steps", {"--steps", "-1"}, "--steps"},
        BadInput{"no jobs", {"--runs", "2", "--jobs", "0"}, "--jobs"},
        BadInput{"unknown option", {"--bogus", "--csv", "NEW"}, "--bogus"},
        BadInput{"trace with runs", {"--runs", "2", "--trace", "EXISTING"}, "--trace"},
        BadInput{"battles with runs", {"--runs", "2", "--battles", "NEW"}, "--battles needs"},
        BadInput{"from after to", {"--from", "9", "--to", "5", "--log", "NEW"}, "comes after"},
        BadInput{"from past the steps",
                 {"--steps", "100", "--from", "500", "--trace", "NEW"},
                 "--from 500 lies past the run's 100 steps"},
        BadInput{"to past the steps",
                 {"--steps", "10", "--to", "11", "--trace", "EXISTING"},
                 "lies past"},
        BadInput{"from without a record", {"--from", "5", "--csv", "NEW"}, "--from chooses"},
        BadInput{"csv into a directory", {"--csv", "DIR", "--trace", "EXISTING"}, "--csv"},
        BadInput{"one file twice",
                 {"--trace", "EXISTING", "--csv", "EXISTING_AGAIN"},
                 "--trace and --csv name the same file"},
        BadInput{"standard output twice",
                 {"--trace", "-", "--csv", "/dev/stdout"},
                 "name the same file"},
        BadInput{
            "an empty file name", {"--trace", "", "--csv", "NEW"}, "--trace needs a file name"},
        BadInput{"an option twice",
                 {"--steps", "5", "--steps", "6"},
                 "--steps was given more than once"},
        BadInput{"a run's option before a screening",
                 {"--steps", "5", "sensitivity", "--metric", "final_level"},
                 "put them after the subcommand's name"},
        BadInput{"a run's option before a search",
                 {"--steps", "5", "tune", "--vary", "inn", "--goal", "final_level >= 3"},
                 "put them after the subcommand's name"},
        BadInput{"a run's option before a sweep",
                 {"--runs", "2", "sweep", "--inn", "3"},
                 "put them after the subcommand's name"},
        BadInput{"a run's option before a merge",
                 {"--jobs", "2", "merge", "EXISTING"},
                 "put them after the subcommand's name"},
        BadInput{"a run's option before the history",
                 {"--seed", "2", "history", "list"},
                 "put them after the subcommand's name"},
        BadInput{"unexpected arguments in order",
                 {"first", "second"},
                 "unexpected arguments \"first\" \"second\""},
        BadInput{"trace in a missing folder",
                 {"--trace", "/nonexistent-marrowick/t.jsonl", "--csv", "NEW"},
                 "--trace"}));

// On a terminal the bar is drawn while the run goes on, then wiped, and the run still ends.
TEST(SimProgress, TheBarIsDrawnOnATerminalAndWipedAtTheEnd) {
    // run() passes false for the terminal flag, so the test calls simMain itself with true.
    std::ostringstream out, err;
    const int status = simMain({"--steps", "20000", "--runs", "4", "--jobs", "1"},
                               {out, err, true, std::chrono::milliseconds(0)});
    EXPECT_EQ(status, 0);
    EXPECT_NE(err.str().find("steps/s"), std::string::npos) << err.str();
    // A carriage return and the ANSI sequence that clears to the end of the line: the last thing
    // written must leave the bar's line empty.
    EXPECT_TRUE(err.str().ends_with("\r\033[K")) << err.str();
    EXPECT_NE(out.str().find("turn steps per second"), std::string::npos);

    std::ostringstream quietOut, quietErr;
    EXPECT_EQ(simMain({"--steps", "1000", "--quiet"}, {quietOut, quietErr, true, {}}), 0);
    EXPECT_EQ(quietErr.str(), "");
}

// Hard links are one file under two names; /dev/null may take any number of outputs.
TEST(SimOutputs, FilesAreComparedAsFiles) {
    TempDir dir;
    std::ofstream(dir / "a.csv") << "keep\n";
    // Both names are real directory entries of one file, so no comparison of path texts, even
    // resolved ones, can tell that they are the same.
    fs::create_hard_link(dir / "a.csv", dir / "b.csv");
    const Ran linked = run(
        {"--steps", "10", "--trace", (dir / "a.csv").string(), "--csv", (dir / "b.csv").string()});
    EXPECT_EQ(linked.status, 2);
    EXPECT_NE(linked.err.find("name the same file"), std::string::npos) << linked.err;
    // The file keeps its text, so the clash has to be found before either output is emptied for
    // writing.
    EXPECT_EQ(readFile(dir / "a.csv"), "keep\n");
    const Ran null = run({"--steps", "10", "--trace", "/dev/null", "--csv", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
}

TEST(SimHelp, HelpAndVersionExitZero) {
    const Ran help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--enemy-power"), std::string::npos);
    const Ran version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("marrowick-sim "));
}

// The game's own rules, given as the default file and a rule at its default, play the bytes
// of no rules at all, at every corner of the seven settings; other rules play otherwise, and
// the summary names them by their fingerprint.
TEST(SimRules, TheGamesOwnRulesGivenPlayWhatNoRulesPlay) {
    TempDir dir;
    const Ran written = run({"rules", "--default"});
    ASSERT_EQ(written.status, 0);
    const std::string file = (dir / "default.toml").string();
    std::ofstream(file) << written.out;
    auto played = [](const Ran& r) { return r.out.substr(0, r.out.find("\"seconds\"")); };
    // Each bit of corner picks one setting's maximum (1) or minimum (0), so seven settings give 1
    // << 7 = 128 corners. Corner 5 is binary 101: settings 0 and 2 at their maximum, the other
    // five at their minimum.
    for (int corner = 0; corner < 1 << kPanelEntryCount; ++corner) {
        std::vector<std::string> args{"--steps", "500", "--json", "--quiet"};
        for (int i = 0; i < kPanelEntryCount; ++i) {
            const PanelEntry& e = kPanelEntries[i];
            args.push_back(settingOption(i));
            args.push_back(std::to_string((corner >> i & 1) != 0 ? e.maximum : e.minimum));
        }
        const Ran plain = run(args);
        ASSERT_EQ(plain.status, 0) << plain.err;
        const Ran given =
            run(testing::with(args, {"--rules", file, "--rule", "level_up.hp_divisor=5"}));
        ASSERT_EQ(played(given), played(plain)) << "corner " << corner;
    }
    // The one rule changed here, 4 against the default 5, must change the play within 20000 steps
    // and put a rules entry in the JSON; the game's own rules leave that entry out.
    const Ran other = run({"--steps", "20000", "--json", "--rule", "level_up.hp_divisor=4"});
    const Ran own = run({"--steps", "20000", "--json"});
    EXPECT_NE(played(other), played(own));
    EXPECT_EQ(own.out.find("\"rules\""), std::string::npos);
    EXPECT_NE(
        other.out.find(
            R"("format":2,"rules":{"fingerprint":"4ce19f58","changes":{"level_up.hp_divisor":4}})"),
        std::string::npos)
        << other.out.substr(0, 200);
    const Ran refused = run({"--rule", "level_up.hp_divisor=0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("takes a whole number from 1 to 32767"), std::string::npos);
}

// Constants at their edges, replayed and checked by hand. The inn: at step 50 the hero holds
// 66 money, and a night costs 200 x 32767 / 100 = 65534 in full, so 66 - 65534 stops at
// -32768 (a price cut to 32767 first would leave -32701). The enemy: no HpMax from its level
// nor from its growth still leaves 1, so every battle called is fought and falls to one blow.
TEST(SimRules, ConstantsAtTheirEdgesPlayWhatTheRulesSay) {
    const Ran inn = run({"--rule", "hero.start.hp_max=200", "--rule", "inn.price_percent=32767",
                         "--inn", "99", "--steps", "51", "--trace", "-"});
    ASSERT_EQ(inn.status, 0) << inn.err;
    const auto steps = lines(inn.out);
    ASSERT_EQ(steps.size(), 52u);  // the header, then steps 1 to 51
    // Element n is step n, since the header is element 0. The closing brace in the searched text
    // pins the whole number: 66 would otherwise match 660 as well.
    EXPECT_NE(steps[50].find("\"money\":66}"), std::string::npos) << steps[50];
    EXPECT_NE(steps[51].find("\"action\":\"inn\""), std::string::npos) << steps[51];
    EXPECT_NE(steps[51].find("\"money\":-32768}"), std::string::npos) << steps[51];

    const Ran enemy = run({"--rule", "enemy.hp_per_level=0", "--rule", "enemy.hp_per_growth=0",
                           "--enemy-power", "1", "--steps", "40", "--battles", "-"});
    ASSERT_EQ(enemy.status, 0) << enemy.err;
    const auto battles = lines(enemy.out);
    ASSERT_EQ(battles.size(), 13u);  // a header and 12 battles, each fought to the end
    for (std::size_t i = 1; i < battles.size(); ++i) {
        std::vector<std::string> cells;
        std::istringstream row(battles[i]);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        // Cell 10 is read below, so a shorter row has to stop the test first. The cells begin with
        // number, first step, last step, level and HP maximum, and the outcome is cell 10.
        ASSERT_GT(cells.size(), 10u) << battles[i];
        EXPECT_EQ(cells[0], std::to_string(i));
        EXPECT_EQ(cells[4], "1") << battles[i];  // enemy_hp_max
        EXPECT_EQ(cells[10], "won") << battles[i];
    }
}

// A plain run stored keeps the rules that played it: listed by them, and played again by them
// to the same ends, where it was listed as the game's own and replayed by them.
TEST(SimRules, APlainRunStoredKeepsItsRules) {
    TempDir dir;
    const std::string db = (dir / "p.db").string();
    // No --json, because the test reads the printed table below to learn each run's seed and
    // battle count. The history is new, so the stored entry is number 1.
    const Ran played = run({"--rule", "hit.least_percent=70", "--runs", "3", "--steps", "2000",
                            "--db", db, "--quiet"});
    ASSERT_EQ(played.status, 0) << played.err;
    const Ran listed = run({"history", "list", "--db", db});
    EXPECT_NE(listed.out.find("rules a00bb78c (hit.least_percent 50 -> 70)"), std::string::npos)
        << listed.out;
    const Ran again = run({"runs", "--id", "1", "--db", db, "--limit", "0", "--by", "battles"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("version"), std::string::npos) << again.err;
    // Each run's battles as the plain run's table gives them: "    1          1      366 ...".
    int rows = 0;
    for (const std::string& row : lines(played.out)) {
        if (!row.starts_with(" ")) continue;  // the speed line
        std::istringstream cells(row);
        // From here to the end of the loop body the string run hides the function run(), so
        // commands have to be played above.
        std::string run, seed, battles;
        // A row with fewer than three cells, or whose first cell is not a number, such as a
        // heading, is passed over.
        if (!(cells >> run >> seed >> battles) ||
            run.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string replayed = "--rule hit.least_percent=70 --steps 2000 --seed " + seed;
        bool found = false;
        // Spaces around the count keep 36 from matching 366, and ends_with keeps seed 1 from
        // matching seed 10. Both must hold on the same line, so the count belongs to that seed's
        // replay.
        for (const std::string& line : lines(again.out))
            found = found || (line.find(" " + battles + " ") != std::string::npos &&
                              line.ends_with(replayed));
        EXPECT_TRUE(found) << "run " << run << " of " << battles << " battles:\n" << again.out;
        ++rows;
    }
    // Without this count a change in the table's layout could leave no row recognised, and the
    // test would pass with nothing compared.
    EXPECT_EQ(rows, 3) << played.out;
}

}  // namespace
}  // namespace marrowick::cli
