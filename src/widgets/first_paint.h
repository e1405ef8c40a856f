#pragma once
// Work for after a window's first frame: an event filter that runs its action once, from the
// event loop, after the first paint event of the widget it watches. Header-only Qt, so that
// a bare reference program can use it too.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace marrowick {

class AfterFirstPaint final : public QObject {
  public:
    AfterFirstPaint(std::function<void()> action, QObject* parent = nullptr)
        : QObject(parent), action_(std::move(action)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && action_) {
            // Once the frame is on its way, not within its painting.
            QTimer::singleShot(0, this, std::exchange(action_, nullptr));
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> action_;
};

// Runs `action` once after `widget`'s first frame; the filter lives as long as the widget.
inline void afterFirstPaint(QWidget& widget, std::function<void()> action) {
    widget.installEventFilter(new AfterFirstPaint(std::move(action), &widget));
}

// For start-time benchmarks: prints the wall clock ("first-paint-ns N", nanoseconds since the
// epoch) once `widget`'s first frame is painted, then ends the program at once, without any
// teardown.
inline void quitAfterFirstPaint(QWidget& widget) {
    afterFirstPaint(widget, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("first-paint-ns %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        std::_Exit(0);
    });
}

}  // namespace marrowick
