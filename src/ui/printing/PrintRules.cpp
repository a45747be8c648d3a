/*
 * Holds the rules of printed pages that need no printer. The helpers in the anonymous namespace
 * read a leading number from a tag and break a text into lines at spaces and after "-", "," or
 * ";". Width is always measured through the TextWidth callback, so these rules run and can be
 * checked without a printer or font. The exported functions size grid rows, split rows into pages,
 * decide bold rows, fit cell text into a column, choose the orientation, name per-page files and
 * read an element's print directives from its tag.
 */
#include "printing/PrintRules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

// The number a text begins with, "," or "." as the decimal mark; nullopt when it begins with none.
std::optional<double> leadingNumber(const QString &text)
{
    // Leading spaces are allowed, then digits with an optional decimal part, or a decimal mark
    // followed by digits. "2,5cm" gives 2.5, ",5" gives 0.5 and "cm" gives none.
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

bool isBreakAfter(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char(';');
}

// The text cut into the pieces a line may end after: words at spaces, and after "-", "," or ";".
// Each piece remembers whether a space stood before it.
struct Piece {
    QString text;
    bool spaceBefore = false;
};

// Runs of spaces are dropped and leave only the spaceBefore flag on the next piece. "a-b  c" gives
// "a-", "b" and "c", the last with a space before it.
QVector<Piece> breakPieces(const QString &text)
{
    QVector<Piece> pieces;
    Piece current;
    bool space = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            // A space right after a break character finds current already empty, so no empty piece
            // is added.
            if (!current.text.isEmpty())
                pieces.append(std::exchange(current, {}));
            space = true;
            continue;
        }
        if (current.text.isEmpty())
            current.spaceBefore = std::exchange(space, false);
        current.text += c;
        if (isBreakAfter(c))
            pieces.append(std::exchange(current, {}));
    }
    if (!current.text.isEmpty())
        pieces.append(current);
    return pieces;
}

// A line is never left empty when a piece comes. The first piece of a line is taken even if it
// alone is wider than room, which is how a single long word prints as it is.
QStringList breakIntoLines(const QString &text, double room, double points, const TextWidth &width)
{
    QStringList lines;
    QString line;
    for (const Piece &piece : breakPieces(text)) {
        if (line.isEmpty()) {
            line = piece.text;
            continue;
        }
        // Pieces split after "-", "," or ";" rejoin with no space, so "a-" and "b" give "a-b".
        const QString longer = line + (piece.spaceBefore ? QStringLiteral(" ") : QString()) + piece.text;
        if (width(longer, points) <= room) {
            line = longer;
        } else {
            lines << line;
            line = piece.text;
        }
    }
    // An empty text still gives one empty line, so a caller always has at least one line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QString PrintProgressText(int page, int pages)
{
    // The text begins with kPrintProgressText, followed by the page count, as in "(Page 2 of 5)".
    return kPrintProgressText + QStringLiteral("(Page %1 of %2)").arg(page).arg(pages);
}

QString PageNumberText(int page, int pages)
{
    return QStringLiteral("%1 / %2").arg(page).arg(pages);
}

double GridFontSize(const QString &tag)
{
    // "8pt" gives 8. "4" gives 10. "25" gives 12. A tag with no leading number reads as 0 and
    // gives 10.
    const double size = leadingNumber(tag).value_or(0);
    if (size < 6)
        return 10;
    return size > 20 ? 12 : size;
}

double GridRowHeight(double textHeight, bool gridLines)
{
    const double height = textHeight * (gridLines ? 2 : 1.2);
    // A height of zero or less falls back to 300 twips, so later divisions by the row height stay
    // finite.
    return height > 0 ? height : 300;
}

int RowsPerPage(double printableHeight, double tableTop, double rowHeight)
{
    // With a printable height of 15000, a top of 1000 and rows of 300, 14000 / 300 − 1 = 45.67,
    // which rounds to 46 rows.
    const long rows = std::lround((printableHeight - tableTop) / rowHeight - 1);
    return rows < 1 ? 1 : int(rows);
}

QVector<std::pair<int, int>> PaginateRows(const QVector<double> &rowHeights, double room)
{
    // Heights are sums of measured lengths: a hair's breadth over the room still fits.
    constexpr double tolerance = 0.5;
    QVector<std::pair<int, int>> pages;
    int first = 0;
    while (first < rowHeights.size()) {
        int end = first + 1;
        double used = rowHeights.at(first);
        // The first row of a page is taken whether it fits or not, and the rows after it are added
        // while the sum stays within room + 0.5. Heights 300, 300, 300 with room 600 give [0, 2)
        // and [2, 3).
        while (end < rowHeights.size() && used + rowHeights.at(end) <= room + tolerance)
            used += rowHeights.at(end++);
        pages.append({first, end});
        first = end;
    }
    return pages;
}

bool IsBoldRow(bool titleRow, const QString &firstCell, const QString &nextFirstCell)
{
    if (titleRow || firstCell == QLatin1String("Grand Total"))
        return true;
    if (firstCell.startsWith(QLatin1String("Investor :")) || firstCell.contains(QLatin1String(" : ")))
        return true;
    // Only the total rule needs the next row's first cell to be empty. The title, "Grand Total"
    // and " : " rows are bold regardless. The upper-case test also matches " total :".
    const bool total = firstCell == QLatin1String("Total:") || firstCell.contains(QLatin1String(" Total")) ||
                       firstCell.toUpper().contains(QLatin1String(" TOTAL :"));
    return total && nextFirstCell.isEmpty();
}

FittedText FitCellText(const QString &text, double room, double points, bool mayShrink, const TextWidth &width)
{
    const double full = width(text, points);
    // A text that fits, or may not shrink, keeps its size and stays on one line, even when it is
    // too wide.
    if (full <= room || !mayShrink)
        return {points, {text}};
    // Text widths grow with the size nearly in proportion; the steps down catch the rest.
    constexpr double step = 0.25;
    // The first size tried is the proportional estimate, rounded down to a quarter point. A 10 pt
    // text 1200 wide in room 1000 gives 8.33, which becomes 8.25. From there the size steps down
    // by 0.25 to 7 until the text fits. An estimate already below 7 skips the loop.
    for (double size = std::floor(points * room / full / step) * step; size >= kSmallestPrintPoints; size -= step) {
        if (width(text, size) <= room)
            return {size, {text}};
    }
    // When even 7 points is too wide, the text is broken into lines measured at 7 points.
    return {kSmallestPrintPoints, breakIntoLines(text, room, kSmallestPrintPoints, width)};
}

std::optional<QPageLayout::Orientation> PrintOrientation(OrientationRule rule, int columns)
{
    switch (rule) {
    case OrientationRule::Automatic:
        // Under Automatic, 8 columns give portrait and 9 give landscape. ControlPanel falls
        // through to nullopt.
        return columns < 9 ? QPageLayout::Portrait : QPageLayout::Landscape;
    case OrientationRule::Portrait:
        return QPageLayout::Portrait;
    case OrientationRule::Landscape:
        return QPageLayout::Landscape;
    case OrientationRule::ControlPanel:
        break;
    }
    return std::nullopt;
}

QString PerPageFileName(const QString &fileName, int page)
{
    const QFileInfo file(fileName);
    const QString suffix = file.suffix();
    const QString number = QStringLiteral("-%1").arg(page);
    if (suffix.isEmpty())
        return fileName + number;
    // Only the last suffix moves after the number. "rapport.pdf" with page 2 gives
    // "rapport-2.pdf", "arkiv.tar.gz" gives "arkiv.tar-2.gz" and "rapport" gives "rapport-2".
    return fileName.left(fileName.size() - suffix.size() - 1) + number + QLatin1Char('.') + suffix;
}

PrintDirectives ReadPrintDirectives(const QString &tag)
{
    PrintDirectives directives;
    // The no-print word counts only when it is the whole tag, spaces aside. Once it is found, no
    // other directive is read.
    if (tag.trimmed() == kNoPrintTag) {
        directives.skip = true;
        return directives;
    }
    const auto valueOf = [](const QString &part, const QString &name) -> std::optional<QString> {
        // Names match without regard to case, and the value is trimmed. "px= 2,5" gives a left
        // edge of 2.5 cm.
        if (!part.startsWith(name, Qt::CaseInsensitive))
            return std::nullopt;
        return part.mid(name.size()).trimmed();
    };
    for (const QString &raw : tag.split(QLatin1Char(';'))) {
        const QString part = raw.trimmed();
        // A repeated directive keeps its last value. A PX, PY or PFontSize value with no leading
        // number sets the field back to nullopt. Parts with unknown names are ignored.
        if (const auto value = valueOf(part, QStringLiteral("PX=")))
            directives.leftCm = leadingNumber(*value);
        else if (const auto value = valueOf(part, QStringLiteral("PY=")))
            directives.topCm = leadingNumber(*value);
        else if (const auto value = valueOf(part, QStringLiteral("PFontName=")))
            directives.fontName = *value;
        else if (const auto value = valueOf(part, QStringLiteral("PFontSize=")))
            directives.fontPoints = leadingNumber(*value);
    }
    return directives;
}
