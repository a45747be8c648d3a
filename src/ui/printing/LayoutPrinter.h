#pragma once

#include <QPointF>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

// Where a window's elements land on paper: twips per window pixel across and down, the factor
// applied to their font sizes, where the window's top left lands, and whether pictures print.
struct ElementPlacement {
    double xScale = 1;
    double yScale = 1;
    double fontScale = 1;
    QPointF origin;
    bool pictures = false;
    QString printFont;  // for a font a tag names that the printer does not have
};

// Draws the window's visible elements at their places, as text where they hold text: labels,
// text boxes, combo boxes, check boxes and option buttons (their captions), list boxes, lines,
// shapes and, when asked, pictures. Buttons and grids are not drawn. An element is passed over
// when it or its container is hidden, when its tag is "IkkeUtskrift", or when it is the
// progress box of a printing report. A caption wider than its box prints smaller, within it.
// The painter works in twips.
void PrintElements(QPainter &painter, QWidget &window, const ElementPlacement &placement);

// The top of the window's client area, in window pixels: below a menu bar of its own.
int ClientTop(const QWidget &window);

// Prints the whole window on one page in portrait, stretched to fill the page, its elements at
// their own font sizes, pictures included; the printer's orientation is restored afterwards.
// Throws PrintError.
void PrintWindowOnPage(QWidget &window, QPrinter &printer, const QString &printFont);
