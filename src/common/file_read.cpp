#include "common/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace marrowick {

namespace {

std::string whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Whole mebibytes are shown as such, anything else in bytes: 4194304 gives "4 MiB", 1500000 gives
// "1500000 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Owns one descriptor and closes it on every way out of the reading functions. It may hold the -1
// of a failed open, which it leaves alone. A copy would close the same number twice, so copying is
// deleted.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The regular file at `path` opened for reading, with its status; -1 and `why` otherwise.
int openRegular(const std::string& path, struct stat& st, std::string& why) {
    // O_NONBLOCK: a FIFO without a writer opens at once instead of blocking here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = errno == ENOENT ? std::string("no such file") : std::string(std::strerror(errno));
        return -1;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISREG(st.st_mode) ? std::string(std::strerror(errno)) : whatItIs(st.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads into `into` from its start until it is full or the file ends; false on an error.
bool readInto(int fd, std::vector<std::uint8_t>& into, std::size_t& have, std::string& why) {
    while (have < into.size()) {
        const ssize_t n = ::read(fd, into.data() + have, into.size() - have);
        // A signal arrived before any byte was read; nothing is lost, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        // The file ending before the buffer is full is not an error: `have` tells the caller how
        // much is valid.
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileHead(const std::string& path, std::size_t count,
                                                      std::string& why) {
    struct stat st {};
    const Descriptor fd(openRegular(path, st, why));
    if (fd.get() < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(count);
    std::size_t have = 0;
    if (!readInto(fd.get(), bytes, have, why)) return std::nullopt;
    bytes.resize(have);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> readSmallFile(const std::string& path, std::size_t limit,
                                                       std::string& why) {
    struct stat st {};
    const Descriptor fd(openRegular(path, st, why));
    if (fd.get() < 0) return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        why = "is larger than " + sizeText(limit);
        return std::nullopt;
    }
    // One byte more than the file's size shows whether it grew while it was read; it may
    // never pass the limit.
    std::vector<std::uint8_t> bytes(std::min(static_cast<std::size_t>(st.st_size), limit) + 1);
    std::size_t have = 0;
    if (!readInto(fd.get(), bytes, have, why)) return std::nullopt;
    // Only a file that measured exactly `limit` bytes can get here: its buffer holds limit + 1,
    // and filling the last byte proves it grew.
    if (have > limit) {
        why = "is larger than " + sizeText(limit);
        return std::nullopt;
    }
    bytes.resize(have);
    return bytes;
}

std::optional<LineReader> LineReader::open(const std::string& path, std::size_t maxLine,
                                           std::string& why) {
    struct stat st {};
    const int fd = openRegular(path, st, why);
    if (fd < 0) return std::nullopt;
    // A regular file read from here on blocks as files do: the O_NONBLOCK of the open only
    // kept a FIFO from holding it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return LineReader(fd, maxLine);
}

// Leaves -1 behind so that the moved-from reader's destructor does not close the descriptor now
// owned here.
LineReader::LineReader(LineReader&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      maxLine_(o.maxLine_),
      buffer_(std::move(o.buffer_)),
      at_(o.at_),
      end_(o.end_),
      eof_(o.eof_),
      number_(o.number_),
      why_(std::move(o.why_)) {}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why_ = std::strerror(errno);
            return false;
        }
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
        eof_ = n == 0;
        return !eof_;
    }
}

// Past a few MiB, a line's length is looked for ahead before it is held: a line past the
// limit is refused without holding it, and one within it is held in one block of its size,
// where growing by doubling needed half as much again beside it.
bool LineReader::roomFor(std::string& line, std::size_t take, bool ends) {
    constexpr std::size_t kLookAhead = std::size_t{4} << 20;
    if (ends || line.size() + take <= kLookAhead || line.capacity() >= line.size() + take)
        return true;
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here < 0) return true;  // not a file that can be read twice: grown as it comes
    std::size_t length = line.size() + (end_ - at_);
    std::vector<char> ahead(1 << 16);
    for (;;) {
        if (length > maxLine_) break;
        const ssize_t n = ::read(fd_, ahead.data(), ahead.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        const auto* newline = static_cast<const char*>(std::memchr(ahead.data(), '\n', n));
        length += newline != nullptr ? static_cast<std::size_t>(newline - ahead.data())
                                     : static_cast<std::size_t>(n);
        if (newline != nullptr) break;
    }
    if (::lseek(fd_, here, SEEK_SET) != here) return true;
    if (length > maxLine_) return false;
    line.reserve(length);
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
    if (!why_.empty()) return false;
    for (;;) {
        if (at_ == end_ && !fill()) {
            if (!why_.empty() || line.empty()) return false;
            ++number_;  // a last line without its newline
            return true;
        }
        const char* from = buffer_.data() + at_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        const std::size_t take =
            newline != nullptr ? static_cast<std::size_t>(newline - from) : end_ - at_;
        if (line.size() + take > maxLine_ || !roomFor(line, take, newline != nullptr)) {
            why_ = "line " + std::to_string(number_ + 1) + " is longer than " + sizeText(maxLine_);
            return false;
        }
        line.append(from, take);
        at_ += take;
        if (newline != nullptr) {
            ++at_;
            ++number_;
            return true;
        }
    }
}

}  // namespace marrowick
