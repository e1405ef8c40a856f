#pragma once
// The subcommands of marrowick-sim, and what they share with the plain run.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/reports.h"
#include "analysis/result_json.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/sim_main.h"
#include "history/report_entries.h"
#include "history/store.h"

namespace marrowick::cli {

int sweepMain(const SweepOptions& o, Console console);
int mergeMain(const MergeOptions& o, Console console);
// The merge, its messages headed by `program`: history import stores a sweep's result through
// it, checked point by point as a merge checks its shards.
int mergeAs(const MergeOptions& o, Console console, const std::string& program);
int historyMain(const HistoryOptions& o, Console console);
int runsMain(const RunsOptions& o, Console console);
int sensitivityMain(const SensitivityOptions& o, Console console);
// In marrowick_tune_cli: what marrowick-tune (and the tests) hand `tune` to.
int tuneMain(const TuneOptions& o, Console console);
// A failure's message in one line: a search library's lines of function, place and reason
// come to the reason alone.
std::string failureLine(std::string_view what);

// "marrowick-sim 0.1.0"
std::string programName();
// The batch simulator's name, as its messages start and its commands are written.
inline constexpr std::string_view kSimName = "marrowick-sim";
// "marrowick-sim sweep": how a subcommand's messages start.
inline std::string commandName(std::string_view subcommand) {
    return std::string(kSimName) + " " + std::string(subcommand);
}

// Flushes `out`; false, with one line on `err`, when writing to it failed.
bool flushed(std::ostream& out, std::ostream& err);

// The end of a command that writes one file (`file`: its option's value, "" none, "-"
// standard output) and shows a text: the file's text, made only when it is asked for, put in
// place, then `shown` on standard output, or on standard error when the file took standard
// output. The exit status.
int writeAndShow(std::vector<std::unique_ptr<OutputFile>>& out, const std::string& file,
                 const std::function<std::string()>& fileText, const std::string& shown,
                 Console console, std::string_view program);

// One line on `err` when the pool ran on fewer threads than asked.
void noteThreads(std::ostream& err, int started, int asked);

// The history a command was asked to store in (`db`: nullopt none, "" the default one),
// opened and checked to be writable before any work: a null store when none was asked;
// nullopt, with one line on `err`, when it cannot be used (exit status kExitUsage).
std::optional<std::unique_ptr<history::Store>> openHistory(const std::optional<std::string>& db,
                                                           std::ostream& err,
                                                           std::string_view program);

// Why the samples that `runsHeld` runs record (of `steps` steps, every `every`) would hold
// more memory than the program allows, as one line naming what to ask instead; nullopt when
// they fit.
std::optional<std::string> whyTooManySamples(long long runsHeld, long long steps, long long every);

// A finished result to store, and what its messages say.
struct SweepToStore {
    const analysis::SweepHeader& header;
    const std::vector<analysis::PointResult>& points;
    std::string name;     // the user's, "" none
    std::string started;  // UTC, as history::utcNow() gives it
    std::vector<analysis::Goal> goals = {};
    std::string jsonFile = {};  // the result file written, "" or "-" when none was
};
// Stores it; false, with lines on `err`, when that failed: why, and how to store it later
// from its jsonFile.
bool storeSweep(history::Store& store, const SweepToStore& sweep, std::ostream& err,
                std::string_view program);

// What storing gave: "stored as N in ..." on `err` and true; or false, with why and how to
// store it later from `jsonFile`.
bool reportStored(const std::variant<long long, history::Error>& saved, const history::Store& store,
                  std::ostream& err, std::string_view program, const std::string& jsonFile);

// Where a report command (tune, sensitivity) puts its result: its --json file and its --db
// history, both checked before any work, and when it started.
struct ReportOutputs {
    std::vector<std::unique_ptr<OutputFile>> files;
    std::unique_ptr<history::Store> history;  // null when none was asked for
    std::string started = history::utcNow();
};
// nullopt, with one line on the console, when either cannot be used (exit status kExitUsage).
std::optional<ReportOutputs> prepareReport(const std::string& json,
                                           const std::optional<std::string>& db, Console console,
                                           std::string_view program);
// The end of a report command: `document` to --json, `shown` shown, and the document stored
// under `entry` (made only then) when a history was asked for. The exit status.
int finishReport(ReportOutputs& out, const std::string& json, const std::string& document,
                 const std::string& shown, const std::function<history::StoredSweep()>& entry,
                 Console console, std::string_view program);

// Stores a finished report (`entry.kind` "tune" or "sensitivity") with its document; false,
// with lines on `err`, when that failed: why, and how to store it later from `jsonFile`.
bool storeReport(history::Store& store, const history::StoredSweep& entry,
                 const std::string& document, std::ostream& err, std::string_view program,
                 const std::string& jsonFile);

}  // namespace marrowick::cli

namespace marrowick::cli {

// The outputs named (--json or --output, --summary, --milestones, --series, in that order)
// checked and opened, before any work; nullopt, with one line on the console, when one
// cannot be written (whyNotWritable). That none names an input or the history the command
// line's own check has said already, from the options' declared roles.
std::optional<std::vector<std::unique_ptr<OutputFile>>> prepareOutputs(
    const std::vector<NamedOutput>& named, Console console, std::string_view program);

// A result's outputs in prepareOutputs' order: --json (or `jsonOption`), --summary,
// --milestones, --series; "" for one not asked for, "-" standard output.
std::vector<NamedOutput> resultOutputs(const std::string& json, const std::string& summary,
                                       const std::string& milestones, const std::string& series,
                                       const char* jsonOption = "--json");

// A result written to the outputs prepared a point at a time, as writeOutputs writes it
// whole: each file's head, then each point in point order, measured against `goals`.
void writeResultHeads(const analysis::SweepHeader& header,
                      std::vector<std::unique_ptr<OutputFile>>& out,
                      const std::vector<analysis::Goal>& goals);
void writeResultPoint(const analysis::PointResult& point,
                      std::vector<std::unique_ptr<OutputFile>>& out,
                      const std::vector<analysis::Goal>& goals,
                      const analysis::SweepHeader& header);

// Writes a finished result to the outputs prepared, each point measured against `goals`,
// and puts them in place; the exit status.
int writeOutputs(const analysis::SweepHeader& header,
                 const std::vector<analysis::PointResult>& points,
                 std::vector<std::unique_ptr<OutputFile>>& out, std::ostream& err,
                 std::string_view program, const std::vector<analysis::Goal>& goals = {});

}  // namespace marrowick::cli
