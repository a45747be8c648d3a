/*
 * Tests the dividend command UtførUtbytte and its helpers on a fresh TradePortfolio per test. A
 * cash dividend writes one sale row of type Utbytte and one cash entry; a dividend paid in shares
 * also writes a lot. Refused input returns the window's message and field name and writes nothing.
 * CheckDividendNumber turns the typed number into the stored one and reports a number already in
 * use. BeholdningFørDato works out how many shares of a symbol were held before a given date.
 */
#include "TradePortfolio.h"
#include "transactions/Dividends.h"

namespace {

// Ticker NHY and date 02.05.2003 are fixed. kontant defaults to true, a cash dividend: the first
// test uses the default and gets no lot, the second passes false and gets one.
DividendForm dividend(const QString &number, const QString &antall, const QString &kurs, bool kontant = true)
{
    return {number, QStringLiteral("NHY"), QStringLiteral("02.05.2003"), antall, kurs, kontant};
}

} // namespace

TEST(Dividends, InCashASaleRowAndACashEntry)
{
    TradePortfolio p;
    // The quantity and price are typed with a decimal comma: 400 × 2,50 gives the 1000 that the
    // cash entry must hold.
    const TradeResult result = UtførUtbytte(*p.session, dividend("U1", "400", "2,50"));
    ASSERT_TRUE(result.done()) << result.message.toStdString();
    EXPECT_EQ(result.message, "Posten ble lagt til som en salgspost.");

    using namespace db::Aksjesalg;
    const ResultSet rows = p.saleRows("U1");
    ASSERT_EQ(rows.count(), 1);
    EXPECT_DOUBLE_EQ(number(rows, 0, Antall), 400);
    EXPECT_DOUBLE_EQ(number(rows, 0, Kurs), 2.5);
    EXPECT_EQ(text(rows, 0, Transnummer_Kjøp), "Utbytte av aksjer");
    // The date typed as dd.MM.yyyy is stored as ISO text, and the purchase date is the dividend's
    // own date.
    EXPECT_EQ(text(rows, 0, Dato), "2003-05-02");
    EXPECT_EQ(text(rows, 0, Dato_Kjøp), "2003-05-02");
    EXPECT_EQ(text(rows, 0, Type), "Utbytte");
    // Shares from a dividend were not bought, so the purchase price and purchase brokerage are
    // zero.
    EXPECT_DOUBLE_EQ(number(rows, 0, Kjøpskurs), 0);
    EXPECT_DOUBLE_EQ(number(rows, 0, Kurtasje_Kjøp), 0);
    // Kurtasje and Beløp stay null rather than zero, which is why isNull is checked here instead
    // of number().
    EXPECT_TRUE(rows.row(0).values.at(int(rows.fields().indexOf(Kurtasje))).isNull());
    EXPECT_TRUE(rows.row(0).values.at(int(rows.fields().indexOf(Beløp))).isNull());

    const ResultSet cash = p.cash("U1");
    ASSERT_EQ(cash.count(), 1);
    EXPECT_DOUBLE_EQ(number(cash, 0, db::Transaksjon::Beløp), 1000);
    EXPECT_EQ(text(cash, 0, db::Transaksjon::TransType), "Utbytte av aksjer");
    // A cash dividend creates no lot under its number.
    EXPECT_TRUE(p.lot("U1").isEmpty());
}

TEST(Dividends, InSharesAlsoALotOfTypeUtbytte)
{
    TradePortfolio p;
    const TradeResult result = UtførUtbytte(*p.session, dividend("U1", "400", "2,50", false));
    ASSERT_TRUE(result.done());
    EXPECT_EQ(result.message, "Posten ble lagt til som en salgspost og som en kjøpspost.");
    using namespace db::Aksjekjøp;
    const ResultSet lot = p.lot("U1");
    ASSERT_EQ(lot.count(), 1);
    EXPECT_DOUBLE_EQ(number(lot, 0, Antall), 400);
    // Rest equals Antall because nothing has been sold from the new lot, and Beløp is 400 × 2,5 =
    // 1000.
    EXPECT_DOUBLE_EQ(number(lot, 0, Rest), 400);
    EXPECT_DOUBLE_EQ(number(lot, 0, Kurs), 2.5);
    EXPECT_DOUBLE_EQ(number(lot, 0, Beløp), 1000);
    EXPECT_EQ(text(lot, 0, Type), "Utbytte");
    // Shares paid as a dividend cost no brokerage: the field stays empty.
    EXPECT_TRUE(lot.row(0).values.at(int(lot.fields().indexOf(Kurtasje))).isNull());
    // The dividend's cash entry, and no purchase entry for the lot.
    const ResultSet cash = p.cash("U1");
    // Still one cash entry, so the share dividend adds a lot without a matching purchase payment.
    ASSERT_EQ(cash.count(), 1);
    EXPECT_EQ(text(cash, 0, db::Transaksjon::TransType), "Utbytte av aksjer");
}

TEST(Dividends, RefusedWithTheWindowsMessagesAndNothingWritten)
{
    struct Case {
        DividendForm form;
        const char *message;
        const char *field;
    };
    // Each case has exactly one fault. A ticker of a single blank counts as empty, and a quantity
    // of 0 or below has its own message. 32.05.2003 is no date. The last case shows that trailing
    // blanks after S1 still match the sale's number.
    const Case cases[] = {
        {{"", "NHY", "02.05.2003", "400", "2,5"}, "Du må fylle ut Transnummer", "Transnummer"},
        {{"U2", " ", "02.05.2003", "400", "2,5"}, "Du må fylle ut Ticker", "Ticker"},
        {{"U2", "NHY", "02.05.2003", "", "2,5"}, "Du må fylle ut Antall", "Antall"},
        {{"U2", "NHY", "02.05.2003", "400", ""}, "Du må fylle ut Kurs", "Kurs"},
        {{"U2", "NHY", "", "400", "2,5"}, "Du må fylle ut Dato", "Dato"},
        {{"U2", "NHY", "02.05.2003", "fire", "2,5"}, "Antall må være et tall", "Antall"},
        {{"U2", "NHY", "02.05.2003", "0", "2,5"}, "Antall må være større enn 0 for et utbytte", "Antall"},
        {{"U2", "NHY", "02.05.2003", "-400", "2,5"}, "Antall må være større enn 0 for et utbytte", "Antall"},
        {{"U2", "NHY", "02.05.2003", "400", "2.5.1"}, "Kurs må være et tall", "Kurs"},
        {{"U2", "NHY", "32.05.2003", "400", "2,5"}, "Dato må være en gyldig dato", "Dato"},
        {{"U2", "XYZ", "02.05.2003", "400", "2,5"}, "Ticker er ikke registrert som verdipapir", "Ticker"},
        {{"K1", "NHY", "02.05.2003", "400", "2,5"}, "Transnummeret eksisterer i et kjøp, bruk et annet", "Transnummer"},
        {{"S1", "NHY", "02.05.2003", "400", "2,5"}, "Transnummeret eksisterer i et salg, bruk et annet", "Transnummer"},
        {{"S1  ", "NHY", "02.05.2003", "400", "2,5"}, "Transnummeret eksisterer i et salg, bruk et annet", "Transnummer"},
    };
    // This buy and sale give the numbers K1 and S1 that two cases must collide with.
    TradePortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "10", "20");
    for (const Case &c : cases) {
        const TradeResult result = UtførUtbytte(*p.session, c.form);
        EXPECT_EQ(result.outcome, TradeOutcome::Refused) << c.message;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.field, c.field) << c.message;
    }
    // After every refusal the counts are the setup's own: one sale row, one lot, and two cash
    // entries (one from the buy, one from the sale).
    EXPECT_EQ(p.count(db::Aksjesalg::table), 1);
    EXPECT_EQ(p.count(db::Aksjekjøp::table), 1);
    EXPECT_EQ(p.count(db::Transaksjon::table), 2);
}

// CheckDividendNumber is called with what was typed and returns the number to store plus a
// message, which is empty when the number is free.
TEST(Dividends, NumberCheckOnLeavingTheField)
{
    TradePortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "10");
    p.sell("S|1", "NHY", "01.02.2003", "10", "20");
    struct Case {
        const char *typed, *number, *message;
    };
    // Only the first '|' becomes '-', as "A|1|2" gives "A-1|2". "K1 " keeps its blank in the
    // returned number but still finds lot K1. Neither S1 nor S|1 is reported as in use after the
    // sale above, and empty input gives no message.
    const Case cases[] = {
        {"A|1", "A-1", ""},
        {"A|1|2", "A-1|2", ""},
        {"K1 ", "K1 ", "Transnummeret eksisterer i et kjøp, bruk et annet"},  // stored without the blank
        {"K1", "K1", "Transnummeret eksisterer i et kjøp, bruk et annet"},
        {"S1", "S1", ""},
        {"S|1", "S-1", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        const DividendNumberCheck check = CheckDividendNumber(p.db(), c.typed);
        EXPECT_EQ(check.number, c.number);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.typed;
    }
    EXPECT_EQ(CheckDividendNumber(p.db(), "S|1").number, "S-1");
    // The dividend typed as A|1 is stored under A-1, as the sale-row lookup on the next line
    // shows.
    ASSERT_TRUE(UtførUtbytte(*p.session, dividend("A|1", "10", "1")).done());
    EXPECT_EQ(p.saleRows("A-1").count(), 1);
    // The check converts A|1 to A-1 and now finds the dividend's sale row.
    EXPECT_EQ(CheckDividendNumber(p.db(), "A|1").message, "Transnummeret eksisterer i et salg, bruk et annet");
}

// Buys count only when dated strictly before the date, but a sale on the date itself counts. So 1
// March gives 0 (K1 bought that day), 5 March gives 100 − 30 = 70, 10 March still 70 (K2 bought
// that day), and 11 March gives 120.
TEST(Dividends, HoldingBeforeADate)
{
    TradePortfolio p;
    p.buy("K1", "NHY", "01.03.2003", "100", "10");
    p.buy("K2", "NHY", "10.03.2003", "50", "10");
    p.buy("O1", "ORK", "01.03.2003", "70", "10", "0");
    p.sell("S1", "NHY", "05.03.2003", "30", "20");
    struct Case {
        QDate date;
        qint64 held;
    };
    const Case cases[] = {
        {QDate(2003, 3, 1), 0},   {QDate(2003, 3, 2), 100}, {QDate(2003, 3, 5), 70},
        {QDate(2003, 3, 10), 70}, {QDate(2003, 3, 11), 120}, {QDate(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BeholdningFørDato(*p.session, "NHY", c.date), c.held) << c.date.toString().toStdString();
    // An empty ticker or an invalid QDate gives 0, and ORK's lot does not mix into NHY's holding.
    EXPECT_EQ(BeholdningFørDato(*p.session, "", QDate(2003, 3, 11)), 0);
    EXPECT_EQ(BeholdningFørDato(*p.session, "ORK", QDate(2003, 3, 11)), 70);
}

TEST(Dividends, HoldingIsRoundedAfterEachLot)
{
    TradePortfolio p;
    p.buy("K1", "NHY", "01.03.2003", "0,5", "10");
    p.buy("K2", "NHY", "02.03.2003", "1,5", "10");
    // 0,5 rounds to 0 (halves to even), then 0 + 1,5 rounds to 2.
    EXPECT_EQ(BeholdningFørDato(*p.session, "NHY", QDate(2003, 3, 2)), 0);
    EXPECT_EQ(BeholdningFørDato(*p.session, "NHY", QDate(2003, 3, 3)), 2);
}
