#pragma once
// The windows are laid out in twips (1/1440 inch). One conversion serves them all: 15 twips
// to a logical pixel, the 96-dpi size, which Qt's high-DPI scaling then maps to the screen.

#include <QPointF>
#include <QRect>

namespace marrowick {

inline constexpr double kTwipsPerPixel = 15.0;

constexpr int px(int twips) {
    return static_cast<int>(twips / kTwipsPerPixel + 0.5);
}
constexpr double pxF(double twips) {
    return twips / kTwipsPerPixel;
}
constexpr double toTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

}  // namespace marrowick
