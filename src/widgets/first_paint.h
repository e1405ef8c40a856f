#pragma once
// For start-time benchmarks: an event filter that, once the watched window's first frame is
// painted, prints the wall clock ("first-paint-ns N", nanoseconds since the epoch) and ends
// the program at once. Header-only Qt, so that a bare reference program can use it too.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace marrowick {

class QuitAfterFirstPaint final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Once the frame is on its way: the clock, then out without any teardown.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first-paint-ns %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace marrowick
