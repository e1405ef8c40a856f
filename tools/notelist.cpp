/*
 * Reads a text note list into a Song and serialises a Song as the bytes of a Standard MIDI File.
 * parse first gathers each track's raw tokens with their line numbers, and only then unrolls
 * repeats and assigns ticks, so a repeated group may span several lines. Times stay absolute ticks
 * until chunk turns them into the differences the format stores. toMidiFile relies on the ranges
 * parse has checked and does not check them again.
 */
#include "notelist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace marrowick::notes {

namespace {

[[noreturn]] void fail(int line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

// Accepts a plain key number or a letter, an optional accidental and an octave. Octave -1 starts
// at key 0, so C4 is (4 + 1) * 12 = 60 and Bb3 is 11 - 1 + 48 = 58.
int parseKey(const std::string& text, int line) {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        const int key = std::stoi(text);
        // stoi stops at the first character that is not a digit; comparing the text written back
        // rejects "60x" and "060".
        if (key < 0 || key > 127 || std::to_string(key) != text) fail(line, "bad note " + text);
        return key;
    }
    static const std::map<char, int> kSemitone{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                               {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.empty() || kSemitone.count(text[0]) == 0) fail(line, "bad note " + text);
    int key = kSemitone.at(text[0]);
    std::size_t at = 1;
    if (at < text.size() && (text[at] == '#' || text[at] == 'b')) key += text[at++] == '#' ? 1 : -1;
    if (at >= text.size()) fail(line, "note without octave " + text);
    const std::string octave = text.substr(at);
    if (octave.find_first_not_of("-0123456789") != std::string::npos)
        fail(line, "bad note " + text);
    key += (std::stoi(octave) + 1) * 12;
    if (key < 0 || key > 127) fail(line, "note out of range " + text);
    return key;
}

// Takes beats as a decimal or a fraction: "3/2" is one and a half times kTicksPerBeat.
long long parseLength(const std::string& text, int line) {
    const auto slash = text.find('/');
    const double beats = slash == std::string::npos
                             ? std::stod(text)
                             : std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
    const double ticks = beats * kTicksPerBeat;
    // A length must fall on a whole tick, or rounding would let tracks drift apart; the tolerance
    // only absorbs floating-point error in fractions such as 1/3.
    if (!(ticks > 0) || std::abs(ticks - std::round(ticks)) > 1e-9)
        fail(line, "bad length " + text);
    return std::llround(ticks);
}

struct Token {
    std::string text;
    int line;
};

// Expands "[ ... ]xN" groups into a flat list of note tokens.
std::vector<Token> expand(const std::vector<Token>& tokens, std::size_t& at, bool inGroup) {
    std::vector<Token> out;
    while (at < tokens.size()) {
        const Token& t = tokens[at++];
        if (t.text == "[") {
            // The recursive call shares the position and returns just past the closing token, so
            // that token is at - 1. "[ C4 [ D4 ]x2 ]x3" unrolls the inner group first and gives
            // nine notes.
            std::vector<Token> group = expand(tokens, at, true);
            if (at > tokens.size() || tokens[at - 1].text.rfind("]x", 0) != 0)
                fail(t.line, "group without ]xN");
            const int times = std::stoi(tokens[at - 1].text.substr(2));
            if (times < 1) fail(t.line, "bad repeat");
            for (int i = 0; i < times; ++i)
                out.insert(out.end(), group.begin(), group.end());
        } else if (t.text.rfind("]x", 0) == 0) {
            if (!inGroup) fail(t.line, "] without [");
            return out;
        } else if (t.text != "|") {
            out.push_back(t);
        }
    }
    // A group is entered only after its "[" was consumed, so tokens has a last element here.
    if (inGroup) fail(tokens.back().line, "[ without ]xN");
    return out;
}

// Lays the notes end to end. A length holds until another is given, starting at one beat: in "C4:2
// D4 r:1 E4" D4 also lasts two beats, and E4 starts at beat 5. Repeats are unrolled beforehand, so
// the last length inside a group carries into its next pass.
void addNotes(Track& track, const std::vector<Token>& raw) {
    std::size_t at = 0;
    long long now = 0;
    long long length = kTicksPerBeat;
    for (const Token& t : expand(raw, at, false)) {
        const auto colon = t.text.find(':');
        if (colon != std::string::npos) length = parseLength(t.text.substr(colon + 1), t.line);
        const std::string keys = t.text.substr(0, colon);
        if (keys != "r") {
            std::stringstream chord(keys);
            // The keys of a chord share one start and length; now advances once, after all of
            // them.
            for (std::string key; std::getline(chord, key, '+');) {
                track.notes.push_back({now, length, parseKey(key, t.line)});
            }
        }
        now += length;
    }
    // Counts rests at the end too, which the last note alone would not show.
    track.endTick = now;
}

std::string stripComment(const std::string& line) {
    return line.substr(0, line.find('#'));
}

}  // namespace

long long Song::endTick() const {
    long long end = 0;
    for (const Track& t : tracks)
        end = std::max(end, t.endTick);
    return end;
}

// Eight beats at tempo 120 last 8 * 60 / 120 = 4 seconds.
double Song::seconds() const {
    return static_cast<double>(endTick()) / kTicksPerBeat * 60.0 / tempo;
}

Song parse(const std::string& text) {
    Song song;
    std::istringstream in(text);
    std::vector<std::vector<Token>> tokens;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(stripComment(line));
        std::string word;
        if (!(words >> word)) continue;
        if (word == "tempo") {
            if (!(words >> song.tempo) || song.tempo <= 0) fail(number, "bad tempo");
        } else if (word == "track") {
            Track track;
            words >> track.name;
            for (std::string key; words >> key;) {
                int value = 0;
                if (!(words >> value)) fail(number, "missing value for " + key);
                if (key == "channel" && value >= 1 && value <= 16)
                    track.channel = value;
                else if (key == "program" && value >= 0 && value <= 127)
                    track.program = value;
                else if (key == "volume" && value >= 0 && value <= 127)
                    track.volume = value;
                else if (key == "velocity" && value >= 1 && value <= 127)
                    track.velocity = value;
                else
                    fail(number, "bad " + key);
            }
            song.tracks.push_back(track);
            // Keeps tokens parallel to song.tracks, one list for each track, which the final loop
            // and tokens.back() depend on.
            tokens.emplace_back();
        } else {
            if (song.tracks.empty()) fail(number, "notes before any track");
            do {
                tokens.back().push_back({word, number});
            } while (words >> word);
        }
    }
    if (song.tracks.empty()) throw std::runtime_error("no tracks");
    for (std::size_t i = 0; i < song.tracks.size(); ++i)
        addNotes(song.tracks[i], tokens[i]);
    return song;
}

namespace {

// Splits the value into groups of seven bits, lowest first: 200 is 1 * 128 + 72 and becomes 0x81
// 0x48. Zero still yields one byte. The value must not be negative and must fit the 35 bits that
// five groups hold.
void vlq(std::vector<std::uint8_t>& out, long long value) {
    std::uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    // Most significant group first; every byte but the last carries the continuation bit.
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(bytes[i] | (i > 0 ? 0x80 : 0)));
    }
}

// Writes the low bytes of value, most significant first: 480 in two bytes is 0x01 0xE0.
void be(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One complete message at an absolute tick, without the delta time that chunk puts before it.
struct Event {
    long long tick;
    int order;  // at one tick: note-offs before note-ons
    std::vector<std::uint8_t> bytes;
};

void chunk(std::vector<std::uint8_t>& file, std::vector<Event> events, long long endTick) {
    // Stability matters: events equal in tick and order, such as a track's name, program and
    // volume, keep the order they were added in.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> data;
    long long now = 0;
    for (const Event& e : events) {
        vlq(data, e.tick - now);
        now = e.tick;
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
    }
    // The end-of-track event waits until endTick, so closing rests and shorter tracks are filled
    // with silence.
    vlq(data, std::max(0LL, endTick - now));
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The length precedes the data, so the data is built in its own buffer first.
    be(file, static_cast<std::uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> metaText(int type, const std::string& text) {
    std::vector<std::uint8_t> bytes{0xFF, static_cast<std::uint8_t>(type)};
    vlq(bytes, static_cast<long long>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> toMidiFile(const Song& song) {
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    // One more than the song's tracks, because the tempo gets a chunk of its own ahead of them.
    be(file, static_cast<std::uint32_t>(song.tracks.size() + 1), 2);
    be(file, kTicksPerBeat, 2);

    // The tempo is stored as microseconds per beat in three bytes: 120 gives 500000, or 07 A1 20.
    const auto usPerBeat = static_cast<std::uint32_t>(std::llround(60e6 / song.tempo));
    const long long end = song.endTick();
    chunk(file,
          {{0,
            0,
            {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerBeat >> 16),
             static_cast<std::uint8_t>(usPerBeat >> 8), static_cast<std::uint8_t>(usPerBeat)}}},
          end);
    for (const Track& t : song.tracks) {
        // Channels count from 1 in the note list but from 0 in the low four bits of a status byte.
        const auto ch = static_cast<std::uint8_t>(t.channel - 1);
        std::vector<Event> events{
            {0, 0, metaText(0x03, t.name)},
            {0, 0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(t.program)}},
            {0, 0, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(t.volume)}}};
        for (const Note& n : t.notes) {
            const auto key = static_cast<std::uint8_t>(n.key);
            // A short gap before the next note keeps repeated notes distinct.
            const long long gap = std::min<long long>(n.length / 8, kTicksPerBeat / 16);
            events.push_back({n.start,
                              2,
                              {static_cast<std::uint8_t>(0x90 | ch), key,
                               static_cast<std::uint8_t>(t.velocity)}});
            events.push_back(
                {n.start + n.length - gap, 1, {static_cast<std::uint8_t>(0x80 | ch), key, 0}});
        }
        chunk(file, std::move(events), end);
    }
    return file;
}

}  // namespace marrowick::notes
