#include "prices/PriceWindows.h"

#include "prices/frmDBHistory.h"
#include "prices/frmFilformat.h"
#include "shell/frmMain.h"

// Registers frmDBHistory and frmFilformat with the main window, each created by a factory that
// receives the main window.
void RegisterPriceWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmDBHistory"), [](frmMain &m) { return new frmDBHistory(m); });
    main.registerWindow(QStringLiteral("frmFilformat"), [](frmMain &m) { return new frmFilformat(m); });
}
