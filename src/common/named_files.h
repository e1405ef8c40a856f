#pragma once
// Files a command names, told apart as files: by device and inode where they exist, by the
// path with every link resolved where they do not yet. What keeps an output from replacing an
// input, or another output, by any name.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

// The absolute path with every link and "." or ".." of its existing part resolved, a link to
// a file not yet there followed too; "-" as is.
std::string resolvedPath(const std::string& path);

// Why `path` cannot be written, without creating or truncating anything; empty when it can.
std::string cannotWrite(const std::string& path);

// The first of `paths` ("" for none given) that names the same file as an earlier one,
// compared as files (device and inode) and "-" as standard output; /dev/null may repeat.
std::optional<std::size_t> repeatedFile(const std::vector<std::string>& paths);

// A file a command was asked for: the option that named it and the path ("" none).
struct NamedOutput {
    std::string option;
    std::string path;
};

// Why the outputs cannot be written, as one line after the program's name ("--csv: cannot
// write \"x\": is a directory", "--trace and --csv name the same file \"x\""), creating and
// truncating nothing; nullopt when every one can. `inputs` are what the command reads or
// stores into (a result file, the shards, the history): an output naming one of them, by any
// name, would destroy it, and is refused the same way.
std::optional<std::string> whyNotWritable(const std::vector<NamedOutput>& outputs,
                                          const std::vector<NamedOutput>& inputs = {});

}  // namespace marrowick
