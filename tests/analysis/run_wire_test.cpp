/*
 * Sends played runs and batches through their byte form and back, and checks that nothing is lost
 * and that damaged bytes raise std::invalid_argument. The runs come from a short real simulation,
 * the batch is built by hand. Comparing chosen fields shows where a loss lies; encoding the
 * decoded runs again catches the rest.
 */
#include "analysis/run_wire.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marrowick::analysis {
namespace {

// Real runs of two points, with samples, milestones reached and not, and a seed.
PlayedRuns twoPoints() {
    std::vector<PanelValues> settings{kDefaultPanelValues, kDefaultPanelValues};
    settings[1][kEntryEnemyPower] = 30;
    std::vector<std::vector<RunRecord>> points(settings.size());
    // Each point's runs go into the slot of its own index, so the flattened order below is by
    // point, whatever order the callbacks come in.
    foldPointsHere(settings, {20000, 3, 7, 2500, 2, 0, {}},
                   [&](std::size_t p, std::vector<RunRecord>& runs) { points[p] = runs; });
    PlayedRuns played;
    for (const auto& runs : points)
        played.runs.insert(played.runs.end(), runs.begin(), runs.end());
    return played;
}

TEST(RunWire, RunsComeBackAsTheyWereSent) {
    const PlayedRuns sent = twoPoints();
    const std::string bytes = encodePlayed(sent);
    const PlayedRuns got = decodePlayed(bytes);
    // Two points of three runs each.
    ASSERT_EQ(got.runs.size(), 6u);
    EXPECT_FALSE(got.cancelled);
    for (std::size_t r = 0; r < got.runs.size(); ++r) {
        const RunRecord &a = sent.runs[r], &b = got.runs[r];
        EXPECT_EQ(b.result.seed, a.result.seed);
        EXPECT_EQ(b.result.tallies, a.result.tallies);
        EXPECT_EQ(b.result.hero, a.result.hero);
        EXPECT_EQ(b.result.battles, a.result.battles);
        ASSERT_EQ(b.samples.size(), a.samples.size());
        EXPECT_EQ(b.samples.back().values, a.samples.back().values);
        for (int m = 0; m < kMilestoneCount; ++m) {
            ASSERT_EQ(b.milestones[m].has_value(), a.milestones[m].has_value());
            if (a.milestones[m]) {
                EXPECT_EQ(b.milestones[m]->battles, a.milestones[m]->battles);
            }
        }
    }
    EXPECT_EQ(encodePlayed(got), bytes);  // every field, as the encoder reads it
}

TEST(RunWire, ABatchComesBackAndBadBytesAreRefused) {
    // The seed needs more than 32 bits, so a cut to a narrower integer would show.
    Batch batch{{5000, 4, 1ULL << 40, 0, 3, 10, {}}, {kDefaultPanelValues}, 2, 3};
    batch.settings[0][kEntryInn] = 70;
    batch.play.rules.levelUpHpDivisor = 4;
    batch.play.pointRules = {batch.play.rules};  // a search over a constant: each point's own
    // Changed after the copy, so a mix-up of the point's rules with the batch's would fail below.
    batch.play.pointRules[0].innPricePercent = 50;
    const std::string bytes = encodeBatch(batch);
    const Batch got = decodeBatch(bytes);
    EXPECT_EQ(got.settings, batch.settings);
    EXPECT_EQ(got.play.seed, batch.play.seed);
    EXPECT_EQ(got.play.untilLevel, 10);
    EXPECT_EQ(got.play.rules, batch.play.rules);
    EXPECT_EQ(got.play.pointRules, batch.play.pointRules);
    EXPECT_EQ(got.share, 2);
    EXPECT_EQ(got.shares, 3);
    Batch twoRules = batch;
    twoRules.play.pointRules.push_back(batch.play.rules);  // rules for a point it has not
    // One byte missing, one too many, none at all, and two sets of rules for one point. The last
    // is encoded outside EXPECT_THROW, so the encoder must accept what the decoder refuses.
    for (const std::string& bad :
         {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string(), encodeBatch(twoRules)})
        EXPECT_THROW(decodeBatch(bad), std::invalid_argument);
    const std::string played = encodePlayed(twoPoints());
    EXPECT_THROW(decodePlayed(played.substr(0, played.size() / 2)), std::invalid_argument);
}

}  // namespace
}  // namespace marrowick::analysis
