#pragma once
// Whether every caption of a window fits inside its control with the fonts it is drawn in,
// and is not drawn under a neighbouring control.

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

// Names each label whose caption, as drawn from its aligned edge, runs under another
// control of the same parent (a label is drawn beneath its siblings).
inline QStringList hiddenCaptions(const QWidget& window) {
    QStringList hidden;
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->isHidden() || l->parentWidget() == nullptr) continue;
        const QRect box = l->contentsRect().translated(l->pos());
        const int width = QFontMetrics(l->font()).horizontalAdvance(l->text());
        QRect ink = box;
        if (l->alignment() & Qt::AlignRight) {
            ink.setLeft(box.right() - width + 1);
        } else if (l->alignment() & Qt::AlignHCenter) {
            ink.setLeft(box.center().x() - width / 2);
            ink.setWidth(width);
        } else {
            ink.setWidth(width);
        }
        ink.setHeight(QFontMetrics(l->font()).height());
        for (const QWidget* sibling :
             l->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto* caption = qobject_cast<const QLabel*>(sibling);
            if (sibling == l || sibling->isHidden() ||
                (caption != nullptr && !caption->autoFillBackground()))
                continue;
            if (sibling->geometry().intersects(ink)) {
                hidden << QStringLiteral("%1 \"%2\" under %3 by %4 px")
                              .arg(l->objectName(), l->text(), sibling->objectName())
                              .arg(sibling->geometry().intersected(ink).width());
            }
        }
    }
    return hidden;
}

// Every caption that is clipped or hidden, each with what is wrong with it.
inline QStringList captionFaults(const QWidget& window) {
    return unfittedCaptions(window) + hiddenCaptions(window);
}

}  // namespace marrowick::testing
