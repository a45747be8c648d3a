#include "reports/ReportWindows.h"

#include "reports/frmCriteria.h"
#include "reports/frmRapport.h"
#include "shell/frmMain.h"

void RegisterReportWindows(frmMain &main)
{
    main.registerWindow(QStringLiteral("frmRapport"), [](frmMain &m) { return new frmRapport(m); });
    main.registerWindow(QStringLiteral("frmCriteria"), [](frmMain &m) { return new frmCriteria(m); });
}
