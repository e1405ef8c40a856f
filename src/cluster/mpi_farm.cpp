#include "cluster/mpi_farm.h"

#include <mpi.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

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

// The points of `settings` that rank `rank` of `ranks` plays: i with i mod ranks = rank.
std::vector<PanelValues> share(std::span<const PanelValues> settings, int rank, int ranks) {
    std::vector<PanelValues> mine;
    for (std::size_t i = static_cast<std::size_t>(rank); i < settings.size();
         i += static_cast<std::size_t>(ranks))
        mine.push_back(settings[i]);
    return mine;
}

// Plays `settings` here and gives back every point's runs, or nothing once cancelled.
analysis::PlayedPoints playHere(std::span<const PanelValues> settings,
                                const analysis::PointPlay& play, std::atomic<long long>* progress,
                                const std::atomic<bool>* cancel) {
    analysis::PlayedPoints played;
    played.runs.resize(settings.size());
    analysis::foldPointsHere(
        settings, play,
        [&](std::size_t p, std::vector<analysis::RunRecord>& runs) {
            played.runs[p] = std::move(runs);
        },
        progress, cancel);
    played.cancelled = cancel != nullptr && cancel->load();
    if (played.cancelled) played.runs.clear();
    return played;
}

}  // namespace

int MpiFarm::fold(std::span<const PanelValues> settings, const analysis::PointPlay& play,
                  const analysis::PointFold& fold, std::atomic<long long>* progress,
                  const std::atomic<bool>* cancel) {
    for (int r = 1; r < ranks_; ++r)
        send(analysis::encodeBatch(play, share(settings, r, ranks_)), r, kBatch);
    const std::vector<PanelValues> mine = share(settings, 0, ranks_);
    analysis::PlayedPoints here = playHere(mine, play, progress, cancel);
    std::vector<analysis::PlayedPoints> played(static_cast<std::size_t>(ranks_));
    played[0] = std::move(here);
    bool cancelled = played[0].cancelled;
    // Every rank answers its batch, cancelled or not, before the next one is sent.
    for (int r = 1; r < ranks_; ++r) {
        MPI_Status status;
        played[static_cast<std::size_t>(r)] = analysis::decodePlayed(receive(r, status));
        const analysis::PlayedPoints& got = played[static_cast<std::size_t>(r)];
        cancelled = cancelled || got.cancelled;
        if (progress == nullptr) continue;
        for (const auto& point : got.runs) {
            for (const analysis::RunRecord& run : point)
                *progress += run.result.steps;
        }
    }
    if (cancelled || (cancel != nullptr && cancel->load())) return play.jobs;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const auto rank = i % static_cast<std::size_t>(ranks_);
        fold(i, played[rank].runs[i / static_cast<std::size_t>(ranks_)]);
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
        analysis::PointPlay play;
        std::vector<PanelValues> settings;
        analysis::decodeBatch(bytes, play, settings);
        send(analysis::encodePlayed(playHere(settings, play, nullptr, &cancel)), 0, kPlayed);
    }
}

}  // namespace marrowick::cluster
