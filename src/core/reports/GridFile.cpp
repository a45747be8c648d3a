/*
 * Turns a report grid into text a spreadsheet can read and writes it to a file. GridFileText
 * passes every cell through fileCell, joins each row with the separator that GridFileSeparatorFor
 * picks from the path, and ends each row with CR LF. WriteGridFile puts the byte-order mark in
 * front of the UTF-8 text and throws on a failed open, a short write or a failed flush.
 */
#include "reports/GridFile.h"

#include "data/Conversions.h"
#include "reports/Reports.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace {

// The number test comes first, so a number cell is never quoted, only stripped of grouping. A
// grouped "1 234,50" becomes "1234,50".
QString fileCell(const QString &cell, QChar separator, const Notation &notation)
{
    if (ReadsAsNumber(cell, notation)) {
        QString plain = cell;
        plain.remove(notation.groupSeparator);
        // Numbers formatted for the screen group with a no-break space as well.
        plain.remove(QChar(0x00A0));
        return plain;
    }
    // A line break or a quote inside an unquoted cell would split the line or confuse the reader,
    // so such cells are quoted.
    if (cell.contains(separator) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n')) ||
        cell.contains(QLatin1Char('\r'))) {
        QString quoted = cell;
        // Quotes inside the cell are doubled, so a cell holding a"b is written as "a""b".
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return cell;
}

} // namespace

GridFileSeparator GridFileSeparatorFor(const QString &path)
{
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? GridFileSeparator::Semicolon
                                                                       : GridFileSeparator::Tab;
}

QString GridFileText(const ReportGrid &grid, GridFileSeparator separator, const Notation &notation)
{
    const QChar mark = separator == GridFileSeparator::Tab ? QLatin1Char('\t') : QLatin1Char(';');
    QString text;
    for (const QStringList &row : grid.rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << fileCell(cell, mark, notation);
        text += cells.join(mark) + QStringLiteral("\r\n");
    }
    return text;
}

void WriteGridFile(const ReportGrid &grid, const QString &path, const Notation &notation)
{
    QFile file(path);
    // Truncate empties a file that already exists, so a shorter grid leaves none of the old lines
    // behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file.errorString().toStdString());
    // The mark goes in front as bytes, outside the converted text, so it comes exactly once at the
    // start of the file.
    const QByteArray bytes =
        QByteArray("\xEF\xBB\xBF") + GridFileText(grid, GridFileSeparatorFor(path), notation).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(file.errorString().toStdString());
}
