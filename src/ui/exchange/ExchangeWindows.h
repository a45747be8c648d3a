#pragma once

class frmMain;

// Registers the broker import window with the main window.
void RegisterExchangeWindows(frmMain &main);
