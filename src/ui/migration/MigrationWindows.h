#pragma once

class frmMain;

// Registers the windows that carry an older installation's books over with the main window.
void RegisterMigrationWindows(frmMain &main);
