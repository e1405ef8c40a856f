#include "cli/sim_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "cli/check.h"
#include "cli/csv.h"
#include "cli/options.h"
#include "cli/report.h"
#include "cli/trace.h"
#include "run/run.h"

namespace marrowick::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Why `path` cannot be written, without creating or truncating anything; empty when it can.
std::string cannotWrite(const std::string& path) {
    if (path == "-") return {};
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "is a directory";
        return access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    const std::string dir = parent.empty() ? "." : parent.string();
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no such directory";
    return access(dir.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

// An output stream: standard output for "-", else a file with a large buffer.
class Output {
  public:
    Output(const std::string& path, std::ostream& stdOut) : path_(path) {
        if (path == "-") {
            stream_ = &stdOut;
            return;
        }
        file_ = std::make_unique<std::ofstream>();
        buffer_.resize(1 << 20);
        file_->rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        file_->open(path, std::ios::binary | std::ios::trunc);
        stream_ = file_.get();
    }
    std::ostream& stream() { return *stream_; }
    bool ok() const { return static_cast<bool>(*stream_); }
    // Flushes and closes; false when anything failed on the way.
    bool finish() {
        stream_->flush();
        if (file_) file_->close();
        return ok();
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::vector<char> buffer_;
    std::unique_ptr<std::ofstream> file_;
    std::ostream* stream_ = nullptr;
};

// Draws a progress bar on standard error while the runs take longer than about a second.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, long long total, std::chrono::milliseconds after)
        : err_(err), total_(total), after_(after) {}

    // Redraws every tenth of a second, from `after` on, until asked to stop.
    void watch(std::stop_token stop, const std::atomic<long long>& done) {
        const auto start = Clock::now();
        bool drawn = false;
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        const auto stopped = [&stop] { return stop.stop_requested(); };
        do {
            if (Clock::now() - start >= after_) {
                draw(done.load(std::memory_order_relaxed), start);
                drawn = true;
            }
        } while (!wake.wait_for(lock, stop, std::chrono::milliseconds(100), stopped));
        if (drawn) err_ << "\r\033[K" << std::flush;
    }

  private:
    void draw(long long done, Clock::time_point start) {
        constexpr int kWidth = 40;
        const double share = static_cast<double>(done) / static_cast<double>(total_);
        const int filled = static_cast<int>(share * kWidth);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        err_ << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] "
             << static_cast<int>(share * 100) << "%  "
             << static_cast<long long>(seconds > 0 ? static_cast<double>(done) / seconds : 0.0)
             << " steps/s" << std::flush;
    }

    std::ostream& err_;
    long long total_;
    std::chrono::milliseconds after_;
};

std::optional<std::uint64_t> seedOf(const SimOptions& o, int run) {
    if (!o.seed) return std::nullopt;
    return *o.seed + static_cast<std::uint64_t>(run);
}

// Several runs over o.jobs threads; each run has its own World and CSV buffer.
std::vector<RunResult> playMany(const SimOptions& o, Output* csv,
                                std::atomic<long long>& progress) {
    std::vector<RunResult> results(o.runs);
    std::vector<std::string> csvRows(o.runs);
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int run = next++; run < o.runs; run = next++) {
            std::optional<CsvWriter> rows;
            std::optional<InvariantCheck> check;
            if (csv != nullptr) rows.emplace(run, nullptr);
            if (o.check) check.emplace();
            ObserverList observers{rows ? &*rows : nullptr, check ? &*check : nullptr};
            results[run] = playRun(o.spec(), run, seedOf(o, run),
                                   observers.empty() ? nullptr : &observers, &progress);
            if (check) results[run].breach = check->breach();
            if (rows) csvRows[run] = std::move(rows->rows());
        }
    };
    std::vector<std::jthread> threads;
    for (int t = 0; t < std::min(o.jobs, o.runs); ++t)
        threads.emplace_back(worker);
    threads.clear();  // joins
    if (csv != nullptr) {
        for (const std::string& rows : csvRows) {
            csv->stream().write(rows.data(), static_cast<std::streamsize>(rows.size()));
        }
    }
    return results;
}

std::vector<RunResult> play(const SimOptions& o, Output* trace, Output* csv,
                            std::atomic<long long>& progress) {
    if (o.runs > 1) return playMany(o, csv, progress);
    std::optional<TraceWriter> traceWriter;
    std::optional<CsvWriter> csvWriter;
    std::optional<InvariantCheck> check;
    if (trace != nullptr) traceWriter.emplace(trace->stream());
    if (csv != nullptr) csvWriter.emplace(0, &csv->stream());
    if (o.check) check.emplace();
    ObserverList observers{traceWriter ? &*traceWriter : nullptr, csvWriter ? &*csvWriter : nullptr,
                           check ? &*check : nullptr};
    RunResult result =
        playRun(o.spec(), 0, seedOf(o, 0), observers.empty() ? nullptr : &observers, &progress);
    if (check) result.breach = check->breach();
    return {result};
}

}  // namespace

int simMain(const std::vector<std::string>& args, Console console) {
    auto parsed = parseOptions(args);
    if (auto* exit = std::get_if<ExitNow>(&parsed)) {
        (exit->status == 0 ? console.out : console.err) << exit->text;
        return exit->status;
    }
    const SimOptions& o = std::get<SimOptions>(parsed);

    for (const auto& [option, path] : {std::pair{"--trace", &o.trace}, {"--csv", &o.csv}}) {
        if (path->empty()) continue;
        if (std::string why = cannotWrite(*path); !why.empty()) {
            console.err << "marrowick-sim: " << option << ": cannot write \"" << *path
                        << "\": " << why << "\n";
            return kExitUsage;
        }
    }
    std::optional<Output> trace, csv;
    if (!o.trace.empty()) trace.emplace(o.trace, console.out);
    if (!o.csv.empty()) {
        csv.emplace(o.csv, console.out);
        csv->stream() << CsvWriter::kHeader;
    }

    std::atomic<long long> progress{0};
    const long long totalSteps = o.steps * static_cast<long long>(o.runs);
    ProgressBar bar(console.err, totalSteps, console.progressAfter);
    std::optional<std::jthread> watcher;
    if (console.errIsTerminal && !o.quiet && totalSteps > 0) {
        watcher.emplace([&](std::stop_token stop) { bar.watch(stop, progress); });
    }

    const auto start = Clock::now();
    const std::vector<RunResult> results =
        play(o, trace ? &*trace : nullptr, csv ? &*csv : nullptr, progress);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watcher.reset();  // stops the bar and waits for it

    int status = 0;
    for (Output* out : {trace ? &*trace : nullptr, csv ? &*csv : nullptr}) {
        if (out != nullptr && !out->finish()) {
            console.err << "marrowick-sim: writing \"" << out->path() << "\" failed\n";
            status = 1;
        }
    }
    // A trace or table on standard output keeps it to itself; the summary moves aside.
    const bool stdoutTaken = o.trace == "-" || o.csv == "-";
    std::ostream& summary = stdoutTaken ? console.err : console.out;
    summary << (o.json ? jsonSummary(results, o, seconds) : textSummary(results, o, seconds));
    for (const RunResult& r : results) {
        if (!r.breach) continue;
        console.err << "marrowick-sim: run " << r.run << ": invariant broken at " << *r.breach
                    << "\n";
        return kExitInvariant;
    }
    return status;
}

}  // namespace marrowick::cli
