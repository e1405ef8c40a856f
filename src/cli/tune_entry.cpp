// marrowick-tune: marrowick-sim's tune command, in the one program that loads the search
// library. marrowick-sim tune hands its command line over to it unchanged.
#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "common/memory_reserve.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    marrowick::cli::installInterruptHandlers();
    marrowick::holdMemoryReserve();
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // Called by its own name, it takes tune's options: "marrowick-tune --vary ...".
        const bool version = args.size() == 1 && args[0] == "--version";
        if (!version && (args.empty() || args[0] != "tune")) args.insert(args.begin(), "tune");
        return marrowick::cli::simMain(args, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                              std::chrono::seconds(1), marrowick::cli::tuneMain});
    } catch (const std::bad_alloc&) {
        std::cerr << marrowick::cli::kSimName << ": out of memory; nothing written\n";
    } catch (const std::exception& e) {
        std::cerr << marrowick::cli::commandName("tune")
                  << ": stopped: " << marrowick::cli::failureLine(e.what())
                  << "; nothing written\n";
    }
    return 1;
}
