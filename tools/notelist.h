#pragma once
// The project's note lists: a readable text form of a General MIDI tune, and the Standard
// MIDI File made from it.
//
//   # a comment                         (also after any line's content)
//   tempo 120                           beats (quarter notes) a minute
//   track Lead channel 1 program 80 volume 100 velocity 96
//     C5:1/2 E5 G5:1 r:1 | C4+E4+G4:2   notes with their length in beats; "r" rests;
//                                       "+" joins a chord; a length carries on to the
//                                       next note until another is given; "|" is a bar line
//     [ 36+42:1/2 42 ]x4                a group repeated four times (groups may nest)
//
// Notes are a letter A-G, an optional "#" or "b" and an octave (C4 is middle C, 60), or a
// MIDI number 0-127. Channels are 1-16 (10 is General MIDI's drums); programs 0-127.

#include <cstdint>
#include <string>
#include <vector>

namespace marrowick::notes {

struct Note {
    long long start;   // ticks
    long long length;  // ticks
    int key;
};

struct Track {
    std::string name;
    int channel = 1, program = 0, volume = 100, velocity = 96;
    std::vector<Note> notes;
    long long endTick = 0;  // where the track's last note or rest ends
};

struct Song {
    double tempo = 120;
    std::vector<Track> tracks;
    long long endTick() const;
    double seconds() const;  // start to the end of the longest track
};

inline constexpr int kTicksPerBeat = 480;

// Throws std::runtime_error naming the line of a fault.
Song parse(const std::string& text);

// A format 1 file: a tempo track, then one track per note-list track. Every note-on has
// its note-off and every track its end-of-track.
std::vector<std::uint8_t> toMidiFile(const Song& song);

}  // namespace marrowick::notes
