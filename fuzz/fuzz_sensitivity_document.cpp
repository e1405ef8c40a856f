// The screening's document as the lab and history import read it, on arbitrary bytes: what
// is read names each setting once, within its counts, and reads back as written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace marrowick::analysis;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = parseSensitivityJson(text);
    const auto* r = std::get_if<SensitivityReport>(&read);
    if (r == nullptr) return 0;
    if (r->spec.runs < 1 || r->spec.steps < 1 || r->spec.trajectories < 1) __builtin_trap();
    for (const Effect& e : r->result.effects) {
        if (e.entry < 0 || e.entry >= marrowick::kPanelEntryCount || e.measured < 0)
            __builtin_trap();
        if (std::count(r->spec.entries.begin(), r->spec.entries.end(), e.entry) != 1)
            __builtin_trap();
    }
    const std::string written = sensitivityJson(r->spec, r->around, r->result);
    const auto again = parseSensitivityJson(written);
    const auto* back = std::get_if<SensitivityReport>(&again);
    if (back == nullptr || sensitivityJson(back->spec, back->around, back->result) != written)
        __builtin_trap();
    return 0;
}
