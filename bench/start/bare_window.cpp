// The reference for the game's start: a bare Qt window showing one Japanese label, which
// tells the clock and quits right after its first frame is painted. Built beside the
// benchmarks.
#include <QApplication>
#include <QLabel>

#include "widgets/first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("呼び出し"));
    label.setFont(QFont(QStringLiteral("IPAPGothic"), 10));
    label.resize(645, 401);
    marrowick::quitAfterFirstPaint(label);
    label.show();
    return QApplication::exec();
}
