/*
 * Checks the random source that the rest of the program draws from: fixed and seeded sequences
 * repeat, and draws lie in [0, 1). Scripted values are served before generated ones, and the
 * recorder and the draw counter see both kinds. Most tests run two sources side by side and
 * compare what they yield, since equal draws from then on show equal state.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace marrowick {
namespace {

// Takes the source by reference, so it moves on by n draws and a later call continues from there.
std::vector<float> take(RandomSource& random, int n) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
        values.push_back(random.next());
    return values;
}

TEST(RandomSource, EveryRunStartsFromTheSameFixedState) {
    RandomSource a;
    RandomSource b;
    EXPECT_EQ(take(a, 100), take(b, 100));
}

TEST(RandomSource, SeedsGiveOwnRepeatableSequences) {
    RandomSource fixed;
    RandomSource seed1a(1);
    RandomSource seed1b(1);
    RandomSource seed2(2);
    const auto s1 = take(seed1a, 50);
    EXPECT_EQ(s1, take(seed1b, 50));
    EXPECT_NE(s1, take(seed2, 50));
    // A source built without a seed has a sequence of its own, distinct from that of seed 1.
    EXPECT_NE(s1, take(fixed, 50));
}

TEST(RandomSource, DrawsAreUniformIn0To1With24BitResolution) {
    RandomSource random;
    constexpr int kDraws = 200000;
    // Each bucket should hold about 20000 draws, give or take 2000. The fixed starting state makes
    // the outcome the same on every run.
    int buckets[10] = {};
    for (int i = 0; i < kDraws; ++i) {
        const float r = random.next();
        // The range is asserted before the bucket is chosen, because a draw of 1 would index past
        // the last bucket.
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // A multiple of 2^-24: the mantissa holds it exactly.
        const float scaled = r * 16777216.0f;
        ASSERT_EQ(scaled, static_cast<float>(static_cast<long>(scaled)));
        ++buckets[static_cast<int>(r * 10)];
    }
    for (int count : buckets)
        EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

TEST(RandomSource, ScriptedValuesComeFirstThenTheGeneratorResumes) {
    RandomSource plain;
    RandomSource scripted;
    scripted.script({0.25f, 0.5f});
    EXPECT_EQ(scripted.scriptedLeft(), 2u);
    EXPECT_EQ(scripted.next(), 0.25f);
    EXPECT_EQ(scripted.next(), 0.5f);
    EXPECT_EQ(scripted.scriptedLeft(), 0u);
    // Scripted values use up nothing of the generator: after two of them, the next five equal the
    // first five of an untouched source. The counter includes both, 2 + 5 = 7.
    EXPECT_EQ(take(scripted, 5), take(plain, 5));
    EXPECT_EQ(scripted.drawCount(), 7u);
}

TEST(RandomSource, CountingQuartersTakesTheSameDrawsAsOneAtATime) {
    RandomSource counted;
    RandomSource oneByOne;
    std::array<long long, 4> quarters{};
    std::array<long long, 4> expected{};
    // The bulk count has to match single draws in result, in draw count and in where it leaves the
    // generator.
    counted.countQuarters(1000, quarters);
    for (int i = 0; i < 1000; ++i)
        ++expected[static_cast<std::size_t>(oneByOne.next() * 4)];
    EXPECT_EQ(quarters, expected);
    EXPECT_EQ(counted.drawCount(), 1000u);
    EXPECT_EQ(take(counted, 20), take(oneByOne, 20));  // both stand at the same place

    RandomSource scripted;
    std::vector<float> seen;
    scripted.setRecorder(&seen);
    // The quarter is the whole part of r * 4: 0.2499 gives 0.9996 and stays in the first, while
    // 0.25 gives exactly 1 and opens the second.
    scripted.script({0.0f, 0.2499f, 0.25f, 0.75f});
    std::array<long long, 4> few{};
    scripted.countQuarters(4, few);
    EXPECT_EQ(few, (std::array<long long, 4>{2, 1, 0, 1}));
    EXPECT_EQ(seen.size(), 4u);
    scripted.countQuarters(-3, few);  // none for a negative count
    EXPECT_EQ(scripted.drawCount(), 4u);
}

TEST(RandomSource, RefusesScriptedValuesOutside0To1) {
    RandomSource random;
    // 1 itself is refused because generated draws never reach it, and code that scales a draw into
    // an index relies on that.
    EXPECT_THROW(random.script({1.0f}), std::invalid_argument);
    EXPECT_THROW(random.script({-0.1f}), std::invalid_argument);
}

TEST(RandomSource, RecorderSeesEveryDrawUntilDetached) {
    RandomSource random;
    std::vector<float> seen;
    random.script({0.75f});
    // The source writes through this pointer on each draw, so the vector must outlive the
    // recording. Passing null ends it, and the third draw goes unseen.
    random.setRecorder(&seen);
    const float first = random.next();
    const float second = random.next();
    random.setRecorder(nullptr);
    random.next();
    EXPECT_EQ(seen, (std::vector<float>{first, second}));
    EXPECT_EQ(first, 0.75f);
}

}  // namespace
}  // namespace marrowick
