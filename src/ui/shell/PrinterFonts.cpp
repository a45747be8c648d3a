/*
 * Each time the session calls the callback, it lists the installed font families, sorted without
 * regard to case, and reports the system's general font as the current one.
 */
#include "shell/PrinterFonts.h"

#include "settings/Session.h"

#include <QFontDatabase>

void UsePrinterFonts(Session &session)
{
    session.printerFonts = [] {
        PrinterFonts fonts;
        fonts.families = QFontDatabase::families();
        fonts.families.sort(Qt::CaseInsensitive);
        fonts.currentFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        return fonts;
    };
}
