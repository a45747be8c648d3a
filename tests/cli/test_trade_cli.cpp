/*
 * Drives the command-line program end to end over a portfolio with securities NHY and ORK,
 * checking buys, first-in-first-out sales, hand allocation, sale changes, lot edits, dividends,
 * computed brokerage and rounding. Each test builds a fresh TradeCli, which registers the two
 * securities, and most then add three NHY lots with buyThreeLots. Results are read back through
 * tab-separated listings: listing turns output into rows keyed by the header line, column picks
 * one field, and rests and cash wrap the "lots" and "cash list" commands. Expected numbers are
 * traced from the quantities, prices and brokerages typed into each command.
 */
#include "CliRunner.h"

#include <QStringList>

namespace {

// A listing as rows of field -> value.
QList<QHash<QString, QString>> listing(const QString &text)
{
    // Empty lines are dropped, so empty text gives no rows and a listing holding only its header
    // gives zero rows, which the size() checks below rely on.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<QHash<QString, QString>> rows;
    if (lines.isEmpty())
        return rows;
    // The first line holds the field names; every following line is one row read against them.
    const QStringList fields = lines.takeFirst().split(QLatin1Char('\t'));
    for (const QString &line : lines) {
        const QStringList values = line.split(QLatin1Char('\t'));
        QHash<QString, QString> row;
        // Pairs only as many cells as both the header and the line have, so a short line leaves
        // later fields out and row.value() then gives an empty string for them.
        for (int i = 0; i < fields.size() && i < values.size(); ++i)
            row.insert(fields.at(i), values.at(i));
        rows << row;
    }
    return rows;
}

// One field of each row, in order.
QStringList column(const QString &text, const QString &field, const QString &where = {}, const QString &is = {})
{
    // With no where field every row counts; otherwise only rows whose where field equals is, in
    // listing order.
    QStringList values;
    for (const auto &row : listing(text))
        if (where.isEmpty() || row.value(where) == is)
            values << row.value(field);
    return values;
}

// A CliRunner that starts with NHY and ORK registered as securities, plus helpers that fail the
// test on a nonzero exit while still returning the output.
struct TradeCli : CliRunner {
    TradeCli()
    {
        // EXPECT rather than ASSERT, since a constructor cannot return early the way ASSERT needs.
        EXPECT_EQ(run({"security", "add", "NHY"}).exitCode, 0);
        EXPECT_EQ(run({"security", "add", "ORK"}).exitCode, 0);
    }

    CliResult ok(const QStringList &arguments) const
    {
        const CliResult result = run(arguments);
        // The failure message carries the command line and its stderr, so a refusal shows which
        // call it came from.
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    // 100 in January, 50 in February, 80 in March.
    void buyThreeLots() const
    {
        // The three dates are written in three spellings (day.month.year, six digits, stored form)
        // and the first ticker in lower case; the sales test later reads the first two back as
        // 2003-01-01 and 2003-02-01.
        ok({"buy", "--trans", "K1", "--ticker", "nhy", "--date", "1.1.2003", "--qty", "100", "--price", "10",
            "--brokerage", "80"});
        ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "010203", "--qty", "50", "--price", "11",
            "--brokerage", "0"});
        // A decimal comma in the price, read as 12.5.
        ok({"buy", "--trans", "K3", "--ticker", "NHY", "--date", "2003-03-01", "--qty", "80", "--price", "12,5",
            "--brokerage", "0"});
    }

    // Rest per lot in the order the lots listing prints them, which for buyThreeLots is January,
    // February, March.
    QStringList rests() const { return column(ok({"lots"}).out, "Rest"); }
    QStringList cash(const QString &field, const QString &number) const
    {
        // Rows of the cash list whose Transnummer equals number; an empty list means no cash entry
        // for it.
        return column(ok({"cash", "list"}).out, field, "Transnummer", number);
    }
};

} // namespace

TEST(CliTrade, BuyAndSellFirstInFirstOut)
{
    TradeCli cli;
    cli.buyThreeLots();
    // 100 shares at 10 plus brokerage 80 gives a cash amount of -(1000 + 80) = -1080.
    EXPECT_EQ(cli.cash("Beløp", "K1"), QStringList{"-1080"});

    // Selling 120 takes all 100 of January and 20 of February, so two sale rows are generated.
    const CliResult sold =
        cli.run({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "120", "--price", "20",
                 "--brokerage", "30"});
    ASSERT_EQ(sold.exitCode, 0) << sold.err.toStdString();
    EXPECT_EQ(sold.out, "Det er generert 2 salgsposter for salget.\n");
    // January emptied, February 50 - 20 = 30, March untouched at 80.
    EXPECT_EQ(cli.rests(), (QStringList{"0", "30", "80"}));

    const QString sales = cli.ok({"sales", "--ticker", "nhy"}).out;
    EXPECT_EQ(column(sales, "Transnummer_Kjøp"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(column(sales, "Antall"), (QStringList{"100", "20"}));
    // Sale brokerage 30 is shared by quantity: 30 * 100/120 = 25 and 30 * 20/120 = 5.
    EXPECT_EQ(column(sales, "Kurtasje"), (QStringList{"25", "5"}));
    // The purchase brokerage follows the sold part of each lot: all of January's 80, and
    // February's 0.
    EXPECT_EQ(column(sales, "Kurtasje_Kjøp"), (QStringList{"80", "0"}));
    EXPECT_EQ(column(sales, "Dato_Kjøp"), (QStringList{"2003-01-01", "2003-02-01"}));
    // 120 * 20 - 30 = 2370 paid in for the sale.
    EXPECT_EQ(cli.cash("Beløp", "S1"), QStringList{"2370"});
    EXPECT_EQ(cli.cash("TransType", "S1"), QStringList{"Salg av aksjer"});
    // 230 bought less 120 sold on the 15th leaves 110 on the 16th.
    EXPECT_EQ(cli.ok({"holding", "NHY", "16.04.2003"}).out, "110\n");
}

TEST(CliTrade, HandAllocationWithTake)
{
    TradeCli cli;
    cli.buyThreeLots();
    // 40 typed into the March lot of a sale of 120: the total becomes 160.
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "120", "--price", "20",
            "--brokerage", "0", "--take", "K3=40"});
    // First in, first out fills 120 from January (100) and February (20, rest 30); the 40 typed
    // for March comes on top, leaving March 80 - 40 = 40.
    EXPECT_EQ(cli.rests(), (QStringList{"0", "30", "40"}));
    // 160 shares at 20 with no brokerage.
    EXPECT_EQ(cli.cash("Beløp", "S1"), QStringList{"3200"});

    // 10 typed into the January lot: the rest comes from the lots below it.
    TradeCli other;
    other.buyThreeLots();
    other.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "120", "--price", "20",
              "--take", "K1=10"});
    // January gives only the 10 typed (rest 90); the other 110 come from February (all 50) and
    // March (60, rest 20).
    EXPECT_EQ(other.rests(), (QStringList{"90", "0", "20"}));

    const CliResult tooMany = other.run({"sell", "--trans", "S2", "--ticker", "NHY", "--date", "15.04.2003", "--qty",
                                         "10", "--price", "20", "--take", "K1=91"});
    // K1 has 90 left after the sale above, so 91 is refused and the message names 90 as the
    // ceiling.
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_TRUE(tooMany.err.contains("Skriv inn antallet aksjer (maks 90)")) << tooMany.err.toStdString();
}

TEST(CliTrade, RefusalsAndWarningsWriteNothing)
{
    TradeCli cli;
    cli.buyThreeLots();
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Refusals exit with 1 and argument errors with 2: selling 300 of 230 held, a ticker with no
    // buys, a sale dated before enough shares were bought (only 100 by 15 January), an
    // unregistered ticker, a reused transaction number, a zero quantity, a date that does not
    // exist and a missing price.
    const Case cases[] = {
        {{"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "300", "--price", "20"}, 1,
         "Kan ikke selge mer enn max antall!"},
        {{"sell", "--trans", "S1", "--ticker", "ORK", "--date", "15.04.2003", "--qty", "1", "--price", "20"}, 1,
         "Det er ingen kjøp med ticker"},
        {{"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.01.2003", "--qty", "120", "--price", "20"}, 1,
         "Vil du fremdeles utføre salget?"},
        {{"buy", "--trans", "K4", "--ticker", "XYZ", "--date", "1.1.2003", "--qty", "1", "--price", "1"}, 1,
         "Valgte symbol eksisterer ikke. Registrer symbolet i verdipapir registeret før du lagrer kjøpet."},
        {{"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "1"}, 1,
         "Kan ikke lagre posten. Valgte transnummer finnes i databasen. Velg et annet transnummer før du lagrer."},
        {{"buy", "--trans", "K4", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "0", "--price", "1"}, 1,
         "Kan ikke lagre posten. Du må fylle ut Antall-feltet for å lagre kjøpet"},
        {{"buy", "--trans", "K4", "--ticker", "NHY", "--date", "31.2.2003", "--qty", "1", "--price", "1"}, 2, "--date"},
        {{"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "1"}, 2, "--price"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    // No refusal may leave a trace: all lots are whole, no sale exists and the cash list still
    // holds only the three purchases.
    EXPECT_EQ(cli.rests(), (QStringList{"100", "50", "80"}));
    EXPECT_EQ(listing(cli.ok({"sales"}).out).size(), 0);
    EXPECT_EQ(listing(cli.ok({"cash", "list"}).out).size(), 3);

    // With --yes the warning is answered Yes.
    const CliResult accepted = cli.run({"--yes", "sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.01.2003",
                                        "--qty", "120", "--price", "20"});
    // The same early-dated sale that was refused above now goes through, taking 100 from January
    // and 20 from February.
    EXPECT_EQ(accepted.exitCode, 0);
    EXPECT_EQ(accepted.out, "Det er generert 2 salgsposter for salget.\n");
}

TEST(CliTrade, SaleChangeAndDelete)
{
    TradeCli cli;
    cli.buyThreeLots();
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "40", "--price", "20",
            "--brokerage", "8", "--take", "K1=0"});
    // K1=0 keeps January out of the sale, so all 40 come from February (50 - 40 = 10).
    EXPECT_EQ(cli.rests(), (QStringList{"100", "10", "80"}));

    // Opened and saved unchanged: executed again first in, first out, with one cash entry.
    const CliResult unchanged = cli.ok({"sale", "change", "S1"});
    // Saving without changes drops the hand allocation and sells again from the oldest lot: one
    // row of 40 from January.
    EXPECT_EQ(unchanged.out, "Det er generert 1 salgsposter for salget.\n");
    // January 100 - 40 = 60; February gets its 40 back.
    EXPECT_EQ(cli.rests(), (QStringList{"60", "50", "80"}));
    // 40 * 20 - 8 = 792; the brokerage of 8 is kept.
    EXPECT_EQ(cli.cash("Beløp", "S1"), QStringList{"792"});

    cli.ok({"sale", "change", "S1", "--trans", "S2", "--qty", "130", "--price", "21"});
    // 130 is filled as January 100 and February 30.
    EXPECT_EQ(cli.rests(), (QStringList{"0", "20", "80"}));
    EXPECT_TRUE(cli.cash("Beløp", "S1").isEmpty());
    // The cash entry moves to the new number: 130 * 21 - 8 = 2722.
    EXPECT_EQ(cli.cash("Beløp", "S2"), QStringList{"2722"});

    // Refused changes leave the sale as it was.
    const CliResult tooMany = cli.run({"sale", "change", "S2", "--qty", "231"});
    // 231 exceeds the 230 bought.
    EXPECT_EQ(tooMany.exitCode, 1);
    EXPECT_TRUE(tooMany.err.contains("Kan ikke selge mer enn max antall!"));
    // By 2 January only January's 100 were bought, short of the 130 sold, and without --yes the
    // warning refuses the change.
    const CliResult later = cli.run({"sale", "change", "S2", "--date", "2.1.2003"});
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_EQ(cli.rests(), (QStringList{"0", "20", "80"}));
    // Two sale rows (January and February) still carry the original date.
    EXPECT_EQ(column(cli.ok({"sales"}).out, "Dato"), (QStringList{"2003-04-15", "2003-04-15"}));

    cli.ok({"sale", "delete", "S2"});
    // Deleting the sale gives every lot its full quantity back and removes its cash entry.
    EXPECT_EQ(cli.rests(), (QStringList{"100", "50", "80"}));
    EXPECT_EQ(listing(cli.ok({"sales"}).out).size(), 0);
    EXPECT_TRUE(cli.cash("Beløp", "S2").isEmpty());
    // A sale already deleted cannot be deleted again.
    EXPECT_EQ(cli.run({"sale", "delete", "S2"}).exitCode, 1);
}

TEST(CliTrade, LotUpdateCarriesSalesAndCashAndDeleteHasGuards)
{
    TradeCli cli;
    cli.buyThreeLots();
    // 30 sold from January, leaving it 70.
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "15.04.2003", "--qty", "30", "--price", "20"});

    // The quantity of a sold lot cannot be typed over.
    const CliResult sold = cli.run({"lot", "update", "K1", "--qty", "120"});
    // The lot has a sale against it, so its quantity is locked.
    EXPECT_EQ(sold.exitCode, 1);
    EXPECT_TRUE(sold.err.contains("Denne posten er solgt og antallet kan ikke endres.")) << sold.err.toStdString();

    // Number, price, brokerage and the original-purchase text change even on a sold lot; the first
    // two parts of that text appear below as an original price of 7.5 and date 1999-05-05.
    cli.ok({"lot", "update", "K1", "--trans", "A1", "--price", "11", "--brokerage", "90", "--original",
            "7,5/5.5.1999/12"});
    const auto lots = listing(cli.ok({"lots"}).out);
    EXPECT_EQ(lots.at(0).value("Transnummer"), "A1");
    EXPECT_EQ(lots.at(0).value("Rest"), "70");
    EXPECT_EQ(lots.at(0).value("OriginalKjøpsdato"), "1999-05-05");
    const auto rows = listing(cli.ok({"sales"}).out);
    EXPECT_EQ(rows.at(0).value("Transnummer_Kjøp"), "A1");
    EXPECT_EQ(rows.at(0).value("Kjøpskurs"), "11");
    // The sale's share of the new purchase brokerage: 90 * 30/100 = 27.
    EXPECT_EQ(rows.at(0).value("Kurtasje_Kjøp"), "27");
    EXPECT_EQ(rows.at(0).value("OriginalKjøpskurs"), "7.5");
    EXPECT_TRUE(cli.cash("Beløp", "K1").isEmpty());
    // The purchase's cash entry moves to A1 with the new values: -(100 * 11 + 90) = -1190.
    EXPECT_EQ(cli.cash("Beløp", "A1"), QStringList{"-1190"});

    const CliResult guarded = cli.run({"lot", "delete", "A1"});
    // A lot with a sale cannot be deleted; March (K3) has none and can.
    EXPECT_EQ(guarded.exitCode, 1);
    EXPECT_TRUE(guarded.err.contains("Kjøpet har et salg, og kan ikke slettes. Slett salget først."));
    cli.ok({"lot", "delete", "K3"});
    // The deleted lot vanishes from the listing and its cash entry goes with it.
    EXPECT_EQ(column(cli.ok({"lots"}).out, "Transnummer"), (QStringList{"A1", "K2"}));
    EXPECT_TRUE(cli.cash("Beløp", "K3").isEmpty());
}

TEST(CliTrade, DividendsInCashAndInShares)
{
    TradeCli cli;
    cli.ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.3.2003", "--qty", "100", "--price", "10"});
    cli.ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "10.3.2003", "--qty", "50", "--price", "10"});
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "5.3.2003", "--qty", "30", "--price", "20"});
    // The holding counts only trades dated before the given day: on the 10th, 100 - 30 = 70, and
    // K2 bought on the 10th shows from the 11th (120).
    EXPECT_EQ(cli.ok({"holding", "nhy", "10.3.2003"}).out, "70\n");
    EXPECT_EQ(cli.ok({"holding", "NHY", "11.3.2003"}).out, "120\n");

    // The quantity defaults to the holding on the date.
    const CliResult cash = cli.ok({"dividend", "--trans", "U|1", "--ticker", "nhy", "--date", "10.3.2003",
                                   "--per-share", "2,50"});
    // A cash dividend is stored as a sale row only.
    EXPECT_EQ(cash.out, "Posten ble lagt til som en salgspost.\n");
    // The number typed as U|1 is kept as U-1; with no --qty the holding of 70 on the 10th is used:
    // 70 * 2.5 = 175.
    EXPECT_EQ(cli.cash("Beløp", "U-1"), QStringList{"175"});
    // A dividend's sale row names the dividend in place of a purchase number.
    EXPECT_EQ(column(cli.ok({"sales"}).out, "Transnummer_Kjøp", "Transnummer", "U-1"),
              QStringList{"Utbytte av aksjer"});

    const CliResult shares = cli.ok({"dividend", "--trans", "U2", "--ticker", "NHY", "--date", "1.4.2003",
                                     "--per-share", "2.5", "--qty", "400", "--in-shares"});
    // A dividend in shares is stored both as a sale row and as a new lot.
    EXPECT_EQ(shares.out, "Posten ble lagt til som en salgspost og som en kjøpspost.\n");
    const auto lots = listing(cli.ok({"lots"}).out);
    ASSERT_EQ(lots.size(), 3);
    // The new lot is third, after K1 and K2, with the 400 shares typed and an amount of 400 * 2.5
    // = 1000.
    EXPECT_EQ(lots.at(2).value("Rest"), "400");
    EXPECT_EQ(lots.at(2).value("Type"), "Utbytte");
    EXPECT_EQ(lots.at(2).value("Beløp"), "1000");
    EXPECT_EQ(cli.cash("TransType", "U2"), QStringList{"Utbytte av aksjer"});

    const CliResult used = cli.run({"dividend", "--trans", "S1", "--ticker", "NHY", "--date", "1.4.2003",
                                    "--per-share", "1"});
    // S1 is already the number of a sale, so a dividend cannot take it.
    EXPECT_EQ(used.exitCode, 1);
    EXPECT_TRUE(used.err.contains("Transnummeret eksisterer i et salg, bruk et annet"));
    const CliResult unknown = cli.run({"dividend", "--trans", "U3", "--ticker", "XYZ", "--date", "1.4.2003",
                                       "--per-share", "1"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("Ticker er ikke registrert som verdipapir"));

    // A dividend lot's price cannot be changed; the dividend row is deleted, its cash entry stays.
    const CliResult locked = cli.run({"lot", "update", "U2", "--price", "3"});
    // The lot made by a dividend in shares refuses a new price.
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_TRUE(locked.err.contains("Dette er en utbytte post og kan ikke endres."));
    cli.ok({"sale", "delete", "U-1"});
    EXPECT_TRUE(column(cli.ok({"sales"}).out, "Transnummer", "Transnummer", "U-1").isEmpty());
    // Deleting the dividend row leaves its cash entry of 175 in place.
    EXPECT_EQ(cli.cash("Beløp", "U-1"), QStringList{"175"});
}

TEST(CliTrade, BrokerageComputedWhenNotGiven)
{
    TradeCli cli;
    // Brokerage settings as a percentage, a fixed fee and a minimum, the percentage written with a
    // decimal comma.
    cli.ok({"settings", "set", "Kurtasje_Prosent=0,05", "VPS_Gebyr=35", "Min_Kurtasje=95"});
    cli.ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1000", "--price", "100"});
    cli.ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "10000", "--price", "100"});
    // 100000 * 0.05% = 50, plus 35 is 85, raised to the minimum 95; 1000000 * 0.05% = 500, plus 35
    // is 535.
    EXPECT_EQ(column(cli.ok({"lots"}).out, "Kurtasje"), (QStringList{"95", "535"}));
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "1000", "--price", "100"});
    // A sale with no brokerage typed is computed the same way: 85 raised to 95.
    EXPECT_EQ(column(cli.ok({"sales"}).out, "Kurtasje"), QStringList{"95"});
}

TEST(CliTrade, PricesAndBrokeragesAreStoredAsTheWindowsShowThemOnceLeft)
{
    TradeCli cli;
    // The purchase window shows a price with at most eight decimals and a brokerage in whole øre.
    cli.ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price",
            "10,123456789", "--brokerage", "12,3456"});
    // Given without brokerage; the update below sets one.
    cli.ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "100", "--price", "10"});
    cli.ok({"lot", "update", "K2", "--price", "11.123456789", "--brokerage", "0,556"});
    const QString lots = cli.ok({"lots"}).out;
    // Prices are rounded to eight decimals on save, both when bought and when updated.
    EXPECT_EQ(column(lots, "Kurs"), (QStringList{"10.12345679", "11.12345679"}));
    // Brokerage is rounded to whole øre: 12.3456 to 12.35 and 0.556 to 0.56.
    EXPECT_EQ(column(lots, "Kurtasje"), (QStringList{"12.35", "0.56"}));

    // The sale window shows its brokerage in whole øre too; the sale price as typed.
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.3.2003", "--qty", "10", "--price", "20,125",
            "--brokerage", "7,777"});
    const QString sales = cli.ok({"sales"}).out;
    // Compared as numbers, since the text of 7.78 as stored may carry more digits.
    EXPECT_DOUBLE_EQ(column(sales, "Kurtasje").value(0).toDouble(), 7.78);
    // The sale price is kept with all the decimals typed.
    EXPECT_EQ(column(sales, "Kurs"), QStringList{"20.125"});
    cli.ok({"sale", "change", "S1", "--brokerage", "1,234"});
    EXPECT_DOUBLE_EQ(column(cli.ok({"sales"}).out, "Kurtasje").value(0).toDouble(), 1.23);
    // The cash amount uses the rounded brokerage: 10 * 20.125 - 1.23.
    EXPECT_DOUBLE_EQ(cli.cash("Beløp", "S1").value(0).toDouble(), 10 * 20.125 - 1.23);
}
