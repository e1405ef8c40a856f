#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <thread>

#include "simulator/settings_panel.h"

namespace marrowick::cli {

namespace {

// A validator that accepts whole numbers from `low` to `high` and says so when refusing.
CLI::Validator wholeNumber(long long low, long long high) {
    const std::string allowed =
        "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc{} || end != text.data() + text.size() || value < low ||
                value > high) {
                return "must be " + allowed + ", not \"" + text + "\"";
            }
            return {};
        },
        allowed);
}

// What each entry of the settings panel does, by index, for the help.
constexpr const char* kEntryHelp[kPanelEntryCount] = {
    "pace of the simulator window (1000/N ms a step); only the window time uses it",
    "enemy strength",
    "experience per enemy level",
    "money per enemy level",
    "percentage by which ExpMax grows at each level-up",
    "stay at the inn below this percentage of HpMax",
    "flee below this percentage of HpMax",
};

void addEntries(CLI::App& app, PanelValues& targets) {
    for (int i = 0; i < kPanelEntryCount; ++i) {
        const PanelEntry& e = kPanelEntries[i];
        const std::string help = std::string(kEntryHelp[i]) + "; " + std::to_string(e.minimum) +
                                 " to " + std::to_string(e.maximum) + " (default " +
                                 std::to_string(e.initial) + ")";
        app.add_option(optionName(i), targets[i], help)
            ->check(wholeNumber(e.minimum, e.maximum))
            ->default_val(e.initial)
            ->option_text("N");
    }
}

int hardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// The first line of CLI11's message, prefixed by the program's name.
std::string oneLine(const CLI::Error& e) {
    std::string text = e.what();
    if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return "marrowick-sim: " + text + "\n";
}

}  // namespace

std::string optionName(int entry) {
    std::string name = "--" + std::string(kPanelEntries.at(entry).key);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::variant<SimOptions, ExitNow> parseOptions(const std::vector<std::string>& args) {
    SimOptions o;
    o.jobs = hardwareThreads();
    CLI::App app(
        "Plays Marrowick's simulator headless at full machine speed: the same rules, policy "
        "and fixed random start as the simulator window.",
        "marrowick-sim");
    app.set_version_flag("--version", std::string("marrowick-sim ") + MARROWICK_VERSION);

    addEntries(app, o.settings);

    app.add_option("--steps", o.steps, "turn steps per run (default 10000)")
        ->check(wholeNumber(0, 1'000'000'000'000LL))
        ->default_val(o.steps)
        ->option_text("N");
    long long seed = 0;
    auto* seedOption =
        app.add_option("--seed", seed,
                       "start the random source from seed S (default: the window's fixed start)")
            ->check(wholeNumber(0, std::numeric_limits<long long>::max()))
            ->option_text("S");
    auto* runsOption = app.add_option("--runs", o.runs,
                                      "independent runs, run k from seed S + k (S: 0 by default)")
                           ->check(wholeNumber(1, 1'000'000))
                           ->default_val(o.runs)
                           ->option_text("K");
    app.add_option("--jobs", o.jobs, "threads for several runs (default: hardware threads)")
        ->check(wholeNumber(1, 4096))
        ->option_text("J");
    app.add_option("--trace", o.trace,
                   "JSON Lines trace of every step (one run only); - for standard output, "
                   "which moves the summary to standard error")
        ->option_text("FILE");
    app.add_option("--csv", o.csv,
                   "one CSV row per finished battle; - for standard output, which moves the "
                   "summary to standard error")
        ->option_text("FILE");
    app.add_flag("--json", o.json, "print the summary as one JSON object");
    app.add_flag("--quiet", o.quiet, "no progress bar");
    app.add_flag("--check", o.check,
                 "assert the rules' invariants after every step; exit status 3 at the first "
                 "breach");

    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return ExitNow{0, app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return ExitNow{0, app.help()};
    } catch (const CLI::CallForVersion&) {
        return ExitNow{0, std::string("marrowick-sim ") + MARROWICK_VERSION + "\n"};
    } catch (const CLI::ParseError& e) {
        return ExitNow{kExitUsage, oneLine(e)};
    }
    if (seedOption->count() > 0) {
        o.seed = static_cast<std::uint64_t>(seed);
    } else if (runsOption->count() > 0) {
        o.seed = 0;
    }
    if (o.runs > 1 && !o.trace.empty()) {
        return ExitNow{kExitUsage, "marrowick-sim: --trace needs a single run, not --runs " +
                                       std::to_string(o.runs) + "\n"};
    }
    if (!o.trace.empty() && o.trace == o.csv) {
        return ExitNow{kExitUsage, "marrowick-sim: --trace and --csv need different files\n"};
    }
    return o;
}

}  // namespace marrowick::cli
