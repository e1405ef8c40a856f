#pragma once
// A batch of points spread over the processes of an MPI job (Open MPI's mpirun, or srun under
// Slurm). Rank 0 runs the program and every batch's fold. The batch's runs are dealt out
// over the ranks, run t of the batch on rank t mod R, each rank on its own pool of threads;
// they come back to rank 0 and are folded there in point order. A run is seeded by the
// batch alone, so the results are the same whatever R is, and whatever the threads of each
// rank.
//
// Ranks 1 to R - 1 do nothing but serve(): they play what rank 0 sends them until it says
// they are done. An interrupt (mpirun passes Ctrl-C on to every rank) stops their runs, and
// rank 0 then folds nothing of that batch, as foldPoints on one machine would.

#include <atomic>

#include "analysis/sweep.h"

namespace marrowick::cluster {

class MpiFarm final : public analysis::PointFarm {
  public:
    // Within an initialised MPI job of `ranks` processes, on rank 0.
    explicit MpiFarm(int ranks) : ranks_(ranks) {}
    int fold(std::span<const PanelValues> settings, const analysis::PointPlay& play,
             const analysis::PointFold& fold, std::atomic<long long>* progress,
             const std::atomic<bool>* cancel) override;
    // Tells every other rank that there is nothing more to play.
    void finish();

  private:
    int ranks_;
};

// Ranks 1 and up: plays the batches rank 0 sends, stopping their runs once `cancel` holds,
// until rank 0 calls finish().
void serve(const std::atomic<bool>& cancel);

}  // namespace marrowick::cluster
