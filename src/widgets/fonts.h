#pragma once
// The fonts the windows name, mapped to the Japanese faces a Debian desktop has.

#include <QFont>
#include <QString>

namespace marrowick {

// "ＭＳ Ｐゴシック" (proportional) and "ＭＳ ゴシック" (fixed width), as the layouts name them.
extern const QString kMsPGothic;
extern const QString kMsGothic;

// Maps the two Windows faces to IPAPGothic and IPAGothic and makes IPAPGothic at 9 points
// the application's default font. Call once, after QApplication exists and before any
// widget is built.
void setupFonts();

// A font of the layouts: family (one of the two above), size in points, bold or not.
QFont layoutFont(const QString& family, double points, bool bold = false);

}  // namespace marrowick
