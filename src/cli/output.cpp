#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace marrowick::cli {

namespace {

namespace fs = std::filesystem;

// A new, empty file beside `target` that no one else has opened; "" when none can be made.
std::string makeTemporaryBeside(const fs::path& target) {
    static std::atomic<int> counter{0};
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            dir / ("." + target.filename().string() + ".part-" + std::to_string(getpid()) + "-" +
                   std::to_string(counter++));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate.string();
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

// The absolute path with every link and "." or ".." of its existing part resolved; "-" as is.
std::string resolved(const std::string& path) {
    if (path == "-") return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.string() : canonical.string();
}

std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
    struct stat st {};
    const std::string name = path == "-" ? "/dev/stdout" : path;
    if (stat(name.c_str(), &st) != 0) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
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
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    std::string writeTo = path;
    if (!exists || S_ISREG(st.st_mode)) {
        // Beside the file a symbolic link names, so that the rename replaces the file.
        std::error_code ec;
        fs::path target = exists ? fs::canonical(path, ec) : fs::path(path);
        if (ec) target = path;
        out->target_ = target.string();
        out->temporary_ = makeTemporaryBeside(target);
        if (out->temporary_.empty()) return std::string(std::strerror(errno));
        writeTo = out->temporary_;
    }
    out->file_ = std::make_unique<std::ofstream>();
    out->buffer_.resize(1 << 20);
    out->file_->rdbuf()->pubsetbuf(out->buffer_.data(),
                                   static_cast<std::streamsize>(out->buffer_.size()));
    // A FIFO without a reader would block the open: take it only when a reader is there,
    // and keep a writer on it throughout, so that the reader never sees an early end.
    int probe = -1;
    if (exists && S_ISFIFO(st.st_mode)) {
        probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0)
            return std::string(errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno));
        writeTo = "/proc/self/fd/" + std::to_string(probe);
    }
    out->file_->open(writeTo, std::ios::binary | std::ios::trunc);
    if (probe >= 0) ::close(probe);
    if (!*out->file_) {
        const std::string why = std::strerror(errno);
        out->discard();
        return why;
    }
    out->stream_ = out->file_.get();
    return out;
}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

void OutputFile::discard() {
    if (file_) file_->close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::commit() {
    stream_->flush();
    bool good = ok();
    if (file_) {
        file_->close();
        good = good && !file_->fail();
    }
    if (good && !temporary_.empty()) {
        good = std::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (good) temporary_.clear();
    }
    if (!good) {
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

std::string cannotWrite(const std::string& path) {
    if (path.empty()) return "no file named";
    if (path == "-") return {};
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        return access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no such directory";
    return access(dir.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

std::optional<std::size_t> repeatedFile(const std::vector<std::string>& paths) {
    const auto devNull = identity("/dev/null");
    std::vector<std::pair<std::string, std::optional<std::pair<dev_t, ino_t>>>> seen;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) continue;
        const auto id = identity(paths[i]);
        if (id && id == devNull) continue;
        for (const auto& [earlier, earlierId] : seen) {
            if ((id && id == earlierId) || resolved(earlier) == resolved(paths[i])) return i;
        }
        seen.emplace_back(paths[i], id);
    }
    return std::nullopt;
}

}  // namespace marrowick::cli

namespace marrowick::cli {

bool takesStandardOutput(const std::vector<NamedOutput>& outputs) {
    return std::any_of(outputs.begin(), outputs.end(),
                       [](const NamedOutput& o) { return o.path == "-"; });
}

std::optional<std::string> whyNotWritable(const std::vector<NamedOutput>& outputs) {
    std::vector<std::string> paths;
    for (const NamedOutput& o : outputs) {
        paths.push_back(o.path);
        if (o.path.empty()) continue;
        if (std::string why = cannotWrite(o.path); !why.empty())
            return o.option + ": cannot write \"" + o.path + "\": " + why;
    }
    if (const auto repeated = repeatedFile(paths)) {
        const NamedOutput& later = outputs[*repeated];
        for (std::size_t i = 0; i < *repeated; ++i) {
            if (!outputs[i].path.empty() && repeatedFile({outputs[i].path, later.path}))
                return outputs[i].option + " and " + later.option + " name the same file \"" +
                       later.path + "\"";
        }
    }
    return std::nullopt;
}

std::variant<std::vector<std::unique_ptr<OutputFile>>, std::string> openOutputs(
    const std::vector<NamedOutput>& outputs, std::ostream& stdOut) {
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const NamedOutput& o : outputs) {
        if (o.path.empty()) {
            files.emplace_back();
            continue;
        }
        auto opened = OutputFile::open(o.path, stdOut);
        if (auto* why = std::get_if<std::string>(&opened))
            return o.option + ": cannot write \"" + o.path + "\": " + *why;
        files.push_back(std::move(std::get<std::unique_ptr<OutputFile>>(opened)));
    }
    return files;
}

bool commitAll(std::vector<std::unique_ptr<OutputFile>>& outputs, std::ostream& err,
               std::string_view program) {
    bool good = true;
    for (auto& out : outputs) {
        if (out != nullptr && !out->commit()) {
            err << program << ": writing \"" << out->path() << "\" failed\n";
            good = false;
        }
    }
    return good;
}

}  // namespace marrowick::cli
