#pragma once
// The program's texts in the user's language: the lab's own translation, and Qt's for its
// own texts (a text box's context menu, a message box's button), where one is shipped.

#include <QCoreApplication>
#include <QLocale>

namespace marrowick {

// Installs the translations for `locale` into `app`; those not found are left out.
void installTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace marrowick
