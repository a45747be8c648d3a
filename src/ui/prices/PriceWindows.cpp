#include "prices/PriceWindows.h"

#include "prices/frmFilformat.h"
#include "shell/frmMain.h"

void RegisterPriceWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmFilformat"), [](frmMain &m) { return new frmFilformat(m); });
}
