#include "history/point_blob.h"

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace marrowick::history {

namespace {

using analysis::Distribution;
using analysis::PointResult;

constexpr char kMagic = 'M';
// 2 adds each milestone's deaths per 1000 battles; 1 is still read, that left unknown.
constexpr char kVersion = 2;
constexpr char kFirstVersion = 1;
constexpr double kScale = 64;                    // a power of two: scaling is exact
constexpr double kLargest = 9007199254740992.0;  // 2^53: whole doubles below are exact
enum Tag : std::uint64_t { kWhole = 0, kNaN = 1, kInfinity = 2, kRaw = 3 };

std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t u) {
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

class Writer {
  public:
    explicit Writer(std::int64_t scale) : scale_(static_cast<double>(scale)) {
        word(static_cast<std::uint64_t>(scale));
    }
    // Starts a column: the next whole value is written against 0.
    void column() { previous_ = 0; }
    void put(double v) {
        if (std::isnan(v)) return word(kNaN);
        if (std::isinf(v) && v > 0) return word(kInfinity);
        const double scaled = std::round(v * scale_);
        // Whole only when reading it back gives this very double (and no negative zero).
        if (std::fabs(scaled) < kLargest && scaled / scale_ == v && !std::signbit(v)) {
            const auto whole = static_cast<std::int64_t>(scaled);
            word(zigzag(whole - previous_) << 2 | kWhole);
            previous_ = whole;
            return;
        }
        word(kRaw);
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<char>(bits >> (8 * i)));
    }
    void put(const Distribution& d) {
        for (double v : d.values())
            put(v);
    }
    std::string take() { return std::move(out_); }

  private:
    void word(std::uint64_t u) {
        while (u >= 0x80) {
            out_.push_back(static_cast<char>(u | 0x80));
            u >>= 7;
        }
        out_.push_back(static_cast<char>(u));
    }
    double scale_;
    std::string out_{kMagic, kVersion};
    std::int64_t previous_ = 0;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    // The scale the values were written at, in [1, most]; false when it is not.
    bool readScale(std::uint64_t most) {
        const std::uint64_t scale = word();
        scale_ = static_cast<double>(scale);
        return ok_ && scale >= 1 && scale <= most;
    }
    void column() { previous_ = 0; }
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }
    std::size_t left() const { return in_.size() - at_; }

    double get() {
        const std::uint64_t u = word();
        switch (u & 3) {
            case kNaN:
                return analysis::kUnknown;
            case kInfinity:
                return analysis::kNeverReached;
            case kRaw: {
                if (left() < 8) return fail();
                std::uint64_t bits = 0;
                for (int i = 0; i < 8; ++i)
                    bits |= std::uint64_t{static_cast<unsigned char>(in_[at_ + i])} << (8 * i);
                at_ += 8;
                return std::bit_cast<double>(bits);
            }
            default:
                previous_ += unzigzag(u >> 2);
                return static_cast<double>(previous_) / scale_;
        }
    }
    // A whole number in [lo, hi]; anything else marks the input damaged.
    long long whole(long long lo, long long hi) {
        const double v = get();
        if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi)) || v != std::floor(v))
            return static_cast<long long>(fail());
        return static_cast<long long>(v);
    }
    Distribution distribution() {
        std::array<double, Distribution::kCount> v{};
        for (double& x : v)
            x = get();
        return Distribution::fromValues(v);
    }

  private:
    double fail() {
        ok_ = false;
        at_ = in_.size();
        return 0;
    }
    std::uint64_t word() {
        std::uint64_t u = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= in_.size()) return static_cast<std::uint64_t>(fail());
            const auto byte = static_cast<unsigned char>(in_[at_++]);
            u |= std::uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) return u;
        }
        return static_cast<std::uint64_t>(fail());
    }
    std::string_view in_;
    std::size_t at_ = 2;  // past the magic byte and the version
    double scale_ = 1;
    std::int64_t previous_ = 0;
    bool ok_ = true;
};

constexpr long long kMaxCount = 1LL << 53;
constexpr long long kMaxScale = 1LL << 24;

// What the values of a point over `runs` runs are whole multiples of, as often as not: a
// mean is a sum over `runs`; a quantile of whole values lies h = (runs - 1) p of the way
// between two of them, p one of 0.05, 0.25, 0.5, 0.75, 0.95: twentieths; 64 for good measure.
std::int64_t scaleFor(int runs) {
    const std::int64_t base = 320;  // 64 * 5
    const std::int64_t scale = std::lcm(base, static_cast<std::int64_t>(std::max(runs, 1)));
    return scale <= kMaxScale ? scale : base;
}

// The statistics in Distribution::values() order.
constexpr std::array<double Distribution::*, Distribution::kCount> kStatistics{
    &Distribution::mean,   &Distribution::min, &Distribution::p5,  &Distribution::p25,
    &Distribution::median, &Distribution::p75, &Distribution::p95, &Distribution::max};

}  // namespace

std::string encodePoint(const PointResult& p) {
    const std::int64_t scale = scaleFor(p.runs);
    Writer w(scale);
    w.put(static_cast<double>(p.point));
    w.put(p.runs);
    w.put(static_cast<double>(p.steps));
    for (int s : p.settings)
        w.put(s);
    for (const Distribution& d : p.finals) {
        w.column();
        w.put(d);
    }
    for (const analysis::MilestoneSummary& m : p.milestones) {
        w.column();
        for (double v : {m.level, m.runs, m.reached})
            w.put(v);
        for (const Distribution* d : {&m.steps, &m.battles, &m.deaths, &m.deathsPer1000})
            w.put(*d);
    }
    w.column();
    w.put(static_cast<double>(p.series.size()));
    for (const analysis::SeriesPoint& s : p.series)
        w.put(static_cast<double>(s.step));
    for (int m = 0; m < analysis::kMetricCount; ++m) {
        for (int k = 0; k < Distribution::kCount; ++k) {
            w.column();
            for (const analysis::SeriesPoint& s : p.series)
                w.put(s.metrics[m].values()[k]);
        }
    }
    return w.take();
}

std::variant<PointResult, std::string> decodePoint(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != kMagic) return std::string("not a stored point");
    if (bytes[1] != kVersion && bytes[1] != kFirstVersion)
        return std::string("a stored point of another version");
    const bool keepsRates = bytes[1] != kFirstVersion;
    Reader r(bytes);
    PointResult p;
    if (!r.readScale(kMaxScale)) return std::string("a damaged stored point");
    r.column();
    p.point = r.whole(0, kMaxCount);
    p.runs = static_cast<int>(r.whole(0, INT32_MAX));
    p.steps = r.whole(0, kMaxCount);
    for (int& s : p.settings)
        s = static_cast<int>(r.whole(INT32_MIN, INT32_MAX));
    for (Distribution& d : p.finals) {
        r.column();
        d = r.distribution();
    }
    for (analysis::MilestoneSummary& m : p.milestones) {
        r.column();
        m.level = static_cast<int>(r.whole(0, INT32_MAX));
        m.runs = static_cast<int>(r.whole(0, INT32_MAX));
        m.reached = static_cast<int>(r.whole(0, INT32_MAX));
        for (Distribution* d : {&m.steps, &m.battles, &m.deaths})
            *d = r.distribution();
        if (keepsRates) m.deathsPer1000 = r.distribution();
    }
    r.column();
    // Every sample takes at least one byte for each of its numbers: a count the bytes left
    // cannot hold is damage, refused before anything is allocated for it.
    constexpr std::size_t kNumbersPerSample = 1 + analysis::kMetricCount * Distribution::kCount;
    const auto samples =
        static_cast<std::size_t>(r.whole(0, static_cast<long long>(r.left() / kNumbersPerSample)));
    if (!r.ok()) return std::string("a damaged stored point");
    p.series.resize(samples);
    for (analysis::SeriesPoint& s : p.series)
        s.step = r.whole(0, kMaxCount);
    for (int m = 0; m < analysis::kMetricCount; ++m) {
        for (int k = 0; k < Distribution::kCount; ++k) {
            r.column();
            for (analysis::SeriesPoint& s : p.series)
                s.metrics[m].*kStatistics[k] = r.get();
        }
    }
    if (!r.ok() || !r.atEnd()) return std::string("a damaged stored point");
    if (!withinRanges(p.settings)) return std::string("a stored point out of range");
    return p;
}

}  // namespace marrowick::history
