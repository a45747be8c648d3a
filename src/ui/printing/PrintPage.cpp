/*
 * Drives a print job in twips. TwipsPainter begins painting on the printer when it is constructed.
 * Its setUp runs again after each newPage, rescaling the painter from printer dots to twips and
 * centring the used share of the paintable area. A failure to begin or to advance a page throws
 * PrintError, and the message names the output file when the printer writes PDF. The free helpers
 * make fonts whose pixel size is a twip count, then measure and draw text in that same unit on the
 * twips painter.
 */
#include "printing/PrintPage.h"

#include "printing/PrintRules.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

namespace {

QString cannotPrintText(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("Kan ikke skrive PDF-filen «%1».").arg(printer.outputFileName());
    return QStringLiteral("Skriveren kan ikke brukes.");
}

} // namespace

TwipsPainter::TwipsPainter(QPrinter &printer, double share) : m_printer(printer), m_share(share)
{
    // begin resets the painter's settings, so the transform, pen and background mode are set up
    // only after it succeeds.
    if (!m_painter.begin(&printer))
        throw PrintError(cannotPrintText(printer));
    setUp();
}

TwipsPainter::~TwipsPainter()
{
    // A painter that never became active, or was already ended, is not ended again.
    if (m_painter.isActive())
        m_painter.end();
}

void TwipsPainter::newPage()
{
    if (!m_printer.newPage())
        throw PrintError(cannotPrintText(m_printer));
    // Each new page starts from the same transform, pen and transparent background as the first.
    setUp();
}

QSizeF TwipsPainter::usedSize(const QPrinter &printer, double share)
{
    // The paintable rectangle is in points; twenty twips to the point, scaled by share. A 500 ×
    // 700 pt rectangle with share 0.5 gives 5000 × 7000 twips.
    return printer.pageLayout().paintRect(QPageLayout::Point).size() * kTwipsPerPoint * share;
}

void TwipsPainter::setUp()
{
    // The painter starts at the paintable area's top left, in printer dots.
    const QSizeF full = usedSize(m_printer, 1);
    m_size = full * m_share;
    // At 600 dpi this is 600 / 1440 ≈ 0.417 dots per twip, so the scale turns later twip
    // coordinates into dots.
    const double dotsPerTwip = m_printer.resolution() / kTwipsPerInch;
    m_painter.resetTransform();
    m_painter.scale(dotsPerTwip, dotsPerTwip);
    // This translation is in twips because it comes after the scale. Half the unused width and
    // height goes on each side; with share 1 there is no offset.
    m_painter.translate((full.width() - m_size.width()) / 2, (full.height() - m_size.height()) / 2);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setPen(Qt::black);
}

QFont PaperFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(family);
    // A pixel is a twip here: the painter's transform takes it to printer dots.
    font.setPixelSize(std::max(1, int(std::lround(points * kTwipsPerPoint))));
    font.setBold(bold);
    font.setItalic(italic);
    // Measured widths must be the widths drawn, whatever the printer's resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double TextWidthOn(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double TextHeightOn(const QFont &font)
{
    return QFontMetricsF(font).height();
}

void DrawTextAt(QPainter &painter, const QFont &font, double x, double top, const QString &text)
{
    painter.setFont(font);
    // drawText takes the baseline, so adding the ascent puts the text's top at `top`.
    painter.drawText(QPointF(x, top + QFontMetricsF(font).ascent()), text);
}
