/*
 * Registers a factory that builds the corporate-actions window under its object name.
 */
#include "actions/ActionWindows.h"

#include "actions/frmSplitt.h"
#include "shell/frmMain.h"

void RegisterActionWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmSplitt"), [](frmMain &m) { return new frmSplitt(m); });
}
