#pragma once
// Whether every caption of a window fits inside its control with the fonts it is drawn in.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace marrowick::testing {

// Names each control whose text is wider than the room it has, with both widths.
inline QStringList unfittedCaptions(const QWidget& window) {
    QStringList unfitted;
    auto check = [&](const QWidget* w, const QString& text, int room) {
        const int needed = QFontMetrics(w->font()).horizontalAdvance(text);
        if (needed > room) {
            unfitted << QStringLiteral("%1 \"%2\": %3 > %4")
                            .arg(w->objectName(), text)
                            .arg(needed)
                            .arg(room);
        }
    };
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) check(l, l->text(), l->contentsRect().width());
    }
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        // A button's caption needs its frame's few pixels on either side.
        check(b, b->text(), b->width() - 4);
    }
    for (const QGroupBox* g : window.findChildren<QGroupBox*>()) {
        if (!g->title().isEmpty()) check(g, g->title(), g->width() - 8);
    }
    return unfitted;
}

}  // namespace marrowick::testing
