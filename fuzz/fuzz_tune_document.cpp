// The tuner's document as the lab and history import read it, on arbitrary bytes: what is
// read holds no index past its end, and reads back as written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/reports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace marrowick::analysis;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = parseTuneJson(text);
    const auto* r = std::get_if<TuneReport>(&read);
    if (r == nullptr) return 0;
    const TuneOutcome& o = r->outcome;
    for (const std::size_t i : o.front)
        if (i >= o.candidates.size()) __builtin_trap();
    for (const std::size_t g : o.unreachable)
        if (g >= r->spec.goals.size()) __builtin_trap();
    for (const Validated& v : o.validated)
        if (v.candidate >= o.candidates.size() || v.goals.size() != r->spec.goals.size())
            __builtin_trap();
    if (o.recommended && *o.recommended >= o.validated.size()) __builtin_trap();
    const std::string written = tuneJson(r->spec, o);
    const auto again = parseTuneJson(written);
    const auto* back = std::get_if<TuneReport>(&again);
    if (back == nullptr || tuneJson(back->spec, back->outcome) != written) __builtin_trap();
    return 0;
}
