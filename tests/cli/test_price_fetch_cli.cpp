/*
 * Tests two commands, each against a LocalHttpServer that serves fixed pages. prices download
 * fetches a page and writes its cleaned text to a price file. prices fetch reads today's rate for
 * each security through the link string stored in the register. File links read a tab-separated
 * sheet written into the test folder. storedPrices reads the history database in symbol and date
 * order, and registerPrice reads KURS and KURSDATO from the register, so a test can check both
 * places a fetch may write.
 */
#include "CliRunner.h"
#include "LocalHttpServer.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QFile>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file gives an empty array, so a check for expected text fails rather than
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE in this void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void expectRun(const CliRunner &cli, const QStringList &arguments)
{
    const CliResult result = cli.run(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
}

// The stored prices as lines "SYMBOL<TAB>DATE<TAB>RATE".
QStringList storedPrices(const CliRunner &cli)
{
    std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::HistoryFil);
    // Sorted by symbol, then date, so the comparisons do not depend on the order rows were stored.
    ResultSet rows = db->query(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, %2")
                                   .arg(quoted(db::History::Symbol), quoted(db::History::RateDate),
                                        quoted(db::History::Rate), quoted(db::History::table)));
    QStringList lines;
    for (bool more = rows.first(); more; more = rows.next())
        lines << QStringList{rows.value(db::History::Symbol).toString(), rows.value(db::History::RateDate).toString(),
                             rows.value(db::History::Rate).toString()}
                     .join('\t');
    return lines;
}

QString registerPrice(const CliRunner &cli, const QString &ticker)
{
    std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::AksjeFil);
    // The SQL concatenation returns a single "KURS KURSDATO" string; an unknown ticker gives an
    // empty result and so an empty string.
    return db->scalar(QStringLiteral("SELECT %1 || ' ' || %2 FROM %3 WHERE %4 = ?")
                          .arg(quoted(db::Verdipapir2::KURS), quoted(db::Verdipapir2::KURSDATO),
                               quoted(db::Verdipapir2::table), quoted(db::Verdipapir2::TICKER)),
                      {ticker})
        .toString();
}

// Per the download test, cleaning keeps only the "NHY 123.50" line: the title and the ORK line
// with its markup are dropped.
const QByteArray kPage = "<html><pre>\n  Kursoversikt\n\nNHY 123.50\nORK <i>55</i>\n</pre></html>\n";

} // namespace

TEST(PriceDownloadCli, CleanedPageWrittenToTheGivenFile)
{
    CliRunner cli;
    LocalHttpServer server;
    server.serve("/dump", LocalHttpServer::page(kPage));
    const QString out = cli.dir.filePath("kurser.txt");

    expectRun(cli, {"prices", "download", "--url", server.url("/dump"), "--out", out});
    // The cleaned text is written with CRLF endings, and the raw page is kept as temp.txt in the
    // portfolio folder.
    EXPECT_EQ(fileBytes(out), "NHY 123.50\r\n");
    EXPECT_EQ(fileBytes(cli.folder + "/temp.txt"), kPage);

    const CliResult missing = cli.run({"prices", "download", "--url", server.url("/borte"), "--out", out});
    // A 404 exits with 3 and names the status and address; the price file from the earlier run
    // stays as it was.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.err.trimmed(), "Nettstedet svarte med feil 404 (Status) for " + server.url("/borte") + ".");
    EXPECT_EQ(fileBytes(out), "NHY 123.50\r\n");
}

TEST(PriceDownloadCli, StoredAddressAndPriceFileAreTheDefaults)
{
    CliRunner cli;
    LocalHttpServer server;
    server.serve("/scripts/kurs?tabell=dump", LocalHttpServer::page(kPage));
    expectRun(cli, {"init"});
    const QString out = cli.dir.filePath("lagret.txt");
    {
        std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::AksjeFil);
        // Sets WebAddress and Ratefile on the settings row that init created; no --url or --out is
        // given below, so these stored values are used.
        db->execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?")
                        .arg(quoted(db::FileFormat::table), quoted(db::FileFormat::WebAddress),
                             quoted(db::FileFormat::Ratefile)),
                    {server.url("/scripts/kurs?tabell=dump"), out});
    }
    expectRun(cli, {"prices", "download"});
    EXPECT_EQ(fileBytes(out), "NHY 123.50\r\n");
}

TEST(PriceFetchCli, TodaysRatesThroughTheLinksOfTheRegister)
{
    CliRunner cli;
    LocalHttpServer server;
    server.serve("/kurs/ORK", LocalHttpServer::page("ORK 55,25\n"));
    const QString file = cli.dir.filePath("ark.txt");
    // NHY's row holds two numbers, 123,50 with a decimal comma and 124; INDEX(...;1;1) picks the
    // first.
    writeFile(file, "NHY\t123,50\t124\nSTL\t98.25\n");
    expectRun(cli, {"security", "add", "NHY", "--link", "INDEX(file|" + file + "!NHY;1;1)"});
    // The %s in the address is filled with the ticker, which leads to the served path /kurs/ORK.
    expectRun(cli, {"security", "add", "ORK", "--link", "http|" + server.hostAndPort() + "/kurs/%s!ORK"});
    expectRun(cli, {"security", "add", "STL", "--link", "file|" + file + "!STL"});
    expectRun(cli, {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "01.08.2003", "--qty", "10", "--price", "100"});
    expectRun(cli, {"buy", "--trans", "K2", "--ticker", "ORK", "--date", "01.08.2003", "--qty", "10", "--price", "50"});

    // The symbols with open lots, saved with the register.
    expectRun(cli, {"prices", "fetch"});
    // Only NHY and ORK have open lots, so STL is not fetched; ORK's register price is updated
    // along with the history.
    EXPECT_EQ(storedPrices(cli), QStringList({"NHY\t2003-08-15\t123.5", "ORK\t2003-08-15\t55.25"}));
    EXPECT_EQ(registerPrice(cli, "ORK"), "55.25 2003-08-15");

    // Named symbols, the history only.
    writeFile(file, "NHY\t130\nSTL\t99\n");
    // Names are matched regardless of case. NHY's new rate 130 replaces its row for the same day,
    // while the register keeps 123.5.
    expectRun(cli, {"prices", "fetch", "stl", "NHY", "--no-register"});
    EXPECT_EQ(storedPrices(cli),
              QStringList({"NHY\t2003-08-15\t130", "ORK\t2003-08-15\t55.25", "STL\t2003-08-15\t99"}));
    EXPECT_EQ(registerPrice(cli, "NHY"), "123.5 2003-08-15");
}

TEST(PriceFetchCli, FailedLinkStopsTheRunUnlessAnsweredYes)
{
    CliRunner cli;
    const QString file = cli.dir.filePath("ark.txt");
    writeFile(file, "NHY\t123,50\n");
    expectRun(cli, {"security", "add", "DNO", "--link", "file|" + file + "!DNO"});
    expectRun(cli, {"security", "add", "NHY", "--link", "file|" + file + "!NHY"});

    // DNO is missing from the sheet, so its failure asks Continue? and, without an answer, stops
    // with exit 1 before anything is stored, even NHY's price.
    const CliResult stopped = cli.run({"prices", "fetch", "--all-symbols"});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.err.trimmed(), "Finner ikke DNO i " + file + " Continue?");
    EXPECT_TRUE(storedPrices(cli).isEmpty());

    // With --yes the run goes past DNO and stores NHY.
    const CliResult goneOn = cli.run({"--yes", "prices", "fetch", "--all-symbols"});
    EXPECT_EQ(goneOn.exitCode, 0) << goneOn.err.toStdString();
    EXPECT_EQ(storedPrices(cli), QStringList{"NHY\t2003-08-15\t123.5"});
}
