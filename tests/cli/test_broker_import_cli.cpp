/*
 * Writes a broker file with the core tests' line builders, then drives import-broker and
 * delete-import. A currency trade needs --divide with a value, and without --code the command is a
 * usage error. Importing again under the same code leaves the rows as they were, and deleting by
 * that code removes every row the import wrote and returns the cash balance to zero.
 */
#include "../core/exchange/BrokerLines.h"
#include "CliRunner.h"

namespace {

QString writeBrokerFile(const CliRunner &cli)
{
    const QString path = cli.dir.filePath(QStringLiteral("megler.txt"));
    // One security line and four trades: K1 a buy, S1 a sale of 40 at 12, K2 priced in SEK at rate
    // 85 under another code, and K3 with the non-numeric quantity x, which becomes the import's
    // one error.
    EXPECT_TRUE(writeLegacyLines(
        path, BrokerFileLines({SecLine("NO0005052605", "Norsk Hydro", "NHY")},
                              {{.reference = "K1", .date = "20030102", .brokerage = "25"},
                               {.reference = "S1", .side = "S", .date = "20030301", .quantity = "40", .price = "12",
                                .brokerage = "5"},
                               {.reference = "K2", .code = "XX.ERIC", .price = "50", .currency = "SEK", .rate = "85"},
                               {.reference = "K3", .quantity = "x"}})));
    return path;
}

TEST(CliBrokerImport, ImportAgainAndRemoveByCode)
{
    CliRunner cli;
    const QString path = writeBrokerFile(cli);

    // A currency needs its divide from the command line.
    const CliResult refused = cli.run({"import-broker", path, "--code", "XXX"});
    // The refused import writes nothing, as the zero balance after it shows.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Det finnes en transaksjon i SEK. Kursen er 85.\nOppgi divide:"))
        << refused.err.toStdString();
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "0,00\n");
    EXPECT_EQ(cli.run({"import-broker", path}).exitCode, 2);
    // --divide SEK without a value is a usage error, not a refusal.
    EXPECT_EQ(cli.run({"import-broker", path, "--code", "XXX", "--divide", "SEK"}).exitCode, 2);

    // The error line names the trade's fields and the file line that failed.
    const QString summary = "Nye verdipapirer : 2\nKjøp : 2\nSalg : 1\nAnnulleringer : 0\nFeil : 1\n"
                            "K3\tNHY\t20030102\tx\nLinje 10: Antall er ikke et tall: 'x' ''\n";
    CliResult imported = cli.run({"import-broker", path, "--code", "XXX", "--divide", "SEK=100"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out.toStdString(), summary.toStdString());
    // -(100 × 10 + 25) + (40 × 12 − 5) − 100 × 50 × 85 / 100
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "-4 800,00\n");

    // Again with the same code: the same rows, nothing twice; the securities exist now.
    imported = cli.run({"import-broker", path, "--code", "XXX", "--divide", "SEK=100", "--short"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith("Nye verdipapirer : 0\nKjøp : 2\nSalg : 1\n"));
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "-4 800,00\n");
    // One header line and three cash entries: K1, S1 and K2, none of them twice.
    EXPECT_EQ(cli.run({"cash", "list"}).out.count('\n'), 4);

    const CliResult removed = cli.run({"delete-import", "XXX"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    // Deleting removes the two buys, the one sale row and the three cash entries, bringing the
    // balance back to 0,00.
    EXPECT_EQ(removed.out, "Transaksjonene er fjernet!\nKjøp : 2\nSalgsrader : 1\nKontantposter : 3\n");
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "0,00\n");
}

} // namespace
