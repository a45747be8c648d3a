/*
 * Checks that --pdf writes a report as printing it from the report window would. Each file must be
 * one page, landscape for the 12-column Realisert Gevinst and upright for the 8-column Kjøp/Salgs
 * Liste. Its text must hold the report title, the Firmanavn setting, the ticker and the total
 * caption, while the grid still goes to stdout and stderr stays empty. ReadPdfPages and PdfText
 * read the written file back.
 */
#include "CliRunner.h"
#include "PdfTools.h"

#include <QFile>

TEST(CliReportPdf, WritesWhatPrintingTheReportWindowWouldPrint)
{
    CliRunner cli;
    const QList<QStringList> steps = {
        {"settings", "set", "Firmanavn=Ola Nordmann"},
        {"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "300"},
        {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "10.01.2003", "--qty", "100", "--price", "250",
         "--brokerage", "100"},
        {"sell", "--trans", "S1", "--ticker", "NHY", "--date", "20.04.2003", "--qty", "60", "--price", "310",
         "--brokerage", "200"},
    };
    for (const QStringList &step : steps)
        ASSERT_EQ(cli.run(step).exitCode, 0) << step.join(' ').toStdString();

    const struct {
        const char *report;
        bool landscape;
        const char *total;
    } cases[] = {
        {"Realisert Gevinst", true, "SUM"},         // 12 columns
        {"Kjøp/Salgs Liste", false, "Sum Kjøp:"},  // 8 columns
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        const QString file = cli.dir.filePath(QStringLiteral("rapport.pdf"));
        // The same path serves both cases, so it is removed first, and a file left by the first
        // case cannot pass the second.
        QFile::remove(file);
        const CliResult result =
            cli.run({"report", QString::fromUtf8(c.report), "--from", "1.1.2003", "--to", "31.12.2003", "--pdf", file});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The grid still goes to stdout, and the offscreen drawing says nothing.
        EXPECT_TRUE(result.out.contains("NHY"));
        EXPECT_EQ(result.err, QString());
        const PdfPages pages = ReadPdfPages(file);
        EXPECT_EQ(pages.pages, 1);
        EXPECT_EQ(pages.landscape(), c.landscape);
        const QString text = PdfText(file);
        for (const QString &shown : {QString::fromUtf8(c.report), QStringLiteral("Ola Nordmann"),
                                     QStringLiteral("NHY"), QString::fromUtf8(c.total)})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
    }

    // The folder "mangler" is never created, so the file cannot be written. This failure exits
    // with 3, apart from usage errors (2) and refusals (1).
    const CliResult unwritable =
        cli.run({"report", "Realisert Gevinst", "--pdf", cli.dir.filePath(QStringLiteral("mangler/rapport.pdf"))});
    EXPECT_EQ(unwritable.exitCode, 3);
    EXPECT_TRUE(unwritable.err.contains("Kan ikke skrive PDF-filen")) << unwritable.err.toStdString();
}
