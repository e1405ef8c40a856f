#include "simulator_window/seek_progress.h"

#include <pthread.h>

#include <QEventLoop>
#include <QLocale>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

namespace marrowick {

namespace {

constexpr int kShownAfterMs = 500;
constexpr int kLookEveryMs = 50;
constexpr int kScale = 1000;  // the dialog's range: tenths of a percent

// The dialog, its steps counted in a range that fits an int.
void showProgressIn(QProgressDialog& dialog, long long done, long long of) {
    const long long part = of <= 0 ? kScale : std::min<long long>(kScale, done * kScale / of);
    dialog.setValue(static_cast<int>(part));
}

}  // namespace

std::unique_ptr<RunCursor> seekWithProgress(const RunSpec& spec, std::optional<std::uint64_t> seed,
                                            long long step, QWidget* parent, int& status) {
    status = 0;
    auto cursor = std::make_unique<RunCursor>(spec, seed);
    const long long target = std::clamp(step, 0LL, spec.steps);
    std::atomic<long long> done{0};
    std::atomic<bool> cancel{false}, finished{false};
    bool reached = false;
    std::jthread worker([&] {
        pthread_setname_np(pthread_self(), "seek");  // for a look at the process
        reached = cursor->seek(target, &done, &cancel);
        finished = true;
    });

    QProgressDialog dialog(
        QStringLiteral("ステップ %1 まで進めています").arg(QLocale::system().toString(target)),
        QStringLiteral("中止"), 0, kScale, parent);
    dialog.setWindowTitle(QStringLiteral("シミュレーター"));
    dialog.setAccessibleName(dialog.labelText());
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(kShownAfterMs);
    dialog.setValue(0);
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        // Stopped however the dialog went: its signal is not the only word looked for.
        if (finished || dialog.wasCanceled()) {
            loop.exit(0);
            return;
        }
        showProgressIn(dialog, done, target);
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] { loop.exit(0); });
    // Escape, or the window manager's close, rejects the dialog: that stops the steps too.
    QObject::connect(&dialog, &QDialog::rejected, &loop, [&] { loop.exit(0); });
    look.start(kLookEveryMs);
    if (!finished) status = loop.exec();
    cancel = true;  // a quit or 中止 stops the steps; a finished seek never looks again
    worker.join();
    if (!finished || !reached || dialog.wasCanceled()) return nullptr;
    return status == 0 ? std::move(cursor) : nullptr;
}

}  // namespace marrowick
