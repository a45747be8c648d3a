#pragma once

class frmMain;

// Registers the windows of sales with the main window.
void RegisterSaleWindows(frmMain &main);
