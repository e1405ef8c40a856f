#pragma once
// A point's result as the history stores it: a compact binary form that reads back to exactly
// the same PointResult, about a quarter of its JSON line and read many times faster.
//
// The form: a magic byte, a version and the point's scale (a whole number that most of its
// values are whole multiples of a reciprocal of), then every number in a fixed order (the point,
// its settings, runs and steps, the finals, the milestones, then the trajectory column by column:
// each metric's statistic over all samples). Each number is one unsigned LEB128 word whose
// low two bits say what follows:
//   0  the value times the scale is a whole number; the word's rest is its zigzag difference from
//      the previous such value of the same column (the whole values of a column change little
//      from sample to sample, so most take one or two bytes);
//   1  unknown (NaN);   2  never reached (+infinity);   3  8 bytes of the IEEE double follow.

#include <string>
#include <string_view>
#include <variant>

#include "analysis/result.h"

namespace marrowick::history {

std::string encodePoint(const analysis::PointResult& point);

// The point `encodePoint` wrote; on anything else (cut, damaged, of another version), why.
std::variant<analysis::PointResult, std::string> decodePoint(std::string_view bytes);

}  // namespace marrowick::history
