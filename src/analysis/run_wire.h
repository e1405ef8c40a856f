#pragma once
// Runs and batches of points as bytes, for processes that play a batch's points between
// them (the tuner over MPI): what one process encodes, another decodes to the same values.
// Every number is 8 bytes, little-endian whatever the machine; a string is its length, then
// its bytes. A decoder meets only what an encoder of the same build wrote, and throws
// std::invalid_argument on bytes that end early or hold more.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sweep.h"
#include "analysis/trajectory.h"

namespace marrowick::analysis {

// A batch: how its points play, their settings, and which share of its runs the receiver
// plays (`share` of `shares`).
struct Batch {
    PointPlay play;
    std::vector<PanelValues> settings;
    int share = 0, shares = 1;
};
std::string encodeBatch(const Batch& batch);
Batch decodeBatch(std::string_view bytes);

// A batch's share of one process: its runs in order; `cancelled` when they were stopped
// before every one was played, and hold nothing, with the signal that stopped them (0 where
// none is known).
struct PlayedRuns {
    bool cancelled = false;
    int signal = 0;
    std::vector<RunRecord> runs;
};
std::string encodePlayed(const PlayedRuns& played);
PlayedRuns decodePlayed(std::string_view bytes);

}  // namespace marrowick::analysis
