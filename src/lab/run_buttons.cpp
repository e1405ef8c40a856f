#include "lab/run_buttons.h"

#include <QApplication>

namespace marrowick::lab {

void RunButtons::started() {
    focusAtStart_ = QApplication::focusWidget();
    // Enabled first: a focus on the button being disabled goes to the other, not onwards.
    stop_.setEnabled(true);
    run_.setEnabled(false);
}

void RunButtons::ended() {
    run_.setEnabled(true);
    QWidget* now = QApplication::focusWidget();
    if (focusAtStart_ != nullptr && (now == &stop_ || now == nullptr)) focusAtStart_->setFocus();
    stop_.setEnabled(false);
}

}  // namespace marrowick::lab
