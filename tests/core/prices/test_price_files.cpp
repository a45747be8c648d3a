/*
 * Checks the reading of price files. Text is cut into lines, and a line into fields or
 * fixed-column words. ReadPriceFile then turns the lines into PriceFileRow values under the layout
 * that LayoutOf picks from a FileFormat record. Rows carry the date passed in, except with
 * RatesFromVikingen, where "#" lines set the date of the price lines below them. The last test
 * reads the FileFormat record from the portfolio database and shows what is used when there is
 * none.
 */
#include "TestFolder.h"
#include "data/Schema.h"
#include "prices/PriceFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// An empty rate prints as "no rate", so a missing rate and a zero look different in failure
// output.
static void PrintTo(const PriceFileRow &r, std::ostream *os)
{
    *os << '{' << r.date.toString(Qt::ISODate).toStdString() << ", "
        << (r.rate ? std::to_string(*r.rate) : std::string("no rate")) << ", " << r.symbol.toStdString() << '}';
}

namespace {

// The date every row gets when its layout has no date lines.
const QDate kToday(2003, 8, 15);

// -1 switches the comma layout on; the three positions are 1-based fields, tried in the order
// given.
FileFormat commaFormat(int last, int high, int low)
{
    FileFormat f;
    f.CommaSeparated = -1;
    f.Comma0 = last;
    f.Comma1 = high;
    f.Comma2 = low;
    return f;
}

// A fixed-column line with each word starting at its column (from 1).
QString columns(std::initializer_list<std::pair<int, const char *>> words)
{
    QString line;
    for (const auto &[column, word] : words) {
        // leftJustified pads with blanks to column - 1 characters and never cuts, so a word lands
        // at its column unless the text before it is already longer: {1,"NHY"},{7,"x"} gives "NHY
        // x".
        line = line.leftJustified(column - 1, QLatin1Char(' '));
        line += QLatin1String(word);
    }
    return line;
}

} // namespace

// An LF ends a line, every CR is dropped even mid-line, a final LF adds no empty line, and empty
// text gives no lines.
TEST(PriceFiles, LinesEndAtLineFeedsAndDropEveryCarriageReturn)
{
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"NHY,1\r\nSTL,2\r\n", {"NHY,1", "STL,2"}},
        {"NHY,1\nSTL,2", {"NHY,1", "STL,2"}},
        {"NHY\r,1\n", {"NHY,1"}},
        {"NHY,1\rSTL,2", {"NHY,1STL,2"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a"}},
        {"", {}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kurser.txt"));
    for (const auto &c : cases) {
        EXPECT_EQ(PriceFileLines(QString::fromLatin1(c.text)), c.lines) << c.text;
        // A file of plain ASCII is split straight from its bytes, by the same rule.
        QFile file(path);
        // WriteOnly truncates, so each case's file holds only its own text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        EXPECT_EQ(ReadPriceFileLines(path), c.lines) << c.text;
    }
}

TEST(PriceFiles, LinesAreReadFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kurser.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte outside ASCII, which the expectation reads as "Ø": the file's text is decoded, not
    // only split.
    file.write("NHY,1\r\nS\xd8R,2\r\n");
    file.close();
    // Blanks around the path are trimmed before opening.
    EXPECT_EQ(ReadPriceFileLines(QStringLiteral(" ") + path + QStringLiteral(" ")),
              (QStringList{QStringLiteral("NHY,1"), QStringLiteral("SØR,2")}));

    QString error;
    // A missing file gives no lines and sets the error text when a place for it is passed.
    EXPECT_TRUE(ReadPriceFileLines(dir.filePath(QStringLiteral("missing.txt")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(PriceFiles, FieldsEndAtTheirSeparators)
{
    const struct {
        const char *line;
        int position;
        const char *field;
    } cases[] = {
        {"NHY,,123.5", 1, "NHY"}, {"NHY,,123.5", 2, ""},      {"NHY,,123.5", 3, "123.5"},
        {"NHY,,123.5,", 3, "123.5"}, {"NHY,,123.5,", 4, ""}, {",,", 2, ""},
        {"", 1, ""},               {"a,b", 0, ""},          {"a,b", 3, ""},
        {"NHY ,1", 1, "NHY "},
    };
    // Positions count from 1; 0 or a position past the last field gives an empty field, a trailing
    // separator adds one empty field, and blanks stay in the field.
    for (const auto &c : cases)
        EXPECT_EQ(FieldAt(QString::fromLatin1(c.line), QLatin1Char(','), c.position).toString(),
                  QLatin1String(c.field))
            << c.line << " " << c.position;
}

TEST(PriceFiles, FixedColumnWordsStartAtOrAfterTheirColumn)
{
    // NHY at columns 1 to 3, blanks at 4 to 6, "123,5" at 7 to 11, a blank at 12, and "x" at 13.
    const QString line = QStringLiteral("NHY   123,5 x");
    const struct {
        int column;
        const char *word;
    } cases[] = {
        {1, "NHY"}, {2, "HY"}, {4, "123,5"}, {7, "123,5"}, {12, "x"}, {14, ""}, {40, ""}, {0, ""},
    };
    // A column inside a word gives the rest of it (2 gives "HY"), a blank column skips to the next
    // word (4 and 12), and a column past the end or 0 gives nothing.
    for (const auto &c : cases)
        EXPECT_EQ(WordFromColumn(line, c.column), QLatin1String(c.word)) << c.column;
}

TEST(PriceFiles, RecordChoosesTheLayoutLaterOptionsWinning)
{
    // -1 switches an option on and 0 leaves it off, as in the record.
    const auto with = [](int space, int comma, int tab, bool vikingen) {
        FileFormat f;
        f.SpaceSeparated = space;
        f.CommaSeparated = comma;
        f.TABSeparated = tab;
        f.RatesFromVikingen = vikingen;
        return f;
    };
    EXPECT_EQ(LayoutOf(with(0, 0, 0, false)), PriceFileLayout::None);
    EXPECT_EQ(LayoutOf(with(-1, 0, 0, false)), PriceFileLayout::SpaceSeparated);
    EXPECT_EQ(LayoutOf(with(-1, -1, 0, false)), PriceFileLayout::CommaSeparated);
    // With several options on, the later one wins: tab over comma over space.
    EXPECT_EQ(LayoutOf(with(-1, -1, -1, false)), PriceFileLayout::TabSeparated);
    // RatesFromVikingen overrides whichever separator is set.
    EXPECT_EQ(LayoutOf(with(-1, 0, -1, true)), PriceFileLayout::Vikingen);
    // Without a record, the comma layout is used.
    EXPECT_EQ(LayoutOf(FileFormat::withoutRecord()), PriceFileLayout::CommaSeparated);

    // With no layout chosen, no line gives a row.
    EXPECT_TRUE(ReadPriceFile({QStringLiteral("NHY,123.5")}, with(0, 0, 0, false), kToday).isEmpty());
}

TEST(PriceFiles, CommaLinesGiveTheFirstNonZeroRate)
{
    const struct {
        const char *line;
        FileFormat format;
        PriceFileRow row;
    } cases[] = {
        {"NHY,,123.5", commaFormat(3, 0, 0), {kToday, 123.5, "NHY"}},
        {"nhy  ,0,12,50", commaFormat(2, 3, 4), {kToday, 12, "NHY"}},
        {"NHY,0,0,11.5", commaFormat(2, 3, 4), {kToday, 11.5, "NHY"}},
        {"NHY,1,234.50", commaFormat(2, 0, 0), {kToday, 1, "NHY"}},
        {"NHY,abc,0", commaFormat(2, 3, 0), {kToday, std::nullopt, "NHY"}},
        {"NHY,123.5", commaFormat(5, 6, 7), {kToday, std::nullopt, "NHY"}},
        {"", commaFormat(2, 3, 4), {kToday, std::nullopt, ""}},
        {"NHY,123.5", FileFormat::withoutRecord(), {kToday, 123.5, "NHY"}},
        {"STL,0,98.25", FileFormat::withoutRecord(), {kToday, std::nullopt, "STL"}},
    };
    // "nhy  " is trimmed and upper-cased. In "nhy  ,0,12,50" field 2 is 0, so field 3, "12", is
    // taken. Zero, text or missing fields give no rate, and withoutRecord does not reach the third
    // field's 98.25.
    for (const auto &c : cases)
        EXPECT_EQ(ReadPriceFile({QLatin1String(c.line)}, c.format, kToday), QVector<PriceFileRow>{c.row}) << c.line;
}

TEST(PriceFiles, TabLinesTakeLowBeforeHigh)
{
    // Field 2 holds the symbol and fields 3 to 5 the rates. The cases show field 3 is tried first,
    // then 5, then 4.
    FileFormat f;
    f.TABSeparated = -1;
    f.TAB0 = 2;
    f.TAB1 = 3;
    f.TAB2 = 4;
    f.TAB3 = 5;
    const struct {
        const char *line;
        PriceFileRow row;
    } cases[] = {
        {"x\tnhy\t0\t10\t9", {kToday, 9, "NHY"}},
        {"x\tNHY\t0\t10\t0", {kToday, 10, "NHY"}},
        {"x\tNHY\t12,50\t10\t9", {kToday, 12.5, "NHY"}},
        {"x\tNHY\t0\t0\t0", {kToday, 0, "NHY"}},
        {"x\tNHY", {kToday, 0, "NHY"}},
        {"", {kToday, 0, ""}},
    };
    // Unlike the comma layout, finding no rate gives 0, not an empty rate; "12,50" is read with a
    // decimal comma.
    for (const auto &c : cases)
        EXPECT_EQ(ReadPriceFile({QLatin1String(c.line)}, f, kToday), QVector<PriceFileRow>{c.row}) << c.line;
}

TEST(PriceFiles, SpaceLinesReadTheNetfondsColumns)
{
    // Column 21 holds the symbol and 26, 58 and 66 the rates; each word is found from its column
    // on.
    FileFormat f;
    f.SpaceSeparated = -1;
    f.Space0 = 21;
    f.Space1 = 26;
    f.Space2 = 58;
    f.Space3 = 66;
    const struct {
        QString line;
        PriceFileRow row;
    } cases[] = {
        {columns({{1, "Norsk Hydro"}, {21, "nhy"}, {26, "12,50"}, {58, "13.00"}, {66, "12.00"}}),
         {kToday, 12.5, "NHY"}},
        {columns({{1, "Statoil"}, {23, "STL"}, {28, "12.50"}, {58, "13.00"}}), {kToday, 12.5, "STL"}},
        {columns({{21, "ORK"}, {26, "0"}, {58, "0"}, {66, "1,234.50"}}), {kToday, std::nullopt, "ORK"}},
        {columns({{21, "ORK"}, {26, "-"}, {58, "0"}, {66, "55,5"}}), {kToday, 55.5, "ORK"}},
        {columns({{21, "ORK"}}), {kToday, std::nullopt, "ORK"}},
        {QString(), {kToday, std::nullopt, ""}},
    };
    // STL at 23 and "12.50" at 28 are still found by searching from 21 and 26. "1,234.50" is not
    // read as a number, and "-" counts as no rate, so "55,5" at 66 is taken.
    for (const auto &c : cases)
        EXPECT_EQ(ReadPriceFile({c.line}, f, kToday), QVector<PriceFileRow>{c.row}) << c.line.toStdString();
}

TEST(PriceFiles, VikingenPriceLinesTakeTheDateAboveAndListedSymbolsOnly)
{
    // Rates come from fields 2 to 4, as in the comma layout.
    FileFormat f = commaFormat(2, 3, 4);
    f.RatesFromVikingen = true;
    // Only price lines whose symbol after "NO" is in this list give rows.
    const QStringList listed{QStringLiteral("NHY"), QStringLiteral("STL")};
    const QStringList lines{
        QStringLiteral("NONHY,1,2,3"),         // before any date line
        QStringLiteral("#030115"),
        QStringLiteral("NONHY  ,123.5,0,0"),
        QStringLiteral("NOSTL,0,0,98,25"),
        QStringLiteral("NOHY,1,2,3"),          // only the tail of a listed symbol
        QStringLiteral("NOORK,1,2,3"),         // not listed
        QStringLiteral("NHY,1,2,3"),           // no NO prefix
        QStringLiteral("#20030116 "),
        QStringLiteral("NONHY,124"),
        QStringLiteral("#991231"),
        QStringLiteral("NOSTL,7"),
        QStringLiteral("#030231"),
        QStringLiteral("NOSTL,8"),
    };
    // Before any date line the date is empty, not kToday. "#030115" and "#20030116 " are read as
    // six or eight digits, "#991231" falls in 1999, and "#030231" is no date, so its line gets an
    // empty date. "NOSTL,0,0,98,25" splits at every comma, so field 4 gives 98.
    const QVector<PriceFileRow> expected{
        {QDate(), 1, "NHY"},
        {QDate(2003, 1, 15), 123.5, "NHY"},
        {QDate(2003, 1, 15), 98, "STL"},
        {QDate(2003, 1, 16), 124, "NHY"},
        {QDate(1999, 12, 31), 7, "STL"},
        {QDate(), 8, "STL"},
    };
    EXPECT_EQ(ReadPriceFile(lines, f, kToday, listed), expected);
}

TEST(PriceFiles, VikingenRatesNeedTheCommaLayoutsPositions)
{
    FileFormat f;
    f.SpaceSeparated = -1;
    f.Comma0 = 2;
    f.RatesFromVikingen = true;
    // The date line and the symbol are read, but with the comma option off, Comma0 alone gives no
    // rate.
    const QVector<PriceFileRow> expected{{QDate(2003, 1, 15), std::nullopt, "NHY"}};
    EXPECT_EQ(ReadPriceFile({QStringLiteral("#030115"), QStringLiteral("NONHY,123.5")}, f, kToday,
                            {QStringLiteral("NHY")}),
              expected);
}

TEST(PriceFiles, SettingsRecordIsReadFieldByField)
{
    namespace F = db::FileFormat;
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    // The seeded record holds nulls: every field keeps its default, so no layout is chosen.
    const std::optional<FileFormat> seeded = FindFileFormat(db);
    // The seeded portfolio has a record to find.
    ASSERT_TRUE(seeded);
    EXPECT_EQ(LayoutOf(*seeded), PriceFileLayout::None);

    // Identifiers are quoted, and the path is bound as a parameter so its backslash reaches the
    // column unchanged.
    db.execute(QStringLiteral("UPDATE %1 SET %2 = -1, %3 = 21, %4 = 66, %5 = ?, %6 = 250, %7 = 1, %8 = 3")
                   .arg(quoted(F::table), quoted(F::SpaceSeparated), quoted(F::Space0), quoted(F::Space3),
                        quoted(F::Ratefile), quoted(F::LinkTimeout), quoted(F::RatesFromVikingen), quoted(F::Comma0)),
               {QStringLiteral("C:\\kurser.txt")});
    const FileFormat f = ReadFileFormat(db);
    EXPECT_EQ(f.SpaceSeparated, -1);
    EXPECT_EQ(f.Space0, 21);
    EXPECT_EQ(f.Space3, 66);
    // Comma0 is read even though the comma option stays off.
    EXPECT_EQ(f.Comma0, 3);
    // An unset column keeps its default of 0, and FyrvalFile below stays empty.
    EXPECT_EQ(f.TAB1, 0);
    EXPECT_EQ(f.Ratefile, QStringLiteral("C:\\kurser.txt"));
    EXPECT_EQ(f.LinkTimeout, 250);
    // The stored integer 1 reads as true.
    EXPECT_TRUE(f.RatesFromVikingen);
    EXPECT_EQ(f.FyrvalFile, QString());

    db.execute(QStringLiteral("DELETE FROM %1").arg(quoted(F::table)));
    EXPECT_FALSE(FindFileFormat(db));
    const QVector<PriceFileRow> expected{{kToday, 123.5, "NHY"}};
    // With no record, ReadFileFormat still gives a format, and it reads "NHY,123.5" like the
    // record-less comma layout.
    EXPECT_EQ(ReadPriceFile({QStringLiteral("NHY,123.5")}, ReadFileFormat(db), kToday), expected);
}
