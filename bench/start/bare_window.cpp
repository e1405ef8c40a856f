// The reference for the game's start: a bare Qt window showing one Japanese label, which
// quits right after its first frame is painted. Built beside the benchmarks.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class QuitAfterPaint final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Once the frame is on its way: the clock for the benchmark, then out at once.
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("呼び出し"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 10));
    label.resize(645, 401);
    QuitAfterPaint quit;
    label.installEventFilter(&quit);
    label.show();
    return QApplication::exec();
}
