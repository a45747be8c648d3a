// Reading the lines of EXPORT.TXT: values split out of a line, rows that run over several
// physical lines, and the sections the first pass finds.
#include "data/Codec1252.h"
#include "migration/TextImportReader.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kQuoteByte = QString(QChar(0xF0));
const QString kBreakByte = QString(QChar(0xF1));

TEST(StringToArray, SplitsQuotedValuesAndRestoresQuotesAndLineBreaks)
{
    struct Case {
        QString line;
        QStringList values;
    };
    const Case cases[] = {
        {R"("A","B","C")", {"A", "B", "C"}},
        {R"("","","")", {"", "", ""}},
        {R"("")", {""}},
        {"", {""}},
        {R"("one value")", {"one value"}},
        {R"(" blanks kept ","x")", {" blanks kept ", "x"}},
        {"\"Say " + kQuoteByte + "hi" + kQuoteByte + "\",\"line1" + kBreakByte + "line2\"",
         {"Say \"hi\"", "line1\r\nline2"}},
        // A comma inside a value does not split it; only quote, comma, quote does.
        {R"("1,5","a, b")", {"1,5", "a, b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringToArray(c.line, QStringLiteral("\",\"")), c.values) << c.line.toStdString();
}

TEST(ExportFileLines, CutsAtCrLfAndKeepsLoneLineEndsInTheValue)
{
    const QByteArray crlf = toWindows1252(QStringLiteral("[Hushol,T]\r\n\"a\"\r\n\"b\nc\"\r\n\"x\ry\"\r\n"));
    EXPECT_EQ(ExportFileLines(crlf), (QStringList{"[Hushol,T]", "\"a\"", "\"b\nc\"", "\"x\ry\""}));
    // A file written with LF line ends only.
    EXPECT_EQ(ExportFileLines("[Hushol,T]\n\"a\"\n"), (QStringList{"[Hushol,T]", "\"a\""}));
    // The single-byte 0xF0 and 0xF1 of the old file survive decoding.
    const QByteArray bytes("\"\xF0q\xF0\xF1\"\r\n");
    EXPECT_EQ(StringToArray(ExportFileLines(bytes).first(), QStringLiteral("\",\"")), QStringList{"\"q\"\r\n"});
}

TEST(ExportRecordReader, JoinsLinesUntilOneEndsWithAQuoteAndStopsAtAHeader)
{
    ExportRecordReader reader({"\"1\",\"first", "second\"", "\"2\",\"cut", "[Hushol,Next]", "\"3\",\"end", "of file"});
    const auto first = reader.nextRecord();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, ExportRecord::Kind::DataLine);
    EXPECT_EQ(first->text, "\"1\",\"first\r\nsecond\"");
    // A header drops the unfinished record before it.
    const auto header = reader.nextRecord();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, ExportRecord::Kind::SectionHeader);
    EXPECT_EQ(header->text, "[Hushol,Next]");
    // The end of the file ends the last record.
    const auto last = reader.nextRecord();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "\"3\",\"end\r\nof file");
    EXPECT_FALSE(reader.nextRecord());
}

TEST(ReadExportSections, FindsEverySectionWithItsFieldsAndRows)
{
    const QStringList lines = {
        R"("stray","line before any header")",
        "[Hushol,Aksjekjøp]",
        R"("Transnummer","Ticker")",
        "[Hushol,Transaksjon]",
        R"("Transnummer","Beløp")",
        R"("T1","100,5")",
        "",
        R"("T2","-3")",
        "[Hushol,FasteData]",
        "[Annet,Tabell]",
        R"("A")",
        R"("x")",
    };
    const QVector<ExportSection> sections = ReadExportSections(lines);
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections[0].table, QStringLiteral("Aksjekjøp"));
    EXPECT_EQ(sections[0].fieldNames, (QStringList{"Transnummer", "Ticker"}));
    EXPECT_TRUE(sections[0].rows.isEmpty());
    EXPECT_EQ(sections[1].module, QStringLiteral("Hushol"));
    ASSERT_EQ(sections[1].rows.size(), 2);
    EXPECT_EQ(sections[1].rows[0].values, (QStringList{"T1", "100,5"}));
    EXPECT_EQ(sections[1].rows[1].line, 8);
    // A header right after a header: the first section has no fields, the second is found.
    EXPECT_TRUE(sections[2].fieldNames.isEmpty());
    EXPECT_EQ(sections[3].module, QStringLiteral("Annet"));
    EXPECT_EQ(sections[3].table, QStringLiteral("Tabell"));
    EXPECT_EQ(sections[3].rows.size(), 1);
}

TEST(ReadExportSections, AValueLeftOpenRunsToTheEndOfAFileOfManyLines)
{
    // Gathering such a value once cost a copy of all gathered so far for every line, which
    // held the import for hours on a file of this size.
    constexpr int kOpenLines = 200000;
    QByteArray file = "[Hushol,Transaksjon]\r\n\"Transnummer\",\"Merknad\"\r\n\"T1\",\"open\r\n";
    for (int i = 1; i < kOpenLines; ++i)
        file += "more\r\n";
    const QVector<ExportSection> sections = ReadExportSections(ExportFileLines(file));
    ASSERT_EQ(sections.size(), 1);
    ASSERT_EQ(sections[0].rows.size(), 1);
    EXPECT_EQ(sections[0].rows[0].line, 3);
    const QStringList &values = sections[0].rows[0].values;
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[1].count(QStringLiteral("\r\nmore")), kOpenLines - 1);
}

} // namespace

TEST(ReadExportSections, ReadsAFileAsTheOlderProgramWroteIt)
{
    QFile file(QStringLiteral(FYRVAL_TEST_FIXTURES "/migration/import/EXPORT.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVector<ExportSection> sections = ReadExportSections(ExportFileLines(file.readAll()));
    QStringList tables;
    for (const ExportSection &section : sections)
        tables << section.table;
    EXPECT_EQ(tables, (QStringList{"Verdipapir2", "Aksjekjøp", "Transaksjon", "FasteData"}));
    ASSERT_EQ(sections[0].rows.size(), 3);
    EXPECT_EQ(sections[0].rows[0].values.mid(0, 4), (QStringList{"BELSHIP", "Belships \"A\"", "12,5", "Skipsaksje"}));
    EXPECT_EQ(sections[0].rows[1].values[1], "Norsk Hydro\r\nASA");
    EXPECT_EQ(sections[3].rows[0].values, (QStringList{"Ola Nordmann", "95", "0", "0,25", "True", "False"}));
}
