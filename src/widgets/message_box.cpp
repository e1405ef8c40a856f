#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>

#include "widgets/accessibility.h"

namespace marrowick {

namespace {

// A message box is as narrow as its text and button, and a window manager then shows its
// caption cut ("Marro…"): room is kept for the caption beside a title bar's own buttons.
// QMessageBox sizes itself and ignores a minimum width; a spacer in its grid holds.
void keepCaptionRoom(QMessageBox& box) {
    const QFontMetrics metrics(box.font());
    const int room = metrics.horizontalAdvance(box.windowTitle()) + 10 * metrics.height();
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

}  // namespace

void QtMessageBoxes::show(QWidget* owner, const QString& text, const QString& unsaid) {
    installAccessibility();
    AlertBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                 owner);
    box.setAccessibleDescription(unsaid);
    box.setDefaultButton(QMessageBox::Ok);
    // No icon whatever the desktop theme: some styles give dialog buttons theirs.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    keepCaptionRoom(box);
    // What led to the box is heard before it: once the box is the active window, a reader
    // ignores the notices of the window behind it.
    if (owner != nullptr) flushNarration(*owner->window());
    box.exec();
    // Without a window manager nothing gives the owner back its focus, and a reader would
    // not hear where the keyboard is.
    if (owner != nullptr) owner->window()->activateWindow();
}

}  // namespace marrowick
