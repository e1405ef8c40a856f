/*
 * Checks the paths that options name for output and gives the first objection as text, or nothing
 * when there is none. whyNotWritable asks cannotWrite about each output, then has repeatedFile
 * look for two outputs that are one file, and last for an output that is also an input. Files are
 * matched by device and inode, or by resolved path, which also covers files not there yet. Nothing
 * is opened or created, so an answer holds only for the moment of the call.
 */
#include "common/named_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace marrowick {

namespace fs = std::filesystem;

namespace {

// Follows links, as stat does, and gives nothing for a path that cannot be looked up. "-" stands
// for standard output, so it matches the file that output is redirected to.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
    struct stat st {};
    const std::string name = path == "-" ? "/dev/stdout" : path;
    if (stat(name.c_str(), &st) != 0) return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

}  // namespace

// The absolute path with every link and "." or ".." of its existing part resolved, a link to
// a file not yet there followed too; "-" as is.
std::string resolvedPath(const std::string& path) {
    if (path == "-") return path;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    // The bound of 40 ends a loop of links. A relative target counts from the link's own folder:
    // /a/l pointing to b gives /a/b.
    for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(absolute, ec)); ++links) {
        const fs::path target = fs::read_symlink(absolute, ec);
        if (ec) break;
        absolute = target.is_absolute() ? target : absolute.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal().string() : canonical.string();
}

std::string cannotWrite(const std::string& path) {
    if (path.empty()) return "no file named";
    if (path == "-") return {};
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        return access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    // A file not there yet needs a writable folder to be created in; a bare "out.txt" has an empty
    // parent, hence ".".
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
        // /dev/null may be named any number of times.
        if (id && id == devNull) continue;
        for (const auto& [earlier, earlierId] : seen) {
            // Without the test of id, two missing files would compare equal, both having no
            // identity.
            if ((id && id == earlierId) || resolvedPath(earlier) == resolvedPath(paths[i]))
                return i;
        }
        seen.emplace_back(paths[i], id);
    }
    return std::nullopt;
}

std::optional<std::string> whyNotWritable(const std::vector<NamedOutput>& outputs,
                                          const std::vector<NamedOutput>& inputs) {
    std::vector<std::string> paths;
    for (const NamedOutput& o : outputs) {
        // Empty paths are kept so that the index repeatedFile returns also fits outputs.
        paths.push_back(o.path);
        if (o.path.empty()) continue;
        if (std::string why = cannotWrite(o.path); !why.empty())
            return o.option + ": cannot write \"" + o.path + "\": " + why;
    }
    if (const auto repeated = repeatedFile(paths)) {
        const NamedOutput& later = outputs[*repeated];
        // Only the later index is known, so the earlier partner is found pair by pair: for a, b, a
        // the index is 2 and i = 0 matches.
        for (std::size_t i = 0; i < *repeated; ++i) {
            if (!outputs[i].path.empty() && repeatedFile({outputs[i].path, later.path}))
                return outputs[i].option + " and " + later.option + " name the same file \"" +
                       later.path + "\"";
        }
    }
    for (const NamedOutput& out : outputs) {
        // "-" is left out on both sides, since repeatedFile would take an input "-" and an output
        // "-" for one file.
        if (out.path.empty() || out.path == "-") continue;
        for (const NamedOutput& in : inputs) {
            if (in.path.empty() || in.path == "-" || !repeatedFile({in.path, out.path})) continue;
            return out.option + " and " + in.option + " name the same file \"" + out.path +
                   "\": an output never replaces what is read";
        }
    }
    return std::nullopt;
}

}  // namespace marrowick
