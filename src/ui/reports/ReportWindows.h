#pragma once

class frmMain;

// Registers the report window with the main window.
void RegisterReportWindows(frmMain &main);
