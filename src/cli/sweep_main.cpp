// marrowick-sim sweep: seeded runs over a grid of settings, a shard of them or all.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "analysis/result_csv.h"
#include "analysis/result_json.h"
#include "analysis/sweep.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/progress.h"

namespace marrowick::cli {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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

// "met", or the goals missed and the largest miss: "missed 1, 3 (by 0.25)".
std::string goalMark(const std::vector<analysis::GoalResult>& results) {
    std::string missed;
    double most = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i].met()) continue;
        missed += (missed.empty() ? "" : ", ") + std::to_string(i + 1);
        most = std::max(most, results[i].miss);
    }
    if (missed.empty()) return "met";
    return "missed " + missed + " (by " + (std::isfinite(most) ? cell(most, "%.3g") : "unknown") +
           ")";
}

// The milestone levels the text table shows.
constexpr int kTableLevels[] = {5, 10, 20};
static_assert(analysis::milestoneIndex(5) >= 0 && analysis::milestoneIndex(10) >= 0 &&
              analysis::milestoneIndex(20) >= 0);

// One line per point: the settings that vary, where the runs ended, and for levels 5, 10
// and 20 the battles to reach them, the deaths on the way and the runs that got there.
std::string sweepTable(const std::vector<analysis::PointResult>& points, const analysis::Grid& grid,
                       const std::vector<analysis::Goal>& goals) {
    const std::vector<int> varying = grid.varying();
    char text[96];
    std::string head = "     ", columns = "point";
    for (int e : varying) {
        std::snprintf(text, sizeof text, " %12s", std::string(kPanelEntries[e].key).c_str());
        head += std::string(13, ' ');
        columns += text;
    }
    // Then each constant of the rules swept, as wide as its name.
    for (const analysis::RuleAxis& a : grid.ruleAxes) {
        columns += " " + analysis::knobKey(a.knob);
        head += std::string(analysis::knobKey(a.knob).size() + 1, ' ');
    }
    head += "   final    final |";
    columns += "   level deaths/k |";
    for (int level : kTableLevels) {
        std::snprintf(text, sizeof text, " %-22s|", ("to level " + std::to_string(level)).c_str());
        head += text;
        columns += " battles deaths reached|";
    }
    if (!goals.empty()) columns += " goals";
    std::string s = head + "\n" + columns + "\n";
    for (const analysis::PointResult& p : points) {
        std::snprintf(text, sizeof text, "%5lld", p.point);
        s += text;
        for (int e : varying) {
            std::snprintf(text, sizeof text, " %12d", p.settings[e]);
            s += text;
        }
        for (const analysis::RuleAxis& a : grid.ruleAxes) {
            std::snprintf(text, sizeof text, " %*d",
                          static_cast<int>(analysis::knobKey(a.knob).size()), p.knobs()[a.knob]);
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
        if (!goals.empty()) s += " " + goalMark(analysis::goalResults(goals, p));
        s += "\n";
    }
    s += "medians over the runs (- where fewer than half reached the level); deaths/k: per 1000 "
         "battles\n";
    for (std::size_t i = 0; i < goals.size(); ++i)
        s += "goal " + std::to_string(i + 1) + ": " + goals[i].text() + "\n";
    return s;
}

using Outputs = std::vector<std::unique_ptr<OutputFile>>;

// What each of the result's files starts with.
void writeHeads(const analysis::SweepHeader& header, Outputs& out,
                const std::vector<analysis::Goal>& goals = {}) {
    if (out[kJson]) out[kJson]->stream() << analysis::headerLine(header) << '\n';
    const std::vector<analysis::RuleAxis>& swept = header.grid.ruleAxes;
    if (out[kSummary]) {
        std::string head = analysis::summaryHeader(swept);
        head.insert(head.size() - 1, analysis::goalColumns(goals.size()));
        out[kSummary]->stream() << head;
    }
    if (out[kMilestones]) out[kMilestones]->stream() << analysis::milestonesHeader(swept);
    if (out[kSeries]) out[kSeries]->stream() << analysis::seriesHeader(swept);
}

// One point's line or rows in each of the result's files; `swept` the constants of the
// rules its sweep varies, which its rows name.
void writePoint(const analysis::PointResult& p, Outputs& out,
                const std::vector<analysis::Goal>& goals,
                const std::vector<analysis::RuleAxis>& swept) {
    const auto results = analysis::goalResults(goals, p);
    if (out[kJson]) {
        std::string line = analysis::pointLine(p);
        if (!goals.empty()) {
            std::string field = ",";
            analysis::appendGoalsJson(field, goals, results);
            line.insert(line.size() - 1, field);
        }
        out[kJson]->stream() << line << '\n';
    }
    std::string text;
    auto rows = [&](int which, auto appendRows) {
        if (!out[which]) return;
        text.clear();
        appendRows(text, p, swept);
        out[which]->stream() << text;
    };
    if (out[kSummary]) {
        text.clear();
        analysis::appendSummaryRow(text, p, swept);
        std::string cells;
        analysis::appendGoalCells(cells, results);
        text.insert(text.size() - 1, cells);
        out[kSummary]->stream() << text;
    }
    rows(kMilestones, analysis::appendMilestoneRows);
    rows(kSeries, analysis::appendSeriesRows);
}

// The result's files, each in the form the sweep writes it.
void writeResult(const analysis::SweepHeader& header,
                 const std::vector<analysis::PointResult>& points, Outputs& out,
                 const std::vector<analysis::Goal>& goals) {
    writeHeads(header, out, goals);
    for (const analysis::PointResult& p : points)
        writePoint(p, out, goals, header.grid.ruleAxes);
}

// A sweep's points written as they finish, in point order: a point's lines go out once it
// and every point before it are done, and its trajectory is let go then unless the history
// still needs it. Only the points finished out of order wait, a few at a time.
// The --json result reaches the disk a point at a time, under the name FILE.part until the
// sweep ends, so that a run cut short (a kill, preemption) leaves every point it finished
// for --resume.
class PointsInOrder {
  public:
    PointsInOrder(const analysis::SweepSpec& spec, const analysis::SweepHeader& header,
                  Outputs& out, bool keepSeries, const std::vector<analysis::Goal>& goals)
        : out_(out),
          goals_(goals),
          swept_(header.grid.ruleAxes),
          next_(spec.shardIndex + spec.skipFirst * spec.shardCount),
          stride_(spec.shardCount),
          keepSeries_(keepSeries) {
        writeHeads(header, out_, goals_);
    }

    // A point a resumed sweep had already written, before any new one.
    void writeKept(const analysis::PointResult& kept) { writePoint(kept, out_, goals_, swept_); }

    void done(analysis::PointResult& p) {
        std::lock_guard lock(mutex_);
        waiting_.emplace(p.point, &p);
        bool wrote = false;
        for (auto found = waiting_.find(next_); found != waiting_.end();
             found = waiting_.find(next_)) {
            writePoint(*found->second, out_, goals_, swept_);
            if (!keepSeries_) std::vector<analysis::SeriesPoint>().swap(found->second->series);
            waiting_.erase(found);
            next_ += stride_;
            wrote = true;
        }
        if (wrote && out_[kJson]) out_[kJson]->flushNow();
    }

  private:
    Outputs& out_;
    const std::vector<analysis::Goal>& goals_;
    const std::vector<analysis::RuleAxis> swept_;
    std::mutex mutex_;
    std::map<long long, analysis::PointResult*> waiting_;
    long long next_;
    const long long stride_;
    const bool keepSeries_;
};

// The name a sweep's --json result has while it is written.
std::string partialName(const std::string& json) {
    return json + ".part";
}

// The job: `program` by its full path, `sweep` the sweep's options (each on a line of its
// own, continued). Nothing in it is written twice: the shard and the shard count come from
// the array, the CPUs from the task, the folder from one variable.
std::string slurmJob(const std::string& program, const std::string& sweep,
                     const std::string& folder, const std::string& merging) {
    const std::string p = shellWord(program);
    return "#!/bin/bash\n"
           "# A Slurm array job: one marrowick-sim sweep played in shards, one per array task.\n"
           "#   sbatch --array=0-7 --cpus-per-task=8 this-file\n"
           "# Any array size: the shard count is the array's. When a few shards are run again,\n"
           "# MARROWICK_SHARDS keeps the count:\n"
           "#   sbatch --array=3,5 --export=ALL,MARROWICK_SHARDS=8 this-file\n"
           "# Each task uses the CPUs Slurm gives it and writes into MARROWICK_OUT (default: this\n"
           "# sweep's own folder, " +
           folder +
           "/, where sbatch ran); requeued after\n"
           "# preemption, it goes on from the points it had finished. Once all have finished:\n"
           "#   " +
           p + " merge " + folder + "/shard-*.jsonl" + merging +
           "\n"
           "#SBATCH --job-name=" +
           folder +
           "\n"
           "#SBATCH --requeue\n"
           "#SBATCH --output=" +
           folder +
           "-%A_%a.log\n"
           "set -eu\n"
           ": \"${SLURM_ARRAY_TASK_ID:?submit this with sbatch --array=0-N}\"\n"
           "shards=${MARROWICK_SHARDS:-$SLURM_ARRAY_TASK_COUNT}\n"
           "out=${MARROWICK_OUT:-${SLURM_SUBMIT_DIR:-.}/" +
           folder +
           "}\n"
           "mkdir -p \"$out\"\n"
           "shard=$out/shard-$SLURM_ARRAY_TASK_ID.jsonl\n"
           "exec " +
           p + " sweep" + sweep +
           " \\\n"
           "    --jobs \"${SLURM_CPUS_PER_TASK:-1}\" --quiet \\\n"
           "    --shard \"$SLURM_ARRAY_TASK_ID/$shards\" --json \"$shard\" --resume "
           "\"$shard.part\"\n";
}

// What the merge the job names writes: the sweep's own outputs, its history and its name
// (by default the whole result as sweep.jsonl, stored in the default history), and its goals.
std::string mergeOptions(const SweepOptions& o, const std::string& goals) {
    std::string merging =
        " -o " + (o.json.empty() ? std::string("sweep.jsonl") : shellWord(o.json));
    for (const auto& [option, file] : {std::pair{"--summary", &o.summary},
                                       {"--milestones", &o.milestones},
                                       {"--series", &o.series}}) {
        if (!file->empty()) merging += std::string(" ") + option + " " + shellWord(*file);
    }
    merging += goals;
    merging += " --db" + (o.db && !o.db->empty() ? " " + shellWord(*o.db) : std::string());
    if (!o.name.empty()) merging += " --name " + shellWord(o.name);
    return merging;
}

// A Slurm array job that plays this sweep, a shard per array task (the text of the job
// template installed under share/marrowick/slurm, with the sweep filled in).
int emitSlurm(const SweepOptions& o, const analysis::SweepHeader& header, Console console) {
    std::string sweep;
    for (int i = 0; i < kPanelEntryCount; ++i) {
        if (o.axes[i].empty()) continue;
        sweep += " \\\n    --" + settingName(i) + " " + shellWord(o.axes[i]);
    }
    sweep += " \\\n    --runs " + std::to_string(o.runs) + " --steps " + std::to_string(o.steps) +
             " --seed " + std::to_string(o.seed);
    if (o.sampleEvery > 0) sweep += " --sample-every " + std::to_string(o.sampleEvery);
    std::string goals;
    for (const analysis::Goal& g : o.goals)
        goals += " --goal " + shellWord(g.text());
    if (!goals.empty()) sweep += " \\\n   " + goals;
    // Rules not the game's own, rule by rule: the job needs no file on the nodes; then each
    // constant swept, by its values.
    std::vector<std::string> swept;
    for (const analysis::RuleAxis& a : o.ruleAxes)
        swept.push_back(analysis::knobKey(a.knob));
    sweep += ruleOptions(o.rules, " \\\n    ", swept);
    for (const analysis::RuleAxis& a : o.ruleAxes) {
        std::string values;
        for (int v : a.values)
            values += (values.empty() ? "" : ",") + std::to_string(v);
        sweep += " \\\n    --rule " + analysis::knobKey(a.knob) + "=" + values;
    }
    if (o.yes) sweep += " --yes";
    console.out << slurmJob(ownPath(), sweep,
                            "marrowick-sweep-" + analysis::sweepFingerprint(header),
                            mergeOptions(o, goals));
    return flushed(console.out, console.err) ? 0 : kExitFailed;
}

// The partial result at `path` opened past its header, which must be the one `header`
// writes: nullopt for a file that is not there; on failure, why.
std::variant<std::optional<std::ifstream>, std::string> openPartial(
    const std::string& path, const analysis::SweepHeader& header) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return std::nullopt;
    if (!fs::is_regular_file(status)) return "\"" + path + "\" is not a regular file";
    std::optional<std::ifstream> in(std::in_place, path, std::ios::binary);
    std::string head;
    if (!std::getline(*in, head) || in->eof() || head != analysis::headerLine(header))
        return "\"" + path + "\" is not a partial result of this sweep and shard";
    return in;
}

// Each point a run cut short wrote whole into `path`, in order, given to `each` one at a time
// (none held here), when the file is a partial result of the very sweep and shard `header`
// describes; an unfinished last line is left out. A file that is not there holds none. The
// points given; on failure, why.
std::variant<long long, std::string> forEachKept(
    const std::string& path, const analysis::SweepHeader& header, const analysis::SweepSpec& spec,
    const std::function<void(analysis::PointResult&)>& each) {
    auto opened = openPartial(path, header);
    if (auto* why = std::get_if<std::string>(&opened)) return *why;
    if (!std::get<0>(opened)) return 0LL;
    std::ifstream& in = *std::get<0>(opened);
    std::string line;
    long long kept = 0, next = spec.shardIndex;
    // A line that ends the file without its newline is one cut short: getline marks it so.
    while (std::getline(in, line) && !in.eof()) {
        auto point = analysis::parsePoint(line);
        const std::string where = "\"" + path + "\" line " + std::to_string(kept + 2);
        if (auto* why = std::get_if<std::string>(&point)) return where + ": " + *why;
        auto& p = std::get<analysis::PointResult>(point);
        p.rules = spec.grid.rulesAt(p.point, spec.rules);
        if (p.point != next || p.settings != spec.grid.at(p.point))
            return where + ": point " + std::to_string(p.point) + " is not the shard's next";
        each(p);
        ++kept;
        next += spec.shardCount;
    }
    if (in.bad()) return "cannot read \"" + path + "\"";
    return kept;
}

// How many whole points a run cut short left in `path`, found without reading them: its
// header checked, its whole lines counted (a last line without its newline is one cut
// short), and the last of them checked to be the shard's point at that place. 0 for a file
// that is not there; on failure, why.
std::variant<long long, std::string> inspectPartial(const std::string& path,
                                                    const analysis::SweepHeader& header,
                                                    const analysis::SweepSpec& spec) {
    auto opened = openPartial(path, header);
    if (auto* why = std::get_if<std::string>(&opened)) return *why;
    if (!std::get<0>(opened)) return 0LL;
    std::ifstream& in = *std::get<0>(opened);
    // Where each whole line starts, the last two only.
    long long lines = 0;
    std::streamoff lastStart = in.tellg(), start = lastStart;
    std::vector<char> chunk(1 << 20);
    for (std::streamoff at = start; in.read(chunk.data(), chunk.size()) || in.gcount() > 0;) {
        const char* end = chunk.data() + in.gcount();
        for (const char* nl = chunk.data();
             (nl = static_cast<const char*>(std::memchr(nl, '\n', end - nl))) != nullptr; ++nl) {
            ++lines;
            lastStart = start;
            start = at + (nl - chunk.data()) + 1;
        }
        at += in.gcount();
    }
    if (in.bad()) return "cannot read \"" + path + "\"";
    if (lines == 0) return 0LL;
    in.clear();
    in.seekg(lastStart);
    std::string last;
    std::getline(in, last);
    const std::string where = "\"" + path + "\" line " + std::to_string(lines + 1);
    auto point = analysis::parsePoint(last);
    if (auto* why = std::get_if<std::string>(&point)) return where + ": " + *why;
    const long long expected = spec.shardIndex + (lines - 1) * spec.shardCount;
    if (std::get<analysis::PointResult>(point).point != expected)
        return where + ": point " + std::to_string(std::get<analysis::PointResult>(point).point) +
               " where the shard's point " + std::to_string(expected) + " belongs";
    return lines;
}

}  // namespace

std::vector<NamedOutput> resultOutputs(const std::string& json, const std::string& summary,
                                       const std::string& milestones, const std::string& series,
                                       const char* jsonOption) {
    return {{jsonOption, json},
            {"--summary", summary},
            {"--milestones", milestones},
            {"--series", series}};
}

void writeResultHeads(const analysis::SweepHeader& header, Outputs& out,
                      const std::vector<analysis::Goal>& goals) {
    writeHeads(header, out, goals);
}

void writeResultPoint(const analysis::PointResult& point, Outputs& out,
                      const std::vector<analysis::Goal>& goals,
                      const analysis::SweepHeader& header) {
    writePoint(point, out, goals, header.grid.ruleAxes);
}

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
                 std::string_view program, const std::vector<analysis::Goal>& goals) {
    writeResult(header, points, out, goals);
    return commitAll(out, err, program) ? 0 : kExitFailed;
}

namespace {

// What a resumed sweep keeps: none without --resume; nullopt (the reason said) when the
// partial result cannot be gone on from, or one is in the way of a sweep not resumed.
std::optional<long long> resumeFrom(const SweepOptions& o, const analysis::SweepHeader& header,
                                    const analysis::SweepSpec& spec, std::ostream& err,
                                    std::string_view program) {
    if (!o.resume.empty() && (o.json.empty() || o.json == "-")) {
        err << program << ": --resume needs --json FILE, the result it goes on writing\n";
        return std::nullopt;
    }
    std::error_code ec;
    if (!o.json.empty() && o.json != "-" && fs::exists(partialName(o.json), ec) &&
        !fs::equivalent(partialName(o.json), o.resume, ec)) {
        err << program << ": \"" << partialName(o.json)
            << "\" holds the points of a sweep cut short: go on with --resume "
            << partialName(o.json) << ", or remove it\n";
        return std::nullopt;
    }
    if (o.resume.empty()) return 0;
    auto kept = inspectPartial(o.resume, header, spec);
    if (auto* why = std::get_if<std::string>(&kept)) {
        err << program << ": cannot resume: " << *why << "\n";
        return std::nullopt;
    }
    return std::get<long long>(kept);
}

}  // namespace

namespace {

// Why `json` may not be written over: it holds a shard of another sweep, or another shard of
// this one (sweeps sharing a folder would otherwise lose each other's work); nullopt when it
// holds none, or this very shard.
std::optional<std::string> whyNotReplaced(const std::string& json,
                                          const analysis::SweepHeader& header) {
    std::error_code ec;
    if (json.empty() || json == "-" || !fs::is_regular_file(json, ec)) return std::nullopt;
    auto opened = analysis::SweepReader::open(json);
    if (std::holds_alternative<std::string>(opened)) return std::nullopt;
    const analysis::SweepHeader& there = std::get<analysis::SweepReader>(opened).header();
    const std::string shard = there.shardCount > 1 ? "shard " + std::to_string(there.shardIndex) +
                                                         "/" + std::to_string(there.shardCount)
                                                   : std::string("the whole");
    if (const std::string differs = analysis::whatDiffers(header, there); !differs.empty())
        return "\"" + json + "\" holds " + shard + " of another sweep (" + differs +
               "): remove it, or give another --json";
    if (there.shardIndex != header.shardIndex || there.shardCount != header.shardCount)
        return "\"" + json + "\" holds " + shard + " of this sweep, not " +
               (header.shardCount > 1 ? "shard " + std::to_string(header.shardIndex) + "/" +
                                            std::to_string(header.shardCount)
                                      : std::string("the whole")) +
               ": remove it, or give another --json";
    return std::nullopt;
}

}  // namespace

int sweepMain(const SweepOptions& o, Console console) {
    const std::string program = commandName("sweep");
    analysis::SweepSpec spec;
    spec.grid = gridOf(o);
    spec.runs = o.runs;
    spec.steps = o.steps;
    spec.seed = o.seed;
    spec.sampleEvery = o.sampleEvery;
    spec.shardIndex = o.shardIndex;
    spec.shardCount = o.shardCount;
    spec.rules = o.rules;
    spec.grid.ruleAxes = o.ruleAxes;
    if (spec.grid.tooLarge()) {
        console.err << program
                    << ": the sweep holds more points than can be counted; sweep "
                       "fewer values\n";
        return kExitUsage;
    }
    // Only a file that holds them, or the history, needs the trajectories.
    spec.keepSeries = !o.json.empty() || !o.series.empty() || o.db.has_value();
    const analysis::SweepHeader header = analysis::SweepHeader::of(spec, programName());
    if (o.emitSlurm) return emitSlurm(o, header, console);
    if (auto why = whyNotReplaced(o.json, header)) {
        console.err << program << ": " << *why << "\n";
        return kExitUsage;
    }
    auto resumed = resumeFrom(o, header, spec, console.err, program);
    if (!resumed) return kExitUsage;
    spec.skipFirst = *resumed;
    // The points this process plays: a shard's own, not the whole grid's.
    const long long points = spec.shardPointCount();
    if (points > kMaxPointsUnasked && !o.yes) {
        console.err << program << ": " << points
                    << (spec.shardCount > 1 ? " points in this shard" : " points")
                    << " is more than " << kMaxPointsUnasked << "; give --yes to run them all\n";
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
    const std::vector<NamedOutput> named = resultOutputs(o.json, o.summary, o.milestones, o.series);
    auto out = prepareOutputs(named, console, program);
    if (!out) return kExitUsage;
    auto history = openHistory(o.db, console.err, program);
    if (!history) return kExitUsage;

    analysis::SweepProgress progress;
    ProgressBar bar(console.err, *total, console.progressAfter);
    auto watcher = bar.watchFrom(progress.steps, console.errIsTerminal && !o.quiet);
    const std::string started = history::utcNow();
    const auto start = Clock::now();
    PointsInOrder inOrder(spec, header, *out, o.db.has_value(), o.goals);
    // The kept points, read one at a time and written on, each let go of its trajectory
    // unless the history needs it: a resumed shard holds no more than a fresh one.
    std::vector<analysis::PointResult> kept;
    if (spec.skipFirst > 0) {
        auto read = forEachKept(o.resume, header, spec, [&](analysis::PointResult& p) {
            inOrder.writeKept(p);
            if (!o.db) std::vector<analysis::SeriesPoint>().swap(p.series);
            kept.push_back(std::move(p));
        });
        if (auto* why = std::get_if<std::string>(&read);
            why || std::get<long long>(read) != spec.skipFirst) {
            console.err << program << ": cannot resume: "
                        << (why ? *why : "\"" + o.resume + "\" changed while it was read") << "\n";
            return kExitUsage;
        }
    }
    // Standard output, a FIFO or a device is written in place: it keeps no partial result.
    const bool partial = (*out)[kJson] && (*out)[kJson]->keepPartialAs(partialName(o.json));
    analysis::SweepOutcome outcome =
        analysis::runSweep(spec, o.jobs, &progress, &interruptRequested(),
                           [&](analysis::PointResult& p) { inOrder.done(p); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    watcher.reset();
    if (outcome.cancelled) {
        if (partial) {
            console.err << program << ": interrupted; the points done are kept in \""
                        << partialName(o.json) << "\": go on with --resume " << partialName(o.json)
                        << "\n";
        } else {
            console.err << program << ": interrupted; nothing written\n";
        }
        return interruptedStatus();
    }
    outcome.points.insert(outcome.points.begin(), kept.begin(), kept.end());
    const auto asked = static_cast<int>(std::min<long long>(o.jobs, spec.pointCount() * spec.runs));
    noteThreads(console.err, outcome.threads, asked);

    // The --json result last: a sweep killed before it keeps its partial result, from which
    // a resume writes every output again; one killed after has written them all.
    int status = commitAll(*out, console.err, program, kJson) ? 0 : kExitFailed;
    // A quiet shard is a cluster job's: its log holds one line, not the table of its points.
    const bool shardLog = o.quiet && spec.shardCount > 1;
    std::ostream& table = takesStandardOutput(named) ? console.err : console.out;
    if (!shardLog) table << sweepTable(outcome.points, spec.grid, o.goals);
    if (!flushed(table, console.err)) status = kExitFailed;
    if (shardLog) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "shard %d/%d: %lld points x %d runs x %lld steps in %.2f s", spec.shardIndex,
                      spec.shardCount, spec.shardPointCount(), spec.runs, spec.steps, seconds);
        console.err << line << (o.json.empty() ? std::string() : " into \"" + o.json + "\"")
                    << (spec.skipFirst > 0 ? ", " + std::to_string(spec.skipFirst) +
                                                 " of them kept from \"" + o.resume + "\""
                                           : std::string())
                    << "\n";
    }
    if (!o.quiet) {
        char line[128];
        std::snprintf(line, sizeof line, "%lld points x %d runs x %lld steps in %.2f s\n",
                      static_cast<long long>(outcome.points.size()), spec.runs, spec.steps,
                      seconds);
        console.err << line;
    }
    if (*history && !storeSweep(**history,
                                {.header = header,
                                 .points = outcome.points,
                                 .name = o.name,
                                 .started = started,
                                 .goals = o.goals,
                                 .jsonFile = o.json},
                                console.err, program)) {
        status = kExitFailed;
    }
    return status;
}

}  // namespace marrowick::cli
