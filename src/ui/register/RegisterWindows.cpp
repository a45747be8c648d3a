/*
 * Registers a factory with the main window that creates frmVerdipapir under that name.
 */
#include "register/RegisterWindows.h"

#include "register/frmVerdipapir.h"
#include "shell/frmMain.h"

void RegisterRegisterWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmVerdipapir"), [](frmMain &m) { return new frmVerdipapir(m); });
}
