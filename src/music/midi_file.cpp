/*
 * Checks a whole MIDI file in one forward pass and works out its musical length. check() reads the
 * header, then walks the chunks and hands the bytes of each track to readTrack(), which adds to a
 * tempo map and an event count shared by all tracks. Once the latest end of track is known,
 * secondsAt() turns it into seconds through that tempo map. A fault found on the way is thrown as
 * a Failure, which checkMidiFile() catches and turns into an empty result with a reason.
 */
#include "music/midi_file.h"

#include <algorithm>
#include <map>

namespace marrowick {

namespace {

struct Failure {
    std::string why;
};

// A cursor over bytes it does not own. Each read checks what is left before it moves, so at_ never
// passes the end and left() cannot wrap below zero.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ >= bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }
    std::uint8_t byte(const char* what) {
        if (atEnd()) throw Failure{std::string("truncated ") + what};
        return bytes_[at_++];
    }
    // Big-endian; n may be at most 4, as a fifth byte would push the first out of v.
    std::uint32_t be(int n, const char* what) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | byte(what);
        return v;
    }
    // A variable-length quantity: at most four bytes.
    std::uint32_t vlq(const char* what) {
        // Seven bits a byte, highest first, a set top bit meaning that more follow: 0x81 0x48
        // gives (1 << 7) | 0x48 = 200.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte(what);
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return v;
        }
        throw Failure{std::string("overlong number in ") + what};
    }
    void skip(std::size_t n, const char* what) {
        // Comparing with what is left, instead of adding n to at_, keeps a huge length from
        // overflowing.
        if (n > left()) throw Failure{std::string("truncated ") + what};
        at_ += n;
    }
    std::span<const std::uint8_t> take(std::size_t n, const char* what) {
        if (n > left()) throw Failure{std::string("truncated ") + what};
        auto part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }
    // Moves on only after a match, so on false the caller can still skip the same four bytes.
    bool tag(const char (&fourCc)[5]) {
        if (left() < 4 || !std::equal(fourCc, fourCc + 4, bytes_.begin() + at_)) return false;
        at_ += 4;
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Meant for channel statuses, 0x80 to 0xEF: program change (0xC_) and channel pressure (0xD_)
// carry one data byte, the others two.
constexpr int dataBytes(std::uint8_t status) {
    const int kind = status >> 4;
    return kind == 0xC || kind == 0xD ? 1 : 2;
}

// A tune of more events than this is refused: background music needs a few thousand, and a
// file of millions would hold the synthesizer's memory and a core for seconds at the start.
constexpr long long kMaxEvents = 500000;

// Reads one track's events, counting them into `events`; records its tempo changes and gives
// its last tick.
long long readTrack(std::span<const std::uint8_t> data, std::map<long long, double>& tempos,
                    long long& events) {
    Reader r(data);
    long long tick = 0;
    std::uint8_t running = 0;
    while (true) {
        if (++events > kMaxEvents)
            throw Failure{"more than " + std::to_string(kMaxEvents) +
                          " events: too many for a tune"};
        tick += r.vlq("event time");
        std::uint8_t status = r.byte("event");
        if (status < 0x80) {
            // Running status: the last channel status applies again. After a 0x90 event, the bytes
            // 3C 40 are another note-on and the loop reads just the 40; after 0xC0 it reads
            // nothing.
            if (running == 0) throw Failure{"data byte without a status"};
            status = running;
            // The byte read was the first data byte.
            for (int i = 1; i < dataBytes(status); ++i) {
                if (r.byte("event") >= 0x80) throw Failure{"bad data byte"};
            }
            continue;
        }
        if (status == 0xFF) {
            const std::uint8_t type = r.byte("meta event");
            const auto payload = r.take(r.vlq("meta event"), "meta event");
            // The only way out of the loop without a Failure, so a track that lacks this event
            // runs out of bytes and is refused as truncated.
            if (type == 0x2F) {
                if (!r.atEnd()) throw Failure{"events after the end of a track"};
                return tick;
            }
            if (type == 0x51) {
                if (payload.size() != 3) throw Failure{"bad tempo"};
                // Microseconds per quarter note, big-endian: 07 A1 20 is 500000, or 120 beats a
                // minute.
                const std::uint32_t us = (payload[0] << 16) | (payload[1] << 8) | payload[2];
                if (us == 0) throw Failure{"bad tempo"};
                // Keyed by absolute tick; a tempo read later for the same tick replaces the
                // earlier one.
                tempos[tick] = us;
            }
            // Ends running status, so a data byte straight after a meta event is refused.
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            r.skip(r.vlq("system exclusive"), "system exclusive");
            running = 0;
            continue;
        }
        if (status >= 0xF0) throw Failure{"bad status byte"};
        for (int i = 0; i < dataBytes(status); ++i) {
            if (r.byte("event") >= 0x80) throw Failure{"bad data byte"};
        }
        running = status;
    }
}

// Adds up the stretches between tempo changes, each at the tempo in force. With division 480, a
// change to 1000000 at tick 960 and the end at 1440, that is 960 * 500000 / 480 / 1e6 = 1 second,
// then 1 second more for the last 480 ticks.
double secondsAt(long long endTick, int division, const std::map<long long, double>& tempos) {
    if (division & 0x8000) {  // SMPTE: frames a second and ticks a frame
        // The high byte holds the frame rate negated: in 0xE728, 0xE7 is -25 and 0x28 is 40,
        // giving 1000 ticks a second. Tempos play no part here.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int perFrame = division & 0xFF;
        return static_cast<double>(endTick) / (fps * perFrame);
    }
    double seconds = 0;
    double usPerQuarter = 500000;  // 120 beats a minute until a tempo says otherwise
    long long at = 0;
    for (const auto& [tick, us] : tempos) {
        if (tick >= endTick) break;
        seconds += static_cast<double>(tick - at) * usPerQuarter / division / 1e6;
        at = tick;
        usPerQuarter = us;
    }
    return seconds + static_cast<double>(endTick - at) * usPerQuarter / division / 1e6;
}

MidiFileInfo check(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    if (!r.tag("MThd")) throw Failure{"not a MIDI file"};
    const std::uint32_t headerLength = r.be(4, "header");
    if (headerLength < 6) throw Failure{"bad header"};
    MidiFileInfo info;
    info.format = static_cast<int>(r.be(2, "header"));
    info.tracks = static_cast<int>(r.be(2, "header"));
    info.division = static_cast<int>(r.be(2, "header"));
    // Extra header bytes are passed over; the length test above keeps the subtraction from
    // wrapping.
    r.skip(headerLength - 6, "header");
    if (info.format > 2) throw Failure{"unknown format"};
    if (info.tracks == 0 || (info.format == 0 && info.tracks != 1))
        throw Failure{"bad track count"};
    // Either zero would become a divisor in secondsAt().
    if (info.division == 0 || ((info.division & 0x8000) && (info.division & 0xFF) == 0))
        throw Failure{"bad time division"};
    if (info.division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(info.division >> 8);
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30) throw Failure{"bad time division"};
    }

    std::map<long long, double> tempos;
    long long events = 0;
    int found = 0;
    // Counts tracks, not chunks, so unknown chunks in between do not use up the number promised by
    // the header.
    while (found < info.tracks) {
        if (r.atEnd())
            throw Failure{"truncated: " + std::to_string(found) + " of " +
                          std::to_string(info.tracks) + " tracks"};
        const bool isTrack = r.tag("MTrk");
        if (!isTrack) r.skip(4, "chunk");  // an unknown chunk: skipped, as the format allows
        // readTrack() gets only this slice, so a damaged track cannot read on into the next chunk.
        const auto data = r.take(r.be(4, "chunk"), isTrack ? "track" : "chunk");
        if (!isTrack) continue;
        ++found;
        info.lastTick = std::max(info.lastTick, readTrack(data, tempos, events));
    }
    info.seconds = secondsAt(info.lastTick, info.division, tempos);
    return info;
}

}  // namespace

std::optional<MidiFileInfo> checkMidiFile(std::span<const std::uint8_t> bytes, std::string* why) {
    try {
        return check(bytes);
    } catch (const Failure& f) {
        if (why != nullptr) *why = f.why;
        return std::nullopt;
    }
}

}  // namespace marrowick
