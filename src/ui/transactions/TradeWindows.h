#pragma once

class frmMain;

// Registers the windows of purchases, sales and dividends with the main window.
void RegisterTradeWindows(frmMain &main);
