#pragma once
// Whether every caption of a window fits inside its control with the fonts it is drawn in,
// and is not drawn under a neighbouring control.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <vector>

#include <QtMath>
#include <cstdlib>
#include "widgets/qt_views.h"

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

// The width, in device pixels, of the columns of `image` within `area` that hold any pixel
// unlike `background`: the ink drawn there.
inline int inkWidth(const QImage& image, const QRect& area, const QColor& background) {
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                96) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Empty when `label` draws its text whole; otherwise what is missing. Judged by what is
// drawn: the label's ink against the ink of the same text in the same font with room to
// spare.
inline QString clippedDrawing(QLabel& label) {
    const QImage drawn = label.grab().toImage();
    const qreal dpr = drawn.devicePixelRatio();
    const QRect inside = label.contentsRect();
    const QRect area(
        QPoint(qCeil(inside.left() * dpr), qCeil(inside.top() * dpr)),
        QPoint(qFloor((inside.right() + 1) * dpr) - 1, qFloor((inside.bottom() + 1) * dpr) - 1));
    const QColor background = label.palette().color(label.backgroundRole());
    QLabel probe;
    probe.setFont(label.font());
    probe.setText(label.text());
    probe.setAutoFillBackground(true);
    probe.setPalette(label.palette());
    probe.resize(QFontMetrics(label.font()).horizontalAdvance(label.text()) + 40, label.height());
    const QImage whole = probe.grab().toImage();
    const int needed = inkWidth(whole, whole.rect(), background);
    const int shown = inkWidth(drawn, area, background);
    if (shown + 1 >= needed) return {};
    return QStringLiteral("%1 \"%2\": %3 of %4 device pixels drawn")
        .arg(label.objectName(), label.text())
        .arg(shown)
        .arg(needed);
}

// Each of `labels` given the texts at the ends of the 16-bit range and on the way there:
// what any of them does not draw whole.
inline QStringList clippedValues(const std::vector<Label*>& labels) {
    QStringList faults;
    for (Label* l : labels) {
        auto* label = static_cast<QtLabel*>(l);
        for (const char* text : {"-32768", "32767", "-18857", "-10000", "-1", "0"}) {
            label->setText(text);
            if (QString fault = clippedDrawing(*label->widget()); !fault.isEmpty()) faults << fault;
        }
    }
    return faults;
}

// Every caption that is clipped or hidden, each with what is wrong with it.
inline QStringList captionFaults(const QWidget& window) {
    return unfittedCaptions(window) + hiddenCaptions(window);
}

}  // namespace marrowick::testing
