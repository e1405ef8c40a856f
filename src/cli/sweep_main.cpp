// marrowick-sim sweep and merge: seeded runs over a grid of settings, and the joining of a
// sweep's shards.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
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

// The result's files, each in the form the sweep writes it.
void writeResult(const analysis::SweepHeader& header,
                 const std::vector<analysis::PointResult>& points,
                 std::vector<std::unique_ptr<OutputFile>>& out) {
    if (out[kJson]) {
        std::ostream& s = out[kJson]->stream();
        s << analysis::headerLine(header) << '\n';
        for (const analysis::PointResult& p : points)
            s << analysis::pointLine(p) << '\n';
    }
    std::string text;
    auto table = [&](int which, const std::string& columns, auto appendRows) {
        if (!out[which]) return;
        text = columns;
        for (const analysis::PointResult& p : points)
            appendRows(text, p);
        out[which]->stream() << text;
    };
    table(kSummary, analysis::summaryHeader(), analysis::appendSummaryRow);
    table(kMilestones, analysis::milestonesHeader(), analysis::appendMilestoneRows);
    table(kSeries, analysis::seriesHeader(), analysis::appendSeriesRows);
}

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
    return std::move(std::get<std::vector<std::unique_ptr<OutputFile>>>(opened));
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
    const analysis::SweepOutcome outcome =
        analysis::runSweep(spec, o.jobs, &progress, &interruptRequested());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watcher.reset();
    if (outcome.cancelled) {
        console.err << program << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    const auto asked = static_cast<int>(std::min<long long>(o.jobs, spec.pointCount() * spec.runs));
    noteThreads(console.err, outcome.threads, asked);

    const analysis::SweepHeader header = analysis::SweepHeader::of(spec, programName());
    int status = writeOutputs(header, outcome.points, *out, console.err, program);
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
    std::vector<std::optional<analysis::PointResult>> byIndex(
        static_cast<std::size_t>(first.grid.size()));
    for (const Shard& s : shards) {
        for (const analysis::PointResult& p : s.points) {
            if (p.point < 0 || p.point >= first.grid.size() ||
                p.point % first.shardCount != s.header.shardIndex || byIndex[p.point])
                return "\"" + s.file + "\" holds point " + std::to_string(p.point) +
                       ", which is not its shard's or comes twice";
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
