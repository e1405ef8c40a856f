/*
 * Turns a command line into an exit status: the parsed command goes to its own main function, and
 * plain simulation runs are played here. For those, outputs and limits are checked first, then the
 * runs are spread over threads, and files are committed, the summary shown and the history stored
 * once the last run is done. Several runs share one CSV output through a sink that restores run
 * order. The functions outside the unnamed namespaces serve the other commands too: they open the
 * history, write reports and store results, turning failures into messages and a status.
 */
#include "cli/sim_main.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "analysis/pool.h"
#include "analysis/result_csv.h"
#include "analysis/result_json.h"
#include "analysis/sweep.h"
#include "cli/check.h"
#include "cli/commands.h"
#include "cli/csv.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/run_logs.h"
#include "cli/trace.h"

namespace marrowick::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Run 3 of a simulation seeded with 100 plays with 103; the sum is unsigned, so it wraps past the
// largest seed. Without a seed the choice is left to the run itself.
std::optional<std::uint64_t> seedOf(const SimOptions& o, int run) {
    if (!o.seed) return std::nullopt;
    return *o.seed + static_cast<std::uint64_t>(run);
}

// These index the opened outputs, so their order must match the list of named outputs in runMain.
enum OutputIndex { kTrace, kCsv, kSeries, kMilestones, kBattles, kLog, kOutputCount };

// Where the rows of later runs wait: $TMPDIR, or /tmp.
std::string spillFolder() {
    // An empty TMPDIR counts as unset; otherwise the spill files would be sought in the root
    // folder.
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// The template of a spill file's name, for mkstemp.
std::string spillName() {
    return spillFolder() + "/marrowick-sim-rows-XXXXXX";
}

// The CSV rows of several runs, written in run order. The earliest run still playing writes
// straight to the output; a later one's rows go to a spill file of its own (unnamed, in
// $TMPDIR or /tmp) until its turn comes, and a run starts only while fewer than `window`
// earlier runs are unfinished: memory stays bounded whatever the runs and steps, and a
// failed output stops every run soon after.
class RowsInOrder final : public RowSink {
  public:
    // The window must be at least 1, which spillWindow ensures: with 0 even run 0 would wait for
    // ever.
    RowsInOrder(std::ostream& out, int window) : out_(out), window_(window) {}

    void waitForTurn(int run) {
        std::unique_lock lock(mutex_);
        // With a window of 4 and run 2 the earliest unfinished, runs 2 to 5 may play and run 6
        // waits until run 2 has finished.
        turn_.wait(lock, [&] { return run < next_ + window_; });
    }

    // The lock covers both the choice of destination and the write, so a run cannot become the
    // earliest halfway through. False means that the shared output has failed, perhaps through
    // another run, and tells the caller that more rows are pointless.
    bool write(int run, std::string_view rows) override {
        std::lock_guard lock(mutex_);
        if (run == next_) {
            out_.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        } else {
            std::fstream* spill = spillOf(run);
            if (spill == nullptr ||
                !spill->write(rows.data(), static_cast<std::streamsize>(rows.size()))) {
                // The first failure is kept, since later ones may merely follow from it. EIO
                // stands in when the stream failed without leaving an errno.
                if (failure_.empty())
                    failure_ = "a file for the rows in " + spillFolder() + ": " +
                               std::strerror(errno != 0 ? errno : EIO);
                // A lost spill would leave a gap in the output, so the whole output is marked
                // failed; from then on write returns false to the other runs too.
                out_.setstate(std::ios::badbit);
            }
        }
        return out_.good();
    }

    // finish(), from a destructor: a failure marks the output failed instead of throwing.
    void finishQuietly(int run) noexcept {
        // Leaving finish by an exception releases its lock, so the handler can take the same mutex
        // again.
        try {
            finish(run);
        } catch (...) {
            std::lock_guard lock(mutex_);
            out_.setstate(std::ios::badbit);
            turn_.notify_all();
        }
    }

    // Run `run` has played and flushed its last rows.
    void finish(int run) {
        // Suppose run 2 is the earliest while 3 and 4 are done: finishing 2 drains 3, then 4, then
        // whatever 5 has spilled so far, and stops there because 5 is still playing. The lock is
        // held throughout, so run 5 cannot write ahead of its own spilled rows.
        std::lock_guard lock(mutex_);
        done_.insert(run);
        while (done_.erase(next_) > 0) {
            ++next_;
            drain(next_);  // the new earliest run: what it spilled so far, then straight on
        }
        // Several runs may have come within the window at once, and the waiting threads wait for
        // different runs, so waking one would not do.
        turn_.notify_all();
    }

    // Why writing the rows failed, when it was their spill files; "" otherwise.
    const std::string& failure() const { return failure_; }

  private:
    // Needs mutex_ held. The file is made at a run's first early rows, so a run that is already
    // the earliest by then never has one. Null means that it could not be made.
    std::fstream* spillOf(int run) {
        auto found = spills_.find(run);
        if (found != spills_.end()) return found->second.get();
        std::string name = spillName();
        const int fd = mkstemp(name.data());
        if (fd < 0) return nullptr;
        // mkstemp reserves a unique name but returns a descriptor, so the file is opened again by
        // name as a stream. The name can go once the stream is open: the system keeps the contents
        // until the stream closes, even if the program dies.
        auto spill = std::make_unique<std::fstream>(
            name, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
        ::close(fd);
        ::unlink(name.c_str());  // gone with the stream
        if (!*spill) return nullptr;
        // The stream is held by pointer, so this address stays valid until drain erases the entry.
        return spills_.emplace(run, std::move(spill)).first->second.get();
    }

    // Needs mutex_ held. A run without a spill has written nothing yet, or has no rows, and needs
    // no copying.
    void drain(int run) {
        auto found = spills_.find(run);
        if (found == spills_.end()) return;
        std::fstream& spill = *found->second;
        // Rows still in the stream's buffer must reach the file before it is read back from the
        // start. If either step fails, rows would be missing, so the output is marked failed.
        if (!spill.flush() || !spill.seekg(0)) {
            // Inserting an empty stream buffer sets failbit on the destination, so an empty spill
            // must be skipped or it would make a good output look failed.
            out_.setstate(std::ios::badbit);
        } else if (spill.peek() != std::char_traits<char>::eof()) {
            out_ << spill.rdbuf();
        }
        // Closing the unlinked file gives back its disk space and its descriptor.
        spills_.erase(found);
    }

    std::ostream& out_;
    int window_;
    std::mutex mutex_;
    std::condition_variable turn_;
    // Keyed by run, for runs later than next_ alone; the window keeps it to window_ - 1 open files
    // at most.
    std::map<int, std::unique_ptr<std::fstream>> spills_;
    // Finished runs that still have an unfinished one before them.
    std::set<int> done_;
    // The earliest unfinished run. It only rises, and ends at the number of runs, where drain
    // finds nothing.
    int next_ = 0;
    // Written under mutex_ but read without it, so it may be read only after the runs have ended.
    std::string failure_;
};

// Why the spill files of several runs' rows cannot be made, before any run starts: the
// folder is missing, not a folder, full or not writable.
std::optional<std::string> whySpillsFail() {
    const auto cannot = [](const char* what, int error) {
        return "the rows of several runs wait in files in " + spillFolder() +
               " ($TMPDIR), which cannot be " + what + ": " + std::strerror(error);
    };
    std::string name = spillName();
    const int fd = mkstemp(name.data());
    if (fd < 0) return cannot("made", errno);
    ::unlink(name.c_str());
    // A full disk may still allow an empty file to be made, so one byte is written as well. errno
    // is saved at once because close may change it.
    const bool written = ::write(fd, "x", 1) == 1;
    const int error = errno;
    ::close(fd);
    if (!written) return cannot("written", error);
    return std::nullopt;
}

// Runs ahead of the earliest unfinished one, each with a spill file open: as many as the
// open-file limit leaves room for, at most two per thread.
int spillWindow(int jobs) {
    rlimit files{};
    // At least 2, which also keeps the bounds of the clamp below in order.
    const long long wanted = 2LL * std::max(1, jobs);
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return static_cast<int>(wanted);
    const long long room = static_cast<long long>(files.rlim_cur) - 64;  // for everything else
    // With 8 jobs 16 runs are wanted: a limit of 1024 files allows all 16, a limit of 70 leaves 6,
    // and 64 or less leaves 1, which plays the runs one after another without spills.
    return static_cast<int>(std::clamp(room, 1LL, wanted));
}

// What the runs left behind, in run order.
struct Played {
    // Indexed by run, not by the order in which the runs finished.
    std::vector<RunResult> results;
    std::vector<analysis::RunRecord> records;  // when recording
    int threads = 0;
    std::string rowsFailure;  // why the CSV rows' spill files failed, if they did
};

// The runs over o.jobs threads; each has its own World, observers and CSV buffer. A single
// run writes its trace and CSV rows as it goes.
Played play(const SimOptions& o, std::vector<std::unique_ptr<OutputFile>>& out,
            std::atomic<long long>& progress) {
    Played p;
    // Sized before the threads start, so each run fills its own element without a lock and nothing
    // is reallocated under another thread.
    p.results.resize(o.runs);
    if (o.records()) p.records.resize(o.runs);
    const bool single = o.runs == 1;
    std::optional<RowsInOrder> inOrder;
    if (out[kCsv] && !single) inOrder.emplace(out[kCsv]->stream(), spillWindow(o.jobs));
    const long long sampleEvery = o.sampleInterval();
    const std::atomic<bool>* cancel = &interruptRequested();
    auto task = [&](long long index) {
        const int run = static_cast<int>(index);
        // A thread blocks here while its run is too far ahead. Earlier runs must therefore be
        // handed out before later ones: if every thread held a run beyond the window, none could
        // finish and move it.
        if (inOrder) inOrder->waitForTurn(run);
        // However the run ends, even by an exception, its turn passes on: the later runs
        // waiting for it never wait for ever.
        struct TurnPasses {
            RowsInOrder* rows;
            int run;
            // Declared ahead of the writers, this object is destroyed after them, so the turn
            // passes on once the run can write no more.
            ~TurnPasses() {
                if (rows != nullptr) rows->finishQuietly(run);
            }
        } turnPasses{inOrder ? &*inOrder : nullptr, run};
        std::optional<TraceWriter> trace;
        std::optional<CsvWriter> rows;
        std::optional<InvariantCheck> check;
        std::optional<BattlesWriter> battles;
        std::optional<NarrationLog> log;
        std::optional<FromStep> traceWindow, logWindow;
        // The window wraps the writer just built inside the optional and holds back the steps
        // before o.from. The same pairing serves the log.
        if (out[kTrace]) traceWindow.emplace(trace.emplace(out[kTrace]->stream()), o.from);
        if (out[kCsv] && single) rows.emplace(run, &out[kCsv]->stream());
        // Never replaces the writer of the line above, because inOrder exists for several runs
        // alone.
        if (inOrder) rows.emplace(run, static_cast<RowSink*>(&*inOrder));
        if (o.check) check.emplace();
        if (out[kBattles]) battles.emplace(out[kBattles]->stream());
        // The log starts at step 1 at the earliest, whereas the trace takes o.from as given, 0
        // included.
        if (out[kLog]) logWindow.emplace(log.emplace(out[kLog]->stream()), std::max(1LL, o.from));
        ObserverList observers{traceWindow ? &*traceWindow : nullptr, rows ? &*rows : nullptr,
                               check ? &*check : nullptr, battles ? &*battles : nullptr,
                               logWindow ? &*logWindow : nullptr};
        // With nothing to observe, the run gets a null observer instead of an empty list.
        RunObserver* watching = observers.empty() ? nullptr : &observers;
        if (o.records()) {
            p.records[run] =
                analysis::recordRun(o.spec(), run, seedOf(o, run), o.samples() ? sampleEvery : 0,
                                    &progress, cancel, watching);
            // Copied so that results is filled whether or not the runs are recorded. A breach is
            // added to this copy below, not to the one in the record.
            p.results[run] = p.records[run].result;
        } else {
            p.results[run] = playRun(o.spec(), run, seedOf(o, run), watching, &progress, cancel);
        }
        if (check) p.results[run].breach = check->breach();
        if (trace) trace->flush();
        // The last rows must go out while the run still has its turn; after finish they would land
        // in a new spill that nobody drains.
        if (rows) rows->flush();
        if (battles) battles->flush();
        if (log) log->flush();
    };
    p.threads = analysis::runTasks(o.runs, o.jobs, task);
    // Copied out because inOrder ends with this function.
    if (inOrder) p.rowsFailure = inOrder->failure();
    return p;
}

// Needs the runs to have been recorded: the rows come from the aggregated point with o.aggregate,
// and from each run's record without it.
void writeTrajectories(const SimOptions& o, const Played& p, const analysis::PointResult& point,
                       std::vector<std::unique_ptr<OutputFile>>& out) {
    std::string text;
    if (out[kSeries] && o.aggregate) {
        text = analysis::seriesHeader();
        analysis::appendSeriesRows(text, point);
        out[kSeries]->stream() << text;
    } else if (out[kSeries]) {
        // A run's rows at a time: the text of every run's samples is never held at once.
        out[kSeries]->stream() << analysis::runSeriesHeader();
        for (const analysis::RunRecord& r : p.records) {
            text.clear();
            analysis::appendRunSeriesRows(text, r);
            out[kSeries]->stream() << text;
        }
    }
    if (out[kMilestones]) {
        if (o.aggregate) {
            text = analysis::milestonesHeader();
            analysis::appendMilestoneRows(text, point);
        } else {
            text = analysis::runMilestonesHeader();
            for (const analysis::RunRecord& r : p.records)
                analysis::appendRunMilestoneRows(text, r);
        }
        out[kMilestones]->stream() << text;
    }
}

analysis::SweepHeader headerOf(const SimOptions& o) {
    analysis::SweepHeader h;
    h.grid = analysis::Grid::single(o.settings);
    h.runs = o.runs;
    h.steps = o.steps;
    h.seed = o.seed;
    h.sampleEvery = o.sampleInterval();
    h.rules = o.rules;  // what played them, for a listing and for runs to play them again
    h.program = programName();
    return h;
}

int runMain(const SimOptions& o, Console console) {
    // In the order of OutputIndex, through which the opened files are reached.
    const std::vector<NamedOutput> named{{"--trace", o.trace},     {"--csv", o.csv},
                                         {"--series", o.series},   {"--milestones", o.milestones},
                                         {"--battles", o.battles}, {"--log", o.log}};
    if (auto why = whyNotWritable(named)) {
        console.err << kSimName << ": " << *why << "\n";
        return kExitUsage;
    }
    // A single run writes straight to its CSV output, so the spill folder matters only for two or
    // more.
    if (auto why = !o.csv.empty() && o.runs > 1 ? whySpillsFail() : std::nullopt) {
        console.err << kSimName << ": --csv: " << *why << "\n";
        return kExitUsage;
    }
    // Every run's samples are held until the last run is done.
    if (auto why =
            o.samples() ? whyTooManySamples(o.runs, o.steps, o.sampleInterval()) : std::nullopt) {
        console.err << kSimName << ": " << *why << "\n";
        return kExitUsage;
    }
    // Opened ahead of the outputs, so a bad database ends the command before they are touched.
    auto history = openHistory(o.db, console.err, kSimName);
    if (!history) return kExitUsage;
    auto opened = openOutputs(named, console.out);
    if (auto* why = std::get_if<std::string>(&opened)) {
        console.err << kSimName << ": " << *why << "\n";
        return kExitUsage;
    }
    auto& out = std::get<std::vector<std::unique_ptr<OutputFile>>>(opened);
    printNotes(out, console.err, kSimName);
    // The header must be in place before the runs start, as their rows are appended below it while
    // they play.
    if (out[kCsv]) out[kCsv]->stream() << CsvWriter::header();
    if (out[kBattles]) out[kBattles]->stream() << analysis::kBattlesHeader;

    std::atomic<long long> progress{0};
    const long long totalSteps = o.steps * static_cast<long long>(o.runs);
    ProgressBar bar(console.err, totalSteps, console.progressAfter);
    auto watcher = bar.watchFrom(progress, console.errIsTerminal && !o.quiet);

    // The wall clock dates the stored entry; the duration comes from the steady clock, which a
    // change of the system time cannot distort.
    const std::string started = history::utcNow();
    const auto start = Clock::now();
    const Played played = play(o, out, progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watcher.reset();  // stops the bar and waits for it
    // Returning before commitAll leaves the opened outputs uncommitted.
    if (interruptRequested()) {
        console.err << kSimName << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    // With 8 jobs and 3 runs no more than 3 threads can be used, so 3 started is no shortfall.
    noteThreads(console.err, played.threads, std::min(o.jobs, o.runs));

    std::optional<analysis::PointResult> point;
    if (o.records()) {
        point = analysis::aggregate(0, o.settings, played.records, o.steps);
        writeTrajectories(o, played, *point, out);
    }
    if (!played.rowsFailure.empty())
        console.err << kSimName << ": --csv: " << played.rowsFailure << "\n";
    // A failed output does not end the command: the summary is still shown and the history still
    // stored, and the failure shows in the exit status.
    int status = commitAll(out, console.err, kSimName) ? 0 : kExitFailed;
    // A trace or table on standard output keeps it to itself; the summary moves aside.
    const bool stdoutTaken = takesStandardOutput(named);
    std::ostream& summary = stdoutTaken ? console.err : console.out;
    summary << (o.json ? jsonSummary(played.results, o, seconds, point ? &*point : nullptr)
                       : textSummary(played.results, o, seconds, point ? &*point : nullptr));
    if (!flushed(summary, console.err)) status = kExitFailed;
    // The optional is known to be filled here; the pointer inside is null without --db, and there
    // is no point unless the runs were recorded.
    if (history && *history && point) {
        const analysis::SweepHeader header = headerOf(o);
        const std::vector<analysis::PointResult> points{*point};
        if (!storeSweep(**history,
                        {.header = header, .points = points, .name = o.name, .started = started},
                        console.err, kSimName))
            status = kExitFailed;
    }
    // The first broken run in run order is named, and its status replaces even that of a failed
    // output. By now the files and the history are written, so the evidence is kept.
    for (const RunResult& r : played.results) {
        if (!r.breach) continue;
        console.err << kSimName << ": run " << r.run << ": invariant broken at " << *r.breach
                    << "\n";
        return kExitInvariant;
    }
    return status;
}

}  // namespace

std::string programName() {
    return commandName(MARROWICK_VERSION);
}

// A reader that left early, as in a pipe into head, is no failure: the status stays good and
// nothing is printed.
bool flushed(std::ostream& out, std::ostream& err) {
    out.flush();
    if (out) return true;
    if (standardOutputReaderGone()) return true;
    err << kSimName << ": writing to standard output failed\n";
    return false;
}

// Without a file name fileText is not called and out may be empty; otherwise out[0] must be that
// file. A failed commit still lets the text be shown, but the status stays failed.
int writeAndShow(std::vector<std::unique_ptr<OutputFile>>& out, const std::string& file,
                 const std::function<std::string()>& fileText, const std::string& shown,
                 Console console, std::string_view program) {
    int status = 0;
    if (!file.empty()) {
        out[0]->stream() << fileText();
        if (!commitAll(out, console.err, program)) status = kExitFailed;
    }
    // With "-" the file text has gone to standard output, so the readable text moves aside to keep
    // it parseable.
    std::ostream& where = file == "-" ? console.err : console.out;
    where << shown;
    return flushed(where, console.err) ? status : kExitFailed;
}

void noteThreads(std::ostream& err, int started, int asked) {
    if (started < asked) {
        err << kSimName << ": the system gave " << started << " of the " << asked
            << " threads asked for; the work ran on those\n";
    }
}

// Three outcomes: nullopt when opening failed and was reported, a null pointer when no database
// was asked for, and otherwise the open store. Callers must test both levels. An empty path means
// the default database.
std::optional<std::unique_ptr<history::Store>> openHistory(const std::optional<std::string>& db,
                                                           std::ostream& err,
                                                           std::string_view program) {
    if (!db) return std::unique_ptr<history::Store>();
    auto opened = history::Store::open(db->empty() ? history::defaultDatabasePath() : *db);
    if (auto* why = std::get_if<history::Error>(&opened)) {
        err << program << ": --db: " << *why << "\n";
        return std::nullopt;
    }
    return std::move(std::get<std::unique_ptr<history::Store>>(opened));
}

std::optional<std::string> whyTooManySamples(long long runsHeld, long long steps, long long every) {
    const auto bytes = analysis::sampleBytes(runsHeld, steps, every);
    if (bytes && *bytes <= analysis::kMaxSampleBytes) return std::nullopt;
    const double gib = 1024.0 * 1024 * 1024;
    // This text stands when the byte count itself overflows; a countable size replaces it.
    char held[48] = "more bytes than can be counted";
    if (bytes) std::snprintf(held, sizeof held, "%.3f GiB", static_cast<double>(*bytes) / gib);
    char line[320];
    std::snprintf(line, sizeof line,
                  "a sample every %lld steps would hold %s of samples at once (%lld runs of %lld "
                  "steps), more than the %.0f GiB allowed; sample every %lld steps or more "
                  "(--sample-every), or ask for fewer runs or steps",
                  every, held, runsHeld, steps, analysis::kMaxSampleBytes / gib,
                  analysis::smallestSampleEvery(runsHeld, steps));
    return std::string(line);
}

namespace {

// What a failed store says: why, and how to store the result later.
void storeFailed(const history::Error& why, const history::Store& store, std::ostream& err,
                 std::string_view program, const std::string& jsonFile) {
    err << program << ": " << why << "\n";
    // "-" is standard output, not a file that could be imported later, so it gets the same advice
    // as no file at all.
    if (!jsonFile.empty() && jsonFile != "-") {
        err << program << ": the result is kept in \"" << jsonFile
            << "\"; store it later with: marrowick-sim history import \"" << jsonFile
            << "\" --db \"" << store.path() << "\"\n";
    } else {
        err << program
            << ": the result is not stored; write it to a file with --json, "
               "then store it with: marrowick-sim history import FILE\n";
    }
}

}  // namespace

bool reportStored(const std::variant<long long, history::Error>& saved, const history::Store& store,
                  std::ostream& err, std::string_view program, const std::string& jsonFile) {
    if (const auto* why = std::get_if<history::Error>(&saved)) {
        storeFailed(*why, store, err, program, jsonFile);
        return false;
    }
    // Goes to err, so that a report on standard output stays unmixed.
    err << program << ": stored as " << std::get<long long>(saved) << " in \"" << store.path()
        << "\"\n";
    return true;
}

bool storeSweep(history::Store& store, const SweepToStore& sweep, std::ostream& err,
                std::string_view program) {
    const auto saved = store.save(history::StoredSweep::of(sweep.header, sweep.name, sweep.started,
                                                           analysis::goalsText(sweep.goals)),
                                  sweep.points);
    // A sweep without points gets the bare reason, without the advice to import a result file.
    if (sweep.points.empty() && std::holds_alternative<history::Error>(saved)) {
        err << program << ": " << std::get<history::Error>(saved) << "\n";
        return false;
    }
    return reportStored(saved, store, err, program, sweep.jsonFile);
}

std::optional<ReportOutputs> prepareReport(const std::string& json,
                                           const std::optional<std::string>& db, Console console,
                                           std::string_view program) {
    // The sole entry, so the JSON file is the out[0] that writeAndShow expects.
    const std::vector<NamedOutput> named{{"--json", json}};
    auto files = prepareOutputs(named, console, program);
    if (!files) return std::nullopt;
    auto history = openHistory(db, console.err, program);
    if (!history) return std::nullopt;
    return ReportOutputs{std::move(*files), std::move(*history)};
}

int finishReport(ReportOutputs& out, const std::string& json, const std::string& document,
                 const std::string& shown, const std::function<history::StoredSweep()>& entry,
                 Console console, std::string_view program) {
    int status = writeAndShow(
        out.files, json, [&] { return document; }, shown, console, program);
    // The file is written before the store is tried, so the advice after a failed store can point
    // to it. The entry is built only when a database is open.
    if (out.history && !storeReport(*out.history, entry(), document, console.err, program, json))
        status = kExitFailed;
    return status;
}

bool storeReport(history::Store& store, const history::StoredSweep& entry,
                 const std::string& document, std::ostream& err, std::string_view program,
                 const std::string& jsonFile) {
    return reportStored(store.saveReport(entry, document), store, err, program, jsonFile);
}

// marrowick-tune, beside this program, given the command line as it came; it returns only
// when that cannot start. The path is this program's own, never looked up in $PATH.
int runTuner(const std::vector<std::string>& args, Console console) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string tuner = (self.parent_path() / "marrowick-tune").string();
    // Handed over once already: "marrowick-tune" is this program again (a link or a copy),
    // which would hand over for ever.
    if (std::getenv("MARROWICK_TUNE_HANDED_OVER") != nullptr) {
        console.err << kSimName << ": \"" << tuner
                    << "\" is not the tuner but marrowick-sim again; reinstall marrowick-tune\n";
        return kExitFailed;
    }
    setenv("MARROWICK_TUNE_HANDED_OVER", "1", 1);
    std::vector<std::string> given{tuner};
    given.insert(given.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of given, which must not change from here on; execv
    // also needs the closing null.
    for (std::string& a : given)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // execv replaces the process without flushing its streams, so buffered text would be lost.
    console.out.flush();
    console.err.flush();
    // If the program's own path is unknown, tuner is a bare relative name, which would start
    // whatever lies in the current folder; it is then not tried.
    if (!error) execv(tuner.c_str(), argv.data());
    // The process lives on after a failed start, and a later call in it must not take the mark for
    // a completed handover.
    unsetenv("MARROWICK_TUNE_HANDED_OVER");
    console.err << kSimName << ": tune is played by \"" << tuner
                << "\", which cannot start: " << std::strerror(error ? error.value() : errno)
                << "\n";
    return kExitFailed;
}

int simMain(const std::vector<std::string>& args, Console console) {
    const Command command = parseCommand(args);
    if (const auto* exit = std::get_if<ExitNow>(&command)) {
        (exit->status == 0 ? console.out : console.err) << exit->text;
        return exit->status;
    }
    if (const auto* o = std::get_if<SweepOptions>(&command)) return sweepMain(*o, console);
    if (const auto* o = std::get_if<MergeOptions>(&command)) return mergeMain(*o, console);
    if (const auto* o = std::get_if<HistoryOptions>(&command)) return historyMain(*o, console);
    if (const auto* o = std::get_if<RunsOptions>(&command)) return runsMain(*o, console);
    if (const auto* o = std::get_if<SensitivityOptions>(&command))
        return sensitivityMain(*o, console);
    if (const auto* o = std::get_if<TuneOptions>(&command))
        return console.tune != nullptr ? console.tune(*o, console) : runTuner(args, console);
    // std::get throws for any other type, so a new kind of command needs its own line above this
    // one.
    return runMain(std::get<SimOptions>(command), console);
}

}  // namespace marrowick::cli
