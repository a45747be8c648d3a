// Relinking all sales to their lots, oldest lots first, and the remainder check: the rows and
// Rest they leave, their texts, and that an interruption, a failure or a kill leaves the books as
// they were.
#include "BooksBalance.h"
#include "KillTest.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "lots/Relink.h"
#include "lots/RestCheck.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeTables.h"

#include <QDir>

namespace {

// A trade as an import stores it: symbol, number, date, quantity, price and brokerage.
struct Trade {
    QString ticker;
    QString number;
    QString dato;
    double antall = 0;
    double kurs = 0;
    double kurtasje = 0;
};

// Parses the day-first texts the cases are written in, such as "01.05.2003" for 1 May 2003. A text
// in any other form gives an invalid QDate.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// A lot of type `type` with Rest = Antall, and its purchase entry when the type moves money.
void storeLot(Database &db, const Trade &t, const QString &type = kTypeKjøp)
{
    Lot lot;
    lot.Transnummer = t.number;
    lot.Ticker = t.ticker;
    // Rest starts equal to Antall, as for a lot no sale has drawn on yet. The relink then lowers
    // it.
    lot.Antall = lot.Rest = t.antall;
    lot.Kurs = t.kurs;
    lot.Kurtasje = t.kurtasje;
    // Beløp is quantity times price plus brokerage. For example, K1 of 100 at 10 with brokerage 40
    // stores 1040.
    lot.Beløp = t.antall * t.kurs + t.kurtasje;
    lot.Dato = dateOf(t.dato);
    lot.Type = type;
    LotTable(db).insert(lot);
    // Types in kLotTypesWithoutCash store the lot alone. Every other type also gets a purchase
    // entry of minus Beløp, −1040 in the example above.
    if (!kLotTypesWithoutCash.contains(type))
        CashTable(db).insert({.Transnummer = t.number,
                              .Ticker = t.ticker,
                              .Dato = lot.Dato,
                              .Beløp = -*lot.Beløp,
                              .TransType = kKjøpAvAksjer});
}

// A sale not matched to any lot, as an import leaves it (one row with the whole quantity and
// brokerage), with its sale entry.
void storeUnmatchedSale(Database &db, const Trade &t)
{
    SaleRow row;
    row.Transnummer = t.number;
    row.Ticker = t.ticker;
    row.Antall = t.antall;
    row.Kurs = t.kurs;
    row.Kurtasje = t.kurtasje;
    row.Dato = dateOf(t.dato);
    row.Type = kTypeSalg;
    // Transnummer_Kjøp is never set here, which leaves the row naming no lot, as saleRows shows
    // with "". The row's Beløp is not set either.
    SaleRowTable(db).insert(row);
    // The cash entry holds the net proceeds: quantity times price less brokerage. 150 at 20 with
    // brokerage 30 gives 2970.
    CashTable(db).insert({.Transnummer = t.number,
                          .Ticker = t.ticker,
                          .Dato = row.Dato,
                          .Beløp = t.antall * t.kurs - t.kurtasje,
                          .TransType = kSalgAvAksjer});
}

// A sale row as the tests look at it: sale, lot drawn on ("" for none), quantity, brokerage.
struct Row {
    QString sale;
    QString lot;
    double antall = 0;
    double kurtasje = 0;
    // The defaulted equality compares all four fields exactly. The brokerage shares in the cases
    // must therefore come out as the exact numbers written there, such as 20 and 10.
    bool operator==(const Row &) const = default;
};

// Lets gtest print a failing Row as sale/lot quantity (brokerage), for example "S1/K2 50 (10)".
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.sale.toStdString() << "/" << row.lot.toStdString() << " " << row.antall << " (" << row.kurtasje
        << ")";
}

// The ordinary sale rows by symbol, date, number and lot.
std::vector<Row> saleRows(Database &db)
{
    std::vector<Row> rows;
    for (const SaleRow &row : SaleRowTable(db).ofTypesBySymbol(kOrdinarySaleTypes))
        rows.push_back({row.Transnummer, row.Transnummer_Kjøp, row.Antall, row.Kurtasje.value_or(0)});
    return rows;
}

// Every lot's Rest in table order.
std::vector<double> rests(Database &db)
{
    std::vector<double> values;
    for (const LotWithSold &lot : LotTable(db).withSold({}))
        values.push_back(lot.lot.Rest);
    return values;
}

// Every row of the trade tables as text, in table order.
QString dump(Database &db)
{
    QString text;
    for (const QString &table : {db::Aksjekjøp::table, db::Aksjesalg::table, db::Transaksjon::table}) {
        // Selecting rowid as well makes a rewrite that deletes and reinserts equal rows show up as
        // a change. The comparisons of two dumps rely on that.
        const ResultSet rows = db.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table)));
        for (int i = 0; i < rows.count(); ++i) {
            QStringList values;
            for (const QVariant &value : rows.row(i).values)
                values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
            text += table + QLatin1Char('|') + values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}

// The status text a relink gives when every sale could be matched.
const QString kAllLinked = kAllSalesLinkedLine + QLatin1Char('\n');

// 120 of NHY against a sale of 150 on 1 May: the line of the status text's shortage block.
const QString kShortage120Of150 = QString(15, QLatin1Char(' ')) + QStringLiteral("NHY") + QString(13, QLatin1Char(' '))
                                  + QStringLiteral("01.05.2003") + QString(3, QLatin1Char(' '))
                                  + QStringLiteral("120,0000") + QString(7, QLatin1Char(' '))
                                  + QStringLiteral("150,0000");

// Every field of the sale's rows but their row ids, one text per row in table order.
QStringList rowTexts(Database &db, const QString &number)
{
    QStringList texts;
    // The row id is left out, so a sale deleted and entered again can be compared field by field
    // with the relinked one.
    for (const SaleRow &r : SaleRowTable(db).withNumber(number))
        texts << QStringList{r.Transnummer, r.Ticker, QString::number(r.Antall), QString::number(r.Kurs),
                             QString::number(r.Kurtasje.value_or(-1)), QString::number(r.Beløp.value_or(-1)),
                             r.Transnummer_Kjøp, QString::number(r.Kjøpskurs), QString::number(r.Kurtasje_Kjøp),
                             IsoDate(r.Dato), IsoDate(r.Dato_Kjøp), r.Type,
                             QString::number(r.OriginalKjøpskurs.value_or(-1)), IsoDate(r.OriginalKjøpsdato),
                             QString::number(r.OriginalKurtasje.value_or(-1)), r.Referanse, r.ImportKode}
                     .join(QLatin1Char('|'));
    return texts;
}

// A portfolio of NHY and ORK whose lots and sales a test stores itself.
struct RelinkPortfolio : TestPortfolio {
    // Registers both symbols the cases use before any lot or sale is stored for them.
    RelinkPortfolio() { PortfolioBuilder(*session).security("NHY").security("ORK"); }
    RelinkResult relink(bool showStatus = false, bool *ctrlHeld = nullptr)
    {
        // Forwards to KnyttAlleSalg on this session. By default no status is shown and no Ctrl
        // check is made.
        return KnyttAlleSalg(*session, showStatus, ctrlHeld);
    }
};

// S1 sells 150 NHY on 1 May with brokerage 30: 50 from the oldest lot, the rest from the next,
// as the sale window allocates by hand; a stored S1 is replaced.
SaleResult sellS1ByHand(Session &session)
{
    Database &db = *session.MainDatabase;
    // Whether S1 is already stored decides both the sale the list is built to replace and the
    // new-sale flag given to ExecuteSale. This lets the kill test call the function over and over.
    const bool stored = SaleRowTable(db).numberExists("S1");
    const QString replacing = stored ? QStringLiteral("S1") : QString();
    // Types 50 into the first list row for a sale of 150. The resulting rows, K1 50 and K2 100,
    // are the ones the hand test checks.
    const std::optional<HandAllocation> hand = TypeIntoSolgt(VisKjøpsliste(db, "NHY", 150, replacing), 0, 50.0, 150);
    EXPECT_TRUE(hand);
    // The order is 150 NHY at 20 with brokerage 30. The rows come from the hand allocation, not
    // from oldest-first matching.
    return ExecuteSale(session, {"S1", "NHY", QDate(2003, 5, 1), 150, 20, 30}, hand->list, !stored, replacing);
}

// `count` unmatched sales of 10 NHY on 1 May against one lot of 1000.
void storeManySales(Database &db, int count)
{
    // All the lots and sales are committed together, before any relink sees them.
    Transaction stored(db);
    storeLot(db, {"NHY", "K1", "01.03.2003", 1000, 10});
    for (int i = 0; i < count; ++i)
        storeUnmatchedSale(db, {"NHY", QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), "01.05.2003", 10, 20});
    stored.commit();
}

} // namespace

TEST(KnyttAlleSalg, MatchesEverySaleOldestLotsFirst)
{
    // Each case gives the expected rows in saleRows order (symbol, date, number, lot) and the
    // expected Rests in lot table order.
    struct Case {
        const char *what;
        std::vector<Trade> lots;
        std::vector<Trade> sales;  // stored unmatched, in this table order
        std::vector<Row> rows;
        std::vector<double> rests;
        QString status;
    };
    // First case: 150 takes 100 of K1 and 50 of K2, and the brokerage 30 splits by quantity into
    // 20 and 10. Third: S1 empties 60 of K1, so S2's 70 takes the last 40 of K1 and 30 of the June
    // lot K2, with 14 split 8 and 6. Fourth: S2 dated April goes first although stored second.
    // Sixth: K2 is stored first, so it is emptied first and K1 keeps 80. Last: −50 with brokerage
    // 10 gives −30 (6) and −20 (4).
    const std::vector<Case> cases = {
        {"a sale of 150 over two lots of 100 shares the brokerage of both",
         {{"NHY", "K1", "01.03.2003", 100, 10, 40}, {"NHY", "K2", "01.04.2003", 100, 11, 0}},
         {{"NHY", "S1", "01.05.2003", 150, 20, 30}},
         {{"S1", "K1", 100, 20}, {"S1", "K2", 50, 10}},
         {0, 50},
         kAllLinked},
        {"a sale dated before its only lot takes from it",
         {{"NHY", "K1", "01.06.2003", 100, 10}},
         {{"NHY", "S1", "01.05.2003", 40, 20, 8}},
         {{"S1", "K1", 40, 8}},
         {60},
         kAllLinked},
        {"a later lot counts only while the earlier fall short",
         {{"NHY", "K1", "01.03.2003", 100, 10}, {"NHY", "K2", "01.06.2003", 100, 10}},
         {{"NHY", "S1", "01.05.2003", 60, 20}, {"NHY", "S2", "01.05.2003", 70, 20, 14}},
         {{"S1", "K1", 60, 0}, {"S2", "K1", 40, 8}, {"S2", "K2", 30, 6}},
         {0, 70},
         kAllLinked},
        {"the earlier sale takes the older lot whatever the table order and numbers",
         {{"NHY", "K1", "01.01.2003", 100, 10}, {"NHY", "K2", "01.02.2003", 100, 12}},
         {{"NHY", "S1", "01.05.2003", 80, 20}, {"NHY", "S2", "01.04.2003", 50, 20}},
         {{"S2", "K1", 50, 0}, {"S1", "K1", 50, 0}, {"S1", "K2", 30, 0}},
         {0, 70},
         kAllLinked},
        {"a sale takes only its own symbol's lots",
         {{"ORK", "K1", "01.01.2003", 100, 10}, {"NHY", "K2", "01.02.2003", 100, 12}},
         {{"NHY", "S1", "01.05.2003", 50, 20}},
         {{"S1", "K2", 50, 0}},
         {100, 50},
         kAllLinked},
        {"lots of one date are taken in table order, as the sale window lists them",
         {{"NHY", "K2", "01.03.2003", 100, 10}, {"NHY", "K1", "01.03.2003", 100, 10}},
         {{"NHY", "S1", "01.05.2003", 120, 20}},
         {{"S1", "K1", 20, 0}, {"S1", "K2", 100, 0}},
         {0, 80},
         kAllLinked},
        {"a sale its lots cannot cover stays one unmatched row",
         {{"NHY", "K1", "01.03.2003", 70, 10}, {"NHY", "K2", "01.04.2003", 50, 10}},
         {{"NHY", "S1", "01.05.2003", 150, 20, 30}},
         {{"S1", "", 150, 30}},
         {70, 50},
         kShortageHeading + QStringLiteral("\n\n") + kShortage120Of150 + QStringLiteral("\n\n")},
        {"a shortage leaves the other sales matched",
         {{"NHY", "K1", "01.03.2003", 120, 10}, {"ORK", "K2", "01.03.2003", 10, 10}},
         {{"NHY", "S1", "01.05.2003", 150, 20}, {"ORK", "S2", "01.05.2003", 10, 20}},
         {{"S1", "", 150, 0}, {"S2", "K2", 10, 0}},
         {120, 0},
         kShortageHeading + QStringLiteral("\n\n") + kShortage120Of150 + QStringLiteral("\n\n")},
        {"a negative sale takes from lots with a negative Rest",
         {{"NHY", "K1", "01.03.2003", -100, 10}, {"NHY", "K2", "01.04.2003", 50, 10}},
         {{"NHY", "S1", "01.05.2003", -60, 9, 6}},
         {{"S1", "K1", -60, 6}},
         {-40, 50},
         kAllLinked},
        {"a negative sale over two negative lots",
         {{"NHY", "K1", "01.03.2003", -30, 10}, {"NHY", "K2", "01.04.2003", -40, 10}},
         {{"NHY", "S1", "01.05.2003", -50, 9, 10}},
         {{"S1", "K1", -30, 6}, {"S1", "K2", -20, 4}},
         {0, -20},
         kAllLinked},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh portfolio for each case, so no case sees another's lots or sales.
        RelinkPortfolio p;
        Transaction stored(p.db());
        for (const Trade &lot : c.lots)
            storeLot(p.db(), lot);
        for (const Trade &sale : c.sales)
            storeUnmatchedSale(p.db(), sale);
        stored.commit();

        // Even a case with a shortage ends as Done. The shortage shows only in the status text and
        // in the rows left unmatched.
        const RelinkResult result = p.relink();
        EXPECT_EQ(result.outcome, RelinkOutcome::Done);
        EXPECT_EQ(saleRows(p.db()), c.rows);
        EXPECT_EQ(rests(p.db()), c.rests);
        EXPECT_EQ(result.status, c.status);
        ExpectBooksBalance(p.db());

        // Relinking again finds nothing to change.
        const QString once = dump(p.db());
        EXPECT_EQ(p.relink().status, c.status);
        // A second relink must keep every row and rowid, not merely produce equal rows.
        EXPECT_EQ(dump(p.db()), once);
    }
}

TEST(KnyttAlleSalg, ASaleTakesFromAsManyLotsAsItNeeds)
{
    RelinkPortfolio p;
    Transaction stored(p.db());
    std::vector<Row> expected;
    for (int i = 0; i < 60; ++i) {
        const QString number = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        storeLot(p.db(), {"NHY", number, QDate(2002, 1, 1).addDays(i).toString("dd.MM.yyyy"), 1, 10});
        // Sixty lots of one share, each dated a day after the one before from 1 January 2002. The
        // sale of 60 takes one share from each, and its brokerage falls 30/60 = 0.5 on every row.
        expected.push_back({"S1", number, 1, 0.5});
    }
    storeUnmatchedSale(p.db(), {"NHY", "S1", "01.05.2003", 60, 20, 30});
    stored.commit();

    EXPECT_EQ(p.relink().status, kAllLinked);
    EXPECT_EQ(saleRows(p.db()), expected);
    EXPECT_EQ(rests(p.db()), std::vector<double>(60, 0));
    ExpectBooksBalance(p.db());
}

TEST(KnyttAlleSalg, ASaleMatchedByHandGetsTheRowsTheSaleWindowWritesFirstInFirstOut)
{
    RelinkPortfolio p;
    PortfolioBuilder(*p.session).buy("K1", "NHY", "01.03.2003", "100", "10", "40").buy("K2", "NHY", "01.04.2003",
                                                                                          "100", "11");
    ASSERT_TRUE(sellS1ByHand(*p.session).done());
    // By hand, K1 gives 50 and K2 gives 100, so the brokerage of 30 splits 10 and 20.
    ASSERT_EQ(saleRows(p.db()), (std::vector<Row>{{"S1", "K1", 50, 10}, {"S1", "K2", 100, 20}}));

    EXPECT_EQ(p.relink().status, kAllLinked);
    // The relink moves the sale onto the older lot first: K1 100 with 20, K2 50 with 10, leaving
    // Rests 0 and 50.
    EXPECT_EQ(saleRows(p.db()), (std::vector<Row>{{"S1", "K1", 100, 20}, {"S1", "K2", 50, 10}}));
    EXPECT_EQ(rests(p.db()), (std::vector<double>{0, 50}));
    ExpectBooksBalance(p.db());
    const QStringList relinked = rowTexts(p.db(), "S1");

    ASSERT_TRUE(DeleteSale(*p.session, "S1").done());
    PortfolioBuilder(*p.session).sell("S1", "NHY", "01.05.2003", "150", "20", "30");
    // Entering the same sale again through the builder writes rows equal in every field but rowid
    // to those the relink wrote.
    EXPECT_EQ(rowTexts(p.db(), "S1"), relinked);
    const QString sold = dump(p.db());
    EXPECT_EQ(p.relink().status, kAllLinked);
    // Rows already matched oldest first are left exactly as they are by the relink.
    EXPECT_EQ(dump(p.db()), sold);
}

TEST(KnyttAlleSalg, RowsOfOtherTypesKeepTheirLinksAndCountInRest)
{
    RelinkPortfolio p;
    Database &db = p.db();
    // K1 was adjusted 1 : 2 on 1 June after 40 of it were sold: its closing row took the other 60
    // and K1B carries 120 on. K1's Rest was left at 100 and the sale S1 of those 40 is unmatched.
    storeLot(db, {"NHY", "K1", "01.03.2003", 100, 50});
    storeLot(db, {"NHY", "K1B", "01.06.2003", 120, 25}, kTypeJustering);
    SaleRow closing;
    closing.Transnummer = "K1S";
    closing.Ticker = "NHY";
    closing.Antall = 60;
    closing.Kurs = closing.Kjøpskurs = 50;
    closing.Kurtasje = 0;
    closing.Transnummer_Kjøp = "K1";
    closing.Dato = QDate(2003, 6, 1);
    closing.Dato_Kjøp = QDate(2003, 3, 1);
    closing.Type = kTypeJustering;
    SaleRowTable(db).insert(closing);
    // S1 sells 40 at 60 and names no lot.
    storeUnmatchedSale(db, {"NHY", "S1", "01.05.2003", 40, 60});
    // A dividend row names no lot and is left alone.
    PortfolioBuilder(*p.session).dividend("U1", "NHY", "02.05.2003", "60", "2");
    const std::vector<SaleRow> dividendBefore = SaleRowTable(db).withNumber("U1");

    // One Rest correction is reported. K1's stored 100 becomes 100 − 60 for the closing row − 40
    // for S1 = 0.
    EXPECT_EQ(p.relink().status, kCorrectedRestsPrefix + QStringLiteral("1\n") + kAllLinked);
    EXPECT_EQ(saleRows(db), (std::vector<Row>{{"S1", "K1", 40, 0}}));
    // K1B keeps its 120, since no sale row draws on it.
    EXPECT_EQ(rests(db), (std::vector<double>{0, 120}));
    const std::vector<SaleRow> closingAfter = SaleRowTable(db).withNumber("K1S");
    ASSERT_EQ(closingAfter.size(), 1u);
    EXPECT_EQ(closingAfter[0].Transnummer_Kjøp, "K1");
    EXPECT_EQ(closingAfter[0].Antall, 60);
    const std::vector<SaleRow> dividendAfter = SaleRowTable(db).withNumber("U1");
    ASSERT_EQ(dividendAfter.size(), 1u);
    // Keeping the same rowid and link shows the dividend row was neither rewritten nor matched to
    // a lot.
    EXPECT_EQ(dividendAfter[0].rowid, dividendBefore[0].rowid);
    EXPECT_EQ(dividendAfter[0].Transnummer_Kjøp, dividendBefore[0].Transnummer_Kjøp);
    ExpectBooksBalance(db);
}

TEST(KnyttAlleSalg, ShowsItsStatusAndAsksWhetherToPrintIt)
{
    const auto shortOfShares = [](Database &db) {
        storeLot(db, {"NHY", "K1", "01.03.2003", 70, 10});
        storeLot(db, {"NHY", "K2", "01.04.2003", 50, 10});
        storeUnmatchedSale(db, {"NHY", "S1", "01.05.2003", 150, 20, 30});
    };
    // The same shortage is run once with each answer to the print question.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        RelinkPortfolio p;
        shortOfShares(p.db());
        p.prompter.expect("relink.print", answer);
        const RelinkResult result = p.relink(true);
        EXPECT_EQ(result.status, kShortageHeading + QStringLiteral("\n\n") + kShortage120Of150 + QStringLiteral("\n\n"));
        // Exactly two messages are shown: the status text itself, then the print question.
        EXPECT_EQ(p.prompter.messages, (QStringList{result.status, QStringLiteral("Utskrift av status til skriver?")}));
        EXPECT_EQ(result.print, answer == Answer::Yes);
    }
    RelinkPortfolio quiet;
    shortOfShares(quiet.db());
    // Without showStatus, nothing is shown or asked and print stays false.
    EXPECT_FALSE(quiet.relink(false).print);
    EXPECT_TRUE(quiet.prompter.messages.isEmpty());
}

TEST(KnyttAlleSalg, TellsItsProgressAndClearsIt)
{
    RelinkPortfolio p;
    PortfolioBuilder(*p.session)
        .buy("K1", "NHY", "01.03.2003", "100", "10")
        .buy("K2", "NHY", "01.04.2003", "100", "10")
        .sell("S1", "NHY", "01.05.2003", "150", "20");
    // S1 is stored matched by the builder, and S2 is added unmatched.
    storeUnmatchedSale(p.db(), {"NHY", "S2", "01.06.2003", 20, 20});
    p.prompter.statusTexts.clear();
    p.relink();
    // With two sales and two lots, each phase reports twice. Unlinking reports at 50% and 100%,
    // the Rest update at 1/2 and 2/2, and the matching phase at 0% and 50%, before each sale. An
    // empty text then clears the status.
    EXPECT_EQ(p.prompter.statusTexts,
              (QStringList{"Opphever salg...(50%)", "Opphever salg...(100%)", "Oppdaterer Rest...(1/2)",
                           "Oppdaterer Rest...(2/2)", "Selger poster...(0%)", "Selger poster...(50%)", ""}));
}

TEST(KnyttAlleSalg, ABreakRequestStopsItWithNothingChanged)
{
    RelinkPortfolio p;
    storeManySales(p.db(), 30);
    const QString before = dump(p.db());
    // The scripted prompter requests a break once progress has been reported.
    p.prompter.breakAfterProgress = true;
    const RelinkResult result = p.relink(true);
    EXPECT_EQ(result.outcome, RelinkOutcome::Interrupted);
    // The dump is unchanged, so the sales unlinked and Rests written before the break were all
    // undone.
    EXPECT_EQ(dump(p.db()), before);
    // The break flag is cleared once the relink has stopped.
    EXPECT_FALSE(p.session->BreakRequested);
    EXPECT_TRUE(p.prompter.messages.isEmpty());
    // Even when interrupted, and with showStatus given, nothing is shown, and the status text is
    // cleared last.
    EXPECT_EQ(p.prompter.statusTexts.last(), "");
}

TEST(KnyttAlleSalg, HoldingCtrlAsksWhetherToStop)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        RelinkPortfolio p;
        storeManySales(p.db(), 30);
        const QString before = dump(p.db());
        // The relink asks the relink.interrupt question while this is true, and sets it back to
        // false.
        bool ctrlHeld = true;
        p.prompter.expect("relink.interrupt", answer);
        const RelinkResult result = p.relink(false, &ctrlHeld);
        EXPECT_FALSE(ctrlHeld);
        if (answer == Answer::Yes) {
            EXPECT_EQ(result.outcome, RelinkOutcome::Interrupted);
            EXPECT_EQ(dump(p.db()), before);
        } else {
            EXPECT_EQ(result.outcome, RelinkOutcome::Done);
            // Answering No lets the relink finish: 1000 − 30 sales × 10 = 700.
            EXPECT_EQ(rests(p.db()), std::vector<double>{700});
        }
    }
}

TEST(KnyttAlleSalg, AFailedWriteAbortedChangesNothingAndIgnoredLeavesThatSymbolAsItWas)
{
    for (const FailureChoice choice : {FailureChoice::Abort, FailureChoice::Ignore}) {
        RelinkPortfolio p;
        Database &db = p.db();
        storeLot(db, {"NHY", "K1", "01.03.2003", 100, 10});
        storeUnmatchedSale(db, {"NHY", "S1", "01.05.2003", 40, 20});
        storeLot(db, {"ORK", "K2", "01.03.2003", 100, 10});
        storeUnmatchedSale(db, {"ORK", "S2", "01.05.2003", 30, 20});
        // The trigger fails any update of a sale row whose Ticker is or becomes ORK. ORK's write
        // fails while NHY's goes through.
        db.execute(QStringLiteral("CREATE TEMP TRIGGER refuseOrk BEFORE UPDATE ON %1 WHEN NEW.%2 = 'ORK' "
                                  "BEGIN SELECT RAISE(ABORT, 'disken er full'); END")
                       .arg(quoted(db::Aksjesalg::table), quoted(db::Aksjesalg::Ticker)));
        const QString before = dump(db);
        p.prompter.failureChoices = {choice};

        const RelinkResult result = p.relink();
        // A single failure message is shown in both cases.
        EXPECT_EQ(p.prompter.messages.size(), 1);
        if (choice == FailureChoice::Abort) {
            EXPECT_EQ(result.outcome, RelinkOutcome::Aborted);
            // Abort also undoes NHY's matching, which would otherwise have succeeded.
            EXPECT_EQ(dump(db), before);
        } else {
            EXPECT_EQ(result.outcome, RelinkOutcome::Done);
            // Ignore keeps NHY's match but leaves ORK's S2 unmatched, with its lot's Rest still
            // 100.
            EXPECT_EQ(saleRows(db), (std::vector<Row>{{"S1", "K1", 40, 0}, {"S2", "", 30, 0}}));
            EXPECT_EQ(rests(db), (std::vector<double>{60, 100}));
            ExpectBooksBalance(db);
        }
    }
}

namespace {

// A session of the child process on the portfolio folder.
struct ChildSession {
    // The prompter is declared before the session. Members are built in declaration order, and the
    // session's constructor is handed this prompter.
    ScriptedPrompter prompter;
    Session session;
    explicit ChildSession(const QString &folder) : session(folder, prompter)
    {
        // A fixed today keeps the child's session the same in every round.
        session.setToday(QDate(2003, 8, 15));
        StartSession(session);
    }
};

} // namespace

TEST(KnyttAlleSalg, KilledAnywhereLeavesTheSaleMatchedAsBeforeOrAsAfter)
{
    RelinkPortfolio p;
    PortfolioBuilder(*p.session)
        .buy("K1", "NHY", "01.03.2003", "100", "10", "40")
        .buy("K2", "NHY", "01.04.2003", "100", "11")
        .buy("K3", "ORK", "01.03.2003", "100", "11");
    // The parent stores S1 matched by hand. Each round's child starts from whatever the previous
    // kill left.
    ASSERT_TRUE(sellS1ByHand(*p.session).done());
    const std::vector<Row> byHand{{"S1", "K1", 50, 10}, {"S1", "K2", 100, 20}};
    const std::vector<Row> oldestFirst{{"S1", "K1", 100, 20}, {"S1", "K2", 50, 10}};
    // A fixed seed makes the kill moments repeat from run to run.
    QRandomGenerator random(5);
    for (int round = 0; round < 50; ++round) {
        KillDuring(
            [&] {
                ChildSession child(p.dir.path());
                // The child alternates a relink with a fresh hand sale, so a kill can land inside
                // either command.
                for (;;) {
                    KnyttAlleSalg(child.session, false);
                    sellS1ByHand(child.session);
                }
            },
            random, 120000);
        // After each kill the database must pass SQLite's integrity check.
        EXPECT_EQ(p.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok") << "round " << round;
        ExpectBooksBalance(p.db());
        const std::vector<Row> rows = saleRows(p.db());
        // The rows must be all of the hand version or all of the oldest-first version, never a mix
        // of the two.
        EXPECT_TRUE(rows == byHand || rows == oldestFirst) << "round " << round;
    }
}

TEST(KontrollerRest, CorrectsALotWhoseSaleRowWasDeletedAndOffersToPrintTheList)
{
    // K1, NHY, its date, 100 bought and 30 in its remaining sale rows, in fixed-width columns.
    const QString line = QStringLiteral("K1") + QString(23, QLatin1Char(' ')) + QStringLiteral("NHY    01.03.2003 100") +
                         QString(9, QLatin1Char(' ')) + QStringLiteral("30") + QString(10, QLatin1Char(' ')) +
                         QLatin1Char('\n');
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        RelinkPortfolio p;
        Database &db = p.db();
        PortfolioBuilder(*p.session)
            .buy("K1", "NHY", "01.03.2003", "100", "10")
            .buy("K2", "ORK", "01.03.2003", "50", "10")
            .sell("S1", "NHY", "01.04.2003", "30", "20")
            .sell("S2", "NHY", "01.05.2003", "30", "20");
        // S2's row deleted without giving its 30 shares back: K1 holds Rest 40 against rows of 30.
        SaleRowTable(db).remove(SaleRowTable(db).withNumber("S2").front().rowid);
        p.prompter.expect("restcheck.print", answer);

        // K1's Rest of 40 disagrees with 100 − 30 and is set to 70. ORK's K2 agrees and is not
        // listed.
        const RestCheckResult result = KontrollerRest(*p.session);
        EXPECT_EQ(result.lines, line);
        EXPECT_EQ(rests(db), (std::vector<double>{70, 50}));
        // The only message is the print question, whichever way it is answered.
        EXPECT_EQ(p.prompter.messages, QStringList{kPrintRestMismatches.text});
        EXPECT_EQ(result.print, answer == Answer::Yes);
        // The print text is given only on Yes: the explanation and column heading, followed by the
        // same line.
        if (answer == Answer::Yes)
            EXPECT_EQ(result.printText,
                      QStringLiteral("Følgende kjøpstransaksjoner har fått fjernet ett/flere salg som må legges inn "
                                     "på nytt.\nHvis salget finnes, men med for lite i totalt Antall, velges Endre på "
                                     "salget, det riktige Antall og kurtasje fylles inn, deretter velges Lagre.\n\n"
                                     "Transnummer              Ticker Dato       Antall Kjøp Antall Salg \n") +
                          line);
        else
            EXPECT_TRUE(result.printText.isEmpty());
    }
}

TEST(KontrollerRest, BooksThatAgreeAreLeftAsTheyAreAndNothingIsAsked)
{
    RelinkPortfolio p;
    PortfolioBuilder(*p.session)
        .buy("K1", "NHY", "01.03.2003", "100", "10")
        .sell("S1", "NHY", "01.04.2003", "30", "20")
        .dividend("U1", "NHY", "02.05.2003", "70", "2");
    const QString before = dump(p.db());
    const RestCheckResult result = KontrollerRest(*p.session);
    EXPECT_TRUE(result.mismatches.empty());
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_TRUE(p.prompter.messages.isEmpty());
    // When nothing disagrees, the check writes nothing at all.
    EXPECT_EQ(dump(p.db()), before);
}
