#pragma once

class frmMain;

// Registers the windows of purchases and dividends with the main window.
void RegisterPurchaseWindows(frmMain &main);
