#include "cluster/mpi_farm.h"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/pool.h"
#include "analysis/run_wire.h"
#include "cli/interrupt.h"

namespace marrowick::cluster {

namespace {

// kCancel: rank 0 asks a rank to stop the share it plays (the job was stopped).
enum Tag { kBatch = 1, kPlayed = 2, kDone = 3, kCancel = 4 };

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

// `play` on this thread, while another calls `poll` until it is done: at once again where
// `poll` found something, else 20 ms later. That other thread is the one that calls MPI
// meanwhile (MPI_THREAD_SERIALIZED); what it throws is thrown here, once `play` is done.
template <typename Poll, typename Play>
auto whileWatching(Poll poll, Play play) {
    std::atomic<bool> playing{true};
    std::exception_ptr failed;
    std::thread watcher([&] {
        try {
            while (playing.load()) {
                if (!poll()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (...) {
            failed = std::current_exception();
            cli::requestInterrupt(SIGTERM);  // the play stops soon after
        }
    });
    auto stopWatching = [&] {
        playing = false;
        watcher.join();
    };
    try {
        auto result = play();
        stopWatching();
        if (failed) std::rethrow_exception(failed);
        return result;
    } catch (...) {
        if (watcher.joinable()) stopWatching();
        throw;
    }
}

// Takes rank `from`'s answer to the batch into `got`; a rank stopped by a signal stops the
// whole job, as the signal stops one process: the command sees itself interrupted, writes
// what it would write then, and says which signal.
void takeAnswer(int from, analysis::PlayedRuns& got, std::atomic<long long>* progress) {
    MPI_Status status;
    got = analysis::decodePlayed(receive(from, status));
    if (got.cancelled) cli::requestInterrupt(got.signal != 0 ? got.signal : SIGTERM);
    if (progress == nullptr) return;
    for (const analysis::RunRecord& run : got.runs)
        *progress += run.result.steps;
}

// Takes an answer that has come, from whichever rank, into its place among `played`, and
// marks it `answered`; false where none is waiting.
bool takeWaitingAnswer(std::vector<analysis::PlayedRuns>& played, std::vector<char>& answered,
                       std::atomic<long long>* progress) {
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, kPlayed, MPI_COMM_WORLD, &waiting, &status);
    if (waiting == 0) return false;
    const auto from = static_cast<std::size_t>(status.MPI_SOURCE);
    takeAnswer(status.MPI_SOURCE, played[from], progress);
    answered[from] = 1;
    return true;
}

// The answers that come within `grace`, taken as they come.
void takeAnswersFor(std::chrono::milliseconds grace, std::vector<analysis::PlayedRuns>& played,
                    std::vector<char>& answered, std::atomic<long long>* progress) {
    const auto until = std::chrono::steady_clock::now() + grace;
    while (std::count(answered.begin() + 1, answered.end(), 0) > 0 &&
           std::chrono::steady_clock::now() < until) {
        if (!takeWaitingAnswer(played, answered, progress))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    std::vector<char> answered(static_cast<std::size_t>(ranks_), 0);
    // The others' answers are taken as they come while this rank plays its share, so that
    // one stopped by a signal stops this one's runs at once, not after its share.
    played[0] = whileWatching([&] { return takeWaitingAnswer(played, answered, progress); },
                              [&] { return playShare(batch, progress, cancel); });
    // Stopped here (a signal to this rank or another, or mpirun ending the job because a rank
    // died): the others stop too, at once, and answer within a chunk of steps. One that does
    // not answer soon is taken for gone: the job ends, and this rank says what it has.
    const bool stopped = cancel != nullptr && cancel->load();
    if (stopped) {
        for (int r = 1; r < ranks_; ++r) {
            if (answered[static_cast<std::size_t>(r)] == 0) send({}, r, kCancel);
        }
        takeAnswersFor(std::chrono::milliseconds(250), played, answered, progress);
        return play.jobs;
    }
    // Every rank answers its share before the next batch is sent.
    for (int r = 1; r < ranks_; ++r) {
        if (answered[static_cast<std::size_t>(r)] == 0)
            takeAnswer(r, played[static_cast<std::size_t>(r)], progress);
    }
    bool cancelled = false;
    for (const analysis::PlayedRuns& p : played)
        cancelled = cancelled || p.cancelled;
    if (cancelled) return play.jobs;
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
        if (status.MPI_TAG == kCancel) continue;  // for a share already answered
        // Stopped by a signal here, or by rank 0 when the job stops.
        std::atomic<bool> stop{cancel.load()};
        analysis::PlayedRuns played = whileWatching(
            [&] {
                if (cancel.load()) stop = true;
                int waiting = 0;
                MPI_Status asked;
                MPI_Iprobe(0, kCancel, MPI_COMM_WORLD, &waiting, &asked);
                if (waiting == 0) return false;
                receive(0, asked);
                stop = true;
                return true;
            },
            [&] { return playShare(analysis::decodeBatch(bytes), nullptr, &stop); });
        if (played.cancelled) played.signal = cli::interruptSignal();
        send(analysis::encodePlayed(played), 0, kPlayed);
    }
}

}  // namespace marrowick::cluster
