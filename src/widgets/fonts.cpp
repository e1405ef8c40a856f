#include "widgets/fonts.h"

#include <QApplication>

namespace marrowick {

const QString kMsPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMsGothic = QStringLiteral("ＭＳ ゴシック");

namespace {

QString debianFace(const QString& family) {
    return family == kMsGothic ? QStringLiteral("IPAGothic") : QStringLiteral("IPAPGothic");
}

}  // namespace

void setupFonts() {
    QFont::insertSubstitution(kMsPGothic, debianFace(kMsPGothic));
    QFont::insertSubstitution(kMsGothic, debianFace(kMsGothic));
    QApplication::setFont(layoutFont(kMsPGothic, 9));
}

QFont layoutFont(const QString& family, double points, bool bold) {
    // The installed face by its own name, alone: a family that is not installed, or a second
    // family in the list, costs a search of every font for the best stand-ins (milliseconds
    // each) when the font is first used.
    QFont font(debianFace(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace marrowick
