// marrowick-sim tune as a designer runs it: the same bytes whatever the threads, a
// recommendation that holds on the fresh seeds, an unreachable goal said, bad input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <pagmo/algorithms/nsga2.hpp>
#include <set>

#include "battle/rules.h"
#include "cli/commands.h"
#include "cli/run_in_process.h"
#include "support/temp_dir.h"

namespace marrowick::cli {
namespace {

using marrowick::testing::TempDir;
using testing::Ran;
using testing::readFile;
using Json = nlohmann::json;

// The tune command in-process, as marrowick-tune plays it.
Ran run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = simMain(args, {out, err, false, {}, tuneMain});
    return {status, out.str(), err.str()};
}

std::vector<std::string> tuneArgs(std::vector<std::string> more) {
    std::vector<std::string> args{"tune",   "--vary",   "enemy-power,exp-rate=1..60",
                                  "--runs", "4",        "--steps",
                                  "6000",   "--budget", "96",
                                  "--quiet"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Tune, TheSameBytesWhateverTheThreads) {
    TempDir dir;
    const std::vector<std::string> goals{"--goal", "battles_to_level_10 in 100..200", "--goal",
                                         "deaths_before_level_10 <= 1"};
    auto one = tuneArgs(goals), many = tuneArgs(goals);
    for (auto* args : {&one, &many})
        args->insert(args->end(), {"--json", (dir / (args == &one ? "1" : "4")).string()});
    one.insert(one.end(), {"--jobs", "1"});
    many.insert(many.end(), {"--jobs", "4"});
    const auto a = run(one), b = run(many);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(readFile(dir / "1"), readFile(dir / "4"));
    EXPECT_NE(a.out.find("NSGA-II"), std::string::npos);
}

TEST(Tune, TheRecommendedSettingMeetsItsGoalsOnTheFreshSeeds) {
    TempDir dir;
    const auto r = run(tuneArgs({"--goal", "battles_to_level_10 <= 150", "--json", dir / "t"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json t = Json::parse(readFile(dir / "t"));
    EXPECT_EQ(t["tune"]["algorithm"], "gaco");
    ASSERT_TRUE(t["recommended"].is_object());
    const Json& settings = t["recommended"]["settings"];
    EXPECT_TRUE(settings.contains("enemy_power") && settings.contains("exp_rate"));
    const std::size_t chosen = t["recommended"]["candidate"];
    bool validated = false;
    for (const Json& v : t["validation"]["candidates"]) {
        if (v["candidate"] != chosen) continue;
        validated = true;
        EXPECT_TRUE(v["meets_all"].get<bool>());
        EXPECT_LE(v["goals"][0]["value"].get<double>(), 150);
        EXPECT_LE(v["goals"][0]["low"].get<double>(), v["goals"][0]["value"].get<double>());
    }
    EXPECT_TRUE(validated);
    EXPECT_EQ(t["validation"]["runs"], 16);  // four times --runs
    // Confirmed met on runs of its own: the search's, the selection's and the confirmation's
    // seeds are three sets apart.
    const Json& confirmed = t["confirmation"];
    EXPECT_EQ(confirmed["candidate"], chosen);
    EXPECT_EQ(confirmed["verdict"], "met");
    EXPECT_GE(confirmed["runs"].get<int>(), 16);
    const std::uint64_t seeds[3][2] = {{t["tune"]["seed"], t["tune"]["runs"]},
                                       {t["validation"]["seed"], t["validation"]["runs"]},
                                       {confirmed["seed"], confirmed["runs"]}};
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_TRUE(seeds[a][0] + seeds[a][1] <= seeds[b][0] ||
                        seeds[b][0] + seeds[b][1] <= seeds[a][0])
                << a << " and " << b;
        }
    }
    EXPECT_LE(t["candidates"].size(), 96u);
    // The command printed plays the recommended setting (a default one goes unsaid).
    const std::string play = r.out.substr(r.out.find("play it: "));
    for (const auto& [key, option, initial] : {std::tuple{"enemy_power", "--enemy-power ", 17},
                                               std::tuple{"exp_rate", "--exp-rate ", 5}}) {
        const int value = settings[key];
        if (value != initial) {
            EXPECT_NE(play.find(option + std::to_string(value) + " "), std::string::npos) << play;
        }
    }
}

TEST(Tune, AGoalNoRunCanMeasureIsSaidUnreachable) {
    const auto r = run({"tune", "--vary", "enemy-power", "--goal", "battles_to_level_24 <= 900",
                        "--runs", "2", "--steps", "300", "--budget", "32", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("goal battles_to_level_24 <= 900 is unreachable"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("no candidate met every goal on the search's seeds; the goal that "
                         "binds: battles_to_level_24 <= 900 (never measured)"),
              std::string::npos)
        << r.out;
    // A space played whole ends the search, however much budget is left: restarts on the
    // plateau of a goal no candidate meets went on for ever.
    const auto whole =
        run({"tune", "--vary", "enemy-power=5..6", "--goal", "battles_to_level_24 <= 900", "--runs",
             "2", "--steps", "300", "--budget", "2000", "--quiet"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("every setting of the searched ranges was played"), std::string::npos)
        << whole.out;
}

TEST(Tune, BadInputIsOneLineWithNoFileTouched) {
    TempDir dir;
    for (const auto& [args, says] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--vary", "inn,inn", "--goal", "final_level >= 3"}, "--inn is named twice"},
             {{"--vary", "bogus", "--goal", "final_level >= 3"}, "no setting is called"},
             {{"--vary", "exp-rate=0..400", "--goal", "final_level >= 3"}, "within 1 to 301"},
             {{"--vary", "inn", "--goal", "final_level >= 3", "--budget", "31"},
              "less than one generation"},
             {{"--vary", "inn", "--inn", "40", "--goal", "final_level >= 3"}, "both searched"},
             {{"--vary", "inn", "--goal", "final_level >= 20", "--goal", "final_level <= 10"},
              "allow no value together"},
             {{"--vary", "inn", "--goal", "wins >= 3"}, "is no metric"},
             {{"--vary", "enemy-power=5..5", "--goal", "final_level >= 3", "--goal",
               "deaths_per_1000 <= 5"},
              "holds one value"},
             {{"--vary", "inn", "--goal", "final_level >= 3", "--budget", "100000000", "--runs",
               "100000", "--steps", "1000000000000"},
              "more steps than can be counted"},
             // A constant of the rules searched: named, within its range, not also set.
             {{"--vary", "rule:level_up.hp_divider", "--goal", "final_level >= 3"},
              "no constant of the rules is called \"level_up.hp_divider\""},
             {{"--vary", "rule:level_up.hp_divisor=0..4", "--goal", "final_level >= 3"},
              "within 1 to 32767"},
             {{"--vary", "rule:level_up.hp_divisor=4..4", "--goal", "final_level >= 3"},
              "or set it (--rule level_up.hp_divisor=4)"},
             {{"--vary", "rule:level_up.hp_divisor=3..6", "--rule", "level_up.hp_divisor=4",
               "--goal", "final_level >= 3"},
              "both searched (--vary) and set (--rule level_up.hp_divisor)"},
         }) {
        std::vector<std::string> full{"tune"};
        full.insert(full.end(), args.begin(), args.end());
        full.insert(full.end(), {"--json", (dir / "t").string()});
        const auto r = run(full);
        EXPECT_EQ(r.status, 2) << says;
        EXPECT_EQ(testing::lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
        EXPECT_TRUE(dir.names().empty());
    }
    // The screening moves every setting over its whole range: a range given is refused; so is
    // a screening of more steps than can be counted.
    for (const auto& [only, says] : std::vector<std::pair<std::string, std::string>>{
             {"inn=2..5", "name the setting alone"},
             {"rule:inn.price=2..5", "no constant of the rules is called \"inn.price\""},
             {"rule:inn.price_percent=50..50", "holds one value"},
             {"rule:inn.price_percent=-1..50", "within 0 to 32767"},
         }) {
        const auto r = run({"sensitivity", "--metric", "final_level", "--only", only});
        EXPECT_EQ(r.status, 2) << only;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
    const auto both = run({"sensitivity", "--metric", "final_level", "--only",
                           "rule:inn.price_percent=10..90", "--rule", "inn.price_percent=50"});
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("both screened (--only) and set"), std::string::npos) << both.err;
    const auto huge = run({"sensitivity", "--metric", "final_level", "--trajectories", "1000",
                           "--runs", "100000", "--steps", "1000000000000"});
    EXPECT_EQ(huge.status, 2);
    EXPECT_NE(huge.err.find("more steps than can be counted"), std::string::npos) << huge.err;
}

// A constant of the rules is searched beside a setting: every candidate plays its own value
// of it, which the document keeps and the command to play it gives; the constants not
// searched stay as --rule set them.
TEST(Tune, ASearchTurnsAConstantOfTheRulesBesideASetting) {
    TempDir dir;
    const auto r =
        run({"tune", "--vary", "enemy-power=15..25,rule:level_up.hp_divisor=3..6", "--rule",
             "inn.price_percent=50", "--goal", "battles_to_level_5 <= 40", "--runs", "4", "--steps",
             "3000", "--budget", "64", "--quiet", "--json", dir / "t"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json t = Json::parse(readFile(dir / "t"));
    EXPECT_EQ(t["tune"]["vary"][1]["rule"], "level_up.hp_divisor");
    std::set<int> divisors;
    for (const Json& c : t["candidates"]) {
        EXPECT_EQ(c["rules"]["inn.price_percent"], 50);
        const int divisor = c["rules"].value("level_up.hp_divisor", 5);
        EXPECT_TRUE(divisor >= 3 && divisor <= 6) << c;
        divisors.insert(divisor);
    }
    EXPECT_GT(divisors.size(), 1u);
    EXPECT_NE(r.out.find("--rule inn.price_percent=50"), std::string::npos) << r.out;

    // Each candidate's goals are what a sweep of its settings and rules measures.
    const Json& c = t["candidates"][0];
    std::vector<std::string> sweep{"sweep", "--runs",  "4",      "--steps",
                                   "3000",  "--quiet", "--json", (dir / "s").string()};
    for (const auto& [key, value] : c["rules"].items())
        sweep.insert(sweep.end(), {"--rule", key + "=" + std::to_string(value.get<int>())});
    for (const auto& [key, value] : c["settings"].items()) {
        std::string option = "--" + key;
        std::replace(option.begin(), option.end(), '_', '-');
        sweep.insert(sweep.end(), {option, std::to_string(value.get<int>())});
    }
    ASSERT_EQ(run(sweep).status, 0);
    const Json point = Json::parse(testing::lines(readFile(dir / "s")).at(1));
    const auto median = point["milestones"][2]["battles"]["median"];
    EXPECT_EQ(point["milestones"][2]["level"], 5);
    EXPECT_EQ(c["goals"][0]["value"], median);
}

// --stream gives every candidate as it is played, the same as the document lists at the end.
TEST(Tune, StreamedCandidatesAreTheDocumentsCandidates) {
    TempDir dir;
    const auto r = run(tuneArgs({"--goal", "final_level >= 9", "--stream", "--json", dir / "t"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> streamed;
    for (const std::string& line : testing::lines(r.out)) {
        if (line.starts_with("{\"candidate\":")) streamed.push_back(Json::parse(line));
    }
    const Json t = Json::parse(readFile(dir / "t"));
    ASSERT_EQ(streamed.size(), t["candidates"].size());
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        EXPECT_EQ(streamed[i]["candidate"], i);
        EXPECT_EQ(streamed[i]["settings"], t["candidates"][i]["settings"]);
        EXPECT_EQ(streamed[i]["goals"], t["candidates"][i]["goals"]);
    }
}

// Stored with --db, a tune and a screening are listed with their goals and their rules,
// shown again as the bytes their --json wrote, and imported from that file as the same
// document.
TEST(Tune, TheHistoryKeepsATuneAndAScreeningAsTheirDocuments) {
    TempDir dir;
    const std::string db = dir / "h.sqlite";
    const auto t = run(tuneArgs(
        {"--goal", "final_level >= 9", "--json", dir / "t", "--db", db, "--name", "first"}));
    ASSERT_EQ(t.status, 0) << t.err;
    const auto s =
        testing::run({"sensitivity", "--metric", "final_level", "--only", "enemy-power", "--runs",
                      "2", "--steps", "400", "--trajectories", "2", "--quiet", "--json", dir / "s",
                      "--db", db, "--rule", "inn.price_percent=50"});
    ASSERT_EQ(s.status, 0) << s.err;
    const auto imported = testing::run({"history", "import", dir / "t", "--db", db});
    ASSERT_EQ(imported.status, 0) << imported.err;

    const auto list = testing::run({"history", "list", "--db", db});
    const auto rows = testing::lines(list.out);
    ASSERT_EQ(rows.size(), 4u) << list.out;
    EXPECT_NE(rows[3].find("tune"), std::string::npos);
    EXPECT_NE(rows[3].find("first: enemy_power 1..30 (30), exp_rate 1..60 (60); goals "
                           "final_level >= 9"),
              std::string::npos)
        << rows[3];
    Rules half;
    half.innPricePercent = 50;
    EXPECT_NE(rows[2].find("; rules " + rulesText(half) + "; what moves final_level"),
              std::string::npos)
        << rows[2];
    EXPECT_EQ(rows[3].find("; rules"), std::string::npos) << rows[3];
    for (const auto& [id, file] : {std::pair{"1", "t"}, {"2", "s"}, {"3", "t"}}) {
        const auto shown = testing::run({"history", "show", id, "--db", db});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, readFile(dir / file)) << id;
    }
    const auto refused = testing::run({"runs", "--id", "1", "--point", "0", "--db", db});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("1 is a tune, not a sweep"), std::string::npos) << refused.err;
}

// marrowick-sim itself hands tune over to marrowick-tune beside it, unchanged.
TEST(Tune, MarrowickSimHandsTheCommandToMarrowickTune) {
    TempDir dir;
    const std::string command = std::string(MARROWICK_SIM) +
                                " tune --vary inn --goal 'final_level >= 3' --runs 2 --steps 500 "
                                "--budget 32 --quiet --json " +
                                (dir / "t").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        said += buffer;
    EXPECT_EQ(pclose(pipe), 0) << said;
    EXPECT_NE(said.find("gaco: "), std::string::npos) << said;
    EXPECT_TRUE(Json::parse(readFile(dir / "t"))["recommended"].is_object());
}

// What a recommendation says of its neighbourhood: a setting only one value of which meets
// is flagged a knife edge, with what its neighbours give; among settings that all meet, the
// one nearest the base settings is chosen (here, the base itself).
TEST(Tune, AKnifeEdgeIsFlaggedAndTheNearestMeetingSettingChosen) {
    const auto edge =
        run({"tune", "--vary", "exp-rate=1..3", "--goal", "battles_to_level_10 in 280..380",
             "--runs", "8", "--steps", "20000", "--budget", "32", "--quiet"});
    ASSERT_EQ(edge.status, 0) << edge.err;
    EXPECT_NE(edge.out.find("recommended: exp_rate 5 → 2\n"), std::string::npos) << edge.out;
    EXPECT_NE(edge.out.find("knife edge: only exp_rate 2 meets; 1 gives "), std::string::npos)
        << edge.out;
    const auto near =
        run({"tune", "--vary", "exp-rate=4..6,money-rate=10..12", "--goal", "final_level >= 2",
             "--runs", "4", "--steps", "3000", "--budget", "64", "--quiet"});
    ASSERT_EQ(near.status, 0) << near.err;
    EXPECT_NE(near.out.find("recommended: exp_rate 5 → 5, money_rate 11 → 11\n"), std::string::npos)
        << near.out;
    EXPECT_NE(near.out.find("neighbours one step away: 4 of 4 meet every goal"), std::string::npos)
        << near.out;
    EXPECT_EQ(near.out.find("knife edge"), std::string::npos) << near.out;
}

// Two goals that 14 of the 1800 points meet, all at exp rate 3 (0.8 %): every search seed
// finds one within 96 candidates, where random sampling of as many finds one about half the
// time, and the library's search alone did for 4 seeds of 10.
TEST(Tune, EverySearchSeedFindsARareGoalOnOneValueOfASetting) {
    TempDir dir;
    for (int seed = 1; seed <= 10; ++seed) {
        const std::string out = dir / std::to_string(seed);
        ASSERT_EQ(run(tuneArgs({"--goal", "battles_to_level_10 in 200..230", "--goal",
                                "deaths_before_level_10 <= 0", "--search-seed",
                                std::to_string(seed), "--json", out}))
                      .status,
                  0);
        const Json candidates = Json::parse(readFile(out))["candidates"];
        EXPECT_LE(candidates.size(), 96U);
        EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                                [](const Json& c) {
                                    return std::all_of(
                                        c["goals"].begin(), c["goals"].end(),
                                        [](const Json& g) { return g["met"].get<bool>(); });
                                }))
            << "search seed " << seed;
    }
}

// Every bit of the search seed counts: seeds 2^32 apart search differently, where the
// library's 32-bit seed once made them one search.
TEST(Tune, SearchSeedsApartInTheirUpperHalfSearchApart) {
    TempDir dir;
    for (const char* seed : {"5", "4294967301"})
        ASSERT_EQ(run(tuneArgs({"--goal", "battles_to_level_10 <= 150", "--search-seed", seed,
                                "--json", dir / seed}))
                      .status,
                  0);
    const Json a = Json::parse(readFile(dir / "5")), b = Json::parse(readFile(dir / "4294967301"));
    EXPECT_EQ(b["tune"]["search_seed"], 4294967301ULL);
    EXPECT_NE(a["candidates"], b["candidates"]);
}

// The search library's own failure, in its lines of function, place and reason, comes to one
// line of its reason.
TEST(Tune, ALibraryFailureIsOneLine) {
    std::string said;
    try {
        pagmo::nsga2 bad(1u, 2.0);  // a crossover probability past 1
    } catch (const std::exception& e) {
        said = e.what();
    }
    ASSERT_NE(said.find('\n'), std::string::npos) << said;
    const std::string line = failureLine(said);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find("function:"), std::string::npos) << line;
    EXPECT_NE(line.find("2"), std::string::npos) << line;
    EXPECT_EQ(failureLine("plain words"), "plain words");
}

// Where every goal names a level and no --steps is given, each run stops at the highest level
// named: the same candidates, measured the same, for far fewer steps; the output says so.
TEST(Tune, RunsStopAtTheLevelTheGoalsNameWithoutSteps) {
    TempDir dir;
    std::vector<std::string> args{"tune",
                                  "--vary",
                                  "enemy-power,exp-rate=1..60",
                                  "--goal",
                                  "battles_to_level_5 <= 40",
                                  "--goal",
                                  "deaths_before_level_5 <= 1",
                                  "--runs",
                                  "4",
                                  "--budget",
                                  "64",
                                  "--quiet"};
    auto stopping = args, whole = args;
    stopping.insert(stopping.end(), {"--json", dir / "stopping"});
    whole.insert(whole.end(), {"--steps", "100000", "--json", dir / "whole"});
    const Ran a = run(stopping), b = run(whole);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const Json x = Json::parse(readFile(dir / "stopping")),
               y = Json::parse(readFile(dir / "whole"));
    EXPECT_EQ(x["tune"]["until_level"], 5);
    EXPECT_EQ(y["tune"]["until_level"], 0);
    EXPECT_EQ(x["candidates"], y["candidates"]);
    EXPECT_EQ(x["confirmation"]["goals"], y["confirmation"]["goals"]);
    EXPECT_NE(a.out.find("until level 5, the highest the goals name (at most 100000 steps"),
              std::string::npos)
        << a.out;
}

std::size_t threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// A search leaves no thread of a library behind: one that starts after the search, where the
// system refuses it (a small address-space limit), ends the program with the report unsaved.
TEST(Tune, TheSearchLeavesNoThreadBehind) {
    const std::size_t before = threadsOfThisProcess();
    for (const char* second : {"deaths_per_1000 <= 50", ""}) {
        auto args = tuneArgs({"--goal", "battles_to_level_5 <= 30"});
        if (*second != 0) args.insert(args.end(), {"--goal", second});
        const Ran ran = run(args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(threadsOfThisProcess(), before) << (*second != 0 ? "NSGA-II" : "gaco");
    }
}

// A program following the search that goes away stops it at the next candidate, instead of
// leaving it to play its whole budget for nobody.
TEST(Tune, AFollowerThatGoesAwayStopsTheSearch) {
    const std::string command =
        "bash -c '\"$0\" tune --vary enemy-power,exp-rate --goal \"final_level >= 30\" "
        "--runs 8 --steps 50000 --budget 100000 --stream --quiet 2>&1 | head -c 100 "
        ">/dev/null; echo ${PIPESTATUS[0]}' " +
        std::string(MARROWICK_SIM);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char status[16] = {};
    ASSERT_NE(std::fgets(status, sizeof status, pipe), nullptr);
    pclose(pipe);
    EXPECT_STREQ(status, "1\n");
}

}  // namespace
}  // namespace marrowick::cli
