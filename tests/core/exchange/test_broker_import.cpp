// Importing broker files: securities, lots, sales and cash entries written in one transaction,
// the same file imported again replacing its rows, cancellations, removal by import code, and
// failures listed or rolled back.
#include "BooksBalance.h"
#include "BrokerLines.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "exchange/BrokerImport.h"
#include "lots/Relink.h"
#include "register/RegisterTable.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeTables.h"

#include <QFile>

namespace {

// One lot or sale row as the tests compare it. The sale rows carry rest 0, and the defaulted ==
// compares every field, the doubles exactly.
struct Row {
    QString number;
    QString ticker;
    double antall = 0;
    double kurs = 0;
    double rest = 0;  // lots only
    bool operator==(const Row &) const = default;
};

// Lets gtest print rows when vectors of them differ.
std::ostream &operator<<(std::ostream &os, const Row &row)
{
    return os << row.number.toStdString() << " " << row.ticker.toStdString() << " " << row.antall << " " << row.kurs
              << " " << row.rest;
}

class BrokerImportTest : public ::testing::Test {
protected:
    TestPortfolio portfolio;
    Session &session = *portfolio.session;
    // import() starts its answers from this copy and copies the divides back, so a currency
    // answered in one import is not asked again in the next one. Names are not carried over.
    ImportAnswers divides;  // kept like the window keeps them

    // Writes the lines to a file, reads them back, collects and asks the questions before
    // ImportBrokerFile, since that takes the answers as given. It then calls verifyAllUsed, so an
    // expected question the import never asked fails the test.
    ImportResult import(const QStringList &lines, const QString &code = QStringLiteral("XXX"), bool isShort = false)
    {
        const QString path = portfolio.path(QStringLiteral("megler.txt"));
        EXPECT_TRUE(writeLegacyLines(path, lines));
        const std::optional<BrokerFile> file = ReadBrokerFile(path);
        EXPECT_TRUE(file);
        ImportAnswers answers = divides;
        // The questions depend on the database as well as the file, because known securities and
        // currencies ask nothing.
        const ImportQuestions questions = CollectImportQuestions(portfolio.db(), *file);
        EXPECT_TRUE(AskImportQuestions(portfolio.prompter, questions, session.notation, answers));
        divides.divides = answers.divides;
        const ImportResult result = ImportBrokerFile(session, *file, answers, code, isShort);
        portfolio.prompter.verifyAllUsed();
        return result;
    }

    ImportResult import(const std::vector<TradeLine> &trades, const QString &code = QStringLiteral("XXX"))
    {
        return import(BrokerFileLines({}, trades), code);
    }

    std::vector<Row> lots()
    {
        std::vector<Row> rows;
        for (const LotWithSold &lot : LotTable(portfolio.db()).withSold({}))
            rows.push_back({lot.lot.Transnummer, lot.lot.Ticker, lot.lot.Antall, lot.lot.Kurs, lot.lot.Rest});
        return rows;
    }

    std::vector<Row> saleRows()
    {
        std::vector<Row> rows;
        // Only rows of the ordinary sale type are listed.
        for (const SaleRow &row : SaleRowTable(portfolio.db()).ofTypesBySymbol({kTypeSalg}))
            rows.push_back({row.Transnummer, row.Ticker, row.Antall, row.Kurs, 0});
        return rows;
    }

    // Every cash entry as number, type and amount.
    QStringList cash()
    {
        QStringList entries;
        ResultSet all = LoadCashEntries(portfolio.db());
        for (bool more = all.first(); more; more = all.next())
            entries << QStringLiteral("%1 %2 %3")
                           .arg(all.value(QStringLiteral("Transnummer")).toString(),
                                all.value(QStringLiteral("TransType")).toString())
                           .arg(all.value(QStringLiteral("Beløp")).toDouble());
        // Sorted, so that the comparisons do not depend on the order the storage returns.
        entries.sort();
        return entries;
    }

    // These tests pass a null date, and their expectations show the result is the sum of every
    // cash entry.
    double balance() { return BalanseFørDato(portfolio.db(), QVariant(), session); }

    std::optional<Security> security(const QString &ticker) { return RegisterTable(portfolio.db()).find(ticker); }
};

TEST_F(BrokerImportTest, NokTradesBecomeLotsSalesAndCashEntriesWithoutAQuestion)
{
    PortfolioBuilder(session).security("NHY", "Norsk Hydro");
    // The purchase costs 100 × 10 plus 25 brokerage, which is -1025. The sale brings 40 × 12 minus
    // 5, which is 475. A rate of "0" with no currency is NOK at 1, so nothing is asked.
    const ImportResult result = import({
        {.reference = "K1", .date = "20030102", .quantity = "100", .price = "10", .rate = "0", .amount = "1000",
         .brokerage = "25"},
        {.reference = "S1", .side = "S", .date = "20030301", .quantity = "40", .price = "12", .amount = "480",
         .brokerage = "5"},
    });
    ASSERT_EQ(result.outcome, ImportOutcome::Done);
    EXPECT_EQ(result.counts.purchases, 1);
    EXPECT_EQ(result.counts.sales, 1);
    EXPECT_EQ(result.counts.securities, 0);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_TRUE(result.relinked);
    // The relink took the sale from the lot.
    EXPECT_EQ(lots(), (std::vector<Row>{{"K1", "NHY", 100, 10, 60}}));
    EXPECT_EQ(saleRows(), (std::vector<Row>{{"S1", "NHY", 40, 12, 0}}));
    EXPECT_EQ(cash(), (QStringList{"K1 Kjøp av aksjer -1025", "S1 Salg av aksjer 475"}));
    EXPECT_DOUBLE_EQ(balance(), -1025 + 475);
    ExpectBooksBalance(portfolio.db());
    EXPECT_EQ(ImportCodes(portfolio.db()), QStringList{"XXX"});
}

TEST_F(BrokerImportTest, ForeignCurrencyAsksItsDivideOncePerCurrency)
{
    PortfolioBuilder(session).security("ERIC");
    // One input is queued for two SEK trades: the divide is asked once per currency, quoting the
    // first trade's rate.
    portfolio.prompter.expectInput("import.divide", "100");
    const ImportResult result = import({
        {.reference = "K1", .code = "ERIC", .price = "50", .currency = "SEK", .rate = "85", .amount = "5000",
         .brokerage = "10"},
        {.reference = "K2", .code = "ERIC", .price = "60", .currency = "SEK", .rate = "86"},
    });
    ASSERT_EQ(result.outcome, ImportOutcome::Done);
    EXPECT_TRUE(portfolio.prompter.messages.contains("Det finnes en transaksjon i SEK. Kursen er 85.\nOppgi divide:"));
    // With divide 100, K1's price is 50 × 85 / 100 = 42.5, and K2's is 60 × 86 / 100 = 51.6.
    EXPECT_EQ(lots(), (std::vector<Row>{{"K1", "ERIC", 100, 42.5, 100}, {"K2", "ERIC", 100, 51.6, 100}}));
    // K1 pays 100 × 42.5 = 4250 plus the brokerage of 10 at 0.85, which is 8.5. K2 has no
    // brokerage and pays 5160.
    EXPECT_EQ(cash(), (QStringList{"K1 Kjøp av aksjer -4258.5", "K2 Kjøp av aksjer -5160"}));

    // The window keeps the divide: a second file in SEK asks nothing.
    import({{.reference = "K3", .code = "ERIC", .price = "50", .currency = "SEK", .rate = "85"}});
    // No input is queued, so a divide question here would fail as unexpected.
    EXPECT_EQ(lots().size(), 3u);
}

TEST_F(BrokerImportTest, SameFileTwiceReplacesItsRowsAndKeepsRestTrue)
{
    for (const bool autoLink : {true, false}) {
        SCOPED_TRACE(autoLink ? "relink" : "remainder correction");
        // Each pass gets its own portfolio, so the two link modes do not share rows.
        TestPortfolio fresh;
        Session &s = *fresh.session;
        s.AutoLinkOnImport = autoLink;
        PortfolioBuilder(s).security("NHY");
        // Sells 120 against 100 at 10 and 50 at 11. Relinked, this empties K1 and leaves 30 of K2.
        const QStringList first = BrokerFileLines(
            {}, {{.reference = "K1", .quantity = "100", .price = "10"},
                 {.reference = "K2", .date = "20030201", .quantity = "50", .price = "11"},
                 {.reference = "S1", .side = "S", .date = "20030301", .quantity = "120", .price = "12"}});
        const QString path = fresh.path("megler.txt");
        ASSERT_TRUE(writeLegacyLines(path, first));
        const BrokerFile file = *ReadBrokerFile(path);
        // Called directly with empty answers, because a NOK file asks nothing.
        ASSERT_EQ(ImportBrokerFile(s, file, {}, "XXX", false).outcome, ImportOutcome::Done);
        // Linking by hand gives the lots sale rows that the second import must replace without
        // leaving stale rests behind.
        if (!autoLink) {
            // Link the sale by hand, so that the lots have sale rows the second import replaces.
            WriteRelinkPlan(fresh.db(), PlanRelink(LotTable(fresh.db()).withSold(kOrdinarySaleTypes),
                                                   SaleRowTable(fresh.db()).ofTypesBySymbol(kOrdinarySaleTypes)));
        }
        // The same file under the same code again. The counts below show that its rows are
        // replaced, not added.
        ASSERT_EQ(ImportBrokerFile(s, file, {}, "XXX", false).outcome, ImportOutcome::Done);

        std::vector<Row> lotRows;
        for (const LotWithSold &lot : LotTable(fresh.db()).withSold({}))
            lotRows.push_back({lot.lot.Transnummer, lot.lot.Ticker, lot.lot.Antall, lot.lot.Kurs, lot.lot.Rest});
        if (autoLink)
            EXPECT_EQ(lotRows, (std::vector<Row>{{"K1", "NHY", 100, 10, 0}, {"K2", "NHY", 50, 11, 30}}));
        else
            // Not relinked: the replaced sale is one unmatched row, and the lots it left are whole again.
            EXPECT_EQ(lotRows, (std::vector<Row>{{"K1", "NHY", 100, 10, 100}, {"K2", "NHY", 50, 11, 50}}));
        double sold = 0;
        for (const SaleRow &row : SaleRowTable(fresh.db()).ofTypesBySymbol({kTypeSalg}))
            sold += row.Antall;
        // 120, not 240, proves that the first import's sale rows are gone.
        EXPECT_DOUBLE_EQ(sold, 120);
        // Purchases 1000 and 550 against the sale of 120 × 12 = 1440, counted once.
        EXPECT_DOUBLE_EQ(BalanseFørDato(fresh.db(), QVariant(), s), -1000 - 550 + 1440);
        ExpectBooksBalance(fresh.db());
    }
}

TEST_F(BrokerImportTest, ReimportedPurchaseWithLinkedSalesKeepsRestTrueWithoutRelink)
{
    session.AutoLinkOnImport = false;
    PortfolioBuilder(session).security("NHY");
    import({{.reference = "K1", .quantity = "100", .price = "10"}});
    // A sale typed by hand draws on the imported lot.
    PortfolioBuilder(session).sell("S9", "NHY", "01.06.2003", "30", "15");
    // The hand sale of 30 leaves 70 of the 100 shares.
    EXPECT_EQ(lots(), (std::vector<Row>{{"K1", "NHY", 100, 10, 70}}));

    const ImportResult again = import({{.reference = "K1", .quantity = "120", .price = "10"}});
    // The reimported lot grows to 120 and keeps its 30 sold, so its rest is recomputed to 90. This
    // counts as one corrected rest and needs no relink.
    EXPECT_EQ(again.correctedRests, 1);
    EXPECT_EQ(lots(), (std::vector<Row>{{"K1", "NHY", 120, 10, 90}}));
    ExpectBooksBalance(portfolio.db());
}

TEST_F(BrokerImportTest, CancellationRemovesThatTradeAndItsCashEntryOnly)
{
    // H1 is typed by hand and has no import code, so no import touches it.
    PortfolioBuilder(session).security("NHY").buy("H1", "NHY", "01.01.2003", "10", "10");
    import({{.reference = "K2"}, {.reference = "K3"}, {.reference = "S1", .side = "S", .quantity = "50"}}, "A");
    // The same reference under another code is another trade.
    import({{.reference = "K2", .suffix = "B"}}, "B");
    const ImportResult result = import(
        {{.reference = "K2", .cancel = "D"}, {.reference = "S1", .side = "S", .cancel = "D"}}, "A");
    // The cancellations match by reference under code A only, so K2-B and K3 remain. With S1 gone,
    // every lot is whole again.
    EXPECT_EQ(result.counts.cancellations, 2);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(lots(), (std::vector<Row>{{"H1", "NHY", 10, 10, 10}, {"K3", "NHY", 100, 10, 100},
                                        {"K2-B", "NHY", 100, 10, 100}}));
    EXPECT_EQ(saleRows(), std::vector<Row>{});
    EXPECT_EQ(cash(), (QStringList{"H1 Kjøp av aksjer -100", "K2-B Kjøp av aksjer -1000", "K3 Kjøp av aksjer -1000"}));
    ExpectBooksBalance(portfolio.db());
}

TEST_F(BrokerImportTest, NumbersOfOtherTradesAndOverlongNumbersAreFailuresNotOverwrites)
{
    PortfolioBuilder(session).security("NHY").buy("K1", "NHY", "01.01.2003", "10", "10");
    const ImportResult result = import({
        {.reference = "K1", .quantity = "500"},
        {.reference = "K12345678901234567", .suffix = "99"},
        {.reference = "K2' OR '1'='1", .quantity = "7"},
    });
    // K1 belongs to a hand-typed lot and is not overwritten. The long reference and the suffix
    // "-99" make 21 characters, one past the limit. Both are failures, while the third trade
    // imports.
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].line, 5);
    EXPECT_EQ(result.failures[0].error, "Transnummer K1 brukes av en annen post");
    EXPECT_EQ(result.failures[1].error, "Transnummer K12345678901234567-99 er lengre enn 20 tegn");
    // The hand-typed lot is as it was; the reference with apostrophes is one more lot.
    EXPECT_EQ(lots(), (std::vector<Row>{{"K1", "NHY", 10, 10, 10}, {"K2' OR '1'='1", "NHY", 7, 10, 7}}));
    ExpectBooksBalance(portfolio.db());
}

TEST_F(BrokerImportTest, CodesNameTickersIsinsOrNewSecurities)
{
    PortfolioBuilder(session).security("NHY").security("STL");
    RegisterTable registry(portfolio.db());
    Security stl = *registry.find("STL");
    stl.ISIN = "NO0010096985";
    registry.update(stl);

    portfolio.prompter.expectInput("import.name", "O'Neil & Søn");
    // Four ways to name a security. "XX.NHY" is cut to NHY. STL's registered ISIN finds STL. MHG's
    // ISIN is known only from <SEC>, which adds MHG. ONS is unknown anywhere, so its name is
    // asked.
    const ImportResult result = import(BrokerFileLines(
        {SecLine("NO0005052605", "Norsk Hydro", "NHY"), SecLine("NO0003054108", "Marine Harvest", "MHG")},
        {{.reference = "K1", .code = "XX.NHY"},
         {.reference = "K2", .code = "NO0010096985"},
         {.reference = "K3", .code = "NO0003054108"},
         {.reference = "K4", .code = "ONS", .date = "20030105", .price = "33"}}));
    ASSERT_EQ(result.outcome, ImportOutcome::Done);
    // MHG and ONS are the two new ones. NHY and STL were already registered.
    EXPECT_EQ(result.counts.securities, 2);
    std::vector<QString> tickers;
    for (const Row &row : lots())
        tickers.push_back(row.ticker);
    EXPECT_EQ(tickers, (std::vector<QString>{"NHY", "STL", "MHG", "ONS"}));
    EXPECT_EQ(security("NHY")->ISIN, "NO0005052605");  // a registered ticker gets its missing ISIN
    EXPECT_EQ(security("MHG")->BESKRIVELSE, "Marine Harvest");
    const Security ons = *security("ONS");
    EXPECT_EQ(ons.BESKRIVELSE, "O'Neil & Søn");
    // A security created from a trade takes that trade's price and date as its rate.
    EXPECT_EQ(ons.KURS, 33);
    EXPECT_EQ(ons.KURSDATO, QDate(2003, 1, 5));
}

TEST_F(BrokerImportTest, MalformedLinesAreListedAndTheRestImported)
{
    PortfolioBuilder(session).security("NHY");
    QStringList lines = BrokerFileLines({}, {{.reference = "K1"}, {.reference = "K2", .quantity = "1O"},
                                             {.reference = "K3"}, {.reference = "K4", .date = "2003-1-2"}});
    lines[6].truncate(100);  // K3
    const ImportResult result = import(lines);
    ASSERT_EQ(result.outcome, ImportOutcome::Done);
    EXPECT_EQ(result.counts.purchases, 1);
    ASSERT_EQ(result.failures.size(), 3u);
    // Each failure gives the raw reference, code, date and quantity, separated by tabs, then its
    // line and fault.
    EXPECT_EQ(ImportFailuresText(result.failures),
              "K2\tNHY\t20030102\t1O\nLinje 6: Antall er ikke et tall: '1O' ''\n"
              "K3\tNHY\t20030102\t\nLinje 7: Linjen er for kort (100 tegn)\n"
              "K4\tNHY\t2003-1-2\t100\nLinje 8: Ugyldig dato: '2003-1-2'\n");

    // The log holds one block per import with the failures and their lines.
    QFile log(ImportLogPath(session));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is written in Windows-1252 with CRLF line ends, as the expectations below show.
    const QString text = fromWindows1252(log.readAll());
    EXPECT_TRUE(text.startsWith("Status for import : 15.08.2003 12:00:00\r\nFil : ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kode : XXX\r\nNye verdipapirer : 0\r\nKjøp : 1\r\nSalg : 0\r\nAnnulleringer : 0\r\n"
                              "Feil : 3\r\nK2\tNHY"));
    EXPECT_TRUE(text.contains("Linje 7: Linjen er for kort (100 tegn)"));
}

TEST_F(BrokerImportTest, AbortOrInterruptionRollsBackTheWholeImportAndIgnoreGoesOn)
{
    PortfolioBuilder(session).security("NHY").buy("K0", "NHY", "01.01.2003", "10", "10");
    const std::vector<Row> lotsBefore = lots();
    const QStringList cashBefore = cash();
    const QStringList lines = BrokerFileLines({SecLine("NO1", "Ny", "NY")},
                                              {{.reference = "K1"}, {.reference = "K2", .code = "LONG"}});

    // A name longer than the register takes fails its write; Abort rolls back the other rows too.
    portfolio.prompter.expectInput("import.name", QString(60, QLatin1Char('x')));
    portfolio.prompter.failureChoices.push_back(FailureChoice::Abort);
    const ImportResult aborted = import(lines);
    EXPECT_EQ(aborted.outcome, ImportOutcome::Aborted);
    EXPECT_EQ(aborted.message, kImportAbortedMessage);
    EXPECT_EQ(lots(), lotsBefore);
    EXPECT_EQ(cash(), cashBefore);
    EXPECT_FALSE(security("NY"));

    // Ignore leaves that write out and goes on with the rest, in a fresh portfolio.
    {
        TestPortfolio fresh;
        PortfolioBuilder(*fresh.session).security("NHY");
        const QString path = fresh.path("megler.txt");
        ASSERT_TRUE(writeLegacyLines(path, lines));
        // Answers are given directly, so no prompter question is queued for the fresh portfolio.
        ImportAnswers answers;
        answers.names["LONG"] = QString(60, QLatin1Char('x'));
        fresh.prompter.failureChoices.push_back(FailureChoice::Ignore);
        const ImportResult ignored = ImportBrokerFile(*fresh.session, *ReadBrokerFile(path), answers, "XXX", false);
        EXPECT_EQ(ignored.outcome, ImportOutcome::Done);
        RegisterTable registry(fresh.db());
        EXPECT_TRUE(registry.find("NY"));
        EXPECT_FALSE(registry.find("LONG"));
        // After Ignore, both trade lines still give lots, while only the failed security LONG is
        // missing.
        EXPECT_EQ(LotTable(fresh.db()).withSold({}).size(), 2u);
    }

    // Esc confirmed while writing.
    portfolio.prompter.breakAfterProgress = true;
    portfolio.prompter.expectInput("import.name", "Long");
    std::vector<TradeLine> many;
    for (int i = 0; i < 500; ++i)
        many.push_back({.reference = QStringLiteral("K%1").arg(i + 1), .code = i == 0 ? "LONG" : "NHY"});
    const ImportResult interrupted = import(BrokerFileLines({}, many));
    EXPECT_EQ(interrupted.outcome, ImportOutcome::Interrupted);
    EXPECT_EQ(lots(), lotsBefore);
    EXPECT_FALSE(security("LONG"));
    // The break request is cleared after the rollback, so later work is not stopped by it.
    EXPECT_FALSE(session.BreakRequested);

    QFile log(ImportLogPath(session));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One aborted message for the Abort and one for the interruption. The Ignore run logged in its
    // own portfolio.
    EXPECT_EQ(QString::fromLatin1(log.readAll()).count(kImportAbortedMessage), 2);
}

TEST_F(BrokerImportTest, IgnoredTradeWriteIsListedWithItsLookup)
{
    PortfolioBuilder(session).security("NHY");
    // A write of one trade that the storage refuses.
    portfolio.db().execute(QStringLiteral(R"(CREATE TRIGGER refuse_k2 BEFORE INSERT ON "Aksjekjøp" )"
                                          R"(WHEN NEW."Referanse" = 'K2' BEGIN SELECT RAISE(ABORT, 'disk full'); END)"));
    portfolio.prompter.failureChoices.push_back(FailureChoice::Ignore);
    const ImportResult result = import({{.reference = "K1"}, {.reference = "K2"}, {.reference = "K3"}});
    ASSERT_EQ(result.outcome, ImportOutcome::Done);
    EXPECT_EQ(result.counts.purchases, 2);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].reference, "K2");
    EXPECT_EQ(result.failures[0].line, 6);
    ASSERT_FALSE(portfolio.prompter.messages.isEmpty());
    // The message quotes the lookup by reference and import code that failed to write.
    EXPECT_TRUE(portfolio.prompter.messages.last().startsWith(
        "Klarer ikke å generere post i Fyrval Hushol(Referanse='K2' And ImportKode ='XXX'). "));
    EXPECT_EQ(lots().size(), 2u);
    ExpectBooksBalance(portfolio.db());
}

TEST_F(BrokerImportTest, RemovalByCodeTakesCashEntriesAndBringsRestInLine)
{
    for (const bool autoLink : {true, false}) {
        SCOPED_TRACE(autoLink ? "relink" : "remainder correction");
        TestPortfolio fresh;
        Session &s = *fresh.session;
        s.AutoLinkOnImport = autoLink;
        // H1 costs 100 × 9 = 900 and has no import code.
        PortfolioBuilder(s).security("NHY").buy("H1", "NHY", "01.01.2003", "100", "9");
        const QString path = fresh.path("megler.txt");
        ASSERT_TRUE(writeLegacyLines(
            path, BrokerFileLines({}, {{.reference = "K1", .date = "20030102"},
                                       {.reference = "S1", .side = "S", .date = "20030301", .quantity = "150"}})));
        ASSERT_EQ(ImportBrokerFile(s, *ReadBrokerFile(path), {}, "XXX", false).outcome, ImportOutcome::Done);
        // A hand-typed sale that draws on the imported lot.
        if (autoLink)
            PortfolioBuilder(s).sell("S9", "NHY", "01.06.2003", "30", "15");

        const DeleteImportResult removed = DeleteTrans(s, "XXX");
        // One imported lot and both cash entries, K1 and S1, go with the code, and at least one
        // sale row with them.
        EXPECT_EQ(removed.lots, 1);
        EXPECT_GE(removed.saleRows, 1);
        EXPECT_EQ(removed.cashEntries, 2);
        EXPECT_TRUE(ImportCodes(fresh.db()).isEmpty());
        // Only the hand-typed trades remain, and the cash balance is theirs.
        const double expected = -900 + (autoLink ? 30 * 15 : 0);
        EXPECT_DOUBLE_EQ(BalanseFørDato(fresh.db(), QVariant(), s), expected);
        const std::vector<LotWithSold> remaining = LotTable(fresh.db()).withSold({});
        ASSERT_EQ(remaining.size(), 1u);
        // S9 leaves 70 of H1. Without S9, removing S1 returns H1 to its full 100.
        EXPECT_DOUBLE_EQ(remaining[0].lot.Rest, autoLink ? 70 : 100);
        ExpectBooksBalance(fresh.db());
    }
    // A blank code removes nothing.
    EXPECT_EQ(DeleteTrans(session, "  ").lots, 0);
}

TEST_F(BrokerImportTest, ImportCodeMustBeGivenAndFitItsField)
{
    // Empty, blank, and 21 letters long: each is refused before the empty file is read.
    for (const char *code : {"", "   ", "ABCDEFGHIJKLMNOPQRSTU"}) {
        const ImportResult result = ImportBrokerFile(session, BrokerFile{}, {}, QString::fromUtf8(code), false);
        EXPECT_EQ(result.outcome, ImportOutcome::Refused) << code;
        EXPECT_EQ(result.message, kImportCodeMessage);
    }
}

TEST_F(BrokerImportTest, FileViewShowsTrimmedLinesAndTheirCount)
{
    const QString path = portfolio.path("vis.txt");
    ASSERT_TRUE(writeLegacyLines(path, {"<TRANS>   ", "  K1  "}));
    const FileView view = ViewBrokerFile(path);
    // Each line is trimmed and preceded by a newline, so the text starts with one.
    EXPECT_EQ(view.text, "\n<TRANS>\nK1");
    EXPECT_EQ(view.message, "Read 2 lines from file.");
    // An empty path and a missing file both give the same message.
    EXPECT_EQ(ViewBrokerFile("").message, kCantFindFileMessage);
    EXPECT_EQ(ViewBrokerFile(portfolio.path("mangler.txt")).message, kCantFindFileMessage);
}

} // namespace
