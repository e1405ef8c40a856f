/*
 * Plays one sweep on a thread of its own and hands the outcome back to the thread the job object
 * lives in. The constructor starts the worker, which calls play() and then queues the finished
 * signal. While it runs, the two threads share the progress counters and the cancel and done
 * flags; the destructor raises the cancel flag and joins.
 */
#include "lab/sweep_job.h"

#include <QCoreApplication>
#include <algorithm>

#include "history/store.h"

namespace marrowick {
namespace lab {

int labThreads() {
    // The library may answer 0 when it cannot tell the number of cores; 0 - 1 is then raised to 1,
    // while 8 cores give 7.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, cores - 1);
}

SweepJob::SweepJob(analysis::SweepSpec spec, int jobs, QString database, QObject* parent)
    : QObject(parent), spec_(std::move(spec)) {
    // The arguments are copied into the lambda because the constructor returns while the thread
    // still needs them. worker_ is the last member declared, so the flags and counters exist
    // before the thread uses them.
    worker_ = std::thread([this, jobs, database] {
        auto result = std::make_shared<LabResult>();
        QString storeError;
        bool cancelled = false;
        // What this thread throws (out of memory, on the pool's threads too) ends the sweep
        // with nothing kept, said in the window, never the program.
        try {
            cancelled = play(jobs, database, *result, storeError);
        } catch (const std::bad_alloc&) {
            // A fresh result, since play() may have filled part of the old one before it threw.
            result = std::make_shared<LabResult>();
            cancelled = true;
            storeError = tr("there was not enough memory for this sweep");
        }
        // Set before the signal is queued, so that a slot hearing finished already finds running()
        // false.
        done_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, result = ResultPtr(std::move(result)), cancelled, storeError] {
                emit finished(result, cancelled, storeError);
            },
            Qt::QueuedConnection);
    });
}

bool SweepJob::play(int jobs, const QString& database, LabResult& result, QString& storeError) {
    const std::string started = history::utcNow();
    analysis::SweepOutcome outcome = analysis::runSweep(spec_, jobs, &progress_, &cancel_);
    if (!outcome.cancelled) {
        result.header = analysis::SweepHeader::of(spec_, labProgram());
        result.points = std::move(outcome.points);
        result.name = axesText(result.header.grid);
        if (!database.isEmpty()) {
            auto opened = history::Store::open(database.toStdString());
            if (auto* why = std::get_if<history::Error>(&opened)) {
                storeError = QString::fromStdString(*why);
            } else {
                const auto saved = std::get<0>(opened)->save(
                    history::StoredSweep::of(result.header, {}, started), result.points);
                // A failed save sets the error text alone: the points stay in the result and are
                // still delivered.
                if (auto* error = std::get_if<history::Error>(&saved)) {
                    storeError = QString::fromStdString(*error);
                } else {
                    result.id = std::get<long long>(saved);
                }
            }
        }
    }
    return outcome.cancelled;
}

SweepJob::~SweepJob() {
    // The flag must be raised before the join, or closing would wait for the whole sweep. A
    // std::thread destroyed while joinable would end the program.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

long long SweepJob::totalPoints() const {
    return spec_.pointCount();
}

long long SweepJob::totalSteps() const {
    return totalPoints() * spec_.runs * spec_.steps;
}

std::string labProgram() {
    return "marrowick " + QCoreApplication::applicationVersion().toStdString();
}

}  // namespace lab
}  // namespace marrowick
