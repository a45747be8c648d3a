/*
 * Prints the text one line at a time with a single painter. Each line is drawn at the left edge,
 * one line spacing below the one before. A new page begins when the next baseline would lie below
 * the viewport's height.
 */
#include "shell/PrintText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <stdexcept>

void PrintText(QPrinter &printer, const QString &text, const QString &fontFamily)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Skriveren kan ikke brukes.");
    // The texts line up in columns of blanks: a fixed-pitch face keeps them aligned.
    QFont font(fontFamily, 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    painter.setFont(font);
    // The metrics are measured for the printer device, so the line spacing is in the same units
    // the painter draws in.
    const QFontMetrics metrics(font, &printer);
    const int lineHeight = metrics.lineSpacing();
    const QRect page = painter.viewport();
    int y = metrics.ascent();
    // CRLF, CR and LF each end a line. An empty text still prints one empty line.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (y > page.height()) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}
