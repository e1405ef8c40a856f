// One run looked into: a window of its steps, its battles, its narration, and the runs of a
// point put in order. Each is checked against the full trace, read independently.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "analysis/battles.h"
#include "analysis/runs.h"
#include "cli/run_in_process.h"
#include "run/run.h"
#include "support/temp_dir.h"

namespace marrowick::cli {
namespace {

using testing::readFile;
using testing::run;
using Json = nlohmann::json;
using marrowick::testing::TempDir;

// The seed, the step count and the enemy power 24 must be the same for the full trace and the runs
// compared with it. The cursor test repeats them as plain numbers, and the expected 3001 lines
// follow from kSteps, so a change here has to be made there too.
constexpr const char* kSeed = "11";
constexpr const char* kSteps = "3000";

using testing::lines;

// The seeded run's whole trace, written once for the tests that read it.
const std::vector<std::string>& fullTrace() {
    // The lambda runs on the first call only, from whichever test needs the trace first, so the
    // tests can be run alone or in any order. Element 0 is the load step and element n is step n;
    // the other tests index by step number on that basis.
    static const std::vector<std::string> trace = [] {
        const auto r = run(
            {"--seed", kSeed, "--steps", kSteps, "--enemy-power", "24", "--trace", "-", "--quiet"});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // has to return a vector. A failure is reported in the first test that asks for the trace.
        EXPECT_EQ(r.status, 0) << r.err;
        return lines(r.out);
    }();
    return trace;
}

// Both ends are included and each line gets its newline back, as the program writes them: first
// 2999 and last 3000 give two lines. The caller keeps last below all.size().
std::string joined(const std::vector<std::string>& all, std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t i = first; i <= last; ++i)
        text += all[i] + "\n";
    return text;
}

TEST(RunWindow, StepsFromToAreTheFullTracesLinesByteForByte) {
    const auto& full = fullTrace();
    ASSERT_EQ(full.size(), 3001u);  // the load step, then a line a step
    // From the load step, from the first step, across battles, to the very last step.
    for (const auto& [from, to] : {std::pair{0, 40}, {1, 1}, {1234, 1290}, {2999, 3000}}) {
        const auto r =
            run({"--seed", kSeed, "--steps", kSteps, "--enemy-power", "24", "--from",
                 std::to_string(from), "--to", std::to_string(to), "--trace", "-", "--quiet"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, joined(full, from, to)) << from << ".." << to;
    }
}

// The battles as the trace tells them: a call opens one; the step whose tallies count a
// death, or that clears the enemy, ends it.
std::vector<std::vector<std::string>> battlesFromTrace() {
    std::vector<std::vector<std::string>> rows;
    // Cells of the battle under way; empty means that none is open. They start with the battle's
    // number, its first step and seven figures of the enemy.
    std::vector<std::string> open;
    long long inns = 0, deaths = 0;
    int hpStart = 0, hpMax = 0;
    for (std::size_t i = 1; i < fullTrace().size(); ++i) {
        const Json step = Json::parse(fullTrace()[i]);
        const Json& hero = step["hero"];
        const Json& enemy = step["enemy"];
        const std::string action = step["action"];
        const long long deathsNow = step["tallies"]["dead_count"];
        if (action == "inn") ++inns;
        if (action == "call") {
            open = {std::to_string(rows.size() + 1), std::to_string(step["step"].get<long long>())};
            for (const char* k :
                 {"level", "hp_max", "strength", "deffence", "speed", "exp", "money"})
                open.push_back(std::to_string(enemy[k].get<int>()));
            hpStart = hero["hp"];
            hpMax = hero["hp_max"];
        }
        // dead_count runs over the whole run, so only a rise since the step before means a death
        // now: 2 after 2 is none, 3 after 2 is one.
        const bool killed = deathsNow > deaths;
        deaths = deathsNow;
        // A row is written only when a battle is open and either the hero has died or the enemy's
        // hp_max is back at 0, which stands for no enemy.
        if (open.empty() || (!killed && enemy["hp_max"].get<int>() != 0)) continue;
        std::vector<std::string> row = open;
        // The end step goes in third place, after number and start. With seven enemy figures
        // behind it, cells 0 to 9 are filled and the outcome pushed next is cell 10, which the
        // test below reads by that index.
        row.insert(row.begin() + 2, std::to_string(step["step"].get<long long>()));
        row.push_back(killed ? "killed" : action == "escape" ? "fled" : "won");
        for (long long v : {inns, static_cast<long long>(hpStart), hero["hp"].get<long long>(),
                            static_cast<long long>(hpMax), hero["level"].get<long long>(),
                            hero["exp"].get<long long>(), hero["money"].get<long long>()})
            row.push_back(std::to_string(v));
        rows.push_back(row);
        // Without this, each later step with no enemy would add another row for the same battle. A
        // battle still open when the trace ends gets no row.
        open.clear();
        inns = 0;
    }
    return rows;
}

TEST(RunBattles, RowsAreTheTracesOwnBattles) {
    const auto r = run(
        {"--seed", kSeed, "--steps", kSteps, "--enemy-power", "24", "--battles", "-", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto written = lines(r.out);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0] + "\n", analysis::kBattlesHeader);
    written.erase(written.begin());
    const auto expected = battlesFromTrace();
    ASSERT_EQ(written.size(), expected.size());
    bool sawEach[3] = {};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::string row;
        for (const std::string& f : expected[i])
            row += (row.empty() ? "" : ",") + f;
        EXPECT_EQ(written[i], row) << "battle " << i + 1;
        // The flags gather the endings met over all rows. If a new seed gave a run without an
        // escape, say, the rows could all match and the last check would still fail, since that
        // ending had gone untested.
        sawEach[0] |= expected[i][10] == "won";
        sawEach[1] |= expected[i][10] == "fled";
        sawEach[2] |= expected[i][10] == "killed";
    }
    EXPECT_TRUE(sawEach[0] && sawEach[1] && sawEach[2]) << "the run shows every ending";
}

TEST(RunLog, EachStepHeadedByItsNumberAndBothHpThenTheMessageBox) {
    const auto r = run({"--seed", kSeed, "--steps", kSteps, "--enemy-power", "24", "--from", "1",
                        "--to", "3", "--log", "-", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int i = 1; i <= 3; ++i) {
        const Json step = Json::parse(fullTrace()[i]);
        const Json& h = step["hero"];
        const Json& e = step["enemy"];
        expected += "step " + std::to_string(i) + ": オレ HP " +
                    std::to_string(h["hp"].get<int>()) + "/" +
                    std::to_string(h["hp_max"].get<int>());
        // An hp_max of 0 means that no enemy stands there, and the heading then has the hero's HP
        // alone.
        if (e["hp_max"].get<int>() > 0)
            expected += ", お前 HP " + std::to_string(e["hp"].get<int>()) + "/" +
                        std::to_string(e["hp_max"].get<int>());
        std::string text = step["message"];
        // Where the traced message has CR LF, the log must have a plain LF. Each pass shortens the
        // text by one character, so the loop ends although it searches from the start each time.
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.replace(at, 2, "\n");
        // A message without a final newline gets one, a message that ends in one gets no second,
        // and an empty message leaves a blank line under its heading.
        expected += "\n" + text + (text.ends_with("\n") ? "" : "\n");
    }
    EXPECT_EQ(r.out, expected);
}

TEST(RunCursor, StandsWhereTheTraceStandsForwardAndBack) {
    RunSpec spec;
    spec.settings[kEntryEnemyPower] = 24;
    spec.steps = 3000;
    RunCursor cursor(spec, 11);
    // The order matters: forward, far forward, one step back, far back, to the end, then past it,
    // where 9999 must stop at 3000. Going back must give the same state as the trace has there.
    for (long long step : {5LL, 1500LL, 1499LL, 2LL, 3000LL, 9999LL}) {
        cursor.seek(step);
        const long long at = std::min(step, spec.steps);
        const Json traced = Json::parse(fullTrace()[static_cast<std::size_t>(at)]);
        EXPECT_EQ(cursor.step(), at);
        EXPECT_EQ(cursor.txtMes(), traced["message"].get<std::string>()) << at;
        EXPECT_EQ(cursor.sim().hero().Hp(), traced["hero"]["hp"].get<int>()) << at;
        EXPECT_EQ(cursor.lblParam()[2].text(), traced["status"][2].get<std::string>()) << at;
    }
}

TEST(RunsOfAPoint, ListedWorstFirstEachWithTheCommandThatPlaysIt) {
    TempDir dir;
    const std::string result = (dir / "sweep.jsonl").string();
    ASSERT_EQ(run({"sweep", "--enemy-power", "20,28", "--runs", "6", "--steps", "4000", "--seed",
                   "40", "--json", result, "--quiet"})
                  .status,
              0);
    // Point 1 is the second value of the axis, 28. Step 4000 is the last step, so the deaths
    // ranked here can be compared with the defeats of a whole run below.
    const auto r = run({"runs", result, "--point", "1", "--by", "deaths", "--step", "4000", "--csv",
                        "-", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 7u);
    long long before = std::numeric_limits<long long>::max();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // rank,run,seed,value,deaths,...,"command": the command alone gives the same deaths.
        std::vector<std::string> f;
        std::stringstream in(rows[i]);
        for (std::string cell; std::getline(in, cell, ',');)
            f.push_back(cell);
        const long long deaths = std::stoll(f[4]);
        EXPECT_LE(deaths, before);
        before = deaths;
        EXPECT_EQ(std::stoll(f[2]), 40 + std::stoll(f[1]));
        const std::string command = rows[i].substr(rows[i].find('"') + 1);
        EXPECT_EQ(command, "marrowick-sim --enemy-power 28 --steps 4000 --seed " + f[2] + "\"");
        const auto alone =
            run({"--enemy-power", "28", "--steps", "4000", "--seed", f[2], "--json", "--quiet"});
        EXPECT_EQ(Json::parse(alone.out)["runs"][0]["defeats"].get<long long>(), deaths);
    }
    EXPECT_EQ(r.err.find("differ"), std::string::npos) << r.err;
}

// Plain runs' result leads to the runs it played: each from its own seed, or the one from
// the fixed start; played again they are the same, so nothing is said on standard error.
TEST(RunsOfAPoint, PlainRunsLeadToTheirSeeds) {
    TempDir dir;
    using Strings = std::vector<std::string>;
    // The newline at the end of each expected command makes it match to the end of its line: seed
    // 1 cannot match seed 10, and the last case shows that no --seed follows when none was given.
    for (const auto& [given, commands] : std::vector<std::pair<Strings, Strings>>{
             {{"--runs", "3"}, {" --seed 0\n", " --seed 1\n", " --seed 2\n"}},
             {{"--runs", "2", "--seed", "9"}, {" --seed 9\n", " --seed 10\n"}},
             {{}, {"marrowick-sim --steps 900\n"}}}) {
        const std::string result = (dir / "plain.json").string();
        Strings args{"--steps", "900", "--json"};
        args.insert(args.end(), given.begin(), given.end());
        const auto played = run(args);
        ASSERT_EQ(played.status, 0) << played.err;
        std::ofstream(result) << played.out;
        const auto r = run({"runs", result, "--point", "0", "--by", "final_money"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        for (const std::string& command : commands)
            EXPECT_NE(r.out.find(command), std::string::npos) << command << " in\n" << r.out;
    }
}

// A stored sweep's point leads to the same runs as its result file; a number the history
// does not hold, or a point the sweep does not have, is said in one line.
TEST(RunsOfAPoint, AStoredSweepLeadsToTheSameRunsAsItsFile) {
    TempDir dir;
    const std::string db = (dir / "h.sqlite").string(), result = (dir / "r.jsonl").string();
    // One sweep fills both the result file and the new history, so both hold the same runs and the
    // stored one has number 1.
    ASSERT_EQ(run({"sweep", "--enemy-power", "20,28", "--runs", "4", "--steps", "3000", "--json",
                   result, "--db", db, "--quiet"})
                  .status,
              0);
    const auto fromFile = run({"runs", result, "--point", "1", "--by", "final_money"});
    const auto stored =
        run({"runs", "--id", "1", "--db", db, "--point", "1", "--by", "final_money"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, fromFile.out);
    // A final metric at a step is the trajectory it follows, read there, as the lab ranks runs.
    const auto atStep = run({"runs", result, "--by", "deaths_per_1000", "--step", "2000"});
    EXPECT_EQ(atStep.status, 0) << atStep.err;
    EXPECT_EQ(run({"runs", result, "--by", "final_level", "--step", "2000"}).out,
              run({"runs", result, "--by", "level", "--step", "2000"}).out);
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"runs", "--id", "9", "--db", db}, "no stored sweep has the number 9"},
             {{"runs", result, "--point", "2"}, "the sweep has no point 2"},
             {{"runs", result, "--by", "deaths", "--step", "3001"}, "lies past the runs' 3000"},
             {{"runs", result, "--by", "battles_to_level_10", "--step", "5"}, "--step goes with"},
             {{"runs", result, "--by", "p95(final_level)"}, "takes no statistic"},
         }) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 2) << says;
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace marrowick::cli
