/*
 * Builds the history's list entry for a tune or a screening, either straight from its results or
 * from its JSON document. The document path parses first and then goes through the same two
 * builders, so both ways fill an entry alike. Nothing is written to the database here: the entry
 * goes with its document to Store::saveReport.
 */
#include "history/report_entries.h"

namespace marrowick::history {

StoredSweep tuneEntry(const analysis::TuneSpec& spec, const analysis::TuneOutcome& out,
                      const std::string& name, const std::string& started,
                      const std::string& program) {
    // StoredSweep::of stamps `finished` with the current time, so an entry made from an older
    // document carries the time of this call, while `started` is the caller's.
    auto entry = StoredSweep::of(
        analysis::reportHeader(spec.base, spec.vary, spec.runs, spec.steps, spec.seed, program),
        name, started, analysis::goalsText(spec.goals));
    entry.header.rules = spec.rules;
    // Set after of(), which knows only Runs and Sweep and picks one from the header's grid and
    // shard count.
    entry.kind = EntryKind::Tune;
    // A count for the listing only, as a report has no rows in the points table: 12 candidates
    // give 12, and none gives 0, which saveReport accepts.
    entry.points = static_cast<long long>(out.candidates.size());
    return entry;
}

namespace {

// The metric and the base point screened around, as the listing says them: "final_level
// around inn 40", or "... around the default settings".
std::string screenedText(const analysis::SensitivitySpec& spec) {
    const std::string base = analysis::gridText(analysis::Grid::single(spec.base), nullptr);
    return spec.metric.text() + " around " + (base.empty() ? "the default settings" : base);
}

}  // namespace

StoredSweep sensitivityEntry(const analysis::SensitivitySpec& spec,
                             const analysis::Sensitivity& result, const std::string& name,
                             const std::string& started, const std::string& program) {
    // A screening has no goals text of its own, so the entry's `goals` holds the screened metric
    // and base point instead.
    auto entry =
        StoredSweep::of(analysis::reportHeader(spec.base, analysis::wholeRanges(spec.entries),
                                               spec.runs, spec.steps, spec.seed, program),
                        name, started, screenedText(spec));
    entry.header.rules = spec.rules;
    entry.kind = EntryKind::Sensitivity;
    entry.points = result.points;
    return entry;
}

std::variant<StoredSweep, std::string> reportEntry(const std::string& document,
                                                   const std::string& name,
                                                   const std::string& started,
                                                   const std::string& program) {
    // Any kind other than "tune" falls through to the screening parser, whose error is then the
    // one returned for an unknown document.
    if (analysis::reportKind(document) == "tune") {
        auto tune = analysis::parseTuneJson(document);
        if (const auto* why = std::get_if<std::string>(&tune)) return *why;
        const auto& r = std::get<analysis::TuneReport>(tune);
        return tuneEntry(r.spec, r.outcome, name, started, program);
    }
    auto screening = analysis::parseSensitivityJson(document);
    if (const auto* why = std::get_if<std::string>(&screening)) return *why;
    const auto& r = std::get<analysis::SensitivityReport>(screening);
    return sensitivityEntry(r.spec, r.result, name, started, program);
}

}  // namespace marrowick::history
