#include "cli/output.h"

#include <charconv>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "history/store.h"

namespace marrowick::cli {

namespace {

namespace fs = std::filesystem;

// A name beside `target` (".NAME.part-PID-N") that `take` could claim; `take` returns false,
// errno set, when it could not. "" when no name could be taken.
template <typename Take>
std::string takeNameBeside(const fs::path& target, Take take) {
    static std::atomic<int> counter{0};
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            dir / ("." + target.filename().string() + ".part-" + std::to_string(getpid()) + "-" +
                   std::to_string(counter++));
        if (take(candidate)) return candidate.string();
        if (errno != EEXIST) return {};
    }
    return {};
}

// Removes the names takeNameBeside gave beside `target` for processes no longer running: a
// kill between naming a finished file and moving it into place (a few microseconds) leaves
// one, and the next run of the same output takes it away. A name of a live process, or one
// not of that form, is left alone.
void removeStaleNamesBeside(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = "." + target.filename().string() + ".part-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        pid_t pid = 0;
        const auto [end, err] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (dash == std::string::npos || err != std::errc{} || end != rest.data() + dash ||
            pid <= 0 || rest.find_first_not_of("0123456789", dash + 1) != std::string::npos)
            continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
    }
}

// A new, empty file beside `target` that no one else has opened; "" when none can be made.
std::string makeTemporaryBeside(const fs::path& target) {
    return takeNameBeside(target, [](const fs::path& name) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    });
}

// A new file in `target`'s folder that has no name yet, so that nothing is left of it if the
// process is killed before it is named: -1 where the file system cannot make one.
int openUnnamedBeside(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file open on `fd` a new name beside `target`; "" (errno set) on failure.
std::string nameUnnamed(int fd, const fs::path& target) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return takeNameBeside(target, [&](const fs::path& name) {
        return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
}

}  // namespace

// An output buffer over a file descriptor that keeps the reason of its first failure, which
// a std::ofstream forgets.
class FileBuffer final : public std::streambuf {
  public:
    explicit FileBuffer(int fd) : fd_(fd), bytes_(1 << 20) {
        setp(bytes_.data(), bytes_.data() + bytes_.size());
    }
    ~FileBuffer() override { close(); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Writes what is held and closes; false when that or any earlier write failed.
    bool close() {
        if (fd_ < 0) return error_ == 0;
        const bool written = drain();
        if (::close(fd_) != 0 && error_ == 0) error_ = errno;
        fd_ = -1;
        return written && error_ == 0;
    }
    int error() const { return error_; }
    int fd() const { return fd_; }

  protected:
    int overflow(int c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

  private:
    bool drain() {
        const char* from = pbase();
        while (error_ == 0 && from < pptr()) {
            const ssize_t n = ::write(fd_, from, static_cast<std::size_t>(pptr() - from));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            if (n > 0) from += n;
        }
        setp(bytes_.data(), bytes_.data() + bytes_.size());
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::vector<char> bytes_;
};

bool standardOutputReaderGone() {
    pollfd p{STDOUT_FILENO, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
}

namespace {

// Where writing `path` lands: the file itself, or the target of the symbolic link it is,
// resolved by hand when that target is not there yet.
fs::path landingOf(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);
    if (!ec) return target;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path link = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(link, ec)); ++hops) {
        const fs::path to = fs::read_symlink(link, ec);
        if (ec) return path;
        link = to.is_absolute() ? to : link.parent_path() / to;
    }
    return link;
}

// The descriptor for a FIFO with a reader, blocking from then on; -1 and errno otherwise.
int openFifo(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

std::variant<std::unique_ptr<OutputFile>, std::string> OutputFile::open(const std::string& path,
                                                                        std::ostream& stdOut) {
    std::unique_ptr<OutputFile> out(new OutputFile());
    out->path_ = path;
    if (path == "-") {
        out->stream_ = &stdOut;
        return out;
    }
    const fs::path landing = landingOf(path);
    struct stat st {};
    const bool exists = stat(landing.c_str(), &st) == 0;
    int fd = -1;
    if (!exists || S_ISREG(st.st_mode)) {
        out->target_ = landing.string();
        fd = openUnnamedBeside(landing);
        out->unnamed_ = fd >= 0;
        if (!out->unnamed_) {
            out->temporary_ = makeTemporaryBeside(landing);
            if (out->temporary_.empty()) return std::string(std::strerror(errno));
            fd = ::open(out->temporary_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        }
        // The new file takes the old one's permissions, not the default ones.
        if (fd >= 0 && exists) fchmod(fd, st.st_mode & 07777);
        if (exists && st.st_nlink > 1) {
            out->note_ = "\"" + path + "\" has " + std::to_string(st.st_nlink) +
                         " names: it is replaced under this one, and the others keep the old "
                         "content";
        }
    } else if (S_ISFIFO(st.st_mode)) {
        // A FIFO is taken only when a reader is there, so that the open never blocks.
        fd = openFifo(path);
        if (fd < 0)
            return std::string(errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno));
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        const std::string why = std::strerror(errno);
        out->discard();
        return why;
    }
    out->buffer_ = std::make_unique<FileBuffer>(fd);
    out->file_ = std::make_unique<std::ostream>(out->buffer_.get());
    out->stream_ = out->file_.get();
    return out;
}

OutputFile::~OutputFile() {
    // Gone while an exception unwinds (memory ran out, a thread failed): the program ends
    // saying nothing was written, and a partial result kept would stand in the way of the
    // same sweep asked again.
    if (std::uncaught_exceptions() > 0) keepPartial_ = false;
    if (!committed_) discard();
}

void OutputFile::discard() {
    if (buffer_) buffer_->close();
    if (!temporary_.empty() && !keepPartial_) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::flushNow() {
    stream_->flush();
    return ok();
}

// The unnamed file gets its name beside the target, where it is then kept until commit.
bool OutputFile::nameTemporary() {
    if (!unnamed_) return true;
    temporary_ = nameUnnamed(buffer_->fd(), target_);
    if (temporary_.empty()) {
        renameError_ = errno;
        return false;
    }
    unnamed_ = false;
    return true;
}

bool OutputFile::keepPartialAs(const std::string& partial) {
    if (!flushNow() || !nameTemporary() || temporary_.empty()) return false;
    if (std::rename(temporary_.c_str(), partial.c_str()) != 0) {
        renameError_ = errno;
        return false;
    }
    temporary_ = partial;
    keepPartial_ = true;
    return true;
}

std::string OutputFile::why() const {
    const int e = buffer_ && buffer_->error() != 0 ? buffer_->error() : renameError_;
    return e != 0 ? std::strerror(e) : std::string();
}

bool OutputFile::commit() {
    stream_->flush();
    // Standard output into a pipe whose reader has gone (`| head`): the reader is done, and
    // so is this output.
    if (!buffer_ && !ok() && standardOutputReaderGone()) {
        committed_ = true;
        return true;
    }
    bool good = ok() && nameTemporary();
    if (buffer_) good = buffer_->close() && good;
    if (good && !temporary_.empty()) {
        good = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (!good) renameError_ = errno;
        if (good) temporary_.clear();
    }
    if (!good) {
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace marrowick::cli

namespace marrowick::cli {

bool takesStandardOutput(const std::vector<NamedOutput>& outputs) {
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const NamedOutput& o) { return o.path == "-"; });
}

std::vector<NamedOutput> historyInput(const std::optional<std::string>& db) {
    if (!db) return {};
    const std::string path = db->empty() ? history::defaultDatabasePath() : *db;
    // SQLite names its side files after the file it opened, a link's target included.
    const std::string opened = resolvedPath(path);
    std::vector<NamedOutput> files{{"--db", path}};
    for (const char* side : {"-wal", "-shm", "-journal"})
        files.push_back({"--db", opened + side});
    return files;
}

std::optional<std::string> whyFilesClash(const std::vector<NamedFile>& files) {
    std::vector<NamedOutput> outputs, inputs;
    for (const NamedFile& f : files) {
        if (f.role == FileRole::Output) {
            outputs.push_back({f.option, f.path});
        } else if (f.role == FileRole::Input) {
            inputs.push_back({f.option, f.path});
        } else {
            for (NamedOutput& h : historyInput(f.path)) {
                h.option = f.option;
                inputs.push_back(std::move(h));
            }
        }
    }
    return whyNotWritable(outputs, inputs);
}

std::variant<std::vector<std::unique_ptr<OutputFile>>, std::string> openOutputs(
    const std::vector<NamedOutput>& outputs, std::ostream& stdOut) {
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const NamedOutput& o : outputs) {
        if (o.path.empty()) {
            files.emplace_back();
            continue;
        }
        if (o.path != "-") removeStaleNamesBeside(o.path);
        auto opened = OutputFile::open(o.path, stdOut);
        if (auto* why = std::get_if<std::string>(&opened))
            return o.option + ": cannot write \"" + o.path + "\": " + *why;
        files.push_back(std::move(std::get<std::unique_ptr<OutputFile>>(opened)));
    }
    return files;
}

void printNotes(const std::vector<std::unique_ptr<OutputFile>>& outputs, std::ostream& err,
                std::string_view program) {
    for (const auto& out : outputs) {
        if (out != nullptr && !out->note().empty()) err << program << ": " << out->note() << "\n";
    }
}

bool commitAll(std::vector<std::unique_ptr<OutputFile>>& outputs, std::ostream& err,
               std::string_view program, std::optional<std::size_t> last) {
    bool good = true;
    auto commit = [&](std::unique_ptr<OutputFile>& out) {
        if (out == nullptr || out->commit()) return;
        const std::string why = out->why();
        err << program << ": writing \"" << out->path() << "\" failed"
            << (why.empty() ? "" : ": " + why) << "\n";
        good = false;
    };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (i != last) commit(outputs[i]);
    }
    if (last && *last < outputs.size()) commit(outputs[*last]);
    return good;
}

}  // namespace marrowick::cli
