// marrowick-sim history: the stored sweeps and runs, listed, shown, renamed, deleted and
// imported from result files.
#include <cstdio>

#include "cli/commands.h"
#include "common/printable.h"

namespace marrowick::cli {

namespace {

// Also handed to mergeAs, storeSweep, storeReport and the output helpers as the program's name, so
// an import that runs as a merge still reports under history's name.
const std::string kProgram = commandName("history");

// A grid with no text of its own would leave the last column blank; words stand in for it.
std::string axesText(const analysis::Grid& grid) {
    const std::string text = analysis::gridText(grid);
    return text.empty() ? "the default settings" : text;
}

// An entry that cannot be read, listed with what it is known by and how to be rid of it.
std::string damagedRow(const history::StoredSweep& w) {
    // Holds the fixed-width columns alone. The name and the reason can be of any length and are
    // appended to the string afterwards, so snprintf cannot cut them off.
    char line[192];
    // The widths are those of listing's rows, with "-" as text where a whole entry has its runs
    // and steps, so damaged rows stay in column.
    std::snprintf(line, sizeof line, "%5lld  %-20s  %-12s %7lld %5s %10s  ", w.id,
                  w.finished.c_str(), "damaged", w.points, "-", "-");
    std::string row = line;
    if (!w.name.empty()) row += printable(w.name) + ": ";
    return row + printable(w.damaged) + "; delete it with: marrowick-sim history delete " +
           std::to_string(w.id) + "\n";
}

std::string listing(const std::vector<history::StoredSweep>& sweeps) {
    std::string s =
        "   id  finished              kind          points  runs      steps  name / axes\n";
    for (const history::StoredSweep& w : sweeps) {
        // Tested before anything in the header is used: a damaged row is made from the id, time,
        // points, name and reason alone.
        if (!w.damaged.empty()) {
            s += damagedRow(w);
            continue;
        }
        // A shard is listed as one, with the part of its sweep it holds.
        const std::string kind = w.header.shardCount > 1
                                     ? "shard " + std::to_string(w.header.shardIndex) + "/" +
                                           std::to_string(w.header.shardCount)
                                     : std::string(history::kindName(w.kind));
        char line[192];
        // The widths here, in damagedRow and in the heading above belong together: 5, 20, 12, 7, 5
        // and 10 characters and the gaps between them. Change one and the other two must follow.
        std::snprintf(line, sizeof line, "%5lld  %-20s  %-12s %7lld %5d %10lld  ", w.id,
                      w.finished.c_str(), kind.c_str(), w.points, w.header.runs, w.header.steps);
        s += line;
        if (!w.name.empty()) s += printable(w.name) + ": ";
        s += axesText(w.header.grid);
        // Rules are mentioned where they differ from the game's own, so a row without them was
        // played by the defaults.
        if (w.header.rules != kDefaultRules) s += "; rules " + rulesText(w.header.rules);
        if (!w.goals.empty())
            s += (w.kind == history::EntryKind::Sensitivity ? "; what moves " : "; goals ") +
                 printable(w.goals);
        s += "\n";
    }
    return s;
}

// Prints the error an answer holds and returns true, leaving the exit status to the caller:
// historyMain gives kExitUsage when the store does not open and kExitFailed when a later call
// fails. After false, std::get of the value cannot throw. An id that was not found is not an error
// here; noSuchSweep reports that.
template <typename T>
bool failed(const std::variant<T, history::Error>& answer, std::ostream& err) {
    if (const auto* why = std::get_if<history::Error>(&answer)) {
        err << kProgram << ": " << *why << "\n";
        return true;
    }
    return false;
}

int noSuchSweep(long long id, std::ostream& err) {
    err << kProgram << ": there is no stored sweep " << id << "\n";
    return kExitUsage;
}

// Stores a tune's or a screening's document; the exit status.
int importReport(history::Store& store, const HistoryOptions& o, const std::string& document,
                 std::ostream& err) {
    auto entry = history::reportEntry(document, o.name, history::utcNow(), programName());
    if (const auto* why = std::get_if<std::string>(&entry)) {
        err << kProgram << ": cannot import \"" << o.file << "\": " << *why << "\n";
        return kExitUsage;
    }
    return storeReport(store, std::get<history::StoredSweep>(entry), document, err, kProgram, "")
               ? 0
               : kExitFailed;
}

// Stores a result file; the exit status. A whole sweep's result is checked as a merge checks
// its shards (every point where the grid puts it, of the runs and steps the header says, and
// no more of them), and nothing is stored unless all of it holds.
int importFile(history::Store& store, const HistoryOptions& o, Console console) {
    std::ostream& err = console.err;
    // An empty optional means the file is no report, and the other readers get their turn. A
    // string inside it ends the import at once.
    if (auto report = analysis::readReportFile(o.file)) {
        if (const auto* why = std::get_if<std::string>(&*report)) {
            err << kProgram << ": cannot import \"" << o.file << "\": " << *why << "\n";
            return kExitUsage;
        }
        return importReport(store, o, std::get<analysis::ReportDocument>(*report).text, err);
    }
    // Whole sweeps alone take this way. Shard 3 of 8 would be refused by a merge for its seven
    // missing companions, so it falls through to readResultFile and is stored as a shard.
    if (auto sweep = analysis::SweepReader::open(o.file);
        std::holds_alternative<analysis::SweepReader>(sweep) &&
        std::get<analysis::SweepReader>(sweep).header().shardCount == 1) {
        // A merge with one input. The db must be set, since mergeAs refuses a call that has
        // neither an output file nor a history; the result goes to the database already open here.
        MergeOptions merge;
        merge.inputs = {o.file};
        merge.db = store.path();
        merge.name = o.name;
        return mergeAs(merge, console, kProgram);
    }
    auto read = analysis::readResultFile(o.file);
    if (const auto* why = std::get_if<std::string>(&read)) {
        err << kProgram << ": cannot import: " << *why << "\n";
        return kExitUsage;
    }
    const auto& result = std::get<analysis::ReadResult>(read);
    // The start time recorded is the moment of the import.
    const auto stored = storeSweep(store,
                                   {.header = result.header,
                                    .points = result.points,
                                    .name = o.name,
                                    .started = history::utcNow()},
                                   err, kProgram);
    return stored ? 0 : kExitFailed;
}

// A stored report's document, written to --json (standard output by default).
int showReport(const std::string& document, const HistoryOptions& o, Console console) {
    // These four options need points, which a report lacks; refusing here comes before any output
    // is opened.
    if (!o.summary.empty() || !o.milestones.empty() || !o.series.empty() || !o.goals.empty()) {
        console.err << kProgram << ": " << o.id
                    << " is a report, not a sweep: it has no points; show it with --json only\n";
        return kExitUsage;
    }
    const std::string file = o.json.empty() ? "-" : o.json;
    const std::vector<NamedOutput> named{{"--json", file}};
    auto out = prepareOutputs(named, console, kProgram);
    if (!out) return kExitUsage;
    (*out)[0]->stream() << document;
    // A failed write is found at the commit, and turns the status into kExitFailed.
    return commitAll(*out, console.err, kProgram) ? 0 : kExitFailed;
}

// Rename and Delete reach Write as the last case, and so would any action added later without a
// test of its own here.
history::Store::Mode modeOf(HistoryOptions::Action action) {
    using A = HistoryOptions::Action;
    using M = history::Store::Mode;
    return action == A::List || action == A::Show ? M::Read
           : action == A::Import                  ? M::Create
                                                  : M::Write;
}

}  // namespace

// Opens the store in the mode the action needs, then runs that one action. Wrong requests (a store
// that does not open, an unknown id) give kExitUsage; failures of the store or of the output give
// kExitFailed.
int historyMain(const HistoryOptions& o, Console console) {
    const std::string path = o.db.empty() ? history::defaultDatabasePath() : o.db;
    auto opened = history::Store::open(path, modeOf(o.action));
    if (failed(opened, console.err)) return kExitUsage;
    // Refers into opened, which must therefore live until the action is done.
    history::Store& store = *std::get<std::unique_ptr<history::Store>>(opened);
    using A = HistoryOptions::Action;
    switch (o.action) {
        case A::Import:
            return importFile(store, o, console);
        case A::List: {
            const auto sweeps = store.list();
            if (failed(sweeps, console.err)) return kExitFailed;
            console.out << listing(std::get<std::vector<history::StoredSweep>>(sweeps));
            // SIGPIPE is ignored by the installed handlers, so a reader that went away is noticed
            // here, as a failed flush.
            return flushed(console.out, console.err) ? 0 : kExitFailed;
        }
        case A::Show: {
            // Reports and sweeps share one series of ids. The report is looked for first; an empty
            // answer, as opposed to an error, passes the id on to load.
            const auto report = store.loadReport(o.id);
            if (failed(report, console.err)) return kExitFailed;
            if (const auto& found = std::get<0>(report))
                return showReport(found->document, o, console);
            const auto loaded = store.load(o.id);
            if (failed(loaded, console.err)) return kExitFailed;
            const auto& found = std::get<0>(loaded);
            if (!found) return noSuchSweep(o.id, console.err);
            // With no file named, the JSON Lines go to standard output. With --summary s.csv
            // alone, --json keeps its empty name and nothing is printed there.
            const bool anyFile =
                !o.json.empty() || !o.summary.empty() || !o.milestones.empty() || !o.series.empty();
            const std::vector<NamedOutput> named{{"--json", anyFile ? o.json : "-"},
                                                 {"--summary", o.summary},
                                                 {"--milestones", o.milestones},
                                                 {"--series", o.series}};
            auto out = prepareOutputs(named, console, kProgram);
            if (!out) return kExitUsage;
            return writeOutputs(found->first.header, found->second, *out, console.err, kProgram,
                                o.goals);
        }
        case A::Rename:
        case A::Delete: {
            // Both calls answer with a bool, false where no entry has that id.
            const auto changed =
                o.action == A::Rename ? store.rename(o.id, o.name) : store.remove(o.id);
            if (failed(changed, console.err)) return kExitFailed;
            if (!std::get<bool>(changed)) return noSuchSweep(o.id, console.err);
            return 0;
        }
    }
    return kExitUsage;
}

}  // namespace marrowick::cli
