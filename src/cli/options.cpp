/*
 * Turns the command-line arguments into one Command: the filled options of the command asked for,
 * or an ExitNow with a status and the text to print. parseCommand declares all commands on one
 * CLI11 app through the add functions, which bind options to fields of parse structs; after the
 * parse, the finish functions or parseCommand itself check what CLI11 cannot and turn texts into
 * values. CLI11 writes through references into those structs, so they must stay in place until the
 * end. Option pointers are kept because their count tells a given value from a default. Checks
 * common to all commands run before any finish function.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <thread>
#include <tuple>

#include "analysis/grid.h"
#include "analysis/knobs.h"
#include "analysis/run_options.h"
#include "analysis/runs.h"
#include "analysis/trajectory.h"
#include "battle/rules_file.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "simulator/settings_panel.h"

namespace marrowick::cli {

namespace {

// "turn steps per run (default 10000)": a help text with its default, from the value itself.
std::string withDefault(const std::string& help, long long value) {
    return help + " (default " + std::to_string(value) + ")";
}

// A validator that accepts whole numbers from `low` to `high` and says so when refusing.
CLI::Validator wholeNumber(long long low, long long high) {
    // One text serves as the validator's description and as the middle of its refusal. The lambda
    // captures it and both bounds by value, as it outlives this call.
    const std::string allowed =
        "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars takes no leading space or plus sign, reports overflow through ec, and
            // stops at the first character that is no digit. Comparing end with the end of the
            // text is what refuses a tail: for 1 to 30, "30" passes, while "30x", "+5", "31" and
            // the empty text do not.
            if (ec != std::errc{} || end != text.data() + text.size() || value < low ||
                value > high) {
                return "must be " + allowed + ", not \"" + text + "\"";
            }
            // An empty string is how a validator tells CLI11 that the value is accepted.
            return {};
        },
        allowed);
}

// What each entry of the settings panel does, by index, for the help.
std::string entryHelp(int i) {
    const PanelEntry& e = kPanelEntries[i];
    // Reads the unit's first character, so an entry without a unit needs an empty string there,
    // not a null pointer.
    const std::string unit = *e.unit == '\0' ? "" : std::string(" (") + e.unit + ")";
    return std::string(e.description) + unit + "; " + std::to_string(e.minimum) + " to " +
           std::to_string(e.maximum) + " (default " + std::to_string(e.initial) + ")";
}

// The seven settings' options on `app`, into `targets`, each with its range checked and
// its help from `help` (what the entry does, its range and default, unless given).
std::array<CLI::Option*, kPanelEntryCount> addEntries(
    CLI::App& app, PanelValues& targets,
    const std::function<std::string(int entry)>& help = entryHelp) {
    // Filled by panel index, the same index that optionName and kPanelEntries use. finishTune
    // relies on this when it asks whether a setting it searches was also set by its own option.
    std::array<CLI::Option*, kPanelEntryCount> options{};
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const PanelEntry& e = kPanelEntries[i];
        // default_val writes the panel's initial value into the target and leaves the option's
        // count at 0. Later checks, such as runOptionsGiven, depend on that: a default must not
        // look like something the user gave.
        options[i] = app.add_option(optionName(i), targets[i], help(i))
                         ->check(wholeNumber(e.minimum, e.maximum))
                         ->default_val(e.initial)
                         ->option_text("N");
    }
    return options;
}

// "the base point's value (default 17)": a setting's help where only its default is news.
std::function<std::string(int entry)> helpWithDefault(std::string what) {
    // Captures the text by copy, because the returned function is called after the parameter is
    // gone.
    return [what](int entry) {
        return what + " (default " + std::to_string(kPanelEntries[entry].initial) + ")";
    };
}

// A run option of its declaration on `app`, into `target`: its words, then what it means in
// this command (`here`, if anything), then its default (`byDefault`, or the target's value).
// `least` raises the declared minimum where a command needs a step to play.
template <typename T>
CLI::Option* addRunOption(CLI::App& app, analysis::RunOption which, T& target,
                          const std::string& here = {}, const std::string& byDefault = {},
                          std::optional<long long> least = {}) {
    // Flag, description, value name and range come from the shared declaration of the run options,
    // so a changed range there reaches the help and the check of each command that declares the
    // option here.
    const analysis::RunOptionInfo& info = analysis::runOption(which);
    std::string help = info.description;
    if (!here.empty()) help += "; " + here;
    // Without byDefault the help prints the target's present value, so the target must hold its
    // default before this is called. Jobs and the sampling interval pass words instead: one
    // depends on the machine, the other on the steps.
    help += byDefault.empty() ? " (default " + std::to_string(target) + ")"
                              : " (default: " + byDefault + ")";
    // least replaces the lower bound and leaves the upper one alone. tune and sensitivity pass 1
    // for --steps, so 0 steps is refused there whatever the declared minimum is.
    return app.add_option(std::string(info.flag), target, help)
        ->check(wholeNumber(least.value_or(info.minimum), info.maximum))
        ->option_text(std::string(info.valueName));
}

// Every option that names a file, each declared with its role where it is declared: the
// checks that no output replaces an input or the history are made from these, for every
// command alike, before any work. The value's name in the help ("FILE") is set here too, so
// an option that shows a file in its help has a role.
class FileOptions {
  public:
    // what is the name used when a clash is reported. Positional arguments pass one, such as "a
    // shard", since their own name is just "files" or "file".
    CLI::Option* input(CLI::Option* option, std::string what = {}) {
        return add(option, FileRole::Input, std::move(what), "FILE");
    }
    CLI::Option* output(CLI::Option* option) { return add(option, FileRole::Output, {}, "FILE"); }
    // A history: `always` where the command uses the default one without --db.
    CLI::Option* history(CLI::Option* option, const CLI::App& app, bool always) {
        // The app is kept with the option because all commands are declared on each run: a default
        // history counts as named when its own subcommand was parsed.
        if (always) always_.push_back({option, &app});
        // The shown text has a second use: misuse refuses an empty name for options whose text is
        // exactly "FILE". "[FILE]" stays outside that test, so a plain --db without a value passes
        // and stands for the default history.
        return add(option, FileRole::History, {}, always ? "FILE" : "[FILE]");
    }
    // Every file the parsed command line names, by its role.
    std::vector<NamedFile> given() const {
        // Meaningful after the parse, when the options have their counts and results. Options that
        // were not given add nothing in the first loop.
        std::vector<NamedFile> files;
        for (const Declared& d : declared_) {
            for (const std::string& path : pathsOf(*d.option))
                files.push_back({d.what.empty() ? d.option->get_name() : d.what, path, d.role});
        }
        // A history used without --db is entered with an empty path, which stands for the default
        // database. That way the clash check also covers a file the user never typed.
        for (const auto& [option, app] : always_) {
            if (app->parsed() && option->count() == 0)
                files.push_back({option->get_name(), "", FileRole::History});
        }
        return files;
    }

  private:
    // One declared file option: the option itself, what the command does with its file, and the
    // name for messages where the option's own would say too little.
    struct Declared {
        CLI::Option* option;
        FileRole role;
        std::string what;  // "" the option's name
    };
    CLI::Option* add(CLI::Option* option, FileRole role, std::string what, const char* text) {
        // Whether an option takes a list is read at this moment, so its expected count must be set
        // before it is handed over; addDb calls expected(0, 1) first for that reason.
        const std::string shown = option->get_items_expected_max() > 1 ? "FILE..." : text;
        declared_.push_back({option, role, std::move(what)});
        return option->option_text(shown);
    }
    // What an option given names: its last value (an option given once takes that), every
    // value of a list, "" for a --db given without one.
    static std::vector<std::string> pathsOf(const CLI::Option& option) {
        if (option.count() == 0) return {};
        std::vector<std::string> given = option.results();
        if (given.empty()) return {""};
        // Taking the last value agrees with the TakeLast policy that parseCommand sets for options
        // of one value.
        if (option.get_items_expected_max() <= 1) return {given.back()};
        return given;
    }
    std::vector<Declared> declared_;
    std::vector<std::pair<CLI::Option*, const CLI::App*>> always_;
};

// Without --sample-every, a run's trajectory is sampled about 200 times.
constexpr const char* kSampleEveryByDefault = "about 200 samples a run";

// Every command plays on all the machine's threads unless told.
constexpr const char* kJobsByDefault = "the hardware threads";

int hardwareThreads() {
    // The standard lets hardware_concurrency return 0 where the number is not known; one job is
    // used then.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// The first line of CLI11's message, prefixed by the program's name.
std::string oneLine(const CLI::Error& e) {
    std::string text = e.what();
    // CLI11 may put more lines after the first; cutting at the line break keeps a refusal to one
    // line on the terminal.
    if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return std::string(kSimName) + ": " + text + "\n";
}

// What the rules command was given: the flag, and the file to check, empty when --check is absent.
struct RulesParse {
    bool writeDefault = false;
    std::string check;
};

CLI::App* addRules(CLI::App& app, FileOptions& files, RulesParse& p) {
    CLI::App* rules = app.add_subcommand(
        "rules",
        "The constants of the rules: --default writes every one, with its meaning and range, "
        "as a TOML file that --rules reads; --check FILE says whether a rules file can be "
        "played, and what it changes.");
    rules->add_flag("--default", p.writeDefault, "write the game's own rules, every constant");
    files.input(
        rules->add_option("--check", p.check, "check a rules file, and say what it changes"));
    return rules;
}

// The rules command does all its work here. Its answer travels as the text of an ExitNow: status 0
// with the TOML or the verdict, kExitUsage with the reason when the file does not read or the
// options do not fit.
ExitNow finishRules(const RulesParse& p) {
    const std::string program = commandName("rules");
    if (p.writeDefault == !p.check.empty())  // both, or neither
        return {kExitUsage, program + ": give --default or --check FILE, one of them\n"};
    if (p.writeDefault) return {0, rulesToml(kDefaultRules)};
    auto read = readRulesFile(p.check);
    if (const auto* why = std::get_if<std::string>(&read))
        return {kExitUsage, program + ": " + *why + "\n"};
    const Rules& rules = std::get<Rules>(read);
    // Empty when the file changes nothing. Such a file is reported as the game's own rules, still
    // with its fingerprint.
    const std::string changes = ruleChanges(rules);
    return {0, "\"" + p.check + "\": " +
                   (changes.empty() ? std::string("the game's own rules")
                                    : "the game's rules but " + changes) +
                   "; fingerprint " + rulesFingerprint(rules) + "\n"};
}

// --rules and --rule as given.
struct RulesGiven {
    // Empty when --rules was not given.
    std::string file;
    // The --rule texts in the order given, unparsed. For a sweep, takeRuleAxes takes the ranges
    // and lists out of this list before the rest is read as single values.
    std::vector<std::string> given;

    bool any() const { return !file.empty() || !given.empty(); }
    // Whether a --rule sets the constant `name`.
    bool names(const std::string& name) const {
        // The "=" belongs to the comparison: without it, a constant whose name merely begins with
        // this one would match. Looks at the --rule texts alone, so a constant set in the --rules
        // file does not count as named.
        return std::any_of(given.begin(), given.end(),
                           [&](const std::string& g) { return g.starts_with(name + "="); });
    }
    // The rules they give, over the game's own, into `rules`; why not, as `program` says it.
    std::optional<ExitNow> into(Rules& rules, const std::string& program) const {
        // Both sources are read together, and rules is assigned only after they were accepted; on
        // a refusal the caller's rules stay as they were.
        auto read = rulesGiven(file, given);
        if (const auto* why = std::get_if<std::string>(&read))
            return ExitNow{kExitUsage, program + ": " + *why + "\n"};
        rules = std::get<Rules>(read);
        return std::nullopt;
    }
};

// `unless` says what is played where neither is given: the game's own rules by default.
void addRulesOptions(CLI::App& app, FileOptions& files, RulesGiven& rules,
                     const std::string& unless = "the game's own rules") {
    // Registered as an input, so an output with the same name is refused before it could replace
    // the rules file.
    files.input(app.add_option("--rules", rules.file,
                               "play by the rules of this TOML file (marrowick-sim rules "
                               "--default writes every one); without --rules or --rule, " +
                                   unless));
    app.add_option("--rule", rules.given,
                   "play with one constant of the rules set, over the game's own or after "
                   "--rules: level_up.hp_divisor=4; once per rule")
        ->option_text("NAME=VALUE");
}

// Declares the options of a run without a subcommand, straight on the main app. The three option
// pointers are handed back because parseCommand must know whether --seed, --runs and --steps were
// given, which the values cannot tell.
void addRunOptions(CLI::App& app, FileOptions& files, SimOptions& o, RulesGiven& rules,
                   long long& seed, CLI::Option*& seedOption, CLI::Option*& runsOption,
                   CLI::Option*& stepsOption) {
    addEntries(app, o.settings);
    stepsOption = addRunOption(app, analysis::RunOption::Steps, o.steps);
    // Bound to a signed number beside the options, not to o.seed. What an absent --seed means
    // depends on --runs, so parseCommand settles it after the parse.
    seedOption = addRunOption(app, analysis::RunOption::Seed, seed, {},
                              "the window's fixed start for one run, 0 for several");
    runsOption = addRunOption(app, analysis::RunOption::Runs, o.runs);
    addRunOption(app, analysis::RunOption::Jobs, o.jobs, {}, kJobsByDefault);
    addRulesOptions(app, files, rules);
    files.output(app.add_option("--trace", o.trace,
                                "JSON Lines trace of every step (one run only); - for standard "
                                "output, which moves the summary to standard error"));
    files.output(app.add_option("--csv", o.csv,
                                "one CSV row per finished battle; - for standard output, which "
                                "moves the summary to standard error"));
    app.add_flag("--json", o.json,
                 "print the summary as one JSON object, with the milestones and the trajectory "
                 "over the runs");
    app.add_flag("--quiet", o.quiet, "no progress bar");
    app.add_flag("--check", o.check,
                 "assert the rules' invariants after every step; exit status 3 at the first "
                 "breach");
    addRunOption(app, analysis::RunOption::SampleEvery, o.sampleEvery, {}, kSampleEveryByDefault);
    files.output(
        app.add_option("--series", o.series, "the samples as CSV, one row per run and sample"));
    files.output(
        app.add_option("--milestones", o.milestones,
                       "when each run first reached levels 2, 3, 5, 10, 15, 20 and 24, as CSV"));
    // A start above 0 needs --trace or --log, and must not lie past the end of the run;
    // whyNotOneRun checks both after the parse.
    app.add_option("--from", o.from,
                   "--trace and --log write steps N onwards (default 0: from the load step); "
                   "the steps before play at full speed")
        ->check(wholeNumber(0, 1'000'000'000'000LL))
        ->option_text("N");
    // The least value is 1 because 0 in o.to means that --to was not given, which whyNotOneRun
    // tests.
    app.add_option("--to", o.to, "stop the run after step M (default: --steps)")
        ->check(wholeNumber(1, 1'000'000'000'000LL))
        ->option_text("M");
    files.output(
        app.add_option("--battles", o.battles,
                       "one CSV row per finished battle: when, the enemy, how it ended, the hero "
                       "after it (one run only)"));
    files.output(
        app.add_option("--log", o.log,
                       "the message box's narration, each step headed by its number and both "
                       "characters' HP (one run only)"));
    app.add_flag("--aggregate", o.aggregate,
                 "--series and --milestones give one row per sample point or level, with the "
                 "distribution over the runs");
}

// " (default: $XDG_DATA_HOME/marrowick/lab.sqlite)", as each --db's help ends.
std::string defaultHistory() {
    // Shows the default location in its general form, with the variable's name, instead of the
    // path on this machine.
    return " (default: " + history::defaultHistoryShown() + ")";
}

// "--db [FILE]": the history, the default one when no file is named.
CLI::Option* addDb(CLI::App& app, FileOptions& files, std::string& target) {
    // Between zero and one value: --db alone means the default history, --db FILE names one. The
    // false says that without --db no history is used at all.
    return files.history(
        app.add_option("--db", target, "store the result in this history" + defaultHistory())
            ->expected(0, 1),
        app, false);
}

std::optional<std::string> dbPath(const CLI::Option* option, const std::string& given) {
    // The text alone cannot decide, as it is empty both without --db and with a bare --db. The
    // count separates three answers: nullopt stores nothing, "" means the default database,
    // anything else is its path.
    if (option->count() == 0) return std::nullopt;
    return given;  // "" stands for the default database
}

// Each --goal into `goals`; why one is not a goal, or why they cannot all hold.
std::optional<std::string> parseGoals(const std::vector<std::string>& texts,
                                      std::vector<analysis::Goal>& goals) {
    // Stops at the first text that is no goal. The goals before it are then already in the vector,
    // which does no harm since each caller turns the reason into an exit.
    for (const std::string& text : texts) {
        auto goal = analysis::parseGoal(text);
        if (const auto* why = std::get_if<std::string>(&goal)) return *why;
        goals.push_back(std::get<analysis::Goal>(goal));
    }
    // Asked once all goals are known, because two goals that are fine alone can exclude each
    // other.
    return analysis::whyContradictory(goals);
}

// --goal, once per goal, on a command that writes a result.
CLI::Option* addGoals(CLI::App& app, std::vector<std::string>& goals) {
    return app
        .add_option("--goal", goals,
                    "a goal each point is measured against, once per goal: METRIC <= N, >= N, "
                    "= N or in LO..HI, over the median or a named statistic "
                    "(\"p95(battles_to_level_10) <= 300\")")
        ->option_text("GOAL");
}

// The sweep's options as typed. Goals, shard, history and rules are kept as text beside the
// SweepOptions until finishSweep has checked them; the axes stay text in o itself.
struct SweepParse {
    SweepOptions o;
    std::vector<std::string> goals;
    // The options themselves, by panel index: finishSweep gives an axis the panel's initial value
    // where its option has a count of 0.
    std::array<CLI::Option*, kPanelEntryCount> axes{};
    // Shard 0 of 1 is the whole sweep, since p mod 1 is 0 for each point p.
    std::string shard = "0/1";
    std::string db;
    CLI::Option* dbOption = nullptr;
    RulesGiven rules;
};

CLI::App* addSweep(CLI::App& app, FileOptions& files, SweepParse& p) {
    CLI::App* sweep = app.add_subcommand(
        "sweep",
        "Seeded runs at every point of a grid of settings: each setting takes a value (17), a "
        "list (5,17,30) or a range (1..30, 1..301:20); the points are every combination, the "
        "last setting changing fastest.");
    // Bound as plain text with no range check, because a value, a list and a range are all allowed
    // here. finishSweep has parseAxis judge them.
    for (int i = 0; i < kPanelEntryCount; ++i)
        p.axes[i] =
            sweep->add_option(optionName(i), p.o.axes[i], entryHelp(i))->option_text("SPEC");
    addRunOption(*sweep, analysis::RunOption::Runs, p.o.runs, "the same seeds at every point");
    addRunOption(*sweep, analysis::RunOption::Steps, p.o.steps);
    addRunOption(*sweep, analysis::RunOption::Seed, p.o.seed);
    addRunOption(*sweep, analysis::RunOption::SampleEvery, p.o.sampleEvery, {},
                 kSampleEveryByDefault);
    addRunOption(*sweep, analysis::RunOption::Jobs, p.o.jobs, "over all points and runs",
                 kJobsByDefault);
    sweep
        ->add_option("--shard", p.shard,
                     "play only shard I of N (0 <= I < N): the points p with p mod N = I")
        ->option_text("I/N");
    files.output(sweep->add_option(
        "--json", p.o.json, "the whole result as JSON Lines: a header, then one line per point"));
    files.output(
        sweep->add_option("--summary", p.o.summary, "one CSV row per point: where its runs ended"));
    files.output(sweep->add_option("--milestones", p.o.milestones,
                                   "one CSV row per point and milestone level"));
    files.output(
        sweep->add_option("--series", p.o.series,
                          "one CSV row per point and sample step: the trajectory over the runs"));
    p.dbOption = addDb(*sweep, files, p.db);
    sweep->add_option("--name", p.o.name, "the name to store it under")->option_text("TEXT");
    sweep->add_flag("--yes", p.o.yes,
                    "run even more than " + std::to_string(kMaxPointsUnasked) + " points");
    sweep->add_flag("--quiet", p.o.quiet, "no progress bar");
    // Registered as an input, so the partial result takes part in the clash check beside the
    // outputs of the same command.
    files.input(sweep->add_option("--resume", p.o.resume,
                                  "go on from the partial --json result a run cut short left "
                                  "(FILE.part): its whole points are kept and only the rest are "
                                  "played; none there, all are"));
    addGoals(*sweep, p.goals);
    addRulesOptions(*sweep, files, p.rules);
    sweep->add_flag("--emit-slurm", p.o.emitSlurm,
                    "print a Slurm array job that plays this sweep in shards, then exit");
    return sweep;
}

// Takes the parts of a MergeParse one by one and sets its option pointer. --goal is not declared
// here; parseCommand adds it right after the call.
CLI::App* addMerge(CLI::App& app, FileOptions& files, MergeOptions& o, std::string& db,
                   CLI::Option*& dbOption) {
    CLI::App* merge = app.add_subcommand(
        "merge",
        "Joins the --json results of a sweep's shards into the one result one machine "
        "would have written.");
    // A list, so it is shown as FILE... and each of its files is checked against the outputs under
    // the name "a shard".
    files.input(merge->add_option("files", o.inputs, "the shards' results")->required(), "a shard");
    files.output(merge->add_option("-o,--output", o.output, "the merged result (JSON Lines)"));
    files.output(merge->add_option("--summary", o.summary, "the summary CSV"));
    files.output(merge->add_option("--milestones", o.milestones, "the milestones CSV"));
    files.output(merge->add_option("--series", o.series, "the series CSV"));
    dbOption = addDb(*merge, files, db);
    merge->add_option("--name", o.name, "the name to store it under")->option_text("TEXT");
    return merge;
}

struct MergeParse {
    MergeOptions o;
    std::string db;
    CLI::Option* dbOption = nullptr;
    std::vector<std::string> goals;
};

// A stored sweep's number, as history list shows it.
CLI::Validator storedId() {
    // Zero and negative numbers are refused while parsing, before any database is opened.
    return wholeNumber(1, std::numeric_limits<long long>::max());
}

// One HistoryOptions serves all five subcommands. id, name and db are bound several times to the
// same fields, which works because a command line can hold one of the subcommands at most.
struct HistoryParse {
    HistoryOptions o;
    std::vector<std::string> goals;
    CLI::App *list = nullptr, *show = nullptr, *rename = nullptr, *remove = nullptr,
             *import = nullptr;
};

CLI::App* addHistory(CLI::App& app, FileOptions& files, HistoryParse& p) {
    CLI::App* history = app.add_subcommand("history",
                                           "Lists, shows, renames, deletes and imports "
                                           "the stored sweeps and runs.");
    // Exactly one subcommand: a bare "history" is an error, and two cannot both write into the
    // shared options. parseCommand's choice of the action relies on this.
    history->require_subcommand(1);
    // Declares --db on each subcommand, with the default history counted as used when it is
    // absent. An output of history show that would replace the default database is thereby seen by
    // the clash check.
    auto withDb = [&](CLI::App* sub) {
        files.history(sub->add_option("--db", p.o.db, "the history" + defaultHistory()), *sub,
                      true);
        return sub;
    };
    p.list = withDb(history->add_subcommand("list", "every stored sweep, newest first"));
    p.show = withDb(history->add_subcommand("show", "one stored sweep, as sweep writes it"));
    p.show->add_option("id", p.o.id, "its number")->required()->check(storedId());
    // The default is not set here: o.json stays empty, and historyMain turns that into standard
    // output when no other file is named either.
    files.output(
        p.show->add_option("--json", p.o.json, "as JSON Lines (default: standard output)"));
    files.output(p.show->add_option("--summary", p.o.summary));
    files.output(p.show->add_option("--milestones", p.o.milestones));
    files.output(p.show->add_option("--series", p.o.series));
    addGoals(*p.show, p.goals);
    p.rename = withDb(history->add_subcommand("rename", "give a stored sweep a name"));
    p.rename->add_option("id", p.o.id, "its number")->required()->check(storedId());
    p.rename->add_option("name", p.o.name, "the new name")->required();
    p.remove = withDb(history->add_subcommand("delete", "delete a stored sweep"));
    p.remove->add_option("id", p.o.id, "its number")->required()->check(storedId());
    p.import = withDb(history->add_subcommand(
        "import", "store a result file (sweep --json, merge --output, or --json of runs)"));
    files.input(p.import->add_option("file", p.o.file, "the result file")->required(),
                "the result");
    p.import->add_option("--name", p.o.name, "the name to give it")->option_text("NAME");
    return history;
}

// The runs command as typed. Step and rules are kept apart from RunsOptions, where they are
// entered when given and otherwise left unset.
struct RunsParse {
    RunsOptions o;
    RulesGiven rules;
    std::string db;
    CLI::Option *dbOption = nullptr, *idOption = nullptr, *stepOption = nullptr;
    long long step = 0;
};

CLI::App* addRuns(CLI::App& app, FileOptions& files, RunsParse& p) {
    CLI::App* runs = app.add_subcommand(
        "runs",
        "Plays the runs of one point of a stored sweep or a result file again, and lists "
        "them worst first by a figure, each with its seed and the command that plays it.");
    files.input(runs->add_option("file", p.o.file, "a result file (sweep --json, merge --output)"),
                "the result");
    // An option of its own instead of a positional number, so that a number is never confused with
    // a result file's name.
    p.idOption =
        runs->add_option("--id", p.o.id, "a stored sweep's number, as history list shows it")
            ->check(storedId())
            ->option_text("N");
    p.dbOption = files.history(
        runs->add_option("--db", p.db, "the history holding --id" + defaultHistory()), *runs, true);
    runs->add_option("--point", p.o.point, "the point's number, as --summary lists it (default 0)")
        ->check(wholeNumber(0, std::numeric_limits<long long>::max()))
        ->option_text("P");
    runs->add_option("--by", p.o.by, "the figure to order by: " + analysis::runFigureNames())
        ->option_text("FIGURE");
    p.stepOption = runs->add_option("--step", p.step, "where the figure is read (default: the end)")
                       ->check(wholeNumber(0, 1'000'000'000'000LL))
                       ->option_text("S");
    runs->add_option("--limit", p.o.limit, "runs listed (default 20; 0 every run)")
        ->check(wholeNumber(0, 1'000'000))
        ->option_text("N");
    runs->add_flag("--best-first", p.o.bestFirst, "the best runs first instead of the worst");
    files.output(runs->add_option("--csv", p.o.csv, "every run as CSV; - for standard output"));
    addRunOption(*runs, analysis::RunOption::Jobs, p.o.jobs, {}, kJobsByDefault);
    runs->add_flag("--quiet", p.o.quiet, "no progress bar");
    // Replaces the usual words about the default: when neither --rules nor --rule is given,
    // finishRuns leaves o.rules empty and the stored result's own rules apply.
    addRulesOptions(*runs, files, p.rules, "the rules that played the result");
    return runs;
}

std::variant<RunsOptions, ExitNow> finishRuns(RunsParse& p) {
    const bool stored = p.idOption->count() > 0;
    // True in two cases, --id together with a file and neither of them. The message then tells
    // them apart by stored alone.
    if (stored == !p.o.file.empty()) {
        return ExitNow{kExitUsage,
                       commandName("runs") +
                           ": name either a result file or a stored sweep's --id, not " +
                           std::string(stored ? "both" : "neither") + "\n"};
    }
    // With a result file no history is read, so a --db would have no effect; it is refused instead
    // of being dropped without a word.
    if (!stored && p.dbOption->count() > 0)
        return ExitNow{kExitUsage, commandName("runs") + ": --db goes with --id\n"};
    if (stored) p.o.db = p.db;
    // Step 0 is a valid request, so the value cannot show that --step is absent; the count does,
    // and o.step otherwise keeps its initial state.
    if (p.stepOption->count() > 0) p.o.step = p.step;
    if (p.rules.any()) {
        // emplace creates the rules inside the optional and into fills them. If it refuses, the
        // half-made options are dropped with the return.
        if (auto refused = p.rules.into(p.o.rules.emplace(), commandName("runs"))) return *refused;
    }
    return p.o;
}

// The tune command as typed. The option pointers answer in finishTune whether a search seed, the
// steps or a searched setting was given explicitly.
struct TuneParse {
    TuneOptions o;
    RulesGiven rules;
    std::string db;
    CLI::Option* dbOption = nullptr;
    std::vector<std::string> goals;
    CLI::Option* searchSeed = nullptr;
    CLI::Option* steps = nullptr;
    std::uint64_t searchSeedValue = 0;
    std::array<CLI::Option*, kPanelEntryCount> fixed{};
};

CLI::App* addTune(CLI::App& app, FileOptions& files, TuneParse& p) {
    CLI::App* tune = app.add_subcommand(
        "tune",
        "Searches the settings named for those that meet the goals, over seeded runs (pagmo2: "
        "NSGA-II for two or more goals, gaco for one), then plays the best again on fresh "
        "seeds and recommends one.");
    // The delimiter splits one argument into several entries at the commas. A range inside an
    // entry is written with two dots, so it is not torn apart: "enemy-power,exp-rate=1..101"
    // becomes two entries.
    tune->add_option("--vary", p.o.vary,
                     "the settings to search, each over its whole range or a range given, and "
                     "constants of the rules as rule:NAME: "
                     "enemy-power,exp-rate=1..101,rule:level_up.hp_divisor=3..8")
        ->delimiter(',')
        ->required()
        ->option_text("SETTING[=LO..HI],...");
    tune->add_option("--goal", p.goals, "a goal, once per goal (as sweep --goal takes it)")
        ->required()
        ->option_text("GOAL");
    // Kept so that finishTune can refuse a setting that is both searched and fixed to a value.
    p.fixed = addEntries(*tune, p.o.settings, helpWithDefault("a setting not searched"));
    addRunOption(*tune, analysis::RunOption::Runs, p.o.runs, "of each candidate");
    // The fourth argument stays empty to get the numeric default into the help, and 1 raises the
    // least number of steps. The pointer is kept because an explicit --steps turns off the early
    // stop at a level.
    p.steps = addRunOption(*tune, analysis::RunOption::Steps, p.o.steps,
                           "where every goal names a level, a run stops once the hero reaches "
                           "the highest, at most the steps",
                           {}, 1);
    addRunOption(*tune, analysis::RunOption::Seed, p.o.seed, "also the search's seed");
    // Bound to a separate value and copied into the options when given. The upper bound is that of
    // long long, the type wholeNumber reads, although the field is unsigned.
    p.searchSeed =
        tune->add_option("--search-seed", p.searchSeedValue,
                         "the search's own random choices, when they should differ from --seed")
            ->check(wholeNumber(0, std::numeric_limits<long long>::max()))
            ->option_text("S");
    tune->add_option("--budget", p.o.budget, withDefault("candidates played at most", p.o.budget))
        ->check(wholeNumber(1, 100'000'000))
        ->option_text("N");
    addRunOption(*tune, analysis::RunOption::Jobs, p.o.jobs, {}, kJobsByDefault);
    files.output(
        tune->add_option("--json", p.o.json,
                         "every candidate played, the front, the validation and the recommended "
                         "settings, as one JSON object"));
    tune->add_flag("--harmony", p.o.harmony,
                   "search one goal by improved harmony search (ihs), a candidate at a time, "
                   "instead of extended ant colony (gaco), a generation at a time");
    tune->add_flag("--stream", p.o.stream,
                   "write each candidate to standard output the moment it is played, as a JSON "
                   "line {\"candidate\":N,\"settings\":{...},\"goals\":[...]}, for a program "
                   "that follows the search");
    tune->add_flag("--quiet", p.o.quiet, "no progress bar");
    tune->add_flag("--emit-slurm", p.o.emitSlurm,
                   "print a Slurm job that runs this search over its tasks, an MPI rank each "
                   "(marrowick-tune-mpi), then exit");
    p.dbOption = addDb(*tune, files, p.db);
    tune->add_option("--name", p.o.name, "the name to store it under")->option_text("TEXT");
    addRulesOptions(*tune, files, p.rules);
    return tune;
}

// One --vary (or --only) entry: a setting's name, or where `rules` "rule:NAME" for a
// constant of the rules, and the range searched (its whole range by default).
std::variant<std::pair<int, std::pair<int, int>>, std::string> parseVary(const std::string& option,
                                                                         const std::string& text,
                                                                         bool rules = false) {
    // Without "=", eq is npos and the substr below takes the whole text as the name.
    const auto eq = text.find('=');
    const std::string name = text.substr(0, eq);
    // With rules, the lookup covers settings and constants; without, settings alone. A result that
    // is no rule constant is the setting's panel index, which lets callers use it for optionName
    // and for p.fixed.
    const int entry = rules ? analysis::knobNamed(name) : panelEntryNamed(name);
    if (entry < 0) {
        // A name with the prefix was meant as a constant, so the message speaks of constants and
        // points to the list of them; substr(5) drops the five characters of "rule:".
        if (rules && name.starts_with("rule:"))
            return option + " \"" + text + "\": no constant of the rules is called \"" +
                   name.substr(5) + "\"; marrowick-sim rules --default lists them";
        return option + " \"" + text + "\": no setting is called \"" + name + "\"; one of " +
               settingNames() + (rules ? ", or rule:NAME for a constant of the rules" : "");
    }
    const int minimum = analysis::knobMinimum(entry), maximum = analysis::knobMaximum(entry);
    // No range given: the whole range of the setting or constant is returned.
    if (eq == std::string::npos) return std::pair{entry, std::pair{minimum, maximum}};
    const std::string range = text.substr(eq + 1);
    const auto dots = range.find("..");
    int lo = 0, hi = 0;
    // For "3..8", dots is 1: lo is read from "3", and hi starts at offset 3 with "8". Without
    // dots, min keeps the end inside the text where npos would point far beyond it.
    const auto a = std::from_chars(range.data(), range.data() + std::min(dots, range.size()), lo);
    // The missing ".." is turned into a parse error of its own, so the test below needs no
    // separate case. That test must look at b.ec before it adds dots to a pointer, as dots may be
    // npos.
    const auto b = dots == std::string::npos
                       ? std::from_chars_result{range.data(), std::errc::invalid_argument}
                       : std::from_chars(range.data() + dots + 2, range.data() + range.size(), hi);
    if (a.ec != std::errc{} || b.ec != std::errc{} || a.ptr != range.data() + dots ||
        b.ptr != range.data() + range.size())
        return option + " \"" + text + "\": a range is LO..HI, two whole numbers";
    // Equal bounds pass, since one value is a proper range here. finishTune refuses it for what it
    // searches, and finishSensitivity for a constant.
    if (lo > hi || lo < minimum || hi > maximum) {
        return option + " \"" + text + "\": the range must lie within " + std::to_string(minimum) +
               " to " + std::to_string(maximum) + " and run upwards";
    }
    return std::pair{entry, std::pair{lo, hi}};
}

// Checks each --vary entry and builds the search ranges, then reads the goals, the seed, the
// history and the rules. The first problem found ends it with one line.
std::variant<TuneOptions, ExitNow> finishTune(TuneParse& p) {
    auto refuse = [](const std::string& why) {
        return ExitNow{kExitUsage, commandName("tune") + ": " + why + "\n"};
    };
    // One mark per knob, settings and constants alike, to find a name given twice.
    std::vector<bool> named(analysis::kKnobCount, false);
    for (const std::string& v : p.o.vary) {
        const auto parsed = parseVary("--vary", v, true);
        if (const auto* why = std::get_if<std::string>(&parsed)) return refuse(*why);
        const int entry = std::get<0>(parsed).first;
        // A constant is set by --rule NAME=VALUE, a setting by its option.
        const bool rule = analysis::isRuleKnob(entry);
        // How the user would fix this value, for the messages: "--rule NAME" for a constant, the
        // setting's option otherwise.
        const std::string setBy = rule ? "--rule " + analysis::knobKey(entry) : optionName(entry);
        const std::string called = rule ? analysis::knobOption(entry) : optionName(entry);
        if (named[entry]) return refuse(called + " is named twice in --vary");
        // A constant counts as set when a --rule names it. One that the --rules file sets may
        // still be searched.
        if (rule ? p.rules.names(analysis::knobKey(entry)) : p.fixed[entry]->count() > 0)
            return refuse(called + " is both searched (--vary) and set (" + setBy + "); give one");
        named[entry] = true;
        const auto [low, high] = std::get<0>(parsed).second;
        // A search over one value has nothing to choose, and the library's colony search
        // never ends on it.
        if (low == high)
            return refuse("--vary \"" + v + "\" holds one value: search two or more, or set it (" +
                          setBy + (rule ? "=" : " ") + std::to_string(low) + ")");
        p.o.ranges.push_back({entry, low, high});
    }
    if (auto why = parseGoals(p.goals, p.o.goals)) return refuse(*why);
    // Left unset without --search-seed, which is not the same as a search seed of 0.
    if (p.searchSeed->count() > 0) p.o.searchSeed = p.searchSeedValue;
    // True when each goal's metric is about reaching a level. all_of would also be true for no
    // goals, but --goal is required.
    const bool levelsOnly = std::all_of(p.o.goals.begin(), p.o.goals.end(),
                                        [](const analysis::Goal& g) { return g.metric.toLevel(); });
    // When all goals are about levels, a run has nothing left to show once it has reached the
    // highest of them. Goals for levels 10 and 15 give untilLevel 15. One goal of another kind, or
    // an explicit --steps, leaves untilLevel as it was and the runs go their full length.
    if (p.steps->count() == 0 && levelsOnly) {
        for (const analysis::Goal& g : p.o.goals)
            p.o.untilLevel = std::max(p.o.untilLevel, g.metric.level);
    }
    p.o.db = dbPath(p.dbOption, p.db);
    if (auto refused = p.rules.into(p.o.rules, commandName("tune"))) return *refused;
    return p.o;
}

// The sensitivity command as typed; the metric and the names in only are parsed by
// finishSensitivity.
struct SensitivityParse {
    SensitivityOptions o;
    RulesGiven rules;
    std::string db;
    CLI::Option* dbOption = nullptr;
    std::string metric;
    std::vector<std::string> only;
};

CLI::App* addSensitivity(CLI::App& app, FileOptions& files, SensitivityParse& p) {
    CLI::App* s = app.add_subcommand(
        "sensitivity",
        "Screens the settings by Morris's elementary effects on one metric: which move it most "
        "(mu*) and how much that depends on the others (sigma), on common seeds.");
    s->add_option("--metric", p.metric,
                  "the metric and its statistic, as a goal names them: battles_to_level_10, "
                  "p95(deaths_before_level_10), final_money, ...")
        ->required()
        ->option_text("METRIC");
    s->add_option("--only", p.only,
                  "the settings screened (default: all seven), each over its whole range, and "
                  "constants of the rules as rule:NAME over a range given: "
                  "enemy-power,rule:level_up.hp_divisor=3..8")
        ->delimiter(',')
        ->option_text("SETTING,...");
    // These are the values of the base point. The array of options is not kept, because setting a
    // base value and screening the same setting do not exclude each other.
    addEntries(*s, p.o.settings, helpWithDefault("the base point's value"));
    addRunOption(*s, analysis::RunOption::Runs, p.o.runs, "at every point");
    addRunOption(*s, analysis::RunOption::Steps, p.o.steps, {}, {}, 1);
    addRunOption(*s, analysis::RunOption::Seed, p.o.seed, "also the trajectories' seed");
    addRunOption(*s, analysis::RunOption::Trajectories, p.o.trajectories);
    s->add_flag("--around", p.o.around,
                "also each setting at its minimum and maximum, the others at the base point: "
                "a tornado chart's numbers");
    addRunOption(*s, analysis::RunOption::Jobs, p.o.jobs, {}, kJobsByDefault);
    files.output(s->add_option("--json", p.o.json, "the effects as one JSON object"));
    s->add_flag("--quiet", p.o.quiet, "no progress bar");
    p.dbOption = addDb(*s, files, p.db);
    s->add_option("--name", p.o.name, "the name to store it under")->option_text("TEXT");
    addRulesOptions(*s, files, p.rules);
    return s;
}

std::variant<SensitivityOptions, ExitNow> finishSensitivity(SensitivityParse& p) {
    auto refuse = [](const std::string& why) {
        return ExitNow{kExitUsage, commandName("sensitivity") + ": " + why + "\n"};
    };
    // Parsed after CLI11 is done, so a misspelt metric is refused in this command's own words.
    auto metric = analysis::parseMetricStatistic(p.metric);
    if (const auto* why = std::get_if<std::string>(&metric)) return refuse(*why);
    p.o.metric = std::get<analysis::MetricStatistic>(metric);
    for (const std::string& name : p.only) {
        // Shares its parser with --vary, which also accepts a range for a setting. A setting with
        // a range is therefore refused separately below.
        const auto parsed = parseVary("--only", name, true);
        if (const auto* why = std::get_if<std::string>(&parsed)) return refuse(*why);
        const int entry = std::get<0>(parsed).first;
        const bool rule = analysis::isRuleKnob(entry);
        // A constant's range is the designer's (its own runs to 32767); a setting's the panel's.
        if (!rule && name.find('=') != std::string::npos)
            return refuse("--only \"" + name +
                          "\": the screening moves each setting over its whole range; name the "
                          "setting alone");
        // The entries accepted so far double as the record of what was named; settings and
        // constants have distinct numbers, so one search covers both.
        if (std::find(p.o.entries.begin(), p.o.entries.end(), entry) != p.o.entries.end())
            return refuse((rule ? analysis::knobOption(entry) : optionName(entry)) +
                          " is named twice in --only");
        if (rule && p.rules.names(analysis::knobKey(entry)))
            return refuse(analysis::knobOption(entry) +
                          " is both screened (--only) and set (--rule " + analysis::knobKey(entry) +
                          "); give one");
        const auto [low, high] = std::get<0>(parsed).second;
        // Something that cannot move has no effect to measure.
        if (rule && low == high)
            return refuse("--only \"" + name + "\" holds one value: screen two or more");
        // Holds settings and constants in the order given. ranges gets an element for constants
        // alone, so the two lists are matched by knob number and not by position.
        p.o.entries.push_back(entry);
        if (rule) p.o.ranges.push_back({entry, low, high});
    }
    // All settings are screened when --only is absent. With --only naming just a constant the list
    // is not empty, and no setting is added.
    if (p.o.entries.empty()) {
        for (int i = 0; i < kPanelEntryCount; ++i)
            p.o.entries.push_back(i);
    }
    p.o.db = dbPath(p.dbOption, p.db);
    if (auto refused = p.rules.into(p.o.rules, commandName("sensitivity"))) return *refused;
    return p.o;
}

// Returns index and count, or the reason for a refusal. "3/8" gives 3 and 8; "8/8" is refused
// because the indices of eight shards run from 0 to 7.
std::variant<std::pair<int, int>, std::string> parseShard(const std::string& text) {
    int index = 0, count = 0;
    const auto slash = text.find('/');
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (slash != std::string::npos) {
        const auto a = std::from_chars(begin, begin + slash, index);
        const auto b = std::from_chars(begin + slash + 1, end, count);
        // The pointer comparisons refuse anything around the two numbers: in "3/8/2" the count
        // stops at the second slash. from_chars does accept a minus sign, hence the tests of index
        // and count.
        if (a.ec == std::errc{} && a.ptr == begin + slash && b.ec == std::errc{} && b.ptr == end &&
            count >= 1 && index >= 0 && index < count) {
            return std::pair{index, count};
        }
    }
    return "--shard must be I/N with 0 <= I < N, not \"" + text + "\"";
}

// The sweep's options checked beyond what CLI11 checks: the axes and the shard.
// Takes out of `rules` each --rule that gives a range or a list (level_up.hp_divisor=3..8,
// =3,5,7): the constants a sweep varies, in the rules' table order. A range of one value sets
// the constant as a --rule does. Why not, in one line.
std::optional<std::string> takeRuleAxes(RulesGiven& rules, std::vector<analysis::RuleAxis>& axes) {
    // The --rule texts that set one value. They replace rules.given at the end.
    std::vector<std::string> fixed;
    for (const std::string& given : rules.given) {
        const auto eq = given.find('=');
        // A text without "=" yields no values and is passed on as it stands, so that the reader of
        // the rules judges it and not this function.
        const std::string values = eq == std::string::npos ? "" : given.substr(eq + 1);
        if (values.find("..") == std::string::npos && values.find(',') == std::string::npos) {
            fixed.push_back(given);
            continue;
        }
        const std::string name = given.substr(0, eq);
        // The second test matters too: a name that finds a setting is still not a constant of the
        // rules, and is refused with the same words.
        const int knob = analysis::knobNamed(name, true);
        if (knob < 0 || !analysis::isRuleKnob(knob))
            return "--rule \"" + given + "\": no constant of the rules is called \"" + name +
                   "\"; marrowick-sim rules --default lists them";
        auto axis = analysis::parseAxis(knob, values);
        if (const auto* why = std::get_if<std::string>(&axis))
            return "--rule \"" + given + "\": " + *why;
        // A reference that is not const, so the list of values can be moved into the axis.
        auto& v = std::get<std::vector<int>>(axis);
        // A range such as 4..4 gives one value and goes back as "NAME=4". It would add an axis
        // without choices; this way it is set and checked like any other --rule.
        if (v.size() == 1) {
            fixed.push_back(name + "=" + std::to_string(v.front()));
            continue;
        }
        if (std::any_of(axes.begin(), axes.end(), [&](const auto& a) { return a.knob == knob; }))
            return "--rule " + name + " is swept twice";
        axes.push_back({knob, std::move(v)});
    }
    // Must come before the check below. names looks at the texts, and with the ranges still among
    // them each swept constant would seem to be set as well. Now "=3..8" beside "=4" for the same
    // constant is refused, and "=3..8" alone is not.
    rules.given = std::move(fixed);
    for (const analysis::RuleAxis& a : axes) {
        if (rules.names(analysis::knobKey(a.knob)))
            return "--rule " + analysis::knobKey(a.knob) + " is both swept and set; give one";
    }
    // Puts the axes in knob order, so the order of the --rule options does not change which point
    // has which number.
    std::sort(axes.begin(), axes.end(),
              [](const auto& a, const auto& b) { return a.knob < b.knob; });
    return std::nullopt;
}

// Fills in the axes not given, checks those that were, and converts shard, goals, history and
// rules. The first problem found ends it with one line.
std::variant<SweepOptions, ExitNow> finishSweep(SweepParse& p) {
    auto refuse = [](const std::string& why) {
        return ExitNow{kExitUsage, commandName("sweep") + ": " + why + "\n"};
    };
    for (int i = 0; i < kPanelEntryCount; ++i) {
        // An axis that was not given becomes the panel's initial value as text, so from here on
        // each setting has a specification.
        if (p.axes[i]->count() == 0) {
            p.o.axes[i] = std::to_string(kPanelEntries[i].initial);
            continue;
        }
        // Parsed for its verdict alone: the values are dropped, and o.axes keeps the text the user
        // gave.
        const auto axis = analysis::parseAxis(i, p.o.axes[i]);
        if (const auto* why = std::get_if<std::string>(&axis))
            return refuse(optionName(i) + " \"" + p.o.axes[i] + "\": " + *why);
    }
    const auto shard = parseShard(p.shard);
    if (const auto* why = std::get_if<std::string>(&shard)) return refuse(*why);
    if (auto why = parseGoals(p.goals, p.o.goals)) return refuse(*why);
    // std::get would throw on the other alternative; the refusal two lines above rules that out.
    std::tie(p.o.shardIndex, p.o.shardCount) = std::get<std::pair<int, int>>(shard);
    p.o.db = dbPath(p.dbOption, p.db);
    // Must run before the rules are read: the --rule texts with ranges have to be out of the list
    // by then, as into reads what is left as the sweep's fixed rules.
    if (auto why = takeRuleAxes(p.rules, p.o.ruleAxes)) return refuse(*why);
    if (auto refused = p.rules.into(p.o.rules, commandName("sweep"))) return *refused;
    // A constant swept takes its values from the axis at every point, whatever a rules file
    // sets it to: the sweep's own rules keep the game's value there, so that a result says
    // only what played, and its job (which cannot both set and sweep it) writes the same.
    for (const analysis::RuleAxis& a : p.o.ruleAxes) {
        // value is a pointer to a member of Rules, so the assignment below copies one constant
        // from the defaults and leaves the others as the user set them.
        const RuleInfo& rule = analysis::ruleOfKnob(a.knob);
        p.o.rules.*rule.value = kDefaultRules.*rule.value;
    }
    return p.o;
}

// What a plain run's options ask that cannot be: a record of one run for several, a window
// of steps that is empty or lies past the run. Without --steps, --to sets them.
std::optional<std::string> whyNotOneRun(SimOptions& o, const CLI::Option& stepsOption) {
    // Each of these files records one run step by step or battle by battle. Apart from the checks,
    // this function also changes o.steps, so it has to run before anything is derived from the
    // steps.
    for (const auto& [name, file] :
         {std::pair<const char*, const std::string*>{"--trace", &o.trace},
          {"--battles", &o.battles},
          {"--log", &o.log}}) {
        if (o.runs > 1 && !file->empty())
            return std::string(name) + " needs a single run, not --runs " + std::to_string(o.runs);
    }
    // --battles does not help here: the start of the window applies to the trace and the log
    // alone.
    if (o.from > 0 && o.trace.empty() && o.log.empty())
        return std::string("--from chooses the steps of --trace and --log; give one of them");
    // Past the run, the window holds no step: the files would be written empty.
    if (o.to == 0 && o.from > o.steps) {
        return "--from " + std::to_string(o.from) + " lies past the run's " +
               std::to_string(o.steps) + " steps (--steps)";
    }
    // Without --to the run ends with its steps, and --from was compared with them just above.
    if (o.to == 0) return std::nullopt;
    // --to 25000 alone makes the run 25000 steps long, even past the default. With --steps 10000
    // beside it the steps stay, and the next test refuses it.
    if (stepsOption.count() == 0) o.steps = o.to;
    if (o.to > o.steps) {
        return "--to " + std::to_string(o.to) + " lies past the run's " + std::to_string(o.steps) +
               " steps (--steps)";
    }
    // Equal numbers pass: --from 500 --to 500 is a window, not an empty one.
    if (o.from > o.to) {
        return "--from " + std::to_string(o.from) + " comes after --to " + std::to_string(o.to);
    }
    // From here on the run is simply shorter. The default sampling interval follows, as
    // sampleInterval computes it from the steps.
    o.steps = o.to;
    return std::nullopt;
}

// A subcommand given after options of the plain run, which it would silently ignore.
bool runOptionsGiven(const CLI::App& app) {
    // Looks at the main app's own options; those given after the subcommand's name belong to the
    // subcommand's app. Defaults do not count, since setting them leaves the count at 0.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 0 && option->get_name() != "--help") return true;
    }
    return false;
}

// Every app that took part in the parse: the main one and the subcommands given.
std::vector<const CLI::App*> appsParsed(const CLI::App& app) {
    std::vector<const CLI::App*> apps{&app};
    // The list grows while it is walked, so the loop goes by index: push_back may move the
    // elements and would invalidate an iterator. The main app comes first, then "history", then
    // "show", which is the order parsedName prints.
    for (std::size_t i = 0; i < apps.size(); ++i) {
        for (const CLI::App* sub : apps[i]->get_subcommands())
            apps.push_back(sub);
    }
    return apps;
}

// "marrowick-sim history show": the program and the subcommands given, as messages start.
std::string parsedName(const CLI::App& app) {
    std::string name(kSimName);
    for (const CLI::App* a : appsParsed(app)) {
        if (a != &app) name += " " + a->get_name();
    }
    return name;
}

// What CLI11 lets through and a user would not mean: arguments that belong to no option
// (said in the order given), an option given twice, a file option given an empty name.
std::optional<std::string> misuse(const CLI::App& app) {
    for (const CLI::App* a : appsParsed(app)) {
        // Filled because parseCommand calls allow_extras on the apps; otherwise CLI11 would end
        // the parse with a message of its own.
        const std::vector<std::string> extra = a->remaining();
        if (!extra.empty()) {
            std::string list;
            for (const std::string& e : extra)
                list += (list.empty() ? "" : " ") + ("\"" + e + "\"");
            return "unexpected argument" + std::string(extra.size() > 1 ? "s " : " ") + list;
        }
        for (const CLI::Option* option : a->get_options()) {
            // Covers options of one value and flags. Lists such as --goal and --rule may be
            // repeated, and positional arguments are left out.
            const bool single = option->get_items_expected_max() <= 1 && option->nonpositional();
            if (single && option->count() > 1 && option->get_name() != "--help")
                return option->get_name() + " was given more than once; give it once";
            // Recognises file options by the text FileOptions gave them. A plain --db is shown as
            // "[FILE]" and may be empty; lists are shown as "FILE..." and are not tested here.
            const bool namesAFile = option->get_option_text() == "FILE";
            if (namesAFile && option->count() == 1 && option->as<std::string>().empty())
                return option->get_name() + " needs a file name, not \"\"";
        }
    }
    return std::nullopt;
}

}  // namespace

long long SimOptions::sampleInterval() const {
    // 0 means that --sample-every was not given. The default depends on steps, so the answer is
    // final only after whyNotOneRun has applied --to.
    return sampleEvery > 0 ? sampleEvery : analysis::defaultSampleEvery(steps);
}

std::string optionName(int entry) {
    return settingOption(entry);
}

// A line that cannot be used comes back as an ExitNow with its reason, as do help, version and the
// rules command. With no subcommand, the answer is the SimOptions of a plain run.
Command parseCommand(const std::vector<std::string>& args) {
    SimOptions o;
    // The starting value for --jobs here and, copied below, in the parse structs of sweep, runs,
    // tune and sensitivity. It must be in place before the parse, which overwrites it when --jobs
    // is given.
    o.jobs = hardwareThreads();
    CLI::App app(
        "Plays Marrowick's simulator headless at full machine speed: the same rules, policy "
        "and fixed random start as the simulator window.",
        std::string(kSimName));
    app.set_version_flag("--version", programName());
    long long seed = 0;
    CLI::Option *seedOption = nullptr, *runsOption = nullptr, *stepsOption = nullptr;
    RulesGiven rulesGiven;
    FileOptions files;
    addRunOptions(app, files, o, rulesGiven, seed, seedOption, runsOption, stepsOption);
    std::string db;
    CLI::Option* dbOption = addDb(app, files, db);
    app.add_option("--name", o.name, "the name to store the runs under")->option_text("TEXT");

    SweepParse sweepParse;
    sweepParse.o.jobs = o.jobs;
    CLI::App* sweep = addSweep(app, files, sweepParse);
    MergeParse merge;
    CLI::App* mergeCommand = addMerge(app, files, merge.o, merge.db, merge.dbOption);
    addGoals(*mergeCommand, merge.goals);
    HistoryParse history;
    CLI::App* historyCommand = addHistory(app, files, history);
    RunsParse runsParse;
    runsParse.o.jobs = o.jobs;
    CLI::App* runsCommand = addRuns(app, files, runsParse);
    TuneParse tuneParse;
    tuneParse.o.jobs = o.jobs;
    CLI::App* tuneCommand = addTune(app, files, tuneParse);
    SensitivityParse sensitivityParse;
    sensitivityParse.o.jobs = o.jobs;
    CLI::App* sensitivityCommand = addSensitivity(app, files, sensitivityParse);
    RulesParse rulesParse;
    CLI::App* rulesCommand = addRules(app, files, rulesParse);
    // None at all is a plain run, and two commands on one line are refused by CLI11. The selection
    // below may therefore test the commands in any order.
    app.require_subcommand(0, 1);
    // Every command, in one list for each rule that holds for all of them.
    const std::vector<CLI::App*> commands{sweep,       mergeCommand, historyCommand,
                                          runsCommand, tuneCommand,  sensitivityCommand,
                                          rulesCommand};
    // The subcommands of history are listed by name because commands holds the top level alone. A
    // new nested subcommand must be added here, or stray arguments and repeated options in it are
    // reported in CLI11's words instead of misuse's.
    std::vector<CLI::App*> apps{&app,           history.list,   history.show,
                                history.rename, history.remove, history.import};
    apps.insert(apps.end(), commands.begin(), commands.end());
    for (CLI::App* a : apps) {
        // Lets stray arguments through the parse, so that misuse can name them together and in the
        // order given.
        a->allow_extras();
        for (CLI::Option* option : a->get_options()) {
            // Without this policy CLI11 refuses an option given twice by itself. With it the parse
            // goes on, and misuse refuses the repetition by name.
            if (option->get_items_expected_max() == 1)
                option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
    }

    try {
        // The vector form of CLI11's parse expects the arguments in reverse order, last one first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand asked about, if any.
        for (const CLI::App* sub : app.get_subcommands()) {
            // Both loops return at their first element. One subcommand per level is possible at
            // most, so "history show --help" gives the help of show, and "sweep --help" that of
            // sweep.
            for (const CLI::App* inner : sub->get_subcommands())
                return ExitNow{0, inner->help()};
            return ExitNow{0, sub->help()};
        }
        return ExitNow{0, app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return ExitNow{0, app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion&) {
        return ExitNow{0, programName() + "\n"};
    } catch (const CLI::ParseError& e) {
        // The handlers for help and version must stand above this one: their exceptions derive
        // from ParseError too, and would end here as usage errors.
        return ExitNow{kExitUsage, oneLine(e)};
    }
    // Runs before the file check, which may then take it that an option of one value was given
    // once and has a usable name.
    if (auto why = misuse(app))
        return ExitNow{kExitUsage, std::string(kSimName) + ": " + *why + "\n"};
    // Made before any finish function runs, so a rules file named as an output is refused before
    // it is read.
    if (auto why = whyFilesClash(files.given()))
        return ExitNow{kExitUsage, parsedName(app) + ": " + *why + "\n"};
    const bool subcommand = std::any_of(commands.begin(), commands.end(),
                                        [](const CLI::App* c) { return c->parsed(); });
    // "--jobs 4 sweep" sets the plain run's jobs and would leave the sweep without them, so it is
    // refused; "sweep --jobs 4" is the accepted order.
    if (subcommand && runOptionsGiven(app)) {
        return ExitNow{kExitUsage,
                       std::string(kSimName) +
                           ": options of a plain run come after no subcommand; put them after "
                           "the subcommand's name\n"};
    }
    if (sweep->parsed()) {
        // The finish functions return their options or an ExitNow. Both are alternatives of
        // Command, but the variant itself is not, so it is taken apart here and in the blocks
        // below.
        auto finished = finishSweep(sweepParse);
        if (auto* exit = std::get_if<ExitNow>(&finished)) return *exit;
        return std::get<SweepOptions>(finished);
    }
    if (sensitivityCommand->parsed()) {
        auto finished = finishSensitivity(sensitivityParse);
        if (auto* exit = std::get_if<ExitNow>(&finished)) return *exit;
        return std::get<SensitivityOptions>(finished);
    }
    if (tuneCommand->parsed()) {
        auto finished = finishTune(tuneParse);
        if (auto* exit = std::get_if<ExitNow>(&finished)) return *exit;
        return std::get<TuneOptions>(finished);
    }
    if (runsCommand->parsed()) {
        auto finished = finishRuns(runsParse);
        if (auto* exit = std::get_if<ExitNow>(&finished)) return *exit;
        return std::get<RunsOptions>(finished);
    }
    if (mergeCommand->parsed()) {
        // merge has no finish function: its history and goals are converted here, and its files
        // are checked when it runs.
        merge.o.db = dbPath(merge.dbOption, merge.db);
        if (auto why = parseGoals(merge.goals, merge.o.goals))
            return ExitNow{kExitUsage, commandName("merge") + ": " + *why + "\n"};
        return merge.o;
    }
    if (rulesCommand->parsed()) return finishRules(rulesParse);
    if (historyCommand->parsed()) {
        using A = HistoryOptions::Action;
        // List needs no test of its own. One of the five subcommands must have been given, so it
        // is what remains when the other four were not parsed.
        history.o.action = history.show->parsed()     ? A::Show
                           : history.rename->parsed() ? A::Rename
                           : history.remove->parsed() ? A::Delete
                           : history.import->parsed() ? A::Import
                                                      : A::List;
        // The message names history show because --goal is declared on that subcommand alone; for
        // the others the list of goals is empty.
        if (auto why = parseGoals(history.goals, history.o.goals))
            return ExitNow{kExitUsage, commandName("history show") + ": " + *why + "\n"};
        return history.o;
    }
    // Three cases: a given --seed is used; without it, a given --runs starts at seed 0, even for
    // --runs 1; with neither, the initial value in SimOptions stays.
    if (seedOption->count() > 0) {
        o.seed = static_cast<std::uint64_t>(seed);
    } else if (runsOption->count() > 0) {
        o.seed = 0;
    }
    o.db = dbPath(dbOption, db);
    if (auto refused = rulesGiven.into(o.rules, std::string(kSimName))) return *refused;
    // Needs the option as well as the value, because --to may lengthen the run when --steps was
    // not given. Its change to o.steps is part of what is returned.
    if (auto why = whyNotOneRun(o, *stepsOption))
        return ExitNow{kExitUsage, std::string(kSimName) + ": " + *why + "\n"};
    return o;
}

}  // namespace marrowick::cli
