#include "widgets/fonts.h"

#include <QApplication>

namespace marrowick {

const QString kMsPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMsGothic = QStringLiteral("ＭＳ ゴシック");

void setupFonts() {
    QFont::insertSubstitution(kMsPGothic, QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(kMsGothic, QStringLiteral("IPAGothic"));
    QApplication::setFont(layoutFont(kMsPGothic, 9));
}

QFont layoutFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace marrowick
