#pragma once
// A sweep run for the lab on the analysis layer's pool, off the user-interface thread: it
// reports progress when asked, stops within milliseconds when cancelled, and hears back
// through a queued signal. A finished sweep is stored in the history on the worker thread.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "analysis/sweep.h"
#include "lab/lab_result.h"

namespace marrowick {
namespace lab {

class SweepJob final : public QObject {
    Q_OBJECT

  public:
    // Starts at once. `database` empty: nothing is stored.
    SweepJob(analysis::SweepSpec spec, int jobs, QString database, QObject* parent = nullptr);
    // Cancels and waits for the worker.
    ~SweepJob() override;

    void cancel() { cancel_ = true; }
    bool running() const { return !done_; }
    // Runs and steps done so far, of `totalSteps()`.
    long long stepsDone() const { return progress_.steps.load(std::memory_order_relaxed); }
    long long pointsDone() const { return progress_.points.load(std::memory_order_relaxed); }
    long long totalSteps() const;
    long long totalPoints() const;

  signals:
    // On the user-interface thread. `result` is empty when cancelled; `storeError` says why
    // it could not be kept, if it could not.
    void finished(marrowick::lab::ResultPtr result, bool cancelled, const QString& storeError);

  private:
    // The sweep, on the worker thread: true when it was cancelled; otherwise `result`, and
    // why it is not kept in the history, if it is not.
    bool play(int jobs, const QString& database, LabResult& result, QString& storeError);

    analysis::SweepSpec spec_;
    analysis::SweepProgress progress_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::thread worker_;
};

// Threads for the lab's sweeps: every core but one, which stays with the window.
int labThreads();
// What the lab's results name as their program: "marrowick 0.1.0".
std::string labProgram();

}  // namespace lab
}  // namespace marrowick
