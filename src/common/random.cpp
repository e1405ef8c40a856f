#include "common/random.h"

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
