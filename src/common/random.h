#pragma once
// The random source every roll of the game draws from.
//
// The generator is PCG32 (O'Neill's permuted congruential generator, XSH-RR output): small,
// fast, statistically sound, and with a fixed, documented reference start state, so every
// run of the program draws the same sequence, as the game's rules require. A draw takes the
// generator's top 24 bits, the full resolution of a float mantissa in [0, 1).
//
// Two hooks serve tests and traces and cost one predictable branch each per draw: a script
// of values that the next draws return instead of the generator's, and a recorder that is
// told every value drawn.

#include <array>
#include <cstdint>
#include <vector>

namespace marrowick {

class RandomSource {
  public:
    // The fixed start state: PCG32's reference initial state and stream.
    RandomSource();
    // A start state derived from `seed`, on the reference stream.
    explicit RandomSource(std::uint64_t seed);

    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // A value uniformly distributed in [0, 1). Scripted values come first, in order.
    [[gnu::always_inline]] float next() {
        ++draws_;
        float value;
        if (scriptAt_ != scriptEnd_) [[unlikely]] {
            value = *scriptAt_++;
        } else {
            value = generate();
        }
        if (recorder_ != nullptr) [[unlikely]]
            recorder_->push_back(value);
        return value;
    }

    // Takes n draws and counts how many fall in each quarter of [0, 1): quarters[k] grows
    // for each draw r with k = trunc(4r). The same draws, in the same order, with the same
    // scripting and recording, as n calls of next(); only faster when neither is in use.
    void countQuarters(long long n, std::array<long long, 4>& quarters);

    // Makes the next draws return `values` (each in [0, 1)), then the generator resumes
    // where it stood.
    void script(std::vector<float> values);
    std::size_t scriptedLeft() const { return static_cast<std::size_t>(scriptEnd_ - scriptAt_); }

    // Every draw from now on is appended to *recorder; nullptr stops recording.
    void setRecorder(std::vector<float>* recorder) { recorder_ = recorder; }

    // Draws taken since construction, scripted ones included.
    std::uint64_t drawCount() const { return draws_; }

    // Where the generator stands: what a second source needs to draw the same values next.
    struct Position {
        std::uint64_t state = 0, increment = 0, draws = 0;
    };
    // The position now; any scripted values not yet drawn are not part of it.
    Position position() const { return {state_, increment_, draws_}; }
    // Puts the generator where `p` was taken, dropping any script left.
    void moveTo(const Position& p);

  private:
    // PCG32's next 32-bit output.
    std::uint32_t generateBits() {
        const std::uint64_t old = state_;
        state_ = old * kMultiplier + increment_;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    float generate() { return static_cast<float>(generateBits() >> 8) * 0x1.0p-24f; }
    void start(std::uint64_t seed, std::uint64_t stream);

    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
    std::uint64_t draws_ = 0;
    std::vector<float> script_;
    const float* scriptAt_ = nullptr;  // the next scripted value, within script_
    const float* scriptEnd_ = nullptr;
    std::vector<float>* recorder_ = nullptr;
};

}  // namespace marrowick
