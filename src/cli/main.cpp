// marrowick-sim: the simulator's unattended runs at full machine speed.
#include <unistd.h>

#include <iostream>

#include "cli/interrupt.h"
#include "cli/sim_main.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    marrowick::cli::installInterruptHandlers();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return marrowick::cli::simMain(
        args, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1, std::chrono::seconds(1)});
}
