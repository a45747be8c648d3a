#pragma once

class frmMain;

// Registers the corporate-actions window with the main window.
void RegisterActionWindows(frmMain &main);
