// The balance signature: where a handful of seeded runs stand after a fixed number of steps,
// at the default settings and at the corners a designer turns to. A change of balance shows
// as one reviewed diff of tests/cli/golden/balance_signature.txt; a change that should not
// touch the balance is proven not to. MARROWICK_UPDATE_GOLDEN=1 writes the file anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/run.h"

namespace marrowick {
namespace {

constexpr long long kSteps = 20000;
constexpr int kSeeds = 3;

struct Corner {
    const char* name;
    PanelValues settings;
};

PanelValues with(std::initializer_list<std::pair<int, int>> changes) {
    PanelValues v = kDefaultPanelValues;
    for (auto [entry, value] : changes)
        v[entry] = value;
    return v;
}

const Corner kCorners[] = {
    {"default", kDefaultPanelValues},
    {"weakest enemies", with({{kEntryEnemyPower, 1}})},
    {"strongest enemies", with({{kEntryEnemyPower, 30}})},
    {"poorest rewards", with({{kEntryExpRate, 1}, {kEntryMoneyRate, 1}})},
    {"richest rewards, fastest levels",
     with({{kEntryExpRate, 301}, {kEntryMoneyRate, 301}, {kEntryLvUpSpeed, 2}})},
    {"slowest levels", with({{kEntryLvUpSpeed, 300}})},
    {"never rests nor flees", with({{kEntryInn, 2}, {kEntryEscape, 2}})},
    {"always rests and flees", with({{kEntryInn, 99}, {kEntryEscape, 99}})},
};

std::string signature() {
    std::string text;
    char line[160];
    for (const Corner& c : kCorners) {
        for (int seed = 0; seed < kSeeds; ++seed) {
            const RunResult r = playRun({c.settings, kSteps}, seed, seed);
            std::snprintf(line, sizeof line,
                          "%-32s seed %d: level %2d, battles %5lld, deaths per 1000 %6.1f\n",
                          c.name, seed, r.hero.level, r.battles, deathsPer1000(r));
            text += line;
        }
    }
    return text;
}

TEST(BalanceSignature, SeededRunsEndWhereTheyDid) {
    const std::filesystem::path file =
        std::filesystem::path(MARROWICK_TEST_DATA) / "balance_signature.txt";
    const std::string now = signature();
    if (const char* update = std::getenv("MARROWICK_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(file, std::ios::binary) << now;
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << file;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(now, golden.str()) << "the balance moved; if that is meant, write the signature "
                                    "anew with MARROWICK_UPDATE_GOLDEN=1 and review its diff";
}

}  // namespace
}  // namespace marrowick
