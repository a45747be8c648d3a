#pragma once

class frmMain;

// Registers the windows of the securities register with the main window.
void RegisterRegisterWindows(frmMain &main);
