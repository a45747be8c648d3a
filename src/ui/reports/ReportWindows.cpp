/*
 * Registers three windows by name with the main window, each with a factory that builds that
 * window for the frmMain passed in.
 */
#include "reports/ReportWindows.h"

#include "reports/frmCriteria.h"
#include "reports/frmRapport.h"
#include "reports/frmSkatt.h"
#include "shell/frmMain.h"

void RegisterReportWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmRapport"), [](frmMain &m) { return new frmRapport(m); });
    main.registerWindow(QStringLiteral("frmSkatt"), [](frmMain &m) { return new frmSkatt(m); });
    main.registerWindow(QStringLiteral("frmCriteria"), [](frmMain &m) { return new frmCriteria(m); });
}
