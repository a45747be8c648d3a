/*
 * Makes frmTransaksjon openable through the main window by registering a factory for it under that
 * name.
 */
#include "transactions/CashWindows.h"

#include "shell/frmMain.h"
#include "transactions/frmTransaksjon.h"

void RegisterCashWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmTransaksjon"), [](frmMain &m) { return new frmTransaksjon(m); });
}
