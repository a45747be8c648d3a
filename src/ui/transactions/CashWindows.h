#pragma once

class frmMain;

// Registers the windows of the cash ledger with the main window.
void RegisterCashWindows(frmMain &main);
