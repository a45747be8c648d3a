#pragma once

class frmMain;

// Registers the report window and the criteria window with the main window.
void RegisterReportWindows(frmMain &main);
