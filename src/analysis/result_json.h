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

#include "analysis/result.h"
#include "analysis/sweep.h"

namespace marrowick::analysis {

struct SweepHeader {
    Grid grid;
    int runs = 1;
    long long steps = 0;
    std::optional<std::uint64_t> seed;  // run k from seed + k; nullopt: the fixed start
    long long sampleEvery = 1;
    std::string program;  // "marrowick-sim 0.1.0"
    int shardIndex = 0, shardCount = 1;

    static SweepHeader of(const SweepSpec& spec, std::string program);
    SweepSpec spec() const;
    // True when both describe the same sweep, whatever their shards.
    bool sameSweep(const SweepHeader& other) const;
};

// The header line, with "shard" only when shardCount > 1. No newline.
std::string headerLine(const SweepHeader& header);
// A point's settings as one JSON object keyed by the entries' keys ({"speed":5,...}).
std::string settingsObject(const PanelValues& settings);
// One point's line. No newline.
std::string pointLine(const PointResult& point);

// Reading back what the two above wrote; on failure, why in a few words.
std::variant<SweepHeader, std::string> parseHeader(std::string_view line);
std::variant<PointResult, std::string> parsePoint(std::string_view line);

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
// A result file as marrowick-sim writes it: a sweep's JSON Lines, or the --json summary of
// plain runs (its "point"). On failure, why in a few words.
std::variant<ReadResult, std::string> readResultFile(const std::string& path);

}  // namespace marrowick::analysis
