#pragma once
// Reading a small data file whole, whatever a path names: only a regular file is read, its
// type checked on the opened file itself (no race between a check and the open), a FIFO
// opened without waiting for a writer, and nothing larger than a stated limit read at all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

// The bytes of the regular file at `path`, when it holds at most `limit` bytes; otherwise
// nothing, and in `why` what the path names instead, in a few words ("is a folder", "is a
// FIFO, not a file", "is a device, not a file", "is larger than 4 MiB", "no such file").
std::optional<std::vector<std::uint8_t>> readSmallFile(const std::string& path, std::size_t limit,
                                                       std::string& why);

// The first `count` bytes (or fewer, when the file is shorter) of the regular file at
// `path`; otherwise nothing, and in `why` what the path names instead.
std::optional<std::vector<std::uint8_t>> readFileHead(const std::string& path, std::size_t count,
                                                      std::string& why);

}  // namespace marrowick
