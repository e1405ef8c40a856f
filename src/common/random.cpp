#include "common/random.h"

#include <algorithm>
#include <stdexcept>

namespace marrowick {

namespace {
// The reference seeding of PCG32 (pcg32_srandom_r with the values of PCG32_INITIALIZER).
constexpr std::uint64_t kReferenceSeed = 0x853c49e6748fea9bULL;
constexpr std::uint64_t kReferenceStream = 0xda3e39cb94b95bdbULL;
}  // namespace

RandomSource::RandomSource() {
    // PCG32_INITIALIZER is a ready state, not a seed: take it as it stands.
    state_ = kReferenceSeed;
    increment_ = kReferenceStream;
}

RandomSource::RandomSource(std::uint64_t seed) {
    start(seed, kReferenceStream >> 1);
}

void RandomSource::start(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    increment_ = (stream << 1u) | 1u;
    generate();
    state_ += seed;
    generate();
}

void RandomSource::countQuarters(long long n, std::array<long long, 4>& quarters) {
    if (scriptAt_ != scriptEnd_ || recorder_ != nullptr) {
        for (long long i = 0; i < n; ++i)
            ++quarters[static_cast<std::size_t>(next() * 4)];
        return;
    }
    // A draw is (bits >> 8) / 2^24, so its quarter is simply the output's top two bits. The
    // four counts run in 16-bit lanes of one register, emptied before a lane could fill.
    constexpr long long kLaneCapacity = 0xFFFF;
    for (long long done = 0; done < n;) {
        const long long chunk = std::min(n - done, kLaneCapacity);
        std::uint64_t lanes = 0;
        for (long long i = 0; i < chunk; ++i)
            lanes += std::uint64_t{1} << (16 * (generateBits() >> 30));
        for (std::size_t k = 0; k < 4; ++k)
            quarters[k] += static_cast<long long>((lanes >> (16 * k)) & 0xFFFF);
        done += chunk;
    }
    draws_ += static_cast<std::uint64_t>(n > 0 ? n : 0);
}

void RandomSource::moveTo(const Position& p) {
    state_ = p.state;
    increment_ = p.increment;
    draws_ = p.draws;
    script_.clear();
    scriptAt_ = scriptEnd_ = nullptr;
}

void RandomSource::script(std::vector<float> values) {
    for (float v : values) {
        if (!(v >= 0.0f && v < 1.0f)) throw std::invalid_argument("scripted draw outside [0, 1)");
    }
    std::vector<float> left(scriptAt_, scriptEnd_);
    left.insert(left.end(), values.begin(), values.end());
    script_ = std::move(left);
    scriptAt_ = script_.data();
    scriptEnd_ = script_.data() + script_.size();
}

}  // namespace marrowick
