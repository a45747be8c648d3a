#pragma once

class frmMain;

// Registers the windows of the price history with the main window.
void RegisterPriceWindows(frmMain &main);
