#pragma once
// Standard MIDI File checking: a file is accepted only when every chunk and event in it is
// well formed, so that nothing handed to the synthesizer can crash, spin or play garbage.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace marrowick {

struct MidiFileInfo {
    int format = 0;  // 0, 1 or 2
    int tracks = 0;
    int division = 0;        // ticks per quarter note (or SMPTE, top bit set)
    long long lastTick = 0;  // the latest end of track, in ticks
    double seconds = 0;      // the musical length: start to the last end of track
};

// Checks `bytes` as a Standard MIDI File. On failure gives nothing and, when `why` is set,
// a short reason ("truncated track 2", "not a MIDI file").
std::optional<MidiFileInfo> checkMidiFile(std::span<const std::uint8_t> bytes,
                                          std::string* why = nullptr);

}  // namespace marrowick
