/*
 * Loads two translation catalogues, the program's own and Qt's, and installs each one found for
 * the locale.
 */
#include "widgets/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace marrowick {

void installTranslations(QCoreApplication& app, const QLocale& locale) {
    const struct {
        const char* name;
        QString folder;
    } sources[] = {{"marrowick_lab", QStringLiteral(":/marrowick/i18n")},
                   {"qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath)}};
    for (const auto& source : sources) {
        // The application owns the translator, which must stay alive while installed.
        auto* translator = new QTranslator(&app);
        if (translator->load(locale, QLatin1String(source.name), QStringLiteral("_"),
                             source.folder)) {
            // Qt asks the latest installed translator first, so qtbase comes before the lab's own.
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
        }
    }
}

}  // namespace marrowick
