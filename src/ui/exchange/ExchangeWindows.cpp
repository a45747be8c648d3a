/*
 * Registers a factory that builds the broker import window under its object name.
 */
#include "exchange/ExchangeWindows.h"

#include "exchange/frmImportFile.h"
#include "shell/frmMain.h"

void RegisterExchangeWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmImportFile"), [](frmMain &m) { return new frmImportFile(m); });
}
