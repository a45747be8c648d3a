/*
 * Tests how a report grid of text cells is written to a delimited file. The separator follows the
 * extension: semicolon for .csv in any case, tab for anything else. Numeric cells lose their
 * grouping spaces but keep the decimal comma. Cells holding the separator or quotes are quoted,
 * with their quotes doubled, and every row ends in CRLF. The file is UTF-8 with a byte order mark.
 */
#include "reports/GridFile.h"
#include "reports/Reports.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ReportGrid sampleGrid()
{
    ReportGrid grid;
    // Includes a cell with a semicolon and quotes, negative and grouped numbers, and an all-empty
    // row.
    grid.rows = {
        {QStringLiteral("Ticker"), QStringLiteral("Navn"), QStringLiteral("Beløp")},
        {QStringLiteral("NHY"), QStringLiteral("Hydro; \"A\""), QStringLiteral("1 234 567,50")},
        {QStringLiteral("ORK"), QStringLiteral("Orkla"), QStringLiteral("-12,5")},
        {QString(), QString(), QString()},
        {QStringLiteral("SUM"), QString(), QStringLiteral("1 234 555,00")},
    };
    return grid;
}

} // namespace

TEST(GridFile, CsvFilesTakeSemicolonsAndOthersTabs)
{
    const struct {
        const char *path;
        GridFileSeparator separator;
    } cases[] = {
        {"rapport.csv", GridFileSeparator::Semicolon},
        {"RAPPORT.CSV", GridFileSeparator::Semicolon},
        {"rapport.tsv", GridFileSeparator::Tab},
        {"rapport.txt", GridFileSeparator::Tab},
        {"rapport", GridFileSeparator::Tab},
    };
    // A missing extension falls to tab, the same as .txt.
    for (const auto &c : cases)
        EXPECT_EQ(GridFileSeparatorFor(QString::fromUtf8(c.path)), c.separator) << c.path;
}

// A quote is doubled inside a quoted cell in tab-separated files too, as spreadsheets read them.
TEST(GridFile, NumbersLoseTheirGroupingAndKeepTheDecimalComma)
{
    // "1 234 567,50" is written as 1234567,50, and the empty row becomes two bare tabs.
    const QString text = GridFileText(sampleGrid(), GridFileSeparator::Tab, Notation::norwegian());
    EXPECT_EQ(text, QStringLiteral("Ticker\tNavn\tBeløp\r\n"
                                   "NHY\t\"Hydro; \"\"A\"\"\"\t1234567,50\r\n"
                                   "ORK\tOrkla\t-12,5\r\n"
                                   "\t\t\r\n"
                                   "SUM\t\t1234555,00\r\n"));
}

TEST(GridFile, SemicolonFilesQuoteCellsHoldingTheSeparatorOrQuotes)
{
    const QString text = GridFileText(sampleGrid(), GridFileSeparator::Semicolon, Notation::norwegian());
    EXPECT_TRUE(text.contains(QStringLiteral("NHY;\"Hydro; \"\"A\"\"\";1234567,50\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ticker;Navn;Beløp\r\n")));
}

TEST(GridFile, TheFileIsUtf8WithAByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rapport.csv"));
    WriteGridFile(sampleGrid(), path, Notation::norwegian());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // These three bytes are the UTF-8 byte order mark; the content follows them directly.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.mid(3).startsWith(QStringLiteral("Ticker;Navn;Beløp\r\n").toUtf8()));
}

TEST(GridFile, AFolderThatDoesNotExistIsAnError)
{
    QTemporaryDir dir;
    // The missing subfolder is not created; writing throws instead.
    EXPECT_THROW(WriteGridFile(sampleGrid(), dir.filePath(QStringLiteral("mangler/rapport.txt")), Notation::norwegian()),
                 std::runtime_error);
}
