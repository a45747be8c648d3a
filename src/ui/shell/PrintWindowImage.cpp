/*
 * Renders the whole window through a painter on the printer, scaled uniformly by the smaller of
 * the two page-to-window ratios.
 */
#include "shell/PrintWindowImage.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <stdexcept>

void PrintWindowImage(QWidget &window, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Skriveren kan ikke brukes.");
    const QRect page = painter.viewport();
    const QSize size = window.size();
    // Example: an 800x600 window on a 4800x6000 viewport gives min(6, 10) = 6, so the width fills
    // the page and the proportions are kept.
    const double scale = std::min(double(page.width()) / size.width(), double(page.height()) / size.height());
    painter.scale(scale, scale);
    window.render(&painter);
    painter.end();
}
