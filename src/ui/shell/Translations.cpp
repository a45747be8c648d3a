/*
 * Sets the default locale to Bokmål in Norway, then loads two translation catalogues. Each
 * translator becomes a child of the application, or is deleted at once when its file cannot be
 * loaded.
 */
#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

void install(QCoreApplication &app, const QString &file, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    // A missing catalogue is skipped without notice; its texts then come from the other catalogue
    // or stay in Qt's English.
    if (translator->load(file, folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void InstallNorwegianTranslations(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    // The translator installed last is asked first.
    install(app, QStringLiteral("qtbase_nn"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Installed after Qt's catalogue, so the program's own catalogue, read from the resources, is
    // consulted first.
    install(app, QStringLiteral("fyrval_nb"), QStringLiteral(":/translations"));
}
