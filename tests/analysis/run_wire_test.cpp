#include "analysis/run_wire.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace marrowick::analysis {
namespace {

// Real runs of two points, with samples, milestones reached and not, and a seed.
PlayedPoints twoPoints() {
    std::vector<PanelValues> settings{kDefaultPanelValues, kDefaultPanelValues};
    settings[1][kEntryEnemyPower] = 30;
    PlayedPoints played;
    played.runs.resize(settings.size());
    foldPointsHere(settings, {20000, 3, 7, 2500, 2, 0},
                   [&](std::size_t p, std::vector<RunRecord>& runs) { played.runs[p] = runs; });
    return played;
}

TEST(RunWire, RunsComeBackAsTheyWereSent) {
    const PlayedPoints sent = twoPoints();
    const std::string bytes = encodePlayed(sent);
    const PlayedPoints got = decodePlayed(bytes);
    ASSERT_EQ(got.runs.size(), 2u);
    EXPECT_FALSE(got.cancelled);
    for (std::size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(got.runs[p].size(), 3u);
        for (std::size_t r = 0; r < 3; ++r) {
            const RunRecord &a = sent.runs[p][r], &b = got.runs[p][r];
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
    }
    EXPECT_EQ(encodePlayed(got), bytes);  // every field, as the encoder reads it
}

TEST(RunWire, ABatchComesBackAndBadBytesAreRefused) {
    std::vector<PanelValues> settings{kDefaultPanelValues};
    settings[0][kEntryInn] = 70;
    const PointPlay play{5000, 4, 1ULL << 40, 0, 3, 10};
    PointPlay gotPlay;
    std::vector<PanelValues> gotSettings;
    const std::string bytes = encodeBatch(play, settings);
    decodeBatch(bytes, gotPlay, gotSettings);
    EXPECT_EQ(gotSettings, settings);
    EXPECT_EQ(gotPlay.seed, play.seed);
    EXPECT_EQ(gotPlay.untilLevel, 10);
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string()})
        EXPECT_THROW(decodeBatch(bad, gotPlay, gotSettings), std::invalid_argument);
    const std::string played = encodePlayed(twoPoints());
    EXPECT_THROW(decodePlayed(played.substr(0, played.size() / 2)), std::invalid_argument);
}

}  // namespace
}  // namespace marrowick::analysis
