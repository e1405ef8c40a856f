#include "history/point_blob.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/result_json.h"
#include "analysis/sweep.h"

namespace marrowick::history {
namespace {

// A real point, with the values a result can hold that are not whole sixty-fourths put in
// its series: unknown, never reached, a third, a negative, one past 2^53, the largest double.
analysis::PointResult awkwardPoint() {
    analysis::SweepSpec spec;
    spec.grid = analysis::Grid::single(kDefaultPanelValues);
    spec.runs = 5;
    spec.steps = 3000;
    analysis::PointResult p = analysis::runSweep(spec, 2).points.at(0);
    const double odd[] = {analysis::kUnknown, analysis::kNeverReached, 1.0 / 3, -2.5,
                          9007199254740993.0, 1.7976931348623157e308,  -0.0};
    for (std::size_t i = 0; i < std::size(odd); ++i)
        p.series.at(i).metrics[analysis::kMoney].p25 = odd[i];
    p.point = 123456789;
    return p;
}

TEST(PointBlob, EveryValueReadsBackExactlyAndSmallerThanItsJson) {
    const analysis::PointResult p = awkwardPoint();
    const std::string bytes = encodePoint(p);
    const auto back = decodePoint(bytes);
    ASSERT_TRUE(std::holds_alternative<analysis::PointResult>(back)) << std::get<1>(back);
    EXPECT_EQ(std::get<analysis::PointResult>(back), p);
    EXPECT_TRUE(std::signbit(std::get<0>(back).series[6].metrics[analysis::kMoney].p25));
    EXPECT_LT(bytes.size() * 2, analysis::pointLine(p).size());
}

// Cut anywhere, or with a byte changed where it says how many samples follow, it is refused
// with a reason, never read past its end nor allocated for.
TEST(PointBlob, DamagedBytesAreRefused) {
    const std::string bytes = encodePoint(awkwardPoint());
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        EXPECT_TRUE(std::holds_alternative<std::string>(decodePoint(bytes.substr(0, n)))) << n;
    }
    EXPECT_TRUE(std::holds_alternative<std::string>(decodePoint(bytes + "x")));
    std::string other = bytes;
    other[1] = 9;
    EXPECT_EQ(std::get<std::string>(decodePoint(other)), "a stored point of another version");
    // A point whose series claims 2^40 samples, in a few bytes.
    analysis::PointResult p = awkwardPoint();
    p.series.clear();
    std::string huge = encodePoint(p);
    huge.pop_back();  // the count 0, as the last word
    huge += std::string("\x80\x80\x80\x80\x80\x80\x80\x01", 8);
    EXPECT_TRUE(std::holds_alternative<std::string>(decodePoint(huge)));
}

}  // namespace
}  // namespace marrowick::history
