/*
 * Maps values to positions between 0 and 1 and back again. The constructor keeps a sorted copy of
 * the finite values and settles the two ends; both directions then read that state without
 * changing it.
 */
#include "analysis/colour_scale.h"

#include <algorithm>
#include <cmath>

#include "analysis/stats.h"

namespace marrowick::analysis {

ColourScale::ColourScale(Kind kind, std::span<const double> values, std::optional<double> low,
                         std::optional<double> high)
    : kind_(kind), low_(kUnknown), high_(kUnknown) {
    for (double v : values) {
        if (std::isfinite(v)) sorted_.push_back(v);
    }
    std::sort(sorted_.begin(), sorted_.end());
    // With no finite value both ends stay unknown, even if the caller gave them.
    if (sorted_.empty()) return;
    low_ = low.value_or(sorted_.front());
    high_ = high.value_or(sorted_.back());
    if (high_ < low_) std::swap(low_, high_);
    // Clamping keeps the order, so no second sort is needed: 1, 5, 50 with a high end of 10 become
    // 1, 5, 10.
    for (double& v : sorted_)
        v = std::clamp(v, low_, high_);
}

double ColourScale::position(double v) const {
    if (!std::isfinite(v) || sorted_.empty()) return kUnknown;
    if (high_ == low_) return 0.5;
    v = std::clamp(v, low_, high_);
    switch (kind_) {
        case Linear:
            return (v - low_) / (high_ - low_);
        case Log:
            // From 0 to 99, the value 9 gives ln 10 / ln 100 = 0.5.
            return std::log1p(v - low_) / std::log1p(high_ - low_);
        case Quantile: {
            if (sorted_.size() == 1) return 0.5;
            // The mean rank of the values equal to v, so ties share one colour.
            const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), v);
            const auto last = std::upper_bound(sorted_.begin(), sorted_.end(), v);
            const double below = static_cast<double>(first - sorted_.begin());
            // In 1, 2, 2, 5 the value 2 has rank 1 + 1/2 = 1.5, position 0.5. An absent 3 falls
            // between its neighbours at rank 2.5.
            const double rank =
                first == last ? below - 0.5 : below + static_cast<double>(last - first - 1) / 2;
            return std::clamp(rank / static_cast<double>(sorted_.size() - 1), 0.0, 1.0);
        }
    }
    return kUnknown;
}

double ColourScale::valueAt(double t) const {
    if (sorted_.empty()) return kUnknown;
    t = std::clamp(t, 0.0, 1.0);
    switch (kind_) {
        case Linear:
            return low_ + t * (high_ - low_);
        case Log:
            return low_ + std::expm1(t * std::log1p(high_ - low_));
        case Quantile:
            return quantile(sorted_, t);
    }
    return kUnknown;
}

}  // namespace marrowick::analysis
