#pragma once

class frmMain;

// Makes the graph window available to the main window's toolbar button "Grafikk".
void RegisterGraphWindows(frmMain &main);
