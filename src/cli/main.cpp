// marrowick-sim: the simulator's unattended runs at full machine speed.
#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/sim_main.h"
#include "common/memory_reserve.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    marrowick::cli::installInterruptHandlers();
    marrowick::holdMemoryReserve();
    // Whatever a run or a thread throws ends here, after every output it began was removed
    // on the way (their destructors): one line, status 1.
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return marrowick::cli::simMain(
            args, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1, std::chrono::seconds(1)});
    } catch (const std::bad_alloc&) {
        std::cerr << marrowick::cli::kSimName
                  << ": out of memory; nothing written (ask for fewer runs, "
                     "steps, points or samples, or allow more memory)\n";
    } catch (const std::exception& e) {
        std::cerr << marrowick::cli::kSimName << ": stopped: " << e.what() << "; nothing written\n";
    }
    return 1;
}
