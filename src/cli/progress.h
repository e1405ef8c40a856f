#pragma once
// The progress bar on standard error while long work goes on.

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>

namespace marrowick::cli {

class ProgressBar {
  public:
    using Clock = std::chrono::steady_clock;

    // `total` steps in all; drawn from `after` on.
    ProgressBar(std::ostream& err, long long total, std::chrono::milliseconds after)
        : err_(err), total_(total), after_(after) {}

    // What the bar says after its own line ("  410 candidates, best miss 0.25"), asked at
    // each redraw from the watching thread.
    void alsoSay(std::function<std::string()> note) { note_ = std::move(note); }

    // A thread watching `done` (see watch) while the returned thread lives, when `wanted`
    // (standard error a terminal, no --quiet) and there is work to count; none otherwise.
    std::optional<std::jthread> watchFrom(const std::atomic<long long>& done, bool wanted);

    // Redraws every tenth of a second, from `after` on, until asked to stop; wipes the bar
    // when it had been drawn.
    void watch(std::stop_token stop, const std::atomic<long long>& done);

    // "[####      ] 42%  12000000 steps/s  1m 20s left" for `done` steps at `elapsed`.
    static std::string line(long long done, long long total, double elapsedSeconds);

  private:
    std::ostream& err_;
    long long total_;
    std::chrono::milliseconds after_;
    std::function<std::string()> note_;
};

}  // namespace marrowick::cli
