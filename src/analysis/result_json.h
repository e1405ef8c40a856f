#pragma once
// A sweep's result as JSON Lines: a header line that says what was run, then one line per
// point in point order. The form is its own: the lines of several shards join into the
// lines one machine would have written, and every number reads back to the same value, so a
// result read and written again is the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/goals.h"
#include "analysis/result.h"
#include "analysis/sweep.h"
#include "common/file_read.h"

namespace marrowick::analysis {

struct SweepHeader {
    Grid grid;
    int runs = 1;
    long long steps = 0;
    std::optional<std::uint64_t> seed;  // run k from seed + k; nullopt: the fixed start
    long long sampleEvery = 1;
    std::string program;  // "marrowick-sim 0.1.0"
    int shardIndex = 0, shardCount = 1;
    // The rules played: a header keeps what they change from the game's own, and spec()
    // plays them again.
    Rules rules;

    static SweepHeader of(const SweepSpec& spec, std::string program);
    SweepSpec spec() const;
    // True when both describe the same sweep, whatever their shards.
    bool sameSweep(const SweepHeader& other) const;
};

// What makes `h` another sweep than `first`, as "its steps: 3000 against 5000"; "" when
// they are the same sweep, whatever their shards.
std::string whatDiffers(const SweepHeader& h, const SweepHeader& first);

// The header line, with "shard" only when shardCount > 1. No newline.
std::string headerLine(const SweepHeader& header);
// Eight hex digits that tell a sweep from another, whatever its shards: a hash (64-bit
// FNV-1a) of its header as one machine writes it. Shards of one sweep share it.
std::string sweepFingerprint(const SweepHeader& header);
// A point's settings as one JSON object keyed by the entries' keys ({"speed":5,...}).
std::string settingsObject(const PanelValues& settings);
// One point's line. No newline.
std::string pointLine(const PointResult& point);

// Reading back what the two above wrote; on failure, why in a few words.
std::variant<SweepHeader, std::string> parseHeader(std::string_view line);
std::variant<PointResult, std::string> parsePoint(std::string_view line);

// The goals a point's line was measured against, as a sweep's --goal wrote them beside its
// numbers; none where it holds none, or where one does not read as a goal.
std::vector<Goal> goalsOfPointLine(std::string_view line);

// Result files are read a line at a time; no line of a result is longer than this (a point
// of about 300 000 samples), and a longer one is refused.
inline constexpr std::size_t kMaxResultLine = std::size_t{256} << 20;

struct ReadResult {
    SweepHeader header;
    std::vector<PointResult> points;
};
// A sweep's JSON Lines (sweep --json, merge --output): its header, then its points. On
// failure, why, naming the file and the first bad line.
std::variant<ReadResult, std::string> readSweepFile(const std::string& path);

// The same read a point at a time, holding one line: its header at once, each point when
// asked for. A merge reads its shards so, whatever their size.
class SweepReader {
  public:
    // The file opened and its header read; on failure, why, naming the file.
    static std::variant<SweepReader, std::string> open(const std::string& path);
    const SweepHeader& header() const { return header_; }
    // The next point; nullopt at the end of the file, or on a failure that why() then names
    // with its line ("line 91: ...").
    std::optional<PointResult> next();
    const std::string& why() const { return why_; }
    // How many points next() has given.
    long long read() const { return read_; }

  private:
    // A result file whose first line is a sweep's header is read on as a sweep.
    friend std::variant<ReadResult, std::string> readResultFile(const std::string& path);
    SweepReader(LineReader in, SweepHeader header)
        : in_(std::move(in)), header_(std::move(header)) {}
    LineReader in_;
    SweepHeader header_;
    std::string line_, why_;
    long long read_ = 0;
};
// A result file as marrowick-sim writes it: a sweep's JSON Lines, or the --json summary of
// plain runs (its "point"). On failure, why in a few words.
std::variant<ReadResult, std::string> readResultFile(const std::string& path);

}  // namespace marrowick::analysis
