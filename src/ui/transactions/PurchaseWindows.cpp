/*
 * Registers one factory each with the main window: frmKjop under frmKjøp and frmUtbytte under its
 * own name.
 */
#include "transactions/PurchaseWindows.h"

#include "shell/frmMain.h"
#include "transactions/frmKjop.h"
#include "transactions/frmUtbytte.h"

void RegisterPurchaseWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmKjøp"), [](frmMain &m) { return new frmKjop(m); });
    main.registerWindow(QStringLiteral("frmUtbytte"), [](frmMain &m) { return new frmUtbytte(m); });
}
