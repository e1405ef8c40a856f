// A designer's goal ("p95(deaths_per_1000) <= 10"), on arbitrary text: a goal read is
// written back in a text that reads as the same goal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/goals.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace marrowick::analysis;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = parseGoal(text);
    const auto* goal = std::get_if<Goal>(&read);
    if (goal == nullptr) return 0;
    const std::string written = goal->text();
    const auto again = parseGoal(written);
    const auto* back = std::get_if<Goal>(&again);
    if (back == nullptr || back->text() != written) __builtin_trap();
    return 0;
}
