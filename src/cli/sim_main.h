#pragma once
// marrowick-sim as a function, so that tests run it in-process.

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace marrowick::cli {

struct TuneOptions;
struct Console;
// What plays `marrowick-sim tune` in this process; null in marrowick-sim itself, which
// hands the command to marrowick-tune beside it, so that only the tuner's program loads the
// search library (some 36 MiB resident from its start).
using TuneHandler = int (*)(const TuneOptions&, Console);

struct Console {
    std::ostream& out;
    std::ostream& err;
    // The progress bar is drawn only on a terminal, once the runs have taken this long.
    bool errIsTerminal = false;
    std::chrono::milliseconds progressAfter{1000};
    TuneHandler tune = nullptr;
};

// args excludes the program name. Returns the exit status: 0 done, 1 an output failed while
// writing, 2 bad command line or an output that cannot be written (nothing created then).
int simMain(const std::vector<std::string>& args, Console console);

}  // namespace marrowick::cli
