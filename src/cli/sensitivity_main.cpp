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

constexpr std::string_view kProgram = "marrowick-sim sensitivity";

std::string cellOf(double v) {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

std::string table(const SensitivityOptions& o, const analysis::Sensitivity& s) {
    const std::string metric = o.metric.metricText();
    std::string t = "what moves " + metric + ": " + std::to_string(o.trajectories) +
                    " trajectories, " + std::to_string(s.points) + " points of " +
                    std::to_string(o.runs) + " runs x " + std::to_string(o.steps) +
                    " steps; at the base point " + cellOf(s.baseValue) + "\n";
    t += o.around ? "setting              mu*      sigma  measured     at min     at max\n"
                  : "setting              mu*      sigma  measured\n";
    for (const analysis::Effect& e : s.effects) {
        char line[160];
        std::snprintf(line, sizeof line, "%-12s %10s %10s %9d", kPanelEntries[e.entry].key.data(),
                      cellOf(e.muStar).c_str(), cellOf(e.sigma).c_str(), e.measured);
        t += line;
        if (o.around) {
            std::snprintf(line, sizeof line, " %10s %10s", cellOf(e.low).c_str(),
                          cellOf(e.high).c_str());
            t += line;
        }
        t += "\n";
    }
    t += "mu*, sigma: the metric's change over a move of 2/3 of a setting's range, per whole "
         "range; - where no move had the metric known at both ends\n";
    return t;
}

}  // namespace

int sensitivityMain(const SensitivityOptions& o, Console console) {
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
    auto out = prepareReport(o.json, o.db, console, kProgram);
    if (!out) return kExitUsage;
    analysis::SensitivitySpec spec;
    spec.metric = o.metric;
    spec.base = o.settings;
    spec.entries = o.entries;
    spec.runs = o.runs;
    spec.steps = o.steps;
    spec.seed = o.seed;
    spec.trajectories = o.trajectories;
    spec.jobs = o.jobs;
    std::atomic<long long> steps{0};
    ProgressBar bar(console.err, *total, console.progressAfter);
    auto watcher = bar.watchFrom(steps, console.errIsTerminal && !o.quiet);
    const analysis::Sensitivity result =
        analysis::screen(spec, o.around, &steps, &interruptRequested());
    watcher.reset();
    if (interruptRequested()) {
        console.err << kProgram << ": interrupted; nothing written\n";
        return interruptedStatus();
    }
    return finishReport(
        *out, o.json, analysis::sensitivityJson(spec, o.around, result), table(o, result),
        [&] {
            return history::sensitivityEntry(spec, result, o.name, out->started, programName());
        },
        console, kProgram);
}

}  // namespace marrowick::cli
