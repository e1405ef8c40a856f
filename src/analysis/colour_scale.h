#pragma once
// Where a value falls on a heat map's colour scale, from 0 (the low end) to 1 (the high end):
// linear, logarithmic (a few large cells no longer wash out the rest), or by rank among the
// cells (every colour used equally often). The range is the known values' own unless the
// designer sets one; values outside it take its ends.

#include <optional>
#include <span>
#include <vector>

namespace marrowick::analysis {

class ColourScale {
  public:
    enum Kind { Linear, Log, Quantile };

    // `values` may hold unknown (NaN) or never-reached (infinite) values: they are left out of
    // the range and the ranks, and have no position.
    ColourScale(Kind kind, std::span<const double> values, std::optional<double> low = {},
                std::optional<double> high = {});

    // 0 to 1; NaN for a value that is not known, and for every value when none is known.
    double position(double value) const;
    // The value at position `t` (0 to 1): what a legend writes beside the scale.
    double valueAt(double t) const;
    double low() const { return low_; }
    double high() const { return high_; }
    bool known() const { return !sorted_.empty(); }

  private:
    Kind kind_;
    double low_, high_;
    std::vector<double> sorted_;  // the known values within the range, ascending
};

}  // namespace marrowick::analysis
