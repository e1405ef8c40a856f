/*
 * Draws a progress bar that rewrites its own line from a separate thread. The working code
 * advances an atomic counter; the watching thread reads it, has it turned into text, and writes
 * that to the stream until its stop token is set.
 */
#include "cli/progress.h"

#include "common/duration.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace marrowick::cli {

std::string ProgressBar::line(long long done, long long total, double elapsed) {
    constexpr int kWidth = 40;
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    // Rounds down: a share of 0.42 fills 16 of the 40 cells. `done` must not exceed `total`, or
    // the padding count below goes negative.
    const int filled = static_cast<int>(share * kWidth);
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0.0;
    std::string s = "[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                    std::to_string(static_cast<int>(share * 100)) + "%  " +
                    std::to_string(static_cast<long long>(rate)) + " steps/s";
    if (rate > 0 && done < total)
        s += "  " + durationText(static_cast<double>(total - done) / rate) + " left";
    return s;
}

// The thread keeps `this` and a reference to `done`, so both must outlive it; destroying the
// returned jthread requests the stop and joins.
std::optional<std::jthread> ProgressBar::watchFrom(const std::atomic<long long>& done,
                                                   bool wanted) {
    if (!wanted || total_ <= 0) return std::nullopt;
    return std::jthread([this, &done](std::stop_token stop) { watch(stop, done); });
}

void ProgressBar::watch(std::stop_token stop, const std::atomic<long long>& done) {
    const auto start = Clock::now();
    bool drawn = false;
    // The mutex guards no data: the wait needs a lock, and passing the token ends the pause as
    // soon as a stop is requested.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto stopped = [&stop] { return stop.stop_requested(); };
    do {
        if (Clock::now() - start >= after_) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            err_ << "\r" << line(done.load(std::memory_order_relaxed), total_, elapsed)
                 << (note_ ? note_() : std::string()) << "\033[K" << std::flush;
            drawn = true;
        }
    } while (!wake.wait_for(lock, stop, std::chrono::milliseconds(100), stopped));
    if (drawn) err_ << "\r\033[K" << std::flush;
}

}  // namespace marrowick::cli
