// The tuner's and the screening's results in the history: how each is listed, and a report
// file read back for `history import`.
#include "cli/commands.h"
#include "common/file_read.h"

namespace marrowick::cli {

std::optional<std::string> reportDocument(const std::string& path) {
    std::string why, line;
    auto in = LineReader::open(path, analysis::kMaxResultLine, why);
    if (!in || !in->next(line) || !analysis::reportKind(line)) return std::nullopt;
    return line + "\n";
}

}  // namespace marrowick::cli
