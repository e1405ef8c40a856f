// marrowick-tune-mpi: marrowick-tune, and marrowick-sim's screening, spread over the
// processes of an MPI job: "mpirun -n R marrowick-tune-mpi --vary ... --goal ..." or
// "mpirun -n R marrowick-tune-mpi sensitivity ...". Rank 0 runs the command and writes every
// output, the other ranks only play the points it sends them; the bytes written are those of
// one process. Every rank plays on --jobs threads.
#include <mpi.h>
#include <unistd.h>

#include <iostream>

#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cluster/mpi_farm.h"
#include "common/memory_reserve.h"

namespace {

// Rank 0's command: a screening, or else a search (as marrowick-tune takes it).
int command(std::vector<std::string> args) {
    const bool version = args.size() == 1 && args[0] == "--version";
    if (!version && (args.empty() || (args[0] != "tune" && args[0] != "sensitivity")))
        args.insert(args.begin(), "tune");
    return marrowick::cli::simMain(args, {std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                          std::chrono::seconds(1), marrowick::cli::tuneMain});
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // The search may play its batches on a thread of its own: one thread at a time calls MPI.
    int provided = 0;
    MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided);
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    marrowick::cli::installInterruptHandlers();
    marrowick::holdMemoryReserve();
    int status = 1;
    try {
        if (provided < MPI_THREAD_SERIALIZED) {
            if (rank == 0)
                std::cerr << "marrowick-tune-mpi: this MPI cannot be called from the search's "
                             "thread (MPI_THREAD_SERIALIZED)\n";
        } else if (rank != 0) {
            marrowick::cluster::serve(marrowick::cli::interruptRequested());
            status = 0;
        } else {
            marrowick::cluster::MpiFarm farm(ranks);
            if (ranks > 1) marrowick::analysis::setPointFarm(&farm);
            status = command(std::vector<std::string>(argv + 1, argv + argc));
            marrowick::analysis::setPointFarm(nullptr);
            farm.finish();
        }
    } catch (const std::exception& e) {
        std::cerr << "marrowick-tune-mpi: rank " << rank
                  << " stopped: " << marrowick::cli::failureLine(e.what()) << "\n";
        MPI_Abort(MPI_COMM_WORLD, 1);
    }
    MPI_Finalize();
    return status;
}
