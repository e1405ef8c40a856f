#pragma once
// marrowick-sim as a function, so that tests run it in-process.

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace marrowick::cli {

struct Console {
    std::ostream& out;
    std::ostream& err;
    // The progress bar is drawn only on a terminal, once the runs have taken this long.
    bool errIsTerminal = false;
    std::chrono::milliseconds progressAfter{1000};
};

// args excludes the program name. Returns the exit status: 0 done, 1 an output failed while
// writing, 2 bad command line or an output that cannot be written (nothing created then).
int simMain(const std::vector<std::string>& args, Console console);

}  // namespace marrowick::cli
