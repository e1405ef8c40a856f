// marrowick-sim tune: the settings that meet a designer's goals, searched over seeded runs,
// checked on fresh seeds, and the one recommended with the command that plays it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "analysis/result_json.h"
#include "analysis/runs.h"
#include "analysis/sweep.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/progress.h"
#include "common/json.h"
#include "tuner/tuner.h"

namespace marrowick::cli {

namespace {

const std::string kProgram = commandName("tune");

// Copies the command's options into the form the tuner takes. Without --search-seed the search
// draws from the same seed as the runs, so one --seed settles both.
tuner::TuneSpec specOf(const TuneOptions& o) {
    tuner::TuneSpec spec;
    for (const auto& [entry, low, high] : o.ranges)
        spec.vary.push_back({entry, low, high});
    spec.base = o.settings;
    spec.goals = o.goals;
    spec.runs = o.runs;
    spec.steps = o.steps;
    spec.seed = o.seed;
    spec.searchSeed = o.searchSeed.value_or(o.seed);
    spec.budget = o.budget;
    spec.jobs = o.jobs;
    spec.untilLevel = o.untilLevel;
    spec.rules = o.rules;
    if (o.harmony) spec.single = tuner::TuneSpec::Single::Ihs;
    return spec;
}

// This search's options as a job gives them, one to a continued line: those a designer gave,
// the rest at the values they stood for.
std::string jobOptions(const TuneOptions& o) {
    // args opens with a continued line break, so tuneJob can put it straight behind the program's
    // name. --jobs is not among these options: tuneJob takes it from the job's CPUs per task.
    std::string args, vary;
    auto add = [&](const std::string& option) { args += " \\\n    " + option; };
    // Ranges given in several --vary options are joined by commas into one: A and B become "--vary
    // A,B".
    for (const std::string& v : o.vary)
        vary += (vary.empty() ? "" : ",") + v;
    add("--vary " + shellWord(vary));
    for (const analysis::Goal& g : o.goals)
        add("--goal " + shellWord(g.text()));
    // Only settings that differ from the panel's initial value are spelled out, and one that is
    // searched is left to --vary.
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const bool varied =
            std::any_of(o.ranges.begin(), o.ranges.end(), [i](const auto& r) { return r[0] == i; });
        if (!varied && o.settings[i] != kPanelEntries[i].initial)
            add(settingOption(i) + " " + std::to_string(o.settings[i]));
    }
    // Without --steps, where every goal names a level, a run stops at the highest: the job
    // leaves --steps out too.
    add("--runs " + std::to_string(o.runs) +
        (o.untilLevel == 0 ? " --steps " + std::to_string(o.steps) : std::string()) + " --seed " +
        std::to_string(o.seed) +
        (o.searchSeed ? " --search-seed " + std::to_string(*o.searchSeed) : std::string()) +
        " --budget " + std::to_string(o.budget) + (o.harmony ? " --harmony" : ""));
    // The job names a JSON file even where the options did not, so its result does not end up in
    // the log alone.
    add("--json " + shellWord(o.json.empty() ? std::string("tune.json") : o.json));
    // Three cases: no --db leaves it out, --db without a path is passed on bare, and a path is
    // quoted for the shell.
    if (o.db) add("--db" + (o.db->empty() ? std::string() : " " + shellWord(*o.db)));
    if (!o.name.empty()) add("--name " + shellWord(o.name));
    // Rules not the game's own, rule by rule: the job needs no file on the nodes; a constant
    // searched is left to --vary.
    std::vector<std::string> searched;
    for (const auto& range : o.ranges) {
        if (analysis::isRuleKnob(range[0])) searched.push_back(analysis::knobKey(range[0]));
    }
    args += ruleOptions(o.rules, " \\\n    ", searched);
    return args;
}

// marrowick-tune-mpi, beside this program where the build found Open MPI.
std::string tuneMpiPath() {
    // Only the last part of this program's path is replaced: /opt/bin/x gives
    // /opt/bin/marrowick-tune-mpi. Whether it exists is tested by tuneMain before the path is
    // used.
    return (std::filesystem::path(ownPath()).parent_path() / "marrowick-tune-mpi").string();
}

// A Slurm job that runs this search over its tasks, an MPI rank each, with `program`.
std::string tuneJob(const TuneOptions& o, const std::string& program) {
    // The command is kept in a bash array, so that "${search[@]}" passes each quoted word on as
    // one argument, spaces included. The SLURM variables are expanded when the job runs, not when
    // this text is made; their ":-1" defaults are needed because set -u ends the script at an
    // unset variable, as these are outside Slurm.
    return "#!/bin/bash\n"
           "# A Slurm job: one marrowick-sim tune spread over the job's tasks, an MPI rank each.\n"
           "#   sbatch --ntasks=8 --cpus-per-task=16 this-file\n"
           "# (--cpus-per-task at most a node's CPUs.) Rank 0 writes every output, the bytes one\n"
           "# machine writes; the others play the candidates' runs it hands them.\n"
           "#SBATCH --job-name=marrowick-tune\n"
           "#SBATCH --output=marrowick-tune-%j.log\n"
           "set -eu\n"
           "search=(" +
           shellWord(program) + jobOptions(o) +
           " \\\n    --jobs \"${SLURM_CPUS_PER_TASK:-1}\" --quiet)\n"
           "# Under Slurm, srun starts the ranks where it can (PMIx): a job cancelled (scancel)\n"
           "# tells each rank, and rank 0 says its best so far in this log, where mpirun would\n"
           "# end them at once. Elsewhere mpirun, each rank on the threads of its task.\n"
           "if [ -n \"${SLURM_JOB_ID:-}\" ] && srun --mpi=list 2>&1 | grep -qw pmix; then\n"
           "  exec srun --mpi=pmix --cpus-per-task=\"${SLURM_CPUS_PER_TASK:-1}\" "
           "\"${search[@]}\"\n"
           "fi\n"
           "exec mpirun -n \"${SLURM_NTASKS:-1}\" --bind-to none \"${search[@]}\"\n";
}

// Four significant digits: 633.27 gives "633.3" and 123456 gives "1.235e+05". Infinity and NaN,
// which stand for a value never measured, give "unknown".
std::string number(double v) {
    if (!std::isfinite(v)) return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// "enemy_power 23, level_up.hp_divisor 4": the searched settings and constants of a
// candidate.
std::string settingsText(const tuner::TuneSpec& spec, const analysis::Knobs& v) {
    std::string s;
    for (const tuner::TuneRange& r : spec.vary)
        s +=
            (s.empty() ? "" : ", ") + analysis::knobKey(r.entry) + " " + std::to_string(v[r.entry]);
    return s;
}

// The command that plays a candidate's runs, its rules included.
std::string replay(const tuner::TuneSpec& spec, const analysis::Knobs& v) {
    // The seed is the search's own, not that of the fresh runs in a confirmation, so the figures
    // it plays need not be the ones printed beside it. The run count is added below to cover as
    // many runs as a candidate had.
    const analysis::PointRuns point{{v.settings, spec.steps, v.rules}, spec.seed, spec.runs, 0};
    std::string command = replayCommand(point, 0);
    return command + " --runs " + std::to_string(spec.runs);
}

// "enemy_power 17 → 12, exp_rate 5 → 5": a candidate's searched settings, from the base's.
std::string changeText(const tuner::TuneSpec& spec, const analysis::Knobs& v) {
    // Base settings and base rules are joined into one Knobs, so an entry of the search indexes
    // both sides alike, be it a setting or a rule's constant. An unchanged value is printed too.
    const analysis::Knobs base{spec.base, spec.rules};
    std::string s;
    for (const tuner::TuneRange& r : spec.vary)
        s += (s.empty() ? "" : ", ") + analysis::knobKey(r.entry) + " " +
             std::to_string(base[r.entry]) + " → " + std::to_string(v[r.entry]);
    return s;
}

// One line a goal: its value, the interval around it and the verdict. goals must run parallel to
// spec.goals, as g indexes both.
std::string goalLines(const tuner::TuneSpec& spec, const std::vector<tuner::GoalEstimate>& goals) {
    std::string s;
    for (std::size_t g = 0; g < spec.goals.size(); ++g) {
        const tuner::GoalEstimate& e = goals[g];
        const analysis::Verdict verdict = analysis::verdictOf(spec.goals[g], e);
        s += "  " + spec.goals[g].text() + ": " + number(e.value) + " [" + number(e.low) + ", " +
             number(e.high) + "] " + std::string(analysis::verdictWord(verdict));
        // A goal can be missed because no run measured it; there is then no distance to print, so
        // the words say so instead.
        if (verdict == analysis::Verdict::Missed)
            s += std::isfinite(e.value) ? " by " + number(e.miss) : " (never measured)";
        s += "\n";
    }
    return s;
}

// The first goal a neighbour misses, and its value there: "1 gives 633".
std::string neighbourText(const tuner::TuneSpec& spec, const analysis::Neighbour& n) {
    // Stops at the first goal missed, in the order they were given. An Uncertain goal is passed
    // over here, whereas the count in robustness takes Met alone.
    for (std::size_t g = 0; g < spec.goals.size(); ++g) {
        if (analysis::verdictOf(spec.goals[g], n.goals[g]) == analysis::Verdict::Missed)
            return std::to_string(n.value) + " gives " + number(n.goals[g].value);
    }
    return std::to_string(n.value) + " meets";
}

// Whether the settings one step away still meet: a knife edge named in words.
std::string robustness(const tuner::TuneSpec& spec, const analysis::Confirmation& c,
                       const analysis::Knobs& at) {
    // No neighbours played means no text at all, rather than a count of "0 of 0".
    if (c.neighbours.empty()) return "";
    const std::vector<int> edges = analysis::knifeEdges(spec.goals, c);
    std::string s;
    // Each edge gathers the neighbours that differ in that same entry: with 4 chosen, 3 giving 633
    // and 5 giving 700, the line ends "4 meets; 3 gives 633, 5 gives 700".
    for (const int entry : edges) {
        std::string around;
        for (const analysis::Neighbour& n : c.neighbours) {
            if (n.entry == entry) around += (around.empty() ? "" : ", ") + neighbourText(spec, n);
        }
        s += "knife edge: only " + analysis::knobKey(entry) + " " + std::to_string(at[entry]) +
             " meets; " + around + "\n";
    }
    // This count covers the neighbours of every entry, knife edge or not, and asks that all goals
    // be Met.
    const auto meeting =
        std::count_if(c.neighbours.begin(), c.neighbours.end(), [&](const analysis::Neighbour& n) {
            return analysis::verdictOfAll(spec.goals, n.goals) == analysis::Verdict::Met;
        });
    return s + "neighbours one step away: " + std::to_string(meeting) + " of " +
           std::to_string(c.neighbours.size()) + " meet every goal\n";
}

// out.confirmation must hold a value, which report tests before the call. Its candidate is an
// index into out.candidates, from which the settings are taken.
std::string confirmationText(const tuner::TuneSpec& spec, const tuner::TuneOutcome& out) {
    const analysis::Confirmation& c = *out.confirmation;
    const analysis::Knobs settings = out.candidates[c.candidate].knobs();
    const analysis::Verdict verdict = analysis::verdictOfAll(spec.goals, c.goals);
    // The first word follows the joint verdict on the confirming runs: Met recommends, Uncertain
    // says so, and anything else is offered only as the nearest.
    std::string s = verdict == analysis::Verdict::Met         ? "recommended: "
                    : verdict == analysis::Verdict::Uncertain ? "uncertain: "
                                                              : "nearest: ";
    s += changeText(spec, settings) + "\n" + goalLines(spec, c.goals);
    s += "  on " + std::to_string(c.runs) + " runs from seed " + std::to_string(c.seed);
    if (verdict == analysis::Verdict::Uncertain)
        s += ", the most confirmed: an interval still crosses its goal's bound";
    // robustness gives either nothing or whole lines ending in a newline, so the replay command
    // starts a line of its own in both cases.
    s += "\n" + robustness(spec, c, settings);
    return s + "play it: " + replay(spec, settings) + "\n";
}

// Tells apart two ways to fail: candidates that met the goals on the search's seeds but not on
// fresh ones, and a search where none met them at all. The first returns early, as no goal need
// then be named as the obstacle.
std::string noneMetText(const tuner::TuneSpec& spec, const tuner::TuneOutcome& out) {
    const analysis::NoneMet why = analysis::whyNoneMet(spec, out);
    if (why.metOnSearch > 0) {
        return std::to_string(why.metOnSearch) +
               (why.metOnSearch == 1 ? " candidate" : " candidates") +
               " met every goal on the search's seeds, none on the fresh seeds\n";
    }
    std::string s = "no candidate met every goal on the search's seeds";
    const std::string best = std::isfinite(why.bestMiss)
                                 ? "missed by " + number(why.bestMiss) + " at best"
                                 : "never measured";
    // A best miss above 0 names the goal that held the search back; an infinite one also lands
    // here and reads "never measured". At 0 each goal was met by some candidate, so the trouble is
    // only in meeting them together.
    s += why.bestMiss > 0
             ? "; the goal that binds: " + spec.goals[why.binding].text() + " (" + best + ")"
             : "; each goal was met, never all together";
    s += "\n";
    // Said only when the whole space was played, since then a larger budget over the same ranges
    // could find nothing new.
    if (why.wholeSpace)
        s += "every setting of the searched ranges was played: none meets every goal there\n";
    return s;
}

// "each 32 runs of 100000 steps", or of the runs that stop at a level.
std::string runsText(const tuner::TuneSpec& spec) {
    // An untilLevel of 0 means the runs have no level to stop at, so the step count is their
    // length; otherwise it is only their upper limit.
    const std::string runs = "each " + std::to_string(spec.runs) + " runs ";
    if (spec.untilLevel == 0) return runs + "of " + std::to_string(spec.steps) + " steps";
    return runs + "until level " + std::to_string(spec.untilLevel) + ", the highest the goals " +
           "name (at most " + std::to_string(spec.steps) + " steps; --steps plays them all)";
}

// Puts the text together from general to particular: the size of the search, goals out of reach,
// the candidate confirmed, why none was recommended, then the compared candidates. seconds is
// elapsed time, and stepsPlayed is the count the progress bar also follows.
std::string report(const tuner::TuneSpec& spec, const tuner::TuneOutcome& out, double seconds,
                   long long stepsPlayed) {
    std::string s = out.algorithm + ": " + std::to_string(out.candidates.size()) +
                    " candidates played (" + std::to_string(out.evaluations) +
                    " evaluations asked), " + runsText(spec) + "; " + number(seconds) + " s, " +
                    std::to_string(stepsPlayed) + " steps played in all\n";
    // The entries are indices into spec.goals, not goals themselves.
    for (std::size_t g : out.unreachable) {
        s += "goal " + spec.goals[g].text() +
             " is unreachable: no candidate's runs measured it in " + std::to_string(spec.steps) +
             " steps\n";
    }
    // A front is a trade-off between goals, so with a single goal the same list is called the best
    // candidates.
    const bool several = spec.goals.size() >= 2;
    s += std::string(several ? "the front" : "the best candidates") + " compared on " +
         std::to_string(out.freshRuns) + " fresh runs from seed " + std::to_string(out.freshSeed) +
         ", the one chosen confirmed on others (the median or statistic, and its 95 % "
         "interval):\n";
    // The two tests are separate: a candidate can be confirmed as nearest or uncertain without
    // being recommended, and both texts then appear. A cancelled search gets no reason, since it
    // did not run to its end.
    if (out.confirmation) s += confirmationText(spec, out);
    if (!out.recommended && !out.cancelled) s += noneMetText(spec, out);
    s += several ? "front:\n" : "best candidates:\n";
    // The values after the colon follow the order of the goals and carry no names.
    for (const tuner::Validated& v : out.validated) {
        s += "  " + settingsText(spec, out.candidates[v.candidate].knobs()) + ":";
        for (const tuner::GoalEstimate& e : v.goals)
            s += " " + number(e.value);
        s += v.meetsAll ? "  meets every goal\n" : "\n";
    }
    return s;
}

}  // namespace

// Makes an exception's text fit on one line of a message. Text without "what: " is taken whole;
// otherwise everything up to and including those six characters goes, so "\nwhere: f\nwhat:
// bad\nvalue\n" gives "bad value".
std::string failureLine(std::string_view what) {
    // pagmo's: "\nfunction: ...\nwhere: ...\nwhat: the reason\n".
    if (const auto at = what.find("what: "); at != std::string_view::npos)
        what = what.substr(at + 6);
    std::string line;
    for (const char c : what) {
        if (c != '\n') {
            // A newline becomes a space only after text that does not already end in one, so
            // leading newlines vanish and several in a row leave a single space.
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    // The last newline has become a space by now, which would otherwise stand before whatever the
    // caller appends.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// Runs the command from cheap to costly: the options are checked and the outputs prepared before
// any run is played, and results are handed over only at the end. Each early return therefore
// leaves without a report, its exit status telling wrong usage, failure and interruption apart.
int tuneMain(const TuneOptions& o, Console console) {
    const tuner::TuneSpec spec = specOf(o);
    if (auto why = tuner::whyNotSearchable(spec)) {
        console.err << kProgram << ": " << *why << "\n";
        return kExitUsage;
    }
    // Only prints the job's script and plays nothing. The MPI program must be executable here
    // already, since its full path is written into the script.
    if (o.emitSlurm) {
        const std::string program = tuneMpiPath();
        if (access(program.c_str(), X_OK) != 0) {
            console.err << kProgram << ": --emit-slurm needs " << program
                        << ", which a build makes where it finds Open MPI (libopenmpi-dev)\n";
            return kExitUsage;
        }
        console.out << tuneJob(o, program);
        return flushed(console.out, console.err) ? 0 : kExitFailed;
    }
    // The budget's candidates and a validation of up to 48 (the front's, on fresh seeds).
    const std::optional<long long> total =
        analysis::stepTotal(spec.budget + 48LL, spec.runs, spec.steps);
    if (!total) {
        console.err << kProgram << ": " << spec.budget + 48LL << " candidates x " << spec.runs
                    << " runs x " << spec.steps
                    << " steps is more steps than can be counted; ask for fewer\n";
        return kExitUsage;
    }
    // Done before the search, so that a failure here costs no played runs.
    auto out = prepareReport(o.json, o.db, console, kProgram);
    if (!out) return kExitUsage;

    // Declared before the bar and its watcher, which read it by reference, so it outlives both.
    tuner::TuneProgress progress;
    // A follower gone (its end of the pipe closed) stops the search: nobody reads it.
    bool followerGone = false;
    if (o.stream) {
        // The flush sends each candidate on at once, and it is also what brings a closed output to
        // light: the stream's state is tested right after it. The flag set then is the one tune is
        // given below, so the search ends as it would on an interrupt.
        progress.played = [&](std::size_t index, const tuner::Candidate& c) {
            console.out << analysis::candidateLine(index, c, spec.goals) << "\n" << std::flush;
            if (!console.out && !followerGone) {
                followerGone = true;
                interruptRequested() = true;
            }
        };
    }
    ProgressBar bar(console.err, *total, console.progressAfter);
    // Read while the search is still running, hence the atomic loads. Until a candidate has been
    // measured the best miss is infinite or at least kUnknownMiss, and is left out.
    bar.alsoSay([&progress] {
        const double best = progress.bestMiss.load();
        return "  " + std::to_string(progress.candidates.load()) + " candidates" +
               (std::isfinite(best) && best < analysis::kUnknownMiss ? ", best miss " + number(best)
                                                                     : "");
    });
    // The bar is drawn only on a terminal and without --quiet, so a log file does not fill with
    // its updates.
    auto watcher = bar.watchFrom(progress.steps, console.errIsTerminal && !o.quiet);
    // A steady clock, so a change of the system's time during a long search does not distort the
    // seconds reported.
    const auto start = std::chrono::steady_clock::now();
    const tuner::TuneOutcome outcome = tuner::tune(spec, &progress, &interruptRequested());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Watching ends before anything else goes to the error stream, so the bar and the messages
    // below do not mix.
    watcher.reset();
    // Tested before outcome.cancelled: a follower gone sets the interrupt flag as well, and would
    // otherwise be reported as an interruption by the user.
    if (followerGone) {
        console.err << kProgram
                    << ": --stream: standard output was closed; the search stopped, nothing "
                       "written\n";
        return kExitFailed;
    }
    if (outcome.cancelled) {
        // The best found so far, on the search's seeds only: nothing is written.
        if (!outcome.front.empty()) {
            // front holds indices into outcome.candidates, and its first is taken as the best; the
            // test for an empty front above is what makes front() valid.
            const auto& best = outcome.candidates[outcome.front.front()];
            console.err << kProgram << ": interrupted after " << outcome.candidates.size()
                        << " candidates; the best so far (search seeds, not checked): "
                        << settingsText(spec, best.knobs()) << ", misses summed "
                        << number(best.miss()) << "\n";
        } else {
            console.err << kProgram << ": interrupted; nothing written\n";
        }
        return interruptedStatus();
    }
    // The history entry is passed as a function, so it is built only if finishReport calls it. It
    // captures by reference, which holds because outcome, spec and out live until this call
    // returns.
    return finishReport(
        *out, o.json, analysis::tuneJson(spec, outcome),
        report(spec, outcome, seconds, progress.steps.load()),
        [&] { return history::tuneEntry(spec, outcome, o.name, out->started, programName()); },
        console, kProgram);
}

}  // namespace marrowick::cli
