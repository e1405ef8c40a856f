#pragma once
// marrowick-sim run in-process, as the command-line tests drive it.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cli/sim_main.h"

namespace marrowick::cli::testing {

struct Ran {
    int status;
    std::string out, err;
};

// The command with `args` (no program name), standard error not a terminal.
inline Ran run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = simMain(args, {out, err, false, {}});
    return {status, out.str(), err.str()};
}

// `args` and then `more`: a command line and the options of one case.
inline std::vector<std::string> with(std::vector<std::string> args,
                                     std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// `text` split at its newlines, without them.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace marrowick::cli::testing
