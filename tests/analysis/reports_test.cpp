// The tuner's and the screening's documents read back as they were written, unknown values
// and infinite misses included, and a damaged document is refused with a reason.
#include "analysis/reports.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace marrowick::analysis {
namespace {

Goal goal(std::string_view text) {
    return std::get<Goal>(parseGoal(text));
}

const int kHpDivisor = knobNamed("rule:level_up.hp_divisor");

TuneReport sampleTune() {
    TuneReport r;
    // Two settings and a constant of the rules searched.
    r.spec.vary = {{1, 1, 30}, {2, 5, 101}, {kHpDivisor, 3, 6}};
    r.spec.base[3] = 40;
    r.spec.goals = {goal("battles_to_level_10 in 180..220"), goal("p95(deaths_per_1000) <= 10")};
    r.spec.runs = 8;
    r.spec.steps = 5000;
    r.spec.seed = 7;
    r.spec.searchSeed = 9;
    r.spec.budget = 64;
    r.spec.rules.levelUpHpDivisor = 4;  // a search of rules not the game's own
    TuneOutcome& o = r.outcome;
    o.algorithm = "NSGA-II";
    PanelValues a = r.spec.base, b = r.spec.base;
    a[1] = 12, b[1] = 30;
    // The second never reached level 10: its value unknown, its miss infinite.
    o.candidates = {{a, {{200, 0}, {3.5, 0}}, r.spec.rules},
                    {b, {{kUnknown, std::numeric_limits<double>::infinity()}, {40, 3}}, {}}};
    o.front = {0, 1};
    o.unreachable = {};
    o.freshSeed = 7 + (1ULL << 40);
    o.freshRuns = 32;
    o.validated = {{0, {{201, 195, 210, 0}, {4, 2, 6, 0}}, true, 0.05},
                   {1, {{kUnknown, kUnknown, kUnknown, INFINITY}, {41, 30, 50, 3.1}}, false, -1e9}};
    o.recommended = 0;
    o.confirmation = Confirmation{0, 7 + (1ULL << 41), 64, {{202, 196, 209, 0}, {4, 2, 5, 0}}, {}};
    o.confirmation->neighbours = {{1, 11, {{240, 230, 250, 0.5}, {4, 2, 5, 0}}},
                                  {2, 6, {{199, 150, 230, 0}, {4, 2, 5, 0}}}};
    return r;
}

TEST(Reports, ATuneReadsBackAsWritten) {
    TuneReport r = sampleTune();
    r.outcome.freshSeed = (std::uint64_t{1} << 63) + 5;  // a search from a seed near 2^63
    const std::string text = tuneJson(r.spec, r.outcome);
    EXPECT_EQ(reportKind(text), "tune");
    auto back = parseTuneJson(text);
    ASSERT_TRUE(std::holds_alternative<TuneReport>(back)) << std::get<std::string>(back);
    const TuneReport& t = std::get<TuneReport>(back);
    // Written again, the same bytes: nothing was lost or changed on the way.
    EXPECT_EQ(tuneJson(t.spec, t.outcome), text);
    EXPECT_TRUE(std::isinf(t.outcome.candidates[1].goals[0].miss));
    EXPECT_TRUE(std::isnan(t.outcome.validated[1].goals[0].value));
    EXPECT_EQ(t.outcome.recommended, std::optional<std::size_t>(0));
    EXPECT_EQ(t.spec.base[3], 40);
    EXPECT_EQ(t.spec.rules, r.spec.rules);
    EXPECT_EQ(t.spec.vary[2].entry, kHpDivisor);
    EXPECT_EQ(t.outcome.candidates[0].rules, r.spec.rules);
    EXPECT_EQ(t.outcome.candidates[1].rules, Rules{});  // the constant searched at 5
    EXPECT_EQ(t.outcome.freshSeed, r.outcome.freshSeed);
    ASSERT_TRUE(t.outcome.confirmation);
    EXPECT_EQ(t.outcome.confirmation->neighbours.size(), 2u);
    // Each goal's verdict is written beside its interval, for readers of the file.
    EXPECT_NE(text.find("\"verdict\":\"uncertain\""), std::string::npos);
    // A document of the first format, before confirmations, is read still.
    std::string older = text;
    older.replace(older.find("\"format\":2"), 10, "\"format\":1");
    const auto c = older.find(",\"confirmation\":");
    older.erase(c, older.find(",\"recommended\":") - c);
    auto old = parseTuneJson(older);
    ASSERT_TRUE(std::holds_alternative<TuneReport>(old)) << std::get<std::string>(old);
    EXPECT_FALSE(std::get<TuneReport>(old).outcome.confirmation);
}

// A goal is met only where its whole interval lies inside it; a statistic inside with an
// interval across a bound is uncertain, and so is a goal set of met and uncertain goals.
TEST(Reports, AVerdictSaysNoMoreThanItsInterval) {
    const Goal band = goal("battles_to_level_10 in 180..220"), most = goal("final_level <= 10");
    const struct {
        Goal goal;
        GoalEstimate e;
        Verdict verdict;
    } cases[] = {
        {band, {200, 190, 210, 0}, Verdict::Met},
        {band, {200, 190, 220, 0}, Verdict::Met},  // a bound is inside
        {band, {215, 205, 226.5, 0}, Verdict::Uncertain},
        {band, {181, 170, 190, 0}, Verdict::Uncertain},
        {band, {230, 221, 240, 0.25}, Verdict::Missed},
        {band, {kUnknown, kUnknown, kUnknown, INFINITY}, Verdict::Missed},
        {most, {9, 8, 10, 0}, Verdict::Met},
        {most, {10, 9, 11, 0}, Verdict::Uncertain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verdictOf(c.goal, c.e), c.verdict) << c.goal.text() << " " << c.e.value;
    EXPECT_EQ(verdictOfAll({band, most}, {{200, 190, 210, 0}, {10, 9, 11, 0}}), Verdict::Uncertain);
    EXPECT_EQ(verdictOfAll({band, most}, {{230, 221, 240, 0.25}, {10, 9, 11, 0}}), Verdict::Missed);
}

TEST(Reports, ACandidateLineReadsBackAgainstItsGoals) {
    const TuneReport r = sampleTune();
    const std::string line = candidateLine(1, r.outcome.candidates[1], r.spec.goals);
    auto back = parseCandidateLine(line, r.spec.goals);
    ASSERT_TRUE(std::holds_alternative<Candidate>(back));
    EXPECT_EQ(std::get<Candidate>(back).settings, r.outcome.candidates[1].settings);
    EXPECT_EQ(std::get<Candidate>(back).miss(), r.outcome.candidates[1].miss());
    EXPECT_TRUE(
        std::holds_alternative<std::string>(parseCandidateLine(line, {goal("final_level >= 3")})));
}

// A tune's CSV: a row per candidate under one header, each constant searched after the
// settings; the confirmed one's fresh figures are its confirmation's, an unknown value is
// left empty and an unknown miss is "inf".
TEST(Reports, ATuneAsCsvListsEveryCandidateAndItsVerdicts) {
    const TuneReport r = sampleTune();
    std::vector<std::string> lines;
    std::istringstream in(tuneCsv(r.spec, r.outcome));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(
        lines[0],
        "candidate,speed,enemy_power,exp_rate,money_rate,lvup_speed,inn,escape,"
        "level_up.hp_divisor,goal_1,goal_1_miss,goal_1_met,goal_2,goal_2_miss,goal_2_met,miss,"
        "fresh_goal_1,fresh_goal_1_low,fresh_goal_1_high,"
        "fresh_goal_2,fresh_goal_2_low,fresh_goal_2_high,fresh_verdict,recommended");
    EXPECT_EQ(lines[1],
              "0,5,12,5,40,130,50,30,4,200,0,1,3.5,0,1,0,202,196,209,4,2,5,met,recommended");
    EXPECT_EQ(lines[2], "1,5,30,5,40,130,50,30,5,,inf,0,40,3,0,1000000003,,,,41,30,50,missed,");
}

// A stopped search's best: the fewest misses summed, an unknown one counted as the worst,
// the first played of equals.
TEST(Reports, TheBestSoFarMissesLeastAndCameFirst) {
    auto candidate = [](std::initializer_list<double> misses) {
        Candidate c;
        for (double m : misses)
            c.goals.push_back({0, m});
        return c;
    };
    const double unknown = std::numeric_limits<double>::infinity();
    EXPECT_EQ(bestSoFar({}), std::nullopt);
    EXPECT_EQ(bestSoFar({candidate({unknown}), candidate({3, 4}), candidate({7})}), 1u);
    EXPECT_EQ(bestSoFar({candidate({2, 0}), candidate({0, 2}), candidate({1, 1})}), 0u);
}

TEST(Reports, AScreeningReadsBackAsWritten) {
    SensitivitySpec spec;
    spec.metric = std::get<MetricStatistic>(parseMetricStatistic("p95(battles_to_level_10)"));
    spec.base[1] = 20;
    spec.runs = 4;
    spec.steps = 300;
    spec.trajectories = 3;
    spec.rules.innPricePercent = 50;
    spec.ranges = {{kHpDivisor, 3, 8}};  // a constant of the rules screened too
    Sensitivity s;
    s.baseValue = 12;
    s.points = 25;
    s.known = 24;
    s.atCap = 2;
    s.effects = {{2, 5.5, 1.25, 3, 10, 20, 3, 4, 7.5, 0.5, 2},
                 {0, 0, 0, 3, 12, 12, 3, 0, 0, 0, 0},
                 {1, kUnknown, kUnknown, 0, kUnknown, kUnknown, 3},
                 {kHpDivisor, 1.5, 0.5, 3, 130, 131, 3}};
    for (const bool around : {false, true}) {
        const std::string text = sensitivityJson(spec, around, s);
        EXPECT_EQ(reportKind(text), "sensitivity");
        auto back = parseSensitivityJson(text);
        ASSERT_TRUE(std::holds_alternative<SensitivityReport>(back));
        const SensitivityReport& r = std::get<SensitivityReport>(back);
        EXPECT_EQ(sensitivityJson(r.spec, r.around, r.result), text);
        EXPECT_EQ(r.spec.metric.statistic, spec.metric.statistic);
        EXPECT_EQ(r.spec.base, spec.base);
        EXPECT_EQ(r.spec.rules, spec.rules);
        ASSERT_EQ(r.spec.ranges.size(), 1u);
        EXPECT_EQ(r.spec.ranges[0].high, 8);
        // One of the first format, before the intervals: each setting moved once a
        // trajectory, every point known, none said to be at the limit.
        std::string older = text;
        older.replace(older.find("\"format\":2"), 10, "\"format\":1");
        const auto old = parseSensitivityJson(older);
        ASSERT_TRUE(std::holds_alternative<SensitivityReport>(old));
        const Sensitivity& o = std::get<SensitivityReport>(old).result;
        EXPECT_EQ(o.effects[2].moves, 3);
        EXPECT_EQ(o.known, 25);
        EXPECT_EQ(o.atCap, 0);
        // Sizes and intervals that no screening gives, as a hand may write them.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"\"mu_star\":5.5", "\"mu_star\":-5.5"},
                 {"\"mu_star_low\":4,\"mu_star_high\":7.5",
                  "\"mu_star_low\":7.5,\"mu_star_high\":4"},
                 {"\"sigma_low\":0.5", "\"sigma_low\":-0.5"}}) {
            std::string edited = text;
            ASSERT_NE(edited.find(from), std::string::npos) << from;
            edited.replace(edited.find(from), from.size(), to);
            const auto refused = parseSensitivityJson(edited);
            ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << to;
            EXPECT_NE(std::get<std::string>(refused).find("out of order"), std::string::npos)
                << std::get<std::string>(refused);
        }
        // More moves measured than there were (which the first format did not check).
        std::string past = older;
        past.replace(past.find("\"measured\":3"), 12, "\"measured\":5");
        const auto refused = parseSensitivityJson(past);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused));
        EXPECT_NE(std::get<std::string>(refused).find("\"measured\""), std::string::npos)
            << std::get<std::string>(refused);
    }
}

TEST(Reports, ADamagedDocumentIsRefusedWithAReason) {
    const TuneReport r = sampleTune();
    const std::string good = tuneJson(r.spec, r.outcome);
    auto damaged = [&](std::string_view from, std::string_view to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    for (const auto& [text, says] : std::vector<std::pair<std::string, std::string>>{
             {"{\"tune\":", ""},
             {damaged("\"front\":[0,1]", "\"front\":[0,5]"), "front's candidate 5"},
             {damaged("\"low\":1,", "\"low\":0,"), "outside its setting's"},
             {damaged("battles_to_level_10 in", "battles_to_level_11 in"), ""},
             {damaged("\"recommended\":{", "\"recommended\":{\"candidate\":1,\"x\":{"), ""},
             {std::string(20, '[') + std::string(20, ']'), "nests deeper"},
             // What a hand could write, which the lab would have read past its ends.
             {damaged("\"unreachable\":[]", "\"unreachable\":[99]"), "unreachable goal 99"},
             {damaged("\"unreachable\":[]", "\"unreachable\":[-1]"), "unreachable goal -1"},
             {damaged("\"runs\":8", "\"runs\":2.5"), "\"runs\" must be a whole number from 1"},
             {damaged("\"budget\":64", "\"budget\":-1"), "\"budget\" must be a whole number"},
             {damaged("\"format\":2", "\"format\":99"), "format 99"},
             {damaged("\"confirmation\":{\"candidate\":0", "\"confirmation\":{\"candidate\":1"),
              "other than the confirmed"},
             {damaged("\"value\":11", "\"value\":31"), "outside the searched ranges"},
             {damaged("\"miss\":0", "\"miss\":-3"), "a miss of -3"},
             // Rules a hand changed: past a constant's range, unknown, or not its fingerprint's.
             {damaged("\"level_up.hp_divisor\":4", "\"level_up.hp_divisor\":0"),
              "level_up.hp_divisor outside 1 to"},
             {damaged("\"level_up.hp_divisor\":4", "\"level_up.hp_divisor\":\"4\""),
              "level_up.hp_divisor outside"},
             {damaged("\"level_up.hp_divisor\":4", "\"level_up.hp_divider\":4"),
              "unknown rule \"level_up.hp_divider\""},
             {damaged("\"level_up.hp_divisor\":4", "\"level_up.hp_divisor\":3"),
              "fingerprint that is not its changes'"},
             // A candidate's rules past the searched range, or other than the search's.
             {damaged("\"rules\":{\"level_up.hp_divisor\":4},\"goals\"",
                      "\"rules\":{\"level_up.hp_divisor\":9},\"goals\""),
              "a candidate's rule outside the searched ranges"},
             {damaged("\"rules\":{\"level_up.hp_divisor\":4},\"goals\"",
                      "\"rules\":{\"level_up.hp_divisor\":4,\"inn.price_percent\":50},\"goals\""),
              "a candidate of other rules"},
             {damaged("{\"rule\":\"level_up.hp_divisor\"", "{\"rule\":\"enemy_power\""),
              "no rule is called \"enemy_power\""},
             // An interval no bootstrap gives, which would be drawn inverted or as "inf".
             {damaged("\"low\":196,\"high\":209", "\"low\":209,\"high\":196"),
              "a goal's interval out of order"},
         }) {
        auto back = parseTuneJson(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(back)) << text;
        EXPECT_NE(std::get<std::string>(back).find(says), std::string::npos)
            << std::get<std::string>(back);
        EXPECT_FALSE(std::get<std::string>(back).empty());
    }
    EXPECT_EQ(reportKind("{\"marrowick\":\"sweep\"}"), std::nullopt);
}

// A report file is read however it is laid out, and kept in the one form written; a damaged
// one says why; a sweep's result is no report.
TEST(Reports, AReportFileIsReadInAnyLayout) {
    const TuneReport r = sampleTune();
    const std::string canonical = tuneJson(r.spec, r.outcome);
    std::string pretty;
    for (const char c : canonical)
        pretty += c == ',' ? std::string(",\n  ") : std::string(1, c);
    const auto file =
        std::filesystem::temp_directory_path() / ("marrowick-report-" + std::to_string(getpid()));
    auto read = [&](const std::string& text) {
        std::ofstream(file) << text;
        return readReportFile(file.string());
    };
    // A byte order mark, as some editors write before UTF-8, is no fault.
    const auto back = read("\xEF\xBB\xBF \n" + pretty);
    ASSERT_TRUE(back && std::holds_alternative<ReportDocument>(*back));
    EXPECT_EQ(std::get<ReportDocument>(*back).text, canonical);
    EXPECT_EQ(std::get<ReportDocument>(*back).kind, "tune");
    const auto bad = read("{\"tune\": {\"format\": 3}}");
    ASSERT_TRUE(bad && std::holds_alternative<std::string>(*bad));
    EXPECT_NE(std::get<std::string>(*bad).find("format 3"), std::string::npos);
    EXPECT_EQ(read("{\"marrowick\":\"sweep\"}\n{\"point\":0}\n"), std::nullopt);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace marrowick::analysis
