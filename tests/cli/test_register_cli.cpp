/*
 * Tests the security commands: add, update, list, find, risk, rename, delete and link-all. The
 * register row is checked through the tab-separated security list. listingRows turns that listing
 * into maps keyed by the header's field names, which match the Verdipapir2 constants, so checks
 * name fields rather than positions. addLot and execute write rows straight into the portfolio or
 * history database, giving rename and delete purchases and prices to act on.
 */
#include "CliRunner.h"

#include "data/Database.h"
#include "data/Schema.h"

namespace {

using namespace db::Verdipapir2;

// The cells of the listing's rows, by field name.
QList<QMap<QString, QString>> listingRows(const QString &listing)
{
    QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing must hold at least its header line for takeFirst.
    const QStringList header = lines.takeFirst().split(QLatin1Char('\t'));
    QList<QMap<QString, QString>> rows;
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        QMap<QString, QString> row;
        for (int i = 0; i < header.size(); ++i)
            row.insert(header.at(i), cells.value(i));
        rows << row;
    }
    return rows;
}

// Runs security list on each call and returns the first row with exactly this ticker; if none
// matches, the failure is recorded and an empty map is returned, so value() lookups give empty
// strings.
QMap<QString, QString> listed(const CliRunner &cli, const QString &ticker)
{
    const CliResult list = cli.run({"security", "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    for (const auto &row : listingRows(list.out))
        if (row.value(TICKER) == ticker)
            return row;
    ADD_FAILURE() << "not listed: " << ticker.toStdString();
    return {};
}

void expectRun(const CliRunner &cli, const QStringList &arguments)
{
    const CliResult result = cli.run(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
}

// Rows that the purchase and price commands would have written.
void execute(const QString &path, const QString &sql, const QVariantList &params)
{
    std::unique_ptr<Database> db = Database::open(path);
    db->execute(sql, params);
}

void addLot(const CliRunner &cli, const QString &number, const QString &ticker)
{
    // Lot number and ticker are bound; Antall is 10 and the other columns keep their defaults.
    execute(cli.folder + "/" + db::AksjeFil,
            QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, 10)")
                .arg(quoted(db::Aksjekjøp::table), quoted(db::Aksjekjøp::Transnummer), quoted(db::Aksjekjøp::Ticker),
                     quoted(db::Aksjekjøp::Antall)),
            {number, ticker});
}

QVariant scalar(const QString &path, const QString &sql)
{
    return Database::open(path)->scalar(sql);
}

} // namespace

TEST(CliSecurity, AddUpdateListAndFindAsTheWindowSaves)
{
    CliRunner cli;
    // The ticker is upper-cased and the comma price read as 100.5. The org number is trimmed,
    // --type A4 becomes the long share-type text, and --link-type builds a link string from the
    // ticker.
    expectRun(cli, {"security", "add", "nhy", "--name", "Norsk Hydro", "--price", "100,5", "--orgnr",
                    " 914 778 271 ", "--type", "A4", "--link-type", "Falcon", "--nominal", "20"});
    expectRun(cli, {"security", "add", "O'BRIEN", "--name", "Ærlig Øl", "--price-date", "010803"});

    QMap<QString, QString> nhy = listed(cli, "NHY");
    EXPECT_EQ(nhy.value(BESKRIVELSE), "Norsk Hydro");
    EXPECT_EQ(nhy.value(KURS), "100.5");
    EXPECT_EQ(nhy.value(KURSDATO), "2003-08-15");  // a typed price is dated today
    EXPECT_EQ(nhy.value(FORETAGSNUMMER), "914 778 271");
    EXPECT_EQ(nhy.value(AKSJETYPE), "Industri - Norske aksjer/grunnfondsbevis registrert i VPS");
    EXPECT_EQ(nhy.value(SkattKode), "A4");
    EXPECT_EQ(nhy.value(LinkString), "wintick|rt!NHY&OS.{Last,Bid,Ask}");
    const QMap<QString, QString> obrien = listed(cli, "O'BRIEN");
    // Without --type, the share type is the "Annen virksomhet" text.
    EXPECT_EQ(obrien.value(AKSJETYPE), "Annen virksomhet - Norske aksjer/grunnfondsbevis registrert i VPS");
    // An explicit --price-date 010803 is stored as 2003-08-01.
    EXPECT_EQ(obrien.value(KURSDATO), "2003-08-01");

    // Options not given keep their values; an unchanged price keeps its date.
    cli.today = "20.08.2003";
    // The price equals the stored 100.5, so its date stays 2003-08-15; --nominal 0 leaves
    // PÅLYDENDE at 20, as the listing shows.
    expectRun(cli, {"security", "update", "NHY", "--price", "100.5", "--year-price", "90", "--nominal", "0"});
    nhy = listed(cli, "NHY");
    EXPECT_EQ(nhy.value(KURSDATO), "2003-08-15");
    EXPECT_EQ(nhy.value(ÅRSKURS), "90");
    EXPECT_EQ(nhy.value(PÅLYDENDE), "20");
    EXPECT_EQ(nhy.value(BESKRIVELSE), "Norsk Hydro");
    // A changed price, 101, takes the new today, 2003-08-20.
    expectRun(cli, {"security", "update", "nhy", "--price", "101"});
    EXPECT_EQ(listed(cli, "NHY").value(KURSDATO), "2003-08-20");

    // The message names the field where the word was found, name for "ærlig" and org number for
    // "778", and a word found nowhere exits with 1.
    CliResult find = cli.run({"security", "find", "ærlig"});
    EXPECT_EQ(find.exitCode, 0);
    EXPECT_EQ(find.out, "Søkeord funnet i navn, velg se poster for å oppheve søk\nO'BRIEN\n");
    find = cli.run({"security", "find", "778"});
    EXPECT_EQ(find.out, "Søkeord funnet i foretagsnummer, velg se poster for å oppheve søk\nNHY\n");
    find = cli.run({"security", "find", "xyz"});
    EXPECT_EQ(find.exitCode, 1);
    EXPECT_EQ(find.err, "Symbol doesn't exist.\n");
}

TEST(CliSecurity, RefusalsAndUsageErrors)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY"});
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Duplicate tickers are caught regardless of case. 16 characters is over the 15 limit and a
    // 51-character name is too long. Unknown options, missing values and unreadable numbers or
    // dates are usage errors (exit 2) naming the option. Risk needs a valid date and an amount.
    const Case cases[] = {
        {{"add", "nhy"}, 1, "Den valgte ticker eksisterer allerede. Velg en ny ticker før du lagrer posten."},
        {{"add", ""}, 1, "Du må legge inn verdi i feltet Symbol før du lagrer."},
        {{"add", "SEKSTEN_TEGN_ABC"}, 1, "Max 15 tegn i Ticker kode."},
        {{"add", "ABC", "--name", QString(51, 'x')},
         1,
         "Kan ikke lagre posten. Teksten er for lang for feltet BESKRIVELSE."},
        {{"add", "ABC", "--price", "mye"}, 2, "--price"},
        {{"add", "ABC", "--colour", "blå"}, 2, "--colour"},
        {{"add", "ABC", "--name"}, 2, "--name"},
        {{"update", "ABC", "--name", "x"}, 1, "Symbol doesn't exist."},
        {{"risk", "NHY", "add", "32.13.2003", "5"}, 1, "Du må angi en Risk Dato"},
        {{"risk", "NHY", "add", "1.1.2003", ""}, 1, "Du må angi et Risk Beløp"},
        {{"risk", "NHY", "delete", "1.1.2003"}, 1, "Ingen RISK-beløp med datoen 01.01.2003."},
        {{"rename", "NHY"}, 2, "security rename"},
        {{"update", "NHY", "--price-date", "xyz"}, 2, "--price-date"},
        {{"update", "NHY", "--risk-date", "12abc"}, 2, "--risk-date"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(QStringList{"security"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // Only a part of the message is compared, since stderr may hold more text.
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    const CliResult list = cli.run({"security", "list"});
    // None of the refused commands added a row: only NHY is listed.
    EXPECT_EQ(listingRows(list.out).size(), 1);
}

TEST(CliSecurity, RiskHistoryEntriesAreInsertedOnceAndDeletedByDate)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY"});
    expectRun(cli, {"security", "risk", "NHY", "add", "1.1.2002", "1,5"});
    // The same day given as 2003-01-01 and 1.1.2003 is stored once; the history keeps "dd.mm.yyyy
    // : amount;" entries with a decimal comma.
    expectRun(cli, {"security", "risk", "NHY", "add", "2003-01-01", "-3.25"});
    expectRun(cli, {"security", "risk", "NHY", "add", "1.1.2003", "-3,25"});
    expectRun(cli, {"security", "risk", "NHY", "add", "1.1.2004", "7"});
    QMap<QString, QString> nhy = listed(cli, "NHY");
    EXPECT_EQ(nhy.value(RiskHistorie), "01.01.2002 : 1,5;01.01.2003 : -3,25;01.01.2004 : 7;");
    // The fields the insert took are saved with it.
    EXPECT_EQ(nhy.value(RISKDATO), "2004-01-01");
    EXPECT_EQ(nhy.value(RISKBELØP), "7");

    // Deleting by the date 010103 removes only the 2003 entry.
    expectRun(cli, {"security", "risk", "NHY", "delete", "010103"});
    EXPECT_EQ(listed(cli, "NHY").value(RiskHistorie), "01.01.2002 : 1,5;01.01.2004 : 7;");
}

TEST(CliSecurity, RenameCarriesLotsAndPricesAndDeleteIsRefusedWhilePurchasesExist)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY", "--name", "Norsk Hydro"});
    expectRun(cli, {"security", "add", "STB"});
    addLot(cli, "K1", "NHY");
    const QString history = cli.folder + "/" + db::HistoryFil;
    execute(history,
            QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('NHY', '2003-08-01', 100)")
                .arg(quoted(db::History::table), quoted(db::History::Symbol), quoted(db::History::RateDate),
                     quoted(db::History::Rate)),
            {});

    // Renaming to a ticker that already exists is refused, and NHY stays.
    CliResult result = cli.run({"security", "rename", "NHY", "STB"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Verdipapiret finnes. Du kan ikke endre Ticker til en kode som finnes.\n");

    // The rename ignores case, and the new ticker NHX is carried to lot K1 and to the price row in
    // the history database.
    expectRun(cli, {"security", "rename", "nhy", "nhx"});
    EXPECT_EQ(listed(cli, "NHX").value(BESKRIVELSE), "Norsk Hydro");
    const QString main = cli.folder + "/" + db::AksjeFil;
    EXPECT_EQ(scalar(main, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'K1'")
                               .arg(quoted(db::Aksjekjøp::Ticker), quoted(db::Aksjekjøp::table),
                                    quoted(db::Aksjekjøp::Transnummer)))
                  .toString(),
              "NHX");
    EXPECT_EQ(scalar(history, QStringLiteral("SELECT %1 FROM %2").arg(quoted(db::History::Symbol),
                                                                       quoted(db::History::table)))
                  .toString(),
              "NHX");

    // A security with purchases cannot be deleted, while STB without any can; a second delete of
    // STB finds nothing.
    result = cli.run({"security", "delete", "NHX"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Du kan ikke slette posten, det er registrert kjøp med tickeren NHX.\n");
    expectRun(cli, {"security", "delete", "STB"});
    result = cli.run({"security", "delete", "STB"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Symbol doesn't exist.\n");
    EXPECT_EQ(listingRows(cli.run({"security", "list"}).out).size(), 1);
}

TEST(CliSecurity, LinkForAllSecurities)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY"});
    expectRun(cli, {"security", "add", "SS.ERIC"});
    // The same link type is applied to every security, with a suffix that differs by ticker (.OL
    // for NHY, .ST for SS.ERIC), and LinkType is set to the given name.
    expectRun(cli, {"security", "link-all", "Reuter"});
    EXPECT_EQ(listed(cli, "NHY").value(LinkString), "REUTER|IDN!NHY.OL,{LAST,BID,ASK}");
    EXPECT_EQ(listed(cli, "SS.ERIC").value(LinkString), "REUTER|IDN!SS.ERIC.ST,{LAST,BID,ASK}");
    EXPECT_EQ(listed(cli, "SS.ERIC").value(LinkType), "Reuter");
}
