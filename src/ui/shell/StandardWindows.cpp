#include "shell/StandardWindows.h"

#include "shell/frmFasteData.h"
#include "shell/frmMain.h"

void RegisterStandardWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmFasteData"), [](frmMain &m) { return new frmFasteData(m); });
}
