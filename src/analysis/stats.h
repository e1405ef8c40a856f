#pragma once
// Distributions over runs, by one quantile method for the command line, the lab and the
// history alike.

#include <array>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace marrowick::analysis {

// The one quantile method: linear interpolation between the two nearest order statistics.
// For n values sorted ascending, x[0] .. x[n-1], the p-quantile is x[j] + g (x[j+1] - x[j])
// with h = (n - 1) p, j = floor(h), g = h - j (Hyndman and Fan's type 7: the default of R,
// NumPy and spreadsheets' PERCENTILE.INC).
enum class QuantileMethod { Linear };

// A value that is not known: a quantile of runs that never reached what it measures.
inline constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
// Stands in a sample for a run that never reached a milestone within its steps.
inline constexpr double kNeverReached = std::numeric_limits<double>::infinity();

// The p-quantile (0 <= p <= 1) of `sorted`, ascending. kNeverReached values rank last; a
// quantile that depends on one is kUnknown, and so is any quantile of no values or a p
// outside [0, 1].
double quantile(std::span<const double> sorted, double p,
                QuantileMethod method = QuantileMethod::Linear);

struct Distribution {
    double mean = kUnknown, min = kUnknown, p5 = kUnknown, p25 = kUnknown, median = kUnknown,
           p75 = kUnknown, p95 = kUnknown, max = kUnknown;

    static constexpr int kCount = 8;
    // The statistics in their fixed order, as columns and JSON keys name them.
    std::array<double, kCount> values() const {
        return {mean, min, p5, p25, median, p75, p95, max};
    }
    static Distribution fromValues(const std::array<double, kCount>& v);
    bool operator==(const Distribution& other) const;  // kUnknown equals kUnknown
};

// How result B differs from result A in one value: B − A, and that in per cent of A.
// Unknown where either is (a level never reached), and the share where A is 0.
struct Difference {
    double absolute = kUnknown, percent = kUnknown;
};
Difference difference(double a, double b);

// An axis's ticks in round numbers: from `first` to `last` every `step`, a step of 1, 2 or 5
// times a power of ten.
struct Ticks {
    double first = 0, last = 1, step = 1;
};
// Ticks over [low, high] (low <= high), at most about `most` (>= 2) of them; with `whole` (a
// setting, a level, a count) every tick is a whole number.
Ticks niceTicks(double low, double high, int most, bool whole);

inline constexpr std::array<std::string_view, Distribution::kCount> kStatisticNames{
    "mean", "min", "p5", "p25", "median", "p75", "p95", "max"};

// The distribution of `values` (any order). Where some are kNeverReached, the mean and the
// maximum are kUnknown, the minimum is that of the others, and each quantile is known only
// when it falls among the reached values. No values: everything kUnknown.
Distribution distributionOf(std::vector<double> values);

}  // namespace marrowick::analysis
