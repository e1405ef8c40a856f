// marrowick-sim sensitivity: which settings move a metric most, by Morris's elementary
// effects on common seeds, and with --around each setting's one-at-a-time effect.
#include <cmath>
#include <cstdio>
#include <thread>

#include "analysis/reports.h"
#include "analysis/sweep.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress.h"
#include "common/json.h"

namespace marrowick::cli {

namespace {

const std::string kProgram = commandName("sensitivity");

// NaN stands for an unknown number and prints as "-"; others keep four significant digits, so
// 0.123456 becomes 0.1235 and 123456 becomes 1.235e+05.
std::string cellOf(double v) {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// The low end alone decides whether there is an interval to show; a NaN high end beside a known
// low one would appear as "-" inside the brackets.
std::string intervalOf(double low, double high) {
    if (std::isnan(low)) return "-";
    return "[" + cellOf(low) + ", " + cellOf(high) + "]";
}

// What the numbers cannot say: settings that cannot be told apart, a metric undefined over
// much of a setting's range, a metric pinned at its limit.
std::string notes(const analysis::MetricStatistic& metric, const analysis::Sensitivity& s) {
    std::string t;
    if (s.pinned()) {
        t += std::string("the metric stood at ") +
             (analysis::stopsAtLevelCap(metric) ? "the highest level the level-up pace allows"
                                                : "the 16-bit limit, 32767") +
             " at " + std::to_string(s.atCap) + " of " + std::to_string(s.known) +
             " points: its effects measure the few others, and the settings are not ranked\n";
    }
    // topTwoOverlap has to be false for fewer than two effects, because entries 0 and 1 are read
    // next. They are named as the top two, so s.effects has to arrive ranked, strongest first.
    if (analysis::topTwoOverlap(s)) {
        t += "the top two, " + analysis::knobKey(s.effects[0].entry) + " and " +
             analysis::knobKey(s.effects[1].entry) +
             ", cannot be told apart: their mu* intervals overlap (more --trajectories narrow "
             "them)\n";
    }
    std::string unknown;
    for (const analysis::Effect& e : s.effects) {
        if (!analysis::mostlyUnknown(e)) continue;
        // With 20 moves of which 8 were measured, a setting adds its key and "12 of 20"; the comma
        // goes in front of later settings, not the first.
        unknown += (unknown.empty() ? "" : ", ") + analysis::knobKey(e.entry) + " " +
                   std::to_string(e.moves - e.measured) + " of " + std::to_string(e.moves);
    }
    if (!unknown.empty()) {
        t += "moves with an end where the metric is unknown: " + unknown +
             "; it is undefined over much of their ranges (more --steps may reach it)\n";
    }
    return t;
}

std::string table(const SensitivityOptions& o, const analysis::Sensitivity& s) {
    const std::string metric = o.metric.text();
    std::string t = "what moves " + metric + ": " + std::to_string(o.trajectories) +
                    " trajectories, " + std::to_string(s.points) + " points of " +
                    std::to_string(o.runs) + " runs x " + std::to_string(o.steps) +
                    " steps; at the base point " + cellOf(s.baseValue) + "\n";
    // The first column as wide as its longest name: a constant of the rules is longer.
    int width = 12;
    // The heading and the rows share this width, so it must be settled before either is formatted.
    for (const analysis::Effect& e : s.effects)
        width = std::max(width, static_cast<int>(analysis::knobKey(e.entry).size()));
    char head[200];
    // The fixed columns take 72 characters beside the first one, 84 at the least width of 12. Rows
    // must use the same widths as this heading, or the columns drift apart.
    std::snprintf(head, sizeof head, "%-*s %8s  %-22s %8s  %-18s %9s", width, "setting", "mu*",
                  "mu* 95 %", "sigma", "sigma 95 %", "measured");
    t += head;
    // These headings are 11 characters each, matching the " %10s %10s" that fills them in each
    // row.
    t += o.around ? "     at min     at max\n" : "\n";
    for (const analysis::Effect& e : s.effects) {
        char line[200];
        const std::string measured = std::to_string(e.measured) + " of " + std::to_string(e.moves);
        std::snprintf(line, sizeof line, "%-*s %8s  %-22s %8s  %-18s %9s", width,
                      analysis::knobKey(e.entry).c_str(), cellOf(e.muStar).c_str(),
                      intervalOf(e.muStarLow, e.muStarHigh).c_str(), cellOf(e.sigma).c_str(),
                      intervalOf(e.sigmaLow, e.sigmaHigh).c_str(), measured.c_str());
        t += line;
        if (o.around) {
            // The buffer is used again here; its first part has already been copied into t.
            std::snprintf(line, sizeof line, " %10s %10s", cellOf(e.low).c_str(),
                          cellOf(e.high).c_str());
            t += line;
        }
        t += "\n";
    }
    t += notes(o.metric, s);
    t += "mu*: over the whole space, the mean size of the metric's change over a move of 2/3 of "
         "a setting's range, per whole range (Morris); sigma: the sample standard deviation of "
         "those changes, how much they depend on the other settings; 95 %: a bootstrap over "
         "the trajectories";
    if (o.around) {
        t += "; at min, at max: around the base point alone, the metric with one setting at an "
             "end (a tornado)";
    }
    return t + "; - where unknown\n";
}

}  // namespace

int sensitivityMain(const SensitivityOptions& o, Console console) {
    // One base point, one more point than there are settings for each trajectory, and with
    // --around two ends per setting: 10 trajectories over 5 settings give 1 + 60 + 10 = 71. The
    // casts come before the products so that these are not computed in int.
    const long long points =
        1 +
        static_cast<long long>(o.trajectories) * (static_cast<long long>(o.entries.size()) + 1) +
        (o.around ? 2 * static_cast<long long>(o.entries.size()) : 0);
    const std::optional<long long> total = analysis::stepTotal(points, o.runs, o.steps);
    if (!total) {
        console.err << kProgram << ": " << points << " points x " << o.runs << " runs x " << o.steps
                    << " steps is more steps than can be counted; ask for fewer\n";
        return kExitUsage;
    }
    // The outputs and the database are opened before the screening starts, so a bad path ends the
    // command at once and not after a long computation.
    auto out = prepareReport(o.json, o.db, console, kProgram);
    if (!out) return kExitUsage;
    analysis::SensitivitySpec spec;
    spec.metric = o.metric;
    spec.base = o.settings;
    spec.entries = o.entries;
    spec.ranges = o.ranges;
    spec.runs = o.runs;
    spec.steps = o.steps;
    spec.seed = o.seed;
    spec.trajectories = o.trajectories;
    spec.jobs = o.jobs;
    spec.rules = o.rules;
    // The screening adds to this counter while the watcher reads it for the bar, so it has to
    // outlive both.
    std::atomic<long long> steps{0};
    ProgressBar bar(console.err, *total, console.progressAfter);
    auto watcher = bar.watchFrom(steps, console.errIsTerminal && !o.quiet);
    const analysis::Sensitivity result =
        analysis::screen(spec, o.around, &steps, &interruptRequested());
    // The bar must have stopped before anything else goes to console.err, or the two would mix on
    // the terminal.
    watcher.reset();
    // The flag decides, not the result: a screening cut short still returns a value, which must
    // not be reported as complete.
    if (interruptRequested()) {
        console.err << kProgram << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    return finishReport(
        *out, o.json, analysis::sensitivityJson(spec, o.around, result), table(o, result),
        [&] {
            // Called by finishReport only if a database is open, and before it returns, so
            // capturing the locals by reference holds.
            return history::sensitivityEntry(spec, result, o.name, out->started, programName());
        },
        console, kProgram);
}

}  // namespace marrowick::cli
