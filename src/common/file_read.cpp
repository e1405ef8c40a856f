#include "common/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marrowick {

namespace {

std::string whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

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
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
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
    if (have > limit) {
        why = "is larger than " + sizeText(limit);
        return std::nullopt;
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace marrowick
