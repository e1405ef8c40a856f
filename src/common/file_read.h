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

// The lines of a regular file, one at a time, none held longer than a stated limit: a file
// of any size is read in bounded memory, and a line past the limit stops the reading.
class LineReader {
  public:
    // The regular file at `path` opened; on failure nothing, and in `why` what the path names.
    static std::optional<LineReader> open(const std::string& path, std::size_t maxLine,
                                          std::string& why);
    ~LineReader();
    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    LineReader(const LineReader&) = delete;

    // The next line, without its newline; false at the end of the file, or on a failure,
    // which why() then names ("line 3 is longer than 256 MiB").
    bool next(std::string& line);
    const std::string& why() const { return why_; }
    // The number of the line next() gave last, from 1.
    long long lineNumber() const { return number_; }

  private:
    LineReader(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {}
    bool fill();
    bool roomFor(std::string& line, std::size_t take, bool ends);
    int fd_;
    std::size_t maxLine_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    std::size_t at_ = 0, end_ = 0;
    bool eof_ = false;
    long long number_ = 0;
    std::string why_;
};

}  // namespace marrowick
