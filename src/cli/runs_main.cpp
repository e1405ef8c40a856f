// marrowick-sim runs: the runs behind one point of a stored sweep or a result file, played
// again from their seeds and listed worst first by a figure, each with the command that
// plays it alone.
#include <cstdio>
#include <thread>

#include "analysis/result.h"
#include "analysis/runs.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress.h"

namespace marrowick::cli {

namespace {

const std::string kProgram = commandName("runs");

// What both kinds of source come down to, so that runsMain need not know whether a database or a
// file was read.
struct Source {
    analysis::SweepHeader header;
    std::vector<analysis::PointResult> points;
};

// A result file takes precedence; the database is looked at only when no file is named, and then
// `o.db` must hold a value, with "" meaning the default path. Failures come back as text for
// runsMain to print after the program's name.
std::variant<Source, std::string> loadSource(const RunsOptions& o) {
    if (o.file.empty()) {
        const std::string path = o.db->empty() ? history::defaultDatabasePath() : *o.db;
        auto opened = history::Store::open(path, history::Store::Mode::Read);
        if (auto* why = std::get_if<history::Error>(&opened)) return *why;
        auto loaded = std::get<std::unique_ptr<history::Store>>(opened)->load(o.id);
        if (auto* why = std::get_if<history::Error>(&loaded)) return *why;
        auto& found = std::get<0>(loaded);
        if (!found) return "no stored sweep has the number " + std::to_string(o.id);
        // A stored report has no runs to play again, so it is refused here, before its points are
        // looked at.
        if (found->first.isReport()) {
            return std::to_string(o.id) + " is a " +
                   std::string(history::kindName(found->first.kind)) +
                   ", not a sweep: it keeps no runs; play a setting it found with its command";
        }
        return Source{found->first.header, std::move(found->second)};
    }
    auto read = analysis::readResultFile(o.file);
    if (auto* why = std::get_if<std::string>(&read)) return *why;
    auto& result = std::get<analysis::ReadResult>(read);
    return Source{result.header, std::move(result.points)};
}

std::variant<analysis::RunFigure, std::string> figureOf(const RunsOptions& o, long long steps) {
    auto figure = analysis::parseRunFigure(o.by, o.step, steps);
    if (const auto* why = std::get_if<std::string>(&figure)) return "--by: " + *why;
    return figure;
}

// Six significant digits without trailing zeros: 812.0 gives "812" and 123.456789 gives "123.457".
// A run with no value for the figure reads "never".
std::string valueText(const std::optional<double>& value) {
    if (!value) return "never";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", *value);
    return text;
}

// `record` is a reference into the vector of replayed records, so a line must not outlive that
// vector.
struct RunLine {
    int rank;
    const analysis::RunRecord& record;
    std::optional<double> value;
    std::string seed, command;
};

// The command is appended after formatting because its length is open, while the buffer only has
// to hold the fixed columns. `figureWidth` must be the width the heading was padded to, or the
// columns after it shift.
std::string tableRow(const RunLine& l, int figureWidth) {
    const RunResult& r = l.record.result;
    char line[160];
    std::snprintf(line, sizeof line, "%4d %5d %20s %*s %7lld %8lld %5d %8d  ", l.rank, r.run,
                  l.seed.c_str(), figureWidth, valueText(l.value).c_str(), r.defeats, r.battles,
                  static_cast<int>(r.hero.level), static_cast<int>(r.hero.money));
    return line + l.command + "\n";
}

// The order of fields has to match the CSV heading in runsMain. A missing value is an empty field
// here, not "never", which keeps the column numeric.
std::string csvRow(const RunLine& l) {
    const RunResult& r = l.record.result;
    return std::to_string(l.rank) + "," + std::to_string(r.run) + "," + l.seed + "," +
           (l.value ? valueText(l.value) : "") + "," + std::to_string(r.defeats) + "," +
           std::to_string(r.battles) + "," + std::to_string(r.hero.level) + "," +
           std::to_string(r.hero.money) + ",\"" + l.command + "\"\n";
}

// The point's runs played again, with the bar while they play; empty when interrupted.
std::vector<analysis::RunRecord> replay(const analysis::PointRuns& point, const RunsOptions& o,
                                        Console console) {
    std::atomic<long long> progress{0};
    ProgressBar bar(console.err, point.spec.steps * point.runs, console.progressAfter);
    // Declared after `progress` and `bar`, both of which its thread uses: locals are destroyed in
    // reverse order, so the thread is stopped and joined before either goes away.
    auto watcher = bar.watchFrom(progress, console.errIsTerminal && !o.quiet);
    return analysis::replayPoint(point, o.jobs, &progress, &interruptRequested());
}

}  // namespace

// Settles everything that can be refused (source, point, figure, output) before the replay, so
// that a mistyped option does not cost the time of playing the runs. Differences in rules or
// results are only warned about, and the listing goes on.
int runsMain(const RunsOptions& o, Console console) {
    auto loaded = loadSource(o);
    if (auto* why = std::get_if<std::string>(&loaded)) {
        console.err << kProgram << ": " << *why << "\n";
        return kExitUsage;
    }
    // `found` and the rules, settings and header read below all point into `loaded`, which
    // therefore has to stay alive and unchanged to the end.
    const Source& source = std::get<Source>(loaded);
    const auto found = std::find_if(source.points.begin(), source.points.end(),
                                    [&](const auto& p) { return p.point == o.point; });
    if (found == source.points.end()) {
        console.err << kProgram << ": the sweep has no point " << o.point << " ("
                    << source.points.size() << " points stored)\n";
        return kExitUsage;
    }
    // Its runs are played again by the rules that played them, unless others are given.
    const Rules& rules = o.rules.value_or(found->rules);
    if (rules != found->rules) {
        console.err << kProgram << ": the point's rules are " << rulesText(found->rules)
                    << ", and its runs are played here by " << rulesText(rules)
                    << ", so they are not the runs it summed\n";
    }
    const auto figure = figureOf(o, source.header.steps);
    if (auto* why = std::get_if<std::string>(&figure)) {
        console.err << kProgram << ": " << *why << "\n";
        return kExitUsage;
    }
    const analysis::RunFigure& by = std::get<analysis::RunFigure>(figure);
    const std::vector<NamedOutput> named{{"--csv", o.csv}};
    auto out = prepareOutputs(named, console, kProgram);
    if (!out) return kExitUsage;

    // Seed, run count and sampling interval come from the stored header, as the replay can match
    // the stored result only if it is made the same way.
    const analysis::PointRuns point{{found->settings, source.header.steps, rules},
                                    source.header.seed,
                                    source.header.runs,
                                    source.header.sampleEvery};
    const auto records = replay(point, o, console);
    // Has to come before the aggregation, because an interrupted replay returns no records to sum
    // or rank.
    if (interruptRequested()) {
        console.err << kProgram << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    // The same seeds, settings and rules play the same runs: a difference means the result
    // came from another program's rules.
    analysis::PointResult again =
        analysis::aggregate(found->point, found->settings, records, point.spec.steps);
    // aggregate is not given the rules, so they are filled in before the whole results are
    // compared.
    again.rules = rules;
    // With other rules a difference is expected and has been announced above, so it is not
    // reported again.
    if (rules == found->rules && again != *found) {
        console.err << kProgram << ": the runs played again differ from the result"
                    << (source.header.program.empty() ? "" : " (" + source.header.program + ")")
                    << "; listed as this program plays them\n";
    }
    auto ranks = analysis::worstFirst(records, by);
    // The whole order is turned round, so rank 1 becomes the best run and ties swap places too.
    if (o.bestFirst) std::reverse(ranks.begin(), ranks.end());

    const std::string key = analysis::runFigureKey(by);
    // At least 8 wide, and wider for a longer key, so the padding below cannot go negative: a key
    // of 6 letters gets 2 spaces, one of 12 gets none.
    const int width = std::max<int>(8, static_cast<int>(key.size()));
    std::string table = "rank   run                 seed " + std::string(width - key.size(), ' ') +
                        key + "  deaths  battles level    money  command\n";
    std::string csv = "rank,run,seed," + key + ",deaths,battles,final_level,final_money,command\n";
    // The run number in a rank serves as the index into `records` and also picks the seed and the
    // command, so records must stay in run order; only `ranks` is sorted.
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const auto seed = point.seedOf(ranks[i].run);
        const RunLine line{static_cast<int>(i + 1), records[ranks[i].run], ranks[i].value,
                           seed ? std::to_string(*seed) : "fixed start",
                           replayCommand(point, ranks[i].run)};
        // The limit applies to the table alone, and 0 means no limit. With 64 runs and a limit of
        // 10, the table has 10 rows and the CSV all 64.
        if (o.limit == 0 || static_cast<int>(i) < o.limit) table += tableRow(line, width);
        if (!o.csv.empty()) csv += csvRow(line);
    }
    return writeAndShow(
        *out, o.csv, [&] { return csv; }, table, console, kProgram);
}

}  // namespace marrowick::cli
