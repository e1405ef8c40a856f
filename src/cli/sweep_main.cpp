// marrowick-sim sweep and merge: seeded runs over a grid of settings, and the joining of a
// sweep's shards.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "analysis/result_csv.h"
#include "analysis/sweep.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/progress.h"

namespace marrowick::cli {

namespace {

using Clock = std::chrono::steady_clock;

enum SweepOutput { kJson, kSummary, kMilestones, kSeries };

analysis::Grid gridOf(const SweepOptions& o) {
    analysis::Grid grid;
    for (int i = 0; i < kPanelEntryCount; ++i)
        grid.axes[i] = std::get<std::vector<int>>(analysis::parseAxis(i, o.axes[i]));
    return grid;
}

std::string cell(double v, const char* pattern = "%.0f") {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

// The milestone levels the text table shows.
constexpr int kTableLevels[] = {5, 10, 20};
static_assert(analysis::milestoneIndex(5) >= 0 && analysis::milestoneIndex(10) >= 0 &&
              analysis::milestoneIndex(20) >= 0);

// One line per point: the settings that vary, where the runs ended, and for levels 5, 10
// and 20 the battles to reach them, the deaths on the way and the runs that got there.
std::string sweepTable(const std::vector<analysis::PointResult>& points,
                       const analysis::Grid& grid) {
    const std::vector<int> varying = grid.varying();
    char text[96];
    std::string head = "     ", columns = "point";
    for (int e : varying) {
        std::snprintf(text, sizeof text, " %12s", std::string(kPanelEntries[e].key).c_str());
        head += std::string(13, ' ');
        columns += text;
    }
    head += "   final    final |";
    columns += "   level deaths/k |";
    for (int level : kTableLevels) {
        std::snprintf(text, sizeof text, " %-22s|", ("to level " + std::to_string(level)).c_str());
        head += text;
        columns += " battles deaths reached|";
    }
    std::string s = head + "\n" + columns + "\n";
    for (const analysis::PointResult& p : points) {
        std::snprintf(text, sizeof text, "%5lld", p.point);
        s += text;
        for (int e : varying) {
            std::snprintf(text, sizeof text, " %12d", p.settings[e]);
            s += text;
        }
        std::snprintf(text, sizeof text, " %7s %8s |",
                      cell(p.finals[analysis::kFinalLevel].median).c_str(),
                      cell(p.finals[analysis::kFinalDeathsPer1000].median, "%.1f").c_str());
        s += text;
        for (int level : kTableLevels) {
            const analysis::MilestoneSummary& ms = p.milestones[analysis::milestoneIndex(level)];
            const std::string reached = std::to_string(ms.reached) + "/" + std::to_string(ms.runs);
            std::snprintf(text, sizeof text, " %7s %6s %7s|", cell(ms.battles.median).c_str(),
                          cell(ms.deaths.median).c_str(), reached.c_str());
            s += text;
        }
        s += "\n";
    }
    s += "medians over the runs (- where fewer than half reached the level); deaths/k: per 1000 "
         "battles\n";
    return s;
}

using Outputs = std::vector<std::unique_ptr<OutputFile>>;

// What each of the result's files starts with.
void writeHeads(const analysis::SweepHeader& header, Outputs& out) {
    if (out[kJson]) out[kJson]->stream() << analysis::headerLine(header) << '\n';
    if (out[kSummary]) out[kSummary]->stream() << analysis::summaryHeader();
    if (out[kMilestones]) out[kMilestones]->stream() << analysis::milestonesHeader();
    if (out[kSeries]) out[kSeries]->stream() << analysis::seriesHeader();
}

// One point's line or rows in each of the result's files.
void writePoint(const analysis::PointResult& p, Outputs& out) {
    if (out[kJson]) out[kJson]->stream() << analysis::pointLine(p) << '\n';
    std::string text;
    auto rows = [&](int which, auto appendRows) {
        if (!out[which]) return;
        text.clear();
        appendRows(text, p);
        out[which]->stream() << text;
    };
    rows(kSummary, analysis::appendSummaryRow);
    rows(kMilestones, analysis::appendMilestoneRows);
    rows(kSeries, analysis::appendSeriesRows);
}

// The result's files, each in the form the sweep writes it.
void writeResult(const analysis::SweepHeader& header,
                 const std::vector<analysis::PointResult>& points, Outputs& out) {
    writeHeads(header, out);
    for (const analysis::PointResult& p : points)
        writePoint(p, out);
}

// A sweep's points written as they finish, in point order: a point's lines go out once it
// and every point before it are done, and its trajectory is let go then unless the history
// still needs it. Only the points finished out of order wait, a few at a time.
class PointsInOrder {
  public:
    PointsInOrder(const analysis::SweepSpec& spec, const analysis::SweepHeader& header,
                  Outputs& out, bool keepSeries)
        : out_(out), next_(spec.shardIndex), stride_(spec.shardCount), keepSeries_(keepSeries) {
        writeHeads(header, out_);
    }

    void done(analysis::PointResult& p) {
        std::lock_guard lock(mutex_);
        waiting_.emplace(p.point, &p);
        for (auto found = waiting_.find(next_); found != waiting_.end();
             found = waiting_.find(next_)) {
            writePoint(*found->second, out_);
            if (!keepSeries_) std::vector<analysis::SeriesPoint>().swap(found->second->series);
            waiting_.erase(found);
            next_ += stride_;
        }
    }

  private:
    Outputs& out_;
    std::mutex mutex_;
    std::map<long long, analysis::PointResult*> waiting_;
    long long next_;
    const long long stride_;
    const bool keepSeries_;
};

std::vector<NamedOutput> namedOutputs(const std::string& json, const std::string& summary,
                                      const std::string& milestones, const std::string& series,
                                      const char* jsonOption = "--json") {
    return {{jsonOption, json},
            {"--summary", summary},
            {"--milestones", milestones},
            {"--series", series}};
}

}  // namespace

std::optional<std::vector<std::unique_ptr<OutputFile>>> prepareOutputs(
    const std::vector<NamedOutput>& named, Console console, std::string_view program) {
    if (auto why = whyNotWritable(named)) {
        console.err << program << ": " << *why << "\n";
        return std::nullopt;
    }
    auto opened = openOutputs(named, console.out);
    if (auto* why = std::get_if<std::string>(&opened)) {
        console.err << program << ": " << *why << "\n";
        return std::nullopt;
    }
    auto& files = std::get<std::vector<std::unique_ptr<OutputFile>>>(opened);
    printNotes(files, console.err, program);
    return std::move(files);
}

int writeOutputs(const analysis::SweepHeader& header,
                 const std::vector<analysis::PointResult>& points,
                 std::vector<std::unique_ptr<OutputFile>>& out, std::ostream& err,
                 std::string_view program) {
    writeResult(header, points, out);
    return commitAll(out, err, program) ? 0 : kExitFailed;
}

int sweepMain(const SweepOptions& o, Console console) {
    const char* program = "marrowick-sim sweep";
    analysis::SweepSpec spec;
    spec.grid = gridOf(o);
    spec.runs = o.runs;
    spec.steps = o.steps;
    spec.seed = o.seed;
    spec.sampleEvery = o.sampleEvery;
    spec.shardIndex = o.shardIndex;
    spec.shardCount = o.shardCount;
    // Only a file that holds them, or the history, needs the trajectories.
    spec.keepSeries = !o.json.empty() || !o.series.empty() || o.db.has_value();
    const long long points = spec.grid.size();
    if (points > kMaxPointsUnasked && !o.yes) {
        console.err << program << ": " << points << " points is more than " << kMaxPointsUnasked
                    << "; give --yes to run them all\n";
        return kExitUsage;
    }
    const std::optional<long long> total = spec.totalSteps();
    if (!total) {
        console.err << program << ": " << spec.pointCount() << " points x " << spec.runs
                    << " runs x " << spec.steps
                    << " steps is more steps than can be counted; ask for fewer\n";
        return kExitUsage;
    }
    if (const auto bytes = analysis::pointBytes(spec);
        !bytes || *bytes > analysis::kMaxPointBytes) {
        const long long shards =
            bytes ? (*bytes + analysis::kMaxPointBytes - 1) / analysis::kMaxPointBytes : 0;
        console.err << program << ": " << spec.pointCount() << " points would hold more than "
                    << (analysis::kMaxPointBytes >> 30) << " GiB of results at once; "
                    << (shards > 0 ? "split the sweep into " + std::to_string(shards) +
                                         " or more shards (--shard I/N)"
                                   : std::string("ask for fewer points"))
                    << "\n";
        return kExitUsage;
    }
    if (auto why = spec.keepSeries ? whyTooManySamples(analysis::runsHeldBySweep(spec, o.jobs),
                                                       spec.steps, spec.sampleInterval())
                                   : std::nullopt) {
        console.err << program << ": " << *why << "\n";
        return kExitUsage;
    }
    const std::vector<NamedOutput> named = namedOutputs(o.json, o.summary, o.milestones, o.series);
    auto out = prepareOutputs(named, console, program);
    if (!out) return kExitUsage;
    auto history = openHistory(o.db, console.err, program);
    if (!history) return kExitUsage;

    analysis::SweepProgress progress;
    ProgressBar bar(console.err, *total, console.progressAfter);
    std::optional<std::jthread> watcher;
    if (console.errIsTerminal && !o.quiet && *total > 0)
        watcher.emplace([&](std::stop_token stop) { bar.watch(stop, progress.steps); });
    const std::string started = history::utcNow();
    const auto start = Clock::now();
    const analysis::SweepHeader header = analysis::SweepHeader::of(spec, programName());
    PointsInOrder inOrder(spec, header, *out, o.db.has_value());
    const analysis::SweepOutcome outcome =
        analysis::runSweep(spec, o.jobs, &progress, &interruptRequested(),
                           [&](analysis::PointResult& p) { inOrder.done(p); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watcher.reset();
    if (outcome.cancelled) {
        console.err << program << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    const auto asked = static_cast<int>(std::min<long long>(o.jobs, spec.pointCount() * spec.runs));
    noteThreads(console.err, outcome.threads, asked);

    int status = commitAll(*out, console.err, program) ? 0 : kExitFailed;
    std::ostream& table = takesStandardOutput(named) ? console.err : console.out;
    table << sweepTable(outcome.points, spec.grid);
    if (!flushed(table, console.err)) status = kExitFailed;
    if (!o.quiet) {
        char line[128];
        std::snprintf(line, sizeof line, "%lld points x %d runs x %lld steps in %.2f s\n",
                      static_cast<long long>(outcome.points.size()), spec.runs, spec.steps,
                      seconds);
        console.err << line;
    }
    if (*history && !storeSweep(**history, header, o.name, started, outcome.points, console.err,
                                program, o.json)) {
        status = kExitFailed;
    }
    return status;
}

namespace {

struct Shard {
    std::string file;
    analysis::SweepHeader header;
    std::vector<analysis::PointResult> points;
};

// One shard's result read whole; on failure, why.
std::variant<Shard, std::string> readShard(const std::string& file) {
    auto read = analysis::readSweepFile(file);
    if (auto* why = std::get_if<std::string>(&read)) return *why;
    auto& result = std::get<analysis::ReadResult>(read);
    return Shard{file, std::move(result.header), std::move(result.points)};
}

// Why a point line is not one of the sweep its header describes; nullopt when it is.
std::optional<std::string> whyNotOfSweep(const analysis::PointResult& p,
                                         const analysis::SweepHeader& h) {
    if (p.settings != h.grid.at(p.point)) return "its settings are not the grid's at that point";
    if (p.runs != h.runs)
        return std::to_string(p.runs) + " runs where the sweep has " + std::to_string(h.runs);
    if (p.steps != h.steps)
        return std::to_string(p.steps) + " steps where the sweep has " + std::to_string(h.steps);
    for (const analysis::MilestoneSummary& m : p.milestones) {
        if (m.runs != h.runs) return "a milestone over another number of runs";
    }
    for (std::size_t i = 0; i < p.series.size(); ++i) {
        if (p.series[i].step != static_cast<long long>(i) * h.sampleEvery &&
            p.series[i].step != h.steps)
            return "its samples are not every " + std::to_string(h.sampleEvery) + " steps";
    }
    return std::nullopt;
}

// The shards' points in point order, when they are the whole of one sweep exactly once.
std::variant<std::vector<analysis::PointResult>, std::string> joinShards(
    const std::vector<Shard>& shards) {
    const analysis::SweepHeader& first = shards.front().header;
    std::map<int, std::string> shardFiles;
    for (const Shard& s : shards) {
        if (!s.header.sameSweep(first) || s.header.shardCount != first.shardCount)
            return "\"" + s.file + "\" is of another sweep than \"" + shards.front().file + "\"";
        auto [at, added] = shardFiles.emplace(s.header.shardIndex, s.file);
        if (!added) {
            return "shard " + std::to_string(s.header.shardIndex) + "/" +
                   std::to_string(first.shardCount) + " is given twice (\"" + at->second +
                   "\" and \"" + s.file + "\")";
        }
    }
    for (int i = 0; i < first.shardCount; ++i) {
        if (!shardFiles.contains(i))
            return "shard " + std::to_string(i) + "/" + std::to_string(first.shardCount) +
                   " is missing";
    }
    // The points the headers claim are checked against those the files hold before any
    // room is made for them.
    long long held = 0;
    for (const Shard& s : shards)
        held += static_cast<long long>(s.points.size());
    if (held != first.grid.size()) {
        return "the shards hold " + std::to_string(held) + " points where their sweep has " +
               std::to_string(first.grid.size());
    }
    std::vector<std::optional<analysis::PointResult>> byIndex(
        static_cast<std::size_t>(first.grid.size()));
    for (const Shard& s : shards) {
        for (const analysis::PointResult& p : s.points) {
            if (p.point < 0 || p.point >= first.grid.size() ||
                p.point % first.shardCount != s.header.shardIndex || byIndex[p.point])
                return "\"" + s.file + "\" holds point " + std::to_string(p.point) +
                       ", which is not its shard's or comes twice";
            if (auto why = whyNotOfSweep(p, s.header))
                return "\"" + s.file + "\" point " + std::to_string(p.point) + ": " + *why;
            byIndex[p.point] = p;
        }
    }
    std::vector<analysis::PointResult> points;
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        if (!byIndex[i]) return "point " + std::to_string(i) + " is missing from its shard";
        points.push_back(std::move(*byIndex[i]));
    }
    return points;
}

}  // namespace

int mergeMain(const MergeOptions& o, Console console) {
    const char* program = "marrowick-sim merge";
    const std::vector<NamedOutput> named =
        namedOutputs(o.output, o.summary, o.milestones, o.series, "--output");
    if (auto why = whyNotWritable(named)) {
        console.err << program << ": " << *why << "\n";
        return kExitUsage;
    }
    std::vector<Shard> shards;
    for (const std::string& file : o.inputs) {
        auto shard = readShard(file);
        if (auto* why = std::get_if<std::string>(&shard)) {
            console.err << program << ": " << *why << "\n";
            return kExitUsage;
        }
        shards.push_back(std::move(std::get<Shard>(shard)));
    }
    auto joined = joinShards(shards);
    if (auto* why = std::get_if<std::string>(&joined)) {
        console.err << program << ": " << *why << "\n";
        return kExitUsage;
    }
    analysis::SweepHeader header = shards.front().header;
    header.shardIndex = 0;
    header.shardCount = 1;
    auto out = prepareOutputs(named, console, program);
    if (!out) return kExitUsage;
    return writeOutputs(header, std::get<std::vector<analysis::PointResult>>(joined), *out,
                        console.err, program);
}

}  // namespace marrowick::cli
