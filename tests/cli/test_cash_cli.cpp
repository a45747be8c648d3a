/*
 * Drives the cash and brokerage commands. Entries are added with d.m.yyyy or ISO dates and comma
 * or dot decimals, listed with ISO dates and dot decimals, and summed with an optional --before
 * cut-off. They are deleted by the rowid that list --rowid shows. Add refuses with the window's
 * messages and writes nothing, and brokerage follows the percent, fee and minimum in the settings.
 */
#include "CliRunner.h"

TEST(CliCash, AddListBalanceAndDelete)
{
    CliRunner cli;
    CliResult list = cli.run({"cash", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // A new portfolio lists no entries, only the header.
    EXPECT_EQ(list.out, "Transnummer\tTicker\tDato\tBeløp\tTransType\n");

    // The default type is "Ekstraordinær endring", the ticker nhy is listed as NHY, and the
    // apostrophe in O'Brien survives as given.
    ASSERT_EQ(cli.run({"cash", "add", "--trans", "T1", "--date", "5.3.2002", "--amount", "1500,50"}).exitCode, 0);
    ASSERT_EQ(cli.run({"cash", "add", "--trans", "O'Brien", "--date", "2003-08-15", "--amount", "-200.25", "--ticker",
                       "nhy", "--type", "Gebyr"})
                  .exitCode,
              0);
    ASSERT_EQ(cli.run({"cash", "add", "--trans", "T3", "--date", "9998-12-31", "--amount", "10000"}).exitCode, 0);

    list = cli.run({"cash", "list"});
    EXPECT_EQ(list.out, "Transnummer\tTicker\tDato\tBeløp\tTransType\n"
                        "T1\t\t2002-03-05\t1500.5\tEkstraordinær endring\n"
                        "O'Brien\tNHY\t2003-08-15\t-200.25\tGebyr\n"
                        "T3\t\t9998-12-31\t10000\tEkstraordinær endring\n");

    struct Case {
        QStringList arguments;
        const char *balance;
    };
    // The full sum is 1500,50 − 200,25 + 10000 = 11 300,25, and an empty --before means no limit.
    // --before counts only earlier dates: before 15.08.2003 leaves just T1, since O'Brien is dated
    // that day; before 16.08.2003 gives 1300,25; before T1's own date gives 0,00.
    const Case balances[] = {
        {{}, "11 300,25\n"},
        {{"--before", ""}, "11 300,25\n"},
        {{"--before", "15.08.2003"}, "1 500,50\n"},
        {{"--before", "16.08.2003"}, "1 300,25\n"},
        {{"--before", "2002-03-05"}, "0,00\n"},
    };
    for (const Case &c : balances) {
        const CliResult balance = cli.run(QStringList{"cash", "balance"} + c.arguments);
        EXPECT_EQ(balance.exitCode, 0);
        EXPECT_EQ(balance.out, QString::fromUtf8(c.balance)) << c.arguments.join(' ').toStdString();
    }

    // An unreadable --before date is a usage error (exit 2).
    EXPECT_EQ(cli.run({"cash", "balance", "--before", "xx"}).exitCode, 2);

    const CliResult withIds = cli.run({"cash", "list", "--rowid"});
    const QStringList lines = withIds.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), "rowid\tTransnummer\tTicker\tDato\tBeløp\tTransType");
    const QString rowid = lines.at(2).section('\t', 0, 0);
    EXPECT_TRUE(lines.at(2).section('\t', 1).startsWith("O'Brien\t"));
    ASSERT_EQ(cli.run({"cash", "delete", "--rowid", rowid}).exitCode, 0);
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "11 500,50\n");

    // The second delete finds no row: exit 1 with a message.
    const CliResult gone = cli.run({"cash", "delete", "--rowid", rowid});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_FALSE(gone.err.isEmpty());
}

// The checks run in order: transaction number, then date, then amount. A blank number or an amount
// of 0 counts as unfilled. An unreadable amount, an unknown option or a value-less option is exit
// 2. Types written only by purchases, sales and dividends are refused, with the message quoting
// the type as given.
TEST(CliCash, AddRefusesWithTheWindowsMessagesAndWritesNothing)
{
    CliRunner cli;
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    const Case cases[] = {
        {{"--date", "5.3.2002", "--amount", "100"}, 1, "Du må fylle ut Transnummer-feltet for å lagre transaksjonen"},
        {{"--trans", " ", "--date", "xx", "--amount", "0"}, 1,
         "Du må fylle ut Transnummer-feltet for å lagre transaksjonen"},
        {{"--trans", "T1", "--amount", "100"}, 1, "Du må ha lovlig dato i Dato-feltet for å lagre transaksjonen"},
        {{"--trans", "T1", "--date", "xx", "--amount", "100"}, 1,
         "Du må ha lovlig dato i Dato-feltet for å lagre transaksjonen"},
        {{"--trans", "T1", "--date", "5.3.2002"}, 1, "Du må fylle ut Beløp-feltet for å lagre transaksjonen"},
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "0"}, 1,
         "Du må fylle ut Beløp-feltet for å lagre transaksjonen"},
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "mye"}, 2, "--amount"},
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "1", "--farge", "rød"}, 2, "--farge"},
        {{"--trans"}, 2, "--trans"},
        // Types that only purchases, sales and dividends write.
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "1", "--type", "Salg av aksjer"}, 1,
         "Kontantposter med typen «Salg av aksjer» skrives bare av kjøp, salg og utbytte."},
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "1", "--type", "kjøp"}, 1, "«kjøp»"},
        {{"--trans", "T1", "--date", "5.3.2002", "--amount", "1", "--type", "Utbytte av aksjer"}, 1, "«Utbytte"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(QStringList{"cash", "add"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    // Only the header line is left, so none of the refused adds wrote a row.
    EXPECT_EQ(cli.run({"cash", "list"}).out.count('\n'), 1);
    EXPECT_EQ(cli.run({"cash", "balance"}).out, "0,00\n");
}

// With the settings, brokerage is 0,05 % of quantity × price plus the fee of 35, but never below
// 95. Thus 1000 × 100 gives 50 + 35 = 85, raised to 95. 10000 × 100 gives 500 + 35 = 535. 1201,5
// rounds to 1202, so 60,10 + 35 = 95,10, while 1200,5 rounds to 1200 and gives 95.
TEST(CliCash, BrokerageFollowsTheSettings)
{
    CliRunner cli;
    // No minimum and no rule yet: nothing to show.
    CliResult brokerage = cli.run({"brokerage", "--qty", "1000", "--price", "100"});
    ASSERT_EQ(brokerage.exitCode, 0) << brokerage.err.toStdString();
    // With no settings the command still succeeds but prints an empty line.
    EXPECT_EQ(brokerage.out, "\n");

    ASSERT_EQ(cli.run({"settings", "set", "Kurtasje_Prosent=0.05", "VPS_Gebyr=35", "Min_Kurtasje=95"}).exitCode, 0);
    struct Case {
        QStringList arguments;
        const char *out;
    };
    const Case cases[] = {
        {{"--qty", "1000", "--price", "100"}, "95,00\n"},
        {{"--qty", "10000", "--price", "100"}, "535,00\n"},
        {{"--qty", "1200", "--price", "100"}, "95,00\n"},
        // The quantity is rounded as the windows round it: halves to even.
        {{"--qty", "1200,5", "--price", "100"}, "95,00\n"},
        {{"--qty", "1201.5", "--price", "100"}, "95,10\n"},
    };
    for (const Case &c : cases) {
        brokerage = cli.run(QStringList{"brokerage"} + c.arguments);
        EXPECT_EQ(brokerage.exitCode, 0);
        EXPECT_EQ(brokerage.out, QString::fromUtf8(c.out)) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(cli.run({"brokerage", "--qty", "1000"}).exitCode, 2);
    // A missing --price and a quantity of nine billion are both usage errors.
    EXPECT_EQ(cli.run({"brokerage", "--qty", "9000000000", "--price", "1"}).exitCode, 2);
}
