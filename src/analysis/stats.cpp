/*
 * Turns samples into the statistics, differences and axis ticks that are shown. distributionOf
 * sorts its own copy once and hands quantile a view of it, so quantile can rely on ascending order
 * with the infinities of unreached runs at the end. Unknown or infinite input yields kUnknown or
 * default ticks, not an error.
 */
#include "analysis/stats.h"

#include <algorithm>
#include <cmath>

namespace marrowick::analysis {

namespace {

bool sameValue(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

double quantile(std::span<const double> sorted, double p, QuantileMethod) {
    // Phrased as a negated range test so that a NaN p is refused too.
    if (sorted.empty() || !(p >= 0 && p <= 1)) return kUnknown;
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const auto j = static_cast<std::size_t>(std::floor(h));
    const double g = h - static_cast<double>(j);
    const double low = sorted[j];
    // With {10, 20, inf}, p = 0.5 gives h = 1 and g = 0, so 20 is known whatever follows it; p =
    // 0.75 gives h = 1.5, which leans on the infinity and is unknown.
    if (g == 0 || j + 1 >= sorted.size()) return std::isinf(low) ? kUnknown : low;
    const double high = sorted[j + 1];
    if (std::isinf(high)) return kUnknown;
    return low + g * (high - low);
}

Ticks niceTicks(double low, double high, int most, bool whole) {
    if (!std::isfinite(low) || !std::isfinite(high) || high < low) return {};
    // An empty range would take the logarithm of 0 below.
    if (high == low) high = low + 1;
    // For 3 to 47 with most = 6, rough is 8.8, magnitude 1 and the step 10, so the ticks run from
    // 0 to 50.
    const double rough = (high - low) / std::max(1, most - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double residual = rough / magnitude;
    double step = (residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 5 ? 5 : 10) * magnitude;
    if (whole) step = std::max(1.0, std::round(step));
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

Difference difference(double a, double b) {
    Difference d;
    if (std::isnan(a) || std::isnan(b) || std::isinf(a) || std::isinf(b)) return d;
    d.absolute = b - a;
    if (a != 0) d.percent = 100 * d.absolute / a;
    return d;
}

Distribution Distribution::fromValues(const std::array<double, kCount>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

bool Distribution::operator==(const Distribution& other) const {
    const auto a = values();
    const auto b = other.values();
    return std::equal(a.begin(), a.end(), b.begin(), sameValue);
}

Distribution distributionOf(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const std::span<const double> x(values);
    Distribution d;
    d.min = std::isinf(x.front()) ? kUnknown : x.front();
    d.max = std::isinf(x.back()) ? kUnknown : x.back();
    // After sorting, the last value alone tells whether any run never got there.
    if (!std::isinf(x.back())) {
        double sum = 0;
        for (double v : x)
            sum += v;
        d.mean = sum / static_cast<double>(x.size());
    }
    d.p5 = quantile(x, 0.05);
    d.p25 = quantile(x, 0.25);
    d.median = quantile(x, 0.5);
    d.p75 = quantile(x, 0.75);
    d.p95 = quantile(x, 0.95);
    return d;
}

}  // namespace marrowick::analysis
