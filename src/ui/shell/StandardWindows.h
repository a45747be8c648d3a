#pragma once

class frmMain;

// Registers every window the program has with the main window, by the name menus use.
void RegisterStandardWindows(frmMain &main);
