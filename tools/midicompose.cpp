// midicompose: turns a note list (see notelist.h) into a Standard MIDI File.
// Usage: midicompose NOTES.txt OUT.mid
#include <fstream>
#include <iostream>
#include <sstream>

#include "notelist.h"

// Exits with 2 on wrong usage and with 1 when reading, parsing or writing throws.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: midicompose NOTES.txt OUT.mid\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read the note list");
        std::stringstream text;
        // An empty input puts nothing into text, and parse then throws because it finds no track.
        text << in.rdbuf();
        const auto song = marrowick::notes::parse(text.str());
        const auto bytes = marrowick::notes::toMidiFile(song);
        // Opened only once parsing and conversion have succeeded, since trunc wipes what the file
        // held: a mistake in the notes leaves an earlier output as it was.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write the MIDI file");
        std::cout << argv[2] << ": " << song.tracks.size() << " tracks, " << song.seconds()
                  << " seconds\n";
    } catch (const std::exception& e) {
        std::cerr << "midicompose: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
