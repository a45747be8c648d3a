// fyrval-cli tax-summary and report "Detaljert til Selvangivelse" --explain.
#include "CliRunner.h"
#include "PdfTools.h"

namespace {

// NHY with a RISK entry, bought, split 2 for 1 and partly sold; ORK sold at a loss.
void buildPortfolio(const CliRunner &cli)
{
    // FormueProsent is written with a decimal comma. The 1:2 adjustment on 01.01.2003 turns the
    // 100 NHY into 200, so the sale of 100 is half the lot. That half has a cost of 5 000 and a
    // RISK of 4 × 0,5 = 2 per share, which is 200.
    const QList<QStringList> steps = {
        {"settings", "set", "InntektProsent=28", "FormueProsent=1,1"},
        {"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "60", "--year-price", "55", "--tax-value",
         "50"},
        {"security", "risk", "NHY", "add", "01.12.2002", "4"},
        {"security", "add", "ORK", "--name", "Orkla", "--price", "90"},
        {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "15.08.2002", "--qty", "100", "--price", "100",
         "--brokerage", "50"},
        {"buy", "--trans", "K2", "--ticker", "ORK", "--date", "15.08.2002", "--qty", "10", "--price", "100",
         "--brokerage", "10"},
        {"action", "adjust", "NHY", "--date", "01.01.2003", "--factor", "1:2"},
        {"sell", "--trans", "S1", "--ticker", "NHY", "--date", "20.06.2003", "--qty", "100", "--price", "80",
         "--brokerage", "20"},
        {"sell", "--trans", "S2", "--ticker", "ORK", "--date", "21.06.2003", "--qty", "10", "--price", "90",
         "--brokerage", "5"},
    };
    for (const QStringList &step : steps) {
        const CliResult result = cli.run(step);
        ASSERT_EQ(result.exitCode, 0) << step.join(' ').toStdString() << ": " << result.err.toStdString();
    }
}

} // namespace

TEST(CliTax, TheDetailReportExplainsEachLineAfterTheGrid)
{
    CliRunner cli;
    buildPortfolio(cli);
    // Only the detail tax report takes --explain. The run is for the current tax year, which holds
    // both sales of 2003.
    const CliResult result = cli.run({"report", "Detaljert til Selvangivelse", "--tax-year", "current", "--explain"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The grid and each line's explanation are separated by blank lines, giving the grid plus one
    // block for each of the two sales.
    const QStringList blocks = result.out.split("\n\n");
    ASSERT_EQ(blocks.size(), 3) << result.out.toStdString();
    // The grid: the NHY line with its RISK of 2 per share sold, the ORK loss, the sum.
    EXPECT_TRUE(blocks.at(0).contains("\t100\t8 000,00\t5 000,00\t200,00\t0,00\t5 200,00\t2 800,00\n"))
        << blocks.at(0).toStdString();
    // The sum traced: the NHY gain of 8 000 − 5 200 = 2 800, plus the ORK loss of 900 − 1 000 =
    // −100, gives 2 700.
    EXPECT_TRUE(blocks.at(0).endsWith("SUM\t\t\t\t\t\t\t\t\t\t\t\t2 700,00"));
    // "K1B" is the name under which the explanation shows the part of lot K1 that this sale
    // realises after the adjustment.
    EXPECT_TRUE(blocks.at(1).startsWith("Linje 1: Salg S1, kjøp K1B: NHY 100 aksjer realisert 20.06.2003\n"));
    EXPECT_TRUE(blocks.at(1).contains("RISK 01.12.2002: 4 × faktor 0,5 = 2 per aksje"));
    EXPECT_TRUE(blocks.at(1).endsWith("Gevinst/Tap (208) = 8 000,00 − 5 200,00 = 2 800,00"));
    EXPECT_TRUE(blocks.at(2).startsWith("Linje 2: Salg S2, kjøp K2: ORK 10 aksjer realisert 21.06.2003\n"));
}

TEST(CliTax, TheTaxSummaryPrintsTheFormsLinesInOrder)
{
    CliRunner cli;
    buildPortfolio(cli);
    const CliResult result = cli.run({"tax-summary", "--tax-year", "current"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Gains 2 800 and losses 100; the brokerage of the sale rows, bought and sold: 25 + 20 and 10 + 5.
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 15) << result.out.toStdString();
    EXPECT_EQ(lines.at(0), "Beregningsår\t2003");
    EXPECT_EQ(lines.at(2), "Sum gevinst Post 301 på RF-1061\t2 800,00");
    EXPECT_EQ(lines.at(3), "Sum tap Post 302 på RF-1061\t100,00");
    EXPECT_EQ(lines.at(4), "Total betalt kurtasje Post 303\t60,00");
    // 2 800 − 100 − 60 brokerage = 2 640. At the InntektProsent of 28 that gives the 739,20 of
    // SkattGevinst.
    EXPECT_EQ(lines.at(5), "Netto Post 304 på RF-1061, overf. til 3.1.5 (gevinst)\t2 640,00");
    EXPECT_EQ(lines.at(7), "SkattGevinst\t739,20");
    EXPECT_EQ(lines.at(8), "Skatt på formue\t1,10");

    // The summary refuses "forrige" as a usage error, just as the report tests refuse it.
    EXPECT_EQ(cli.run({"tax-summary", "--tax-year", "forrige"}).exitCode, 2);
}

TEST(CliTax, TheTaxSummaryPdfIsTheFormOnOneUprightPage)
{
    CliRunner cli;
    buildPortfolio(cli);
    const QString file = cli.dir.filePath(QStringLiteral("skatt.pdf"));
    const CliResult result = cli.run({"tax-summary", "--tax-year", "current", "--pdf", file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith("Beregningsår\t2003\n"));
    EXPECT_EQ(result.err, QString());
    const PdfPages pages = ReadPdfPages(file);
    EXPECT_EQ(pages.pages, 1);
    EXPECT_FALSE(pages.landscape());
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains("Skatteberegning")) << text.toStdString();
    // Each value prints on the line of its caption.
    for (const char *line : {"Sum gevinst Post 301 på RF-1061 +2 800,00\n", "Skatt på gevinst/tap +28,00 +% +739,20\n"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << text.toStdString();
}
