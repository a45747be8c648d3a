/*
 * GraphCli builds a portfolio with two securities, AAA and BBB, bought through the program, and
 * writes rates straight into the price history with PriceTable. The tests then check the graph
 * command's text output, its refusals with empty stdout, and the PNG and SVG pictures it draws
 * offscreen.
 */
#include "CliRunner.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "prices/PriceTable.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// Two holdings with a few rates in the history.
struct GraphCli {
    CliRunner cli;

    GraphCli()
    {
        const QList<QStringList> steps = {
            {"security", "add", "AAA"},
            {"security", "add", "BBB"},
            {"buy", "--trans", "K1", "--ticker", "AAA", "--date", "10.01.2003", "--qty", "100", "--price", "10"},
            {"buy", "--trans", "K2", "--ticker", "BBB", "--date", "10.01.2003", "--qty", "1000", "--price", "1200"},
        };
        for (const QStringList &step : steps)
            EXPECT_EQ(cli.run(step).exitCode, 0) << step.join(' ').toStdString();
        // Opens the price file the program created, without creating it. AAA gets 10 on 1 January
        // and 12.5 on 1 February. BBB gets only 1500 on 1 January.
        auto history = Database::open(QDir(cli.folder).filePath(db::HistoryFil), Database::Mode::ReadWriteExisting);
        PriceTable prices(*history);
        prices.setRate("AAA", QDate(2003, 1, 1), 10);
        prices.setRate("AAA", QDate(2003, 2, 1), 12.5);
        prices.setRate("BBB", QDate(2003, 1, 1), 1500);
    }
};

} // namespace

TEST(CliGraph, PrintsTheTitleTheSeriesAndOneLinePerPoint)
{
    GraphCli g;
    // The holdings are valued at the latest rate. AAA is 100 × 12.5 = 1250 and BBB is 1000 × 1500
    // = 1500000; divided by 1000 these give 1.25 and 1500. AAA's unrealised gain is 1250 − 100 ×
    // 10 = 250. BBB keeps its only rate, 1500, at every later point.
    const struct {
        QStringList args;
        const char *expected;
    } cases[] = {
        // 226 days over 3 points: a step of 75 days.
        {{"graph", "Kurs Historikk", "--tickers", "AAA,BBB", "--from", "01.01.2003", "--points", "3"},
         "Kurs Historikk\nlabel\tAAA\tBBB\n1 - jan\t10\t1500\n17 - mar\t12.5\t1500\n31 - mai\t12.5\t1500\n"},
        // Every holding when no ticker is named; the values divided by the axis divisor.
        {{"graph", "Beholdning pr. Verdipapir"},
         "Beholdning pr. Verdipapir i kroner. Vist i hele 1000.\nlabel\tBeholding i kroner\nAAA\t1.25\nBBB\t1500\n"},
        {{"graph", "Resultat pr. Verdipapir", "--tickers", "AAA", "--include", "urealisert"},
         "Resultat pr. Verdipapir i kroner.\nlabel\tUrealisert\nAAA\t250\n"},
    };
    for (const auto &c : cases) {
        const CliResult result = g.cli.run(c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, QString::fromUtf8(c.expected)) << c.args.join(' ').toStdString();
    }
}

TEST(CliGraph, WritesTheValuesWithoutTheNoiseOfBinaryArithmetic)
{
    GraphCli g;
    // The gain of 30 × (10,1 − 10) is 2.9999999999999893 in binary arithmetic.
    const QStringList sale = {"sell", "--trans", "S1", "--ticker", "AAA", "--date", "01.02.2003",
                              "--qty", "30", "--price", "10,1", "--brokerage", "0"};
    ASSERT_EQ(g.cli.run(sale).exitCode, 0);
    const CliResult result =
        g.cli.run({"graph", "Resultat pr. Verdipapir", "--tickers", "AAA", "--include", "realisert"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The realised gain is written as 3, without the binary rounding noise.
    EXPECT_EQ(result.out, "Resultat pr. Verdipapir i kroner.\nlabel\tRealisert\nAAA\t3\n");
}

TEST(CliGraph, RefusesWhatTheWindowWouldNotDraw)
{
    GraphCli g;
    const struct {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{"graph", "Kake"}, 2, "Ukjent graf: Kake"},
        {{"graph", "PA"}, 1, "Grafen «PA» er ikke tilgjengelig i denne versjonen."},
        {{"graph", "Kurs Historikk", "--points", "21"}, 2, "--points tar et helt tall fra 1 til 20"},
        {{"graph", "Verdi pr. Verdipapir", "--include", "alt"}, 2, "--include tar realisert, urealisert og total"},
        {{"graph", "Kurs Historikk", "--source", "historikk", "--tickers", ""}, 1, "Du har ikke valgt noen ticker."},
        {{"graph", "Fortjeneste i forhold til index", "--tickers", "AAA"}, 2, "trenger --index SYMBOL"},
        // The index has no rate anywhere and no one is there to give one.
        {{"graph", "Fortjeneste i forhold til index", "--tickers", "AAA", "--index", "OSEBX"}, 1, "en kurs mangler"},
    };
    for (const auto &c : cases) {
        const CliResult result = g.cli.run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        // A refused graph writes nothing to stdout.
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
}

TEST(CliGraph, DrawsThePictureOffscreen)
{
    GraphCli g;
    const QString png = g.cli.dir.filePath("graf.png");
    CliResult result = g.cli.run({"graph", "Kurs Historikk", "--tickers", "AAA,BBB", "--png", png});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.err, QString());
    // A PNG file: its signature, then the header chunk with width and height.
    QFile picture(png);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray head = picture.read(24);
    ASSERT_EQ(head.size(), 24);
    EXPECT_TRUE(head.startsWith("\x89PNG\r\n\x1a\n"));
    // The header chunk's width is at offset 16 and its height at offset 20, both big-endian,
    // giving a 900 × 600 picture.
    EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 16), 900u);
    EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 20), 600u);

    const QString svg = g.cli.dir.filePath("graf.svg");
    result = g.cli.run({"graph", "Verdi pr. Verdipapir", "--svg", svg});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("<?xml"));
    // The SVG holds the chart's title text.
    EXPECT_TRUE(text.contains("Kroneverdi pr. Verdipapir"));
}
