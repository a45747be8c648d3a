/*
 * Registers with the main window a factory that builds frmSalg under that name.
 */
#include "transactions/SaleWindows.h"

#include "shell/frmMain.h"
#include "transactions/frmSalg.h"

void RegisterSaleWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmSalg"), [](frmMain &m) { return new frmSalg(m); });
}
