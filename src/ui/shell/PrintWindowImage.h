#pragma once

class QPrinter;
class QWidget;

// Prints the window's image on one page, scaled to fit; throws std::exception when the
// printer cannot be used.
void PrintWindowImage(QWidget &window, QPrinter &printer);
