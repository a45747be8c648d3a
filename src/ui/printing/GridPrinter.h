#pragma once

#include "printing/PrintRules.h"

#include <QSizeF>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

// What printing a grid takes from the settings and from the command that prints.
struct GridPrintOptions {
    QString printFont;           // PrintFont
    bool jobPerPage = false;     // PrintPerPage not 0: every page is a print job of its own
    bool splitWords = true;      // SplitWords: any cell may shrink and wrap, not only titles
    std::optional<QPageLayout::Orientation> orientation;  // nullopt keeps the printer's own
};

// The area a report prints on, in twips: 95 % of the printer's paintable area, centred.
QSizeF GridPageSize(const QPrinter &printer);

// Prints a window that holds a grid as it stands. Every page carries the window's elements as
// its header (PrintElements, scaled from the window's width to the page's) and, below, as many
// rows of the window's first visible grid as fit, the column titles first, ruled as a table when
// the grid shows grid lines; a report of several pages is numbered "n / P" at the bottom. A
// printer writing PDF writes one file per page, FILE-1.pdf, FILE-2.pdf, ..., when every page is
// a job of its own. A progress box shows the page being printed. The printer's orientation is
// restored at the end. Throws PrintError.
void PrintGridWindow(QWidget &window, QPrinter &printer, const GridPrintOptions &options);
