// marrowick-sim merge: a sweep's shards joined into the result one machine would have
// written, read a point at a time. Point p is shard p mod N's, and each shard holds its points
// in order, so the merge takes the next line of one shard after another: it holds one point
// per shard, whatever the sweep's size.
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "analysis/grid.h"
#include "analysis/result_json.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/output.h"

namespace marrowick::cli {

namespace {

namespace fs = std::filesystem;

struct OpenShard {
    std::string file;
    analysis::SweepReader reader;
    std::optional<std::string> fault;  // why it cannot be merged, once found
};

// "shard 3/8 (\"shard-3.jsonl\")".
std::string shardName(const analysis::SweepHeader& h, const std::string& file) {
    return "shard " + std::to_string(h.shardIndex) + "/" + std::to_string(h.shardCount) + " (\"" +
           file + "\")";
}

// Why a point is not point `index` of the sweep `h` describes; nullopt when it is.
std::optional<std::string> whyNotOfSweep(const analysis::PointResult& p, long long index,
                                         const analysis::SweepHeader& h) {
    if (p.point != index)
        return "point " + std::to_string(p.point) + " where its shard's next is " +
               std::to_string(index);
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

// The shards given, checked against each other before a point is read: every fault found,
// and the indices to play again.
struct Checked {
    std::vector<OpenShard> shards;  // by shard index, where each was given once and is whole
    analysis::SweepHeader header;   // the sweep's, shard 0/1
    std::vector<std::string> faults;
    std::vector<int> again;
    int count = 0;  // the shards of the sweep, 0 where no header read
};

// "sbatch --array=0,3 --export=ALL,MARROWICK_SHARDS=8 --cpus-per-task=N sweep.sbatch".
std::string againCommand(std::vector<int> again, int count) {
    std::sort(again.begin(), again.end());
    again.erase(std::unique(again.begin(), again.end()), again.end());
    std::string array;
    for (int i : again)
        array += (array.empty() ? "" : ",") + std::to_string(i);
    return "sbatch --array=" + array + " --export=ALL,MARROWICK_SHARDS=" + std::to_string(count) +
           " --cpus-per-task=N sweep.sbatch (N at most a node's CPUs)";
}

// Why `count` shards cannot all be open at once, after the limit of open files was raised as
// far as this process may: nullopt when they can. A merge holds every shard open, a line of
// each at a time.
std::optional<std::string> whyNotAllOpen(std::size_t count) {
    constexpr rlim_t kBeside = 32;  // standard streams, the outputs, the history, the library's
    const rlim_t needed = static_cast<rlim_t>(count) + kBeside;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return std::nullopt;
    const rlim_t raised =
        limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
    if (raised > limit.rlim_cur) {
        limit.rlim_cur = raised;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur >= needed) return std::nullopt;
    return std::to_string(count) + " shards cannot all be open at once: this process may open " +
           std::to_string(limit.rlim_cur) + " files; raise the limit (ulimit -n " +
           std::to_string(needed) + ") and merge again";
}

// The partial results (FILE.part, as a sweep keeps its --json while it plays) of shards of
// `sweep` beside the files given, by shard index.
std::map<int, std::string> partialShards(const std::vector<std::string>& files,
                                         const analysis::SweepHeader& sweep) {
    std::map<int, std::string> found;
    std::vector<fs::path> folders;
    for (const std::string& file : files) {
        const fs::path folder = fs::path(file).parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
            const fs::path path = folder.empty() ? entry.path().filename() : entry.path();
            if (path.extension() != ".part") continue;
            auto opened = analysis::SweepReader::open(path.string());
            if (const auto* reader = std::get_if<analysis::SweepReader>(&opened)) {
                const analysis::SweepHeader& h = reader->header();
                if (h.shardCount == sweep.shardCount && h.sameSweep(sweep))
                    found.emplace(h.shardIndex, path.string());
            }
        }
    }
    return found;
}

// Each file opened and its header read; the first that reads names the sweep.
Checked openShards(const std::vector<std::string>& files) {
    Checked c;
    if (auto why = whyNotAllOpen(files.size())) {
        c.faults.push_back(*why);
        return c;
    }
    std::vector<std::string> unread;  // files whose header does not read
    std::vector<std::pair<std::string, analysis::SweepReader>> read;
    for (const std::string& file : files) {
        auto opened = analysis::SweepReader::open(file);
        if (auto* why = std::get_if<std::string>(&opened)) {
            c.faults.push_back(*why);
            unread.push_back(file);
            continue;
        }
        read.emplace_back(file, std::move(std::get<analysis::SweepReader>(opened)));
    }
    // The sweep most of the files are shards of (the first given of equals) is the one
    // merged: a stray file is blamed, whatever its place among the arguments.
    std::map<std::string, int> shares;
    auto keyOf = [](const analysis::SweepHeader& h) {
        return analysis::sweepFingerprint(h) + "/" + std::to_string(h.shardCount);
    };
    for (const auto& [file, reader] : read)
        ++shares[keyOf(reader.header())];
    std::optional<analysis::SweepHeader> first;
    std::string firstFile;
    for (const auto& [file, reader] : read) {
        if (!first || shares[keyOf(reader.header())] > shares[keyOf(*first)]) {
            first = reader.header();
            firstFile = file;
        }
    }
    std::map<int, OpenShard> byIndex;
    for (auto& [file, reader] : read) {
        const analysis::SweepHeader h = reader.header();
        if (const std::string differs = analysis::whatDiffers(h, *first); !differs.empty()) {
            c.faults.push_back("\"" + file + "\" is of another sweep than \"" + firstFile +
                               "\": " + differs);
            continue;
        }
        if (h.shardCount != first->shardCount) {
            c.faults.push_back(shardName(h, file) + " is among shards of " +
                               std::to_string(first->shardCount) + " (\"" + firstFile + "\")");
            continue;
        }
        if (auto at = byIndex.find(h.shardIndex); at != byIndex.end()) {
            c.faults.push_back("shard " + std::to_string(h.shardIndex) + "/" +
                               std::to_string(h.shardCount) + " is given twice (\"" +
                               at->second.file + "\" and \"" + file + "\")");
            continue;
        }
        byIndex.emplace(h.shardIndex, OpenShard{file, std::move(reader), std::nullopt});
    }
    if (!first) return c;
    c.header = *first;
    c.header.shardIndex = 0;
    c.header.shardCount = 1;
    const int count = c.count = first->shardCount;
    // The folders are looked through for partial results only where a shard is not given:
    // a whole merge reads no more than its shards.
    const bool anyAbsent = static_cast<int>(byIndex.size()) < count;
    const std::map<int, std::string> partial =
        anyAbsent ? partialShards(files, *first) : std::map<int, std::string>{};
    std::vector<std::string> missing;
    for (int i = 0; i < count; ++i) {
        if (byIndex.contains(i)) continue;
        if (auto part = partial.find(i); part != partial.end()) {
            // Its work is there, in part: nothing to play again from the start.
            c.faults.push_back("shard " + std::to_string(i) + "/" + std::to_string(count) +
                               " has only a partial result (\"" + part->second +
                               "\"): it is still being written, or was cut short (go on with "
                               "--resume " +
                               part->second + ")");
            continue;
        }
        missing.push_back(std::to_string(i) + "/" + std::to_string(count));
        c.again.push_back(i);
    }
    if (!missing.empty()) {
        std::string line = missing.size() == 1 ? "shard " : "shards ";
        for (std::size_t i = 0; i < missing.size(); ++i)
            line += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
        line += missing.size() == 1 ? " is missing" : " are missing";
        // A file without a header is the likeliest of them.
        if (!unread.empty() && unread.size() == missing.size())
            line += unread.size() == 1 ? " (likely \"" + unread.front() + "\", unreadable)"
                                       : " (likely the unreadable files)";
        c.faults.push_back(line);
    }
    for (auto& [index, shard] : byIndex)
        c.shards.push_back(std::move(shard));
    return c;
}

// Shard `s`'s next point, which must be point `index` of `sweep`, into `point`; or what is
// wrong with the shard.
std::optional<std::string> takePoint(OpenShard& s, long long index,
                                     const analysis::SweepHeader& sweep,
                                     analysis::PointResult& point) {
    auto read = s.reader.next();
    if (!read && !s.reader.why().empty()) return "is damaged at its " + s.reader.why();
    if (!read)
        return "holds " + std::to_string(s.reader.read()) + " of its " +
               std::to_string(s.reader.header().spec().shardPointCount()) + " points";
    if (auto why = whyNotOfSweep(*read, index, sweep))
        return "is damaged at its point " + std::to_string(index) + ": " + *why;
    point = std::move(*read);
    return std::nullopt;
}

// What is wrong with a shard whose points have all been taken: more of them, or a bad line.
std::optional<std::string> leftOver(OpenShard& s) {
    if (s.reader.next()) return "holds more points than its shard has";
    if (!s.reader.why().empty()) return "is damaged at its " + s.reader.why();
    return std::nullopt;
}

// A shard read through alone, where the merge cannot be made: why it is faulty, if it is.
std::optional<std::string> scanAlone(OpenShard& s, const analysis::SweepHeader& sweep) {
    const analysis::SweepHeader& h = s.reader.header();
    analysis::PointResult point;
    for (long long index = h.shardIndex; index < sweep.grid.size(); index += h.shardCount) {
        if (auto why = takePoint(s, index, sweep, point)) return why;
    }
    return leftOver(s);
}

// The merge's points in point order, each taken from its shard when asked for; a fault stops
// the points given but not the reading, so that every faulty shard is named.
class PointStream {
  public:
    explicit PointStream(Checked& checked)
        : shards_(checked.shards), header_(checked.header), total_(header_.grid.size()) {}

    // The next point, or nullptr at the end, once a shard has a fault, or once a signal asks
    // the merge to stop (interrupted() then says so).
    const analysis::PointResult* next() {
        while (at_ < total_) {
            if (interruptRequested()) {
                interrupted_ = true;
                return nullptr;
            }
            const long long index = at_++;
            OpenShard& s = shards_[static_cast<std::size_t>(index % shards_.size())];
            if (s.fault) continue;
            s.fault = takePoint(s, index, header_, point_);
            faulty_ = faulty_ || s.fault.has_value();
            if (!faulty_) return &point_;
        }
        return nullptr;
    }

    bool interrupted() const { return interrupted_; }

    // Reads what is left, then names every faulty shard; empty when the merge is whole.
    std::vector<std::string> faults(std::vector<int>& again) {
        while (next() != nullptr) {
        }
        std::vector<std::string> faults;
        for (OpenShard& s : shards_) {
            if (!s.fault) s.fault = leftOver(s);
            if (!s.fault) continue;
            faults.push_back(shardName(s.reader.header(), s.file) + " " + *s.fault);
            again.push_back(s.reader.header().shardIndex);
        }
        return faults;
    }

  private:
    std::vector<OpenShard>& shards_;
    const analysis::SweepHeader& header_;
    const long long total_;
    long long at_ = 0;
    bool faulty_ = false;
    bool interrupted_ = false;
    analysis::PointResult point_;
};

// The goals the first shard's first point was measured against (sweep --goal); none where
// it holds none.
std::vector<analysis::Goal> goalsOfShards(const Checked& checked) {
    if (checked.shards.empty()) return {};
    std::string why, line;
    auto reader = LineReader::open(checked.shards.front().file, analysis::kMaxResultLine, why);
    if (!reader || !reader->next(line) || !reader->next(line)) return {};
    return analysis::goalsOfPointLine(line);
}

void refuse(std::ostream& err, std::string_view program, const std::vector<std::string>& faults,
            const std::vector<int>& again, int count) {
    err << program << ": ";
    for (std::size_t i = 0; i < faults.size(); ++i)
        err << (i == 0 ? "" : "; ") << faults[i];
    // A sweep played whole, not in shards, has no job to play a part of it again.
    if (!again.empty() && count > 1) err << "; run them again with " << againCommand(again, count);
    err << "\n";
}

}  // namespace

int mergeMain(const MergeOptions& o, Console console) {
    return mergeAs(o, console, commandName("merge"));
}

int mergeAs(const MergeOptions& o, Console console, const std::string& program) {
    if (o.output.empty() && o.summary.empty() && o.milestones.empty() && o.series.empty() &&
        !o.db) {
        console.err << program
                    << ": nothing to write: give -o FILE, --summary, --milestones, --series or "
                       "--db (any of them alone)\n";
        return kExitUsage;
    }
    const std::vector<NamedOutput> named =
        resultOutputs(o.output, o.summary, o.milestones, o.series, "--output");
    Checked checked = openShards(o.inputs);
    if (!checked.faults.empty()) {
        // Every faulty shard is named, whatever else is wrong.
        for (OpenShard& shard : checked.shards) {
            if (auto why = scanAlone(shard, checked.header)) {
                checked.faults.push_back(shardName(shard.reader.header(), shard.file) + " " + *why);
                checked.again.push_back(shard.reader.header().shardIndex);
            }
        }
        refuse(console.err, program, checked.faults, checked.again, checked.count);
        return kExitUsage;
    }
    auto out = prepareOutputs(named, console, program);
    if (!out) return kExitUsage;
    auto history = openHistory(o.db, console.err, program);
    if (!history) return kExitUsage;
    const std::string started = history::utcNow();
    // The goals the shards were measured against go on, unless others are given.
    const std::vector<analysis::Goal> goals = o.goals.empty() ? goalsOfShards(checked) : o.goals;
    if (o.goals.empty() && !goals.empty())
        console.err << program << ": each point measured against the shards' goals, "
                    << analysis::goalsText(goals) << " (--goal measures others)\n";

    writeResultHeads(checked.header, *out, goals);
    PointStream stream(checked);
    auto next = [&]() -> const analysis::PointResult* {
        const analysis::PointResult* p = stream.next();
        if (p != nullptr) writeResultPoint(*p, *out, goals, checked.header);
        return p;
    };
    std::vector<int> again;
    std::vector<std::string> faults;
    // Every shard read to its end, each fault found: only then is the result whole.
    bool read = false;
    auto whole = [&]() -> std::optional<history::Error> {
        while (!read && next() != nullptr) {
        }
        if (!read && !stream.interrupted()) faults = stream.faults(again);
        read = true;
        if (stream.interrupted()) return "interrupted";
        if (!faults.empty()) return "the shards are not whole";
        return std::nullopt;
    };
    std::optional<std::variant<long long, history::Error>> saved;
    if (*history) {
        saved = (*history)->save(
            history::StoredSweep::of(checked.header, o.name, started, analysis::goalsText(goals)),
            checked.header.grid.size(), next, {}, whole);
    }
    // Without a history, or past one that failed, the files still get every point; a refusal
    // stores nothing and puts no output in place.
    whole();
    if (stream.interrupted()) {
        console.err << program << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    if (!faults.empty()) {
        refuse(console.err, program, faults, again, checked.count);
        return kExitUsage;
    }
    int status = commitAll(*out, console.err, program) ? 0 : kExitFailed;
    if (saved && !reportStored(*saved, **history, console.err, program, o.output))
        status = kExitFailed;
    return status;
}

}  // namespace marrowick::cli
