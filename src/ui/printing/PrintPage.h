#pragma once

#include <QFont>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <stdexcept>

class QPrinter;

// A print job that cannot go on; `message` says why.
struct PrintError : std::runtime_error {
    explicit PrintError(const QString &text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// A print job drawn in twips: the origin is the top left of the used area, which is `share` of
// the printer's paintable area (inside the page margins), centred on it.
class TwipsPainter {
public:
    // Starts the job; throws PrintError when the printer cannot be used.
    TwipsPainter(QPrinter &printer, double share);
    ~TwipsPainter();
    TwipsPainter(const TwipsPainter &) = delete;
    TwipsPainter &operator=(const TwipsPainter &) = delete;

    QPainter &painter() { return m_painter; }
    // Width and height of the used area.
    QSizeF size() const { return m_size; }
    // The used area of a page of the printer as it stands.
    static QSizeF usedSize(const QPrinter &printer, double share);
    // Throws PrintError when the printer refuses a new page.
    void newPage();

private:
    void setUp();

    QPrinter &m_printer;
    QPainter m_painter;
    double m_share;
    QSizeF m_size;
};

// A font for paper at `points`, measured and drawn in twips.
QFont PaperFont(const QString &family, double points, bool bold = false, bool italic = false);
double TextWidthOn(const QFont &font, const QString &text);
// The height of a line of text, as a row's height is counted from.
double TextHeightOn(const QFont &font);
// Draws `text` with its top at `top`.
void DrawTextAt(QPainter &painter, const QFont &font, double x, double top, const QString &text);
