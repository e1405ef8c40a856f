// The MIDI file check that the sequencer's open performs, on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "music/midi_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto info = marrowick::checkMidiFile({data, size});
    if (info && (!std::isfinite(info->seconds) || info->seconds < 0 || info->tracks < 1)) {
        __builtin_trap();
    }
    return 0;
}
