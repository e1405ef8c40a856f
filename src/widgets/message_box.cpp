#include "widgets/message_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>

namespace marrowick {

namespace {

// The box as a screen reader meets it: an alert, modal, named by its caption and read by its
// message. Qt's own interface for message boxes says nothing of the modality.
class AlertAccessible final : public QAccessibleWidget {
  public:
    explicit AlertAccessible(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = widget()->isModal();
        return s;
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->windowTitle();
            case QAccessible::Value:
            case QAccessible::Description:
                return box->text();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* alertFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(AlertBox::staticMetaObject.className())) return nullptr;
    return new AlertAccessible(static_cast<AlertBox*>(object));
}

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

void QtMessageBoxes::show(QWidget* owner, const QString& text) {
    static const bool factoryInstalled = (QAccessible::installFactory(alertFactory), true);
    (void)factoryInstalled;
    AlertBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                 owner);
    box.setDefaultButton(QMessageBox::Ok);
    // No icon whatever the desktop theme: some styles give dialog buttons theirs.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    keepCaptionRoom(box);
    box.exec();
}

}  // namespace marrowick
