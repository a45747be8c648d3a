/*
 * Registers the export window by its name with the main window, then the text import window.
 */
#include "migration/MigrationWindows.h"

#include "migration/frmExport.h"
#include "migration/frmImport.h"
#include "shell/frmMain.h"

void RegisterMigrationWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmExport"), [](frmMain &m) { return new frmExport(m); });
    RegisterTextImportWindow(main);
}
