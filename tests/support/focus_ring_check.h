#pragma once
// How the keyboard's focus shows on a control: the window drawn with the focus elsewhere and
// on the control, compared pixel by pixel just outside the control's edges.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace marrowick::testing {

// WCAG's contrast ratio of two colours.
inline double contrastRatio(QColor a, QColor b) {
    auto luminance = [](QColor c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focus ring's depth as drawn around `control` of `window`: on each side, at the side's
// middle, the pixels within 5 of the edge whose colour with the focus on the control is at
// 3:1 or more against the same pixel without it; the least over the four sides. `elsewhere`
// takes the focus for the unfocused look.
inline int focusRingDepth(QWidget& window, QWidget& control, QWidget& elsewhere) {
    auto drawn = [&](QWidget& focus) {
        focus.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return window.grab().toImage();
    };
    const QImage without = drawn(elsewhere);
    const QImage with = drawn(control);
    const QRect at(control.mapTo(&window, QPoint(0, 0)), control.size());
    const QPoint middles[] = {{at.center().x(), at.top()},
                              {at.center().x(), at.bottom()},
                              {at.left(), at.center().y()},
                              {at.right(), at.center().y()}};
    const QPoint outward[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    int least = 1 << 30;
    for (int side = 0; side < 4; ++side) {
        int depth = 0;
        for (int k = 1; k <= 5; ++k) {
            const QPoint p = middles[side] + outward[side] * k;
            if (!with.rect().contains(p)) {
                depth = 1 << 30;  // the window's edge: nothing to draw on
                break;
            }
            if (contrastRatio(with.pixelColor(p), without.pixelColor(p)) >= 3.0) ++depth;
        }
        least = std::min(least, depth);
    }
    return least;
}

}  // namespace marrowick::testing
