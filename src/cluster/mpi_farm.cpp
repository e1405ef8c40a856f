#include "cluster/mpi_farm.h"

#include <mpi.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/pool.h"
#include "analysis/run_wire.h"

namespace marrowick::cluster {

namespace {

enum Tag { kBatch = 1, kPlayed = 2, kDone = 3 };

void send(const std::string& bytes, int to, Tag tag) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("a message of more than 2 GB");
    MPI_Send(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, to, tag, MPI_COMM_WORLD);
}

// The next message from `from` (or any rank), whatever its tag, which `status` then holds.
std::string receive(int from, MPI_Status& status) {
    MPI_Probe(from, MPI_ANY_TAG, MPI_COMM_WORLD, &status);
    int size = 0;
    MPI_Get_count(&status, MPI_BYTE, &size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    MPI_Recv(bytes.data(), size, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    return bytes;
}

// Run k of point p is the batch's task p * runs + k; rank r of R plays the tasks t with
// t mod R = r, in order, whatever their points: every rank has as many runs as another, give
// or take one, however few the points.
analysis::PlayedRuns playShare(const analysis::Batch& batch, std::atomic<long long>* progress,
                               const std::atomic<bool>* cancel) {
    const analysis::PointPlay& play = batch.play;
    const long long tasks = static_cast<long long>(batch.settings.size()) * play.runs;
    const long long mine = tasks > batch.share ? (tasks - batch.share - 1) / batch.shares + 1 : 0;
    analysis::PlayedRuns played;
    played.runs.resize(static_cast<std::size_t>(mine));
    analysis::runTasks(
        mine, play.jobs,
        [&](long long i) {
            const long long t = batch.share + i * batch.shares;
            const auto point = static_cast<std::size_t>(t / play.runs);
            const int run = static_cast<int>(t % play.runs);
            played.runs[static_cast<std::size_t>(i)] =
                analysis::recordRun({batch.settings[point], play.steps, play.rulesOf(point)}, run,
                                    play.seed + static_cast<std::uint64_t>(run), play.sampleEvery,
                                    progress, cancel, nullptr, play.untilLevel);
        },
        cancel);
    played.cancelled = cancel != nullptr && cancel->load();
    if (played.cancelled) played.runs.clear();
    return played;
}

}  // namespace

int MpiFarm::fold(std::span<const PanelValues> settings, const analysis::PointPlay& play,
                  const analysis::PointFold& fold, std::atomic<long long>* progress,
                  const std::atomic<bool>* cancel) {
    analysis::Batch batch{play, {settings.begin(), settings.end()}, 0, ranks_};
    for (int r = 1; r < ranks_; ++r) {
        batch.share = r;
        send(analysis::encodeBatch(batch), r, kBatch);
    }
    batch.share = 0;
    std::vector<analysis::PlayedRuns> played(static_cast<std::size_t>(ranks_));
    played[0] = playShare(batch, progress, cancel);
    bool cancelled = played[0].cancelled;
    // Every rank answers its share, cancelled or not, before the next batch is sent.
    for (int r = 1; r < ranks_; ++r) {
        MPI_Status status;
        analysis::PlayedRuns& got = played[static_cast<std::size_t>(r)];
        got = analysis::decodePlayed(receive(r, status));
        cancelled = cancelled || got.cancelled;
        if (progress == nullptr) continue;
        for (const analysis::RunRecord& run : got.runs)
            *progress += run.result.steps;
    }
    if (cancelled || (cancel != nullptr && cancel->load())) return play.jobs;
    const auto shares = static_cast<std::size_t>(ranks_);
    std::vector<analysis::RunRecord> runs(static_cast<std::size_t>(play.runs));
    for (std::size_t p = 0; p < settings.size(); ++p) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const std::size_t t = p * runs.size() + k;
            runs[k] = std::move(played[t % shares].runs[t / shares]);
        }
        fold(p, runs);
    }
    return play.jobs;
}

void MpiFarm::finish() {
    for (int r = 1; r < ranks_; ++r)
        send({}, r, kDone);
}

void serve(const std::atomic<bool>& cancel) {
    for (;;) {
        MPI_Status status;
        const std::string bytes = receive(0, status);
        if (status.MPI_TAG == kDone) return;
        send(analysis::encodePlayed(playShare(analysis::decodeBatch(bytes), nullptr, &cancel)), 0,
             kPlayed);
    }
}

}  // namespace marrowick::cluster
