// The tuner's and the screening's results in the history: how each is listed, and a report
// file read back for `history import`.
#include "cli/commands.h"
#include "common/file_read.h"

namespace marrowick::cli {

history::StoredSweep tuneEntry(const analysis::TuneSpec& spec, const analysis::TuneOutcome& out,
                               const std::string& name, const std::string& started) {
    auto entry =
        history::StoredSweep::of(analysis::reportHeader(spec.base, spec.vary, spec.runs, spec.steps,
                                                        spec.seed, programName()),
                                 name, started, analysis::goalsText(spec.goals));
    entry.kind = "tune";
    entry.points = static_cast<long long>(out.candidates.size());
    return entry;
}

history::StoredSweep sensitivityEntry(const analysis::SensitivitySpec& spec,
                                      const analysis::Sensitivity& result, const std::string& name,
                                      const std::string& started) {
    auto entry = history::StoredSweep::of(
        analysis::reportHeader(spec.base, analysis::wholeRanges(spec.entries), spec.runs,
                               spec.steps, spec.seed, programName()),
        name, started, spec.metric.metricText());
    entry.kind = "sensitivity";
    entry.points = result.points;
    return entry;
}

std::variant<history::StoredSweep, std::string> reportEntry(const std::string& document,
                                                            const std::string& name,
                                                            const std::string& started) {
    if (analysis::reportKind(document) == "tune") {
        auto tune = analysis::parseTuneJson(document);
        if (const auto* why = std::get_if<std::string>(&tune)) return *why;
        const auto& r = std::get<analysis::TuneReport>(tune);
        return tuneEntry(r.spec, r.outcome, name, started);
    }
    auto screening = analysis::parseSensitivityJson(document);
    if (const auto* why = std::get_if<std::string>(&screening)) return *why;
    const auto& r = std::get<analysis::SensitivityReport>(screening);
    return sensitivityEntry(r.spec, r.result, name, started);
}

std::optional<std::string> reportDocument(const std::string& path) {
    std::string why, line;
    auto in = LineReader::open(path, analysis::kMaxResultLine, why);
    if (!in || !in->next(line) || !analysis::reportKind(line)) return std::nullopt;
    return line + "\n";
}

}  // namespace marrowick::cli
