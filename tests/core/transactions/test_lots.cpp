/*
 * Tests how purchase lots are saved, changed, refused, locked and deleted on a TradePortfolio
 * fixture whose prompter plays back scripted answers. SaveLot takes a LotForm and either nullptr
 * for a new lot or the window's ResultSet for a stored one, and its last flag decides whether the
 * user is first asked to confirm. Changing a lot carries its number, price, brokerage share and
 * date into its sale rows and rewrites its cash entry. Other tests cover DeleteLot's guards,
 * LockedLotField, the original-value questions, the brokerage that BrokerageToFill computes,
 * AvsluttetKjøp, and a sale written by another session while the user is being asked.
 */
#include "TradePortfolio.h"

using namespace db::Aksjekjøp;

namespace {

// The purchase window's form showing the stored lot, ready to be changed.
LotForm shown(TradePortfolio &p, ResultSet &lot)
{
    return ShownLot(lot, *p.session);
}

// The answers typed into the input boxes for the original price, date and brokerage, in turn.
void expectOriginalValues(ScriptedPrompter &prompter, const QStringList &typed)
{
    // The answers go to these boxes in order, so typed may hold at most three entries. Shorter
    // lists script only the first boxes, as an answer that stops early needs.
    const char *const boxes[] = {"lot.originalKurs", "lot.originalDato", "lot.originalKurtasje"};
    for (qsizetype i = 0; i < typed.size(); ++i)
        prompter.expectInput(boxes[i], typed[i]);
}

} // namespace

TEST(Lots, ANewLotHasItsWholeQuantityLeftAndACashEntry)
{
    TradePortfolio p;
    // nullptr means a new lot and false means no confirmation question. The form gives number,
    // symbol, date, quantity, price and brokerage 95.
    const LotSaveResult saved =
        SaveLot(*p.session, PortfolioBuilder::lotForm("K1", "NHY", "01.03.2003", "100", "12,5", "95"), nullptr, false);
    EXPECT_DOUBLE_EQ(saved.rest, 100);
    const ResultSet lot = p.lot("K1");
    ASSERT_EQ(lot.count(), 1);
    EXPECT_DOUBLE_EQ(number(lot, 0, Rest), 100);
    EXPECT_EQ(text(lot, 0, Type), "Kjøp");
    EXPECT_EQ(text(lot, 0, Dato), "2003-03-01");
    const ResultSet cash = p.cash("K1");
    ASSERT_EQ(cash.count(), 1);
    // 100 × 12,5 + 95 = 1345, paid out, so the cash entry is −1345.
    EXPECT_DOUBLE_EQ(number(cash, 0, db::Transaksjon::Beløp), -(100 * 12.5 + 95));
    EXPECT_EQ(text(cash, 0, db::Transaksjon::TransType), "Kjøp av aksjer");

    const LotForm form = ShownLot(lot, *p.session);
    // The stored lot is shown with four decimals on the price, two on the brokerage, and the date
    // back in dd.MM.yyyy.
    EXPECT_EQ(form.Kurs, "12,5000");
    EXPECT_EQ(form.Kurtasje, "95,00");
    EXPECT_EQ(form.Dato, "01.03.2003");
    EXPECT_EQ(form.Rest, "100");
    // The amount is 1250 + 95, shown with a blank as the thousands separator.
    EXPECT_EQ(LotAmountText(form, *p.session), "1 345,00");
    // A form that was just shown from the stored lot does not count as changed.
    EXPECT_FALSE(LotChanged(form, &lot, *p.session));
}

TEST(Lots, SavingIsRefusedWithTheWindowsMessages)
{
    struct Case {
        const char *what;
        const char *number, *ticker, *dato, *antall;
        const char *message;
        const char *field;
        // Only the last two cases replace these defaults, with a malformed price or brokerage.
        const char *kurs = "10";
        const char *kurtasje = "";
    };
    // A number of blanks counts as missing, a quantity of 0 is reported as a missing Antall, and
    // "1,234.5" is not read as a number.
    const Case cases[] = {
        {"no number", "  ", "NHY", "01.03.2003", "10", "Du må fylle ut Transnummer-feltet for å lagre kjøpet",
         "Transnummer"},
        {"no date", "K2", "NHY", "", "10", "Du må ha lovlig dato i Dato-feltet for å lagre kjøpet", "Dato"},
        {"quantity 0", "K2", "NHY", "01.03.2003", "0", "Du må fylle ut Antall-feltet for å lagre kjøpet", "Antall"},
        {"no symbol", "K2", "", "01.03.2003", "10", "Du må fylle ut Ticker-feltet for å lagre kjøpet", "Ticker"},
        {"unknown symbol", "K2", "XYZ", "01.03.2003", "10",
         "Valgte symbol eksisterer ikke. Registrer symbolet i verdipapir registeret før du lagrer kjøpet.", "Ticker"},
        {"number in use", "K1", "NHY", "01.03.2003", "10",
         "Valgte transnummer finnes i databasen. Velg et annet transnummer før du lagrer.", "Transnummer"},
        {"price written with a point and grouping", "K2", "NHY", "01.03.2003", "10", "Kurs må være et tall", "Kurs", "1,234.5"},
        {"brokerage that is no number", "K2", "NHY", "01.03.2003", "10", "Kurtasje må være et tall", "Kurtasje",
         "12,5", "95 kr"},
    };
    for (const Case &c : cases) {
        // A fresh portfolio per case, so each refusal is checked against the one lot and one cash
        // entry that the buy of K1 made.
        TradePortfolio p;
        p.buy("K1", "NHY", "01.01.2003", "100", "10");
        LotForm form = NewLotForm();
        form.Transnummer = c.number;
        form.Ticker = c.ticker;
        form.Dato = c.dato;
        form.Antall = c.antall;
        form.Kurs = c.kurs;
        form.Kurtasje = c.kurtasje;
        const LotSaveResult result = SaveLot(*p.session, form, nullptr, false);
        EXPECT_EQ(result.outcome, TradeOutcome::Refused) << c.what;
        EXPECT_EQ(result.message, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(result.field, c.field) << c.what;
        EXPECT_EQ(p.count(table), 1) << c.what;
        EXPECT_EQ(p.count(db::Transaksjon::table), 1) << c.what;
    }
}

TEST(Lots, ChangingALotCarriesItsSaleRowsRestAndCashEntry)
{
    TradePortfolio p;
    // A brokerage of 60, then sales of 20 and 10, leave A1 with a Rest of 70 before the change.
    p.buy("A1", "NHY", "01.01.2003", "100", "10", "60");
    p.sell("S1", "NHY", "01.02.2003", "20", "20");
    p.sell("S2", "NHY", "01.03.2003", "10", "20");

    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    form.Transnummer = "A2";
    form.Antall = "120";
    form.Kurs = "11";
    form.Kurtasje = "90";
    form.Dato = "02.01.2003";
    // The new quantity of 120 less the 30 already sold gives the Rest of 90 checked below.
    const LotSaveResult saved = SaveLot(*p.session, form, &lot, false);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_DOUBLE_EQ(saved.rest, 90);
    EXPECT_DOUBLE_EQ(p.rest("A2"), 90);
    EXPECT_TRUE(p.lot("A1").isEmpty());
    ExpectBooksBalance(p.db());
    // The window's set shows what was saved.
    EXPECT_EQ(TextOrEmpty(lot.value(Transnummer)), "A2");

    const ResultSet rows = ListSales(p.db(), "NHY");
    ASSERT_EQ(rows.count(), 2);
    const double shares[] = {20, 10};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(text(rows, i, db::Aksjesalg::Transnummer_Kjøp), "A2");
        EXPECT_DOUBLE_EQ(number(rows, i, db::Aksjesalg::Kjøpskurs), 11);
        // Each row gets its share of the new brokerage: 20 / 120 × 90 = 15 and 10 / 120 × 90 =
        // 7,5.
        EXPECT_DOUBLE_EQ(number(rows, i, db::Aksjesalg::Kurtasje_Kjøp), shares[i] / 120 * 90);
        EXPECT_EQ(text(rows, i, db::Aksjesalg::Dato_Kjøp), "2003-01-02");
    }
    EXPECT_TRUE(p.cash("A1").isEmpty());
    const ResultSet cash = p.cash("A2");
    ASSERT_EQ(cash.count(), 1);
    // 120 × 11 + 90 = 1410, and the cash entry moves to the new number A2.
    EXPECT_DOUBLE_EQ(number(cash, 0, db::Transaksjon::Beløp), -(120 * 11 + 90));

    // Saving again changes nothing: one entry, the same Rest.
    ResultSet again = p.lot("A2");
    ASSERT_TRUE(SaveLot(*p.session, shown(p, again), &again, false).done());
    EXPECT_DOUBLE_EQ(p.rest("A2"), 90);
    EXPECT_EQ(p.cash("A2").count(), 1);
}

TEST(Lots, ARenamedLotMayNotTakeANumberInUse)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.buy("B1", "NHY", "01.01.2003", "100", "10");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    form.Transnummer = "B1";
    // Renaming A1 to B1, which is already in use, is refused, and A1 stays stored.
    EXPECT_EQ(SaveLot(*p.session, form, &lot, false).message, kTransnummerFinnesMessage);
    EXPECT_EQ(p.lot("A1").count(), 1);
}

TEST(Lots, ANewLotLeavesTheBrowsedLotsSalesAlone)
{
    TradePortfolio p;
    // A brokerage of 50, so the 20 shares sold later carry 20 / 100 × 50 = 10.
    p.buy("A1", "NHY", "01.01.2003", "100", "10", "50");
    p.sell("S1", "NHY", "01.02.2003", "20", "20");
    ResultSet browsed = p.lot("A1");
    ASSERT_FALSE(browsed.isEmpty());
    // Saving a new lot while A1 is loaded must not rewrite A1's sale rows or its cash entry.
    p.buy("A3", "NHY", "01.03.2003", "40", "30");
    const ResultSet rows = p.saleRows("S1");
    EXPECT_EQ(text(rows, 0, db::Aksjesalg::Transnummer_Kjøp), "A1");
    EXPECT_DOUBLE_EQ(number(rows, 0, db::Aksjesalg::Kurtasje_Kjøp), 10);
    EXPECT_EQ(p.cash("A1").count(), 1);
}

TEST(Lots, AnsweringNoLeavesTheLotAsItWas)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    form.Kurs = "99";
    p.prompter.expect("lot.save", Answer::No);
    // The last argument asks "lot.save" first, and the answer No returns Declined with the price
    // and cash entry untouched.
    EXPECT_EQ(SaveLot(*p.session, form, &lot, true).outcome, TradeOutcome::Declined);
    EXPECT_EQ(p.prompter.messages, QStringList{"Er du sikker på at du vil lagre endringer?"});
    EXPECT_DOUBLE_EQ(number(p.lot("A1"), 0, Kurs), 10);
    EXPECT_DOUBLE_EQ(number(p.cash("A1"), 0, db::Transaksjon::Beløp), -1000);
}

TEST(Lots, LotsFromDividendsAndCorporateActionsHaveNoCashEntry)
{
    // A lot of type Emisjon or Utbytte is saved with its type but without a cash entry.
    for (const char *type : {"Emisjon", "Utbytte"}) {
        TradePortfolio p;
        LotForm form = NewLotForm();
        form.Transnummer = "E1";
        form.Ticker = "NHY";
        form.Dato = "01.01.2003";
        form.Antall = "10";
        form.Kurs = "5";
        form.Type = type;
        ASSERT_TRUE(SaveLot(*p.session, form, nullptr, false).done());
        EXPECT_TRUE(p.cash("E1").isEmpty()) << type;
        EXPECT_EQ(text(p.lot("E1"), 0, Type), type);
    }
}

TEST(Lots, PendingOriginalValuesGoToTheSaleRowsAtOnceAndToTheLotWhenSaved)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "20", "20");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    // The date typed as "050599" is read as 05.05.1999, as the sale row shows below.
    expectOriginalValues(p.prompter, {"7,5", "050599", "12"});
    // The answers are written to A1's sale rows at once, while the lot's own original fields stay
    // null until the form is saved.
    ASSERT_TRUE(AskOriginalValues(*p.session, form.Transnummer, form.Type, form.pending, true));
    EXPECT_EQ(OriginalText(form.pending), "7,5 / 05.05.1999 / 12");
    const ResultSet rows = p.saleRows("S1");
    EXPECT_DOUBLE_EQ(number(rows, 0, db::Aksjesalg::OriginalKjøpskurs), 7.5);
    EXPECT_EQ(text(rows, 0, db::Aksjesalg::OriginalKjøpsdato), "1999-05-05");
    EXPECT_DOUBLE_EQ(number(rows, 0, db::Aksjesalg::OriginalKurtasje), 12);
    EXPECT_TRUE(p.lot("A1").row(0).values.at(int(lot.fields().indexOf(OriginalKjøpskurs))).isNull());

    ASSERT_TRUE(SaveLot(*p.session, form, &lot, false).done());
    // The saved lot shows its original values as price / date / brokerage.
    EXPECT_EQ(ShownLot(p.lot("A1"), *p.session).OriginalStr, "7,5 / 05.05.1999 / 12");

    // An event lot asks first; an empty answer stops with what was given before it pending.
    OriginalValues pending;
    // For a Fisjon lot the event-lot question comes first. The empty date answer then makes
    // AskOriginalValues return false, with the price 3 kept in pending.
    p.prompter.expect("lot.eventLot", Answer::Yes);
    expectOriginalValues(p.prompter, {"3", ""});
    EXPECT_FALSE(AskOriginalValues(*p.session, "A1", "Fisjon", pending, true));
    EXPECT_EQ(pending.kurs, "3");
    EXPECT_TRUE(pending.dato.isEmpty());
    EXPECT_TRUE(p.prompter.messages.contains(kEventLotQuestion));

    // A price or brokerage that is no number stops with its message and writes nothing.
    for (const auto &[inputs, message] : {std::pair{QStringList{"1,234.5"}, kKursNotNumberMessage},
                                          std::pair{QStringList{"8", "050599", "tolv"}, kKurtasjeNotNumberMessage}}) {
        OriginalValues typed;
        expectOriginalValues(p.prompter, inputs);
        EXPECT_FALSE(AskOriginalValues(*p.session, "A1", "Kjøp", typed, true));
        EXPECT_EQ(p.prompter.messages.last(), message);
        // The sale row still holds 7,5 from before, so a failed answer wrote nothing.
        EXPECT_DOUBLE_EQ(number(p.saleRows("S1"), 0, db::Aksjesalg::OriginalKjøpskurs), 7.5);
    }
}

TEST(Lots, DeleteGuards)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.buy("B1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "20", "20");
    // A lot split off B1 by a corporate action.
    p.lot("B1").add({{Transnummer, "B1F"}, {Ticker, "NHY"}, {Antall, 10.0}, {Rest, 10.0}, {Type, "Fisjon"}});

    ResultSet sold = p.lot("A1");
    // A lot with sales and a derived lot are both refused, each with its own message, and the
    // table keeps all three lots.
    EXPECT_EQ(DeleteLot(*p.session, sold, false).message, kLotHasSaleMessage);
    ResultSet derived = p.lot("B1F");
    EXPECT_EQ(DeleteLot(*p.session, derived, false).message, kDerivedLotMessage);
    EXPECT_EQ(p.count(table), 3);

    ResultSet parent = p.lot("B1");
    // Cancel on the question gives Declined. Deleting again without a question removes B1 and its
    // cash entry.
    p.prompter.expect("lot.delete", Answer::Cancel);
    EXPECT_EQ(DeleteLot(*p.session, parent, true).outcome, TradeOutcome::Declined);
    EXPECT_TRUE(DeleteLot(*p.session, parent, false).done());
    ExpectBooksBalance(p.db());
    EXPECT_TRUE(p.lot("B1").isEmpty());
    EXPECT_TRUE(p.cash("B1").isEmpty());
    // Its parent gone, the lot is still the action's: only the action's undo removes it.
    EXPECT_EQ(DeleteLot(*p.session, derived, false).message, kActionLotMessage.arg("Fisjon"));
    // A1 and B1F remain.
    EXPECT_EQ(p.count(table), 2);
}

// The purchase window keeps browsing its set after a delete: the lot is gone from it and the
// set names the lot that followed.
TEST(Lots, ADeletedLotLeavesTheWindowsSetAtTheNextLot)
{
    TradePortfolio p;
    p.buyThreeLots();
    ResultSet lots = LoadLots(p.db(), TradeSortOrder::Transnummer);
    // Position 1 in Transnummer order is the second of the three lots, K2.
    ASSERT_TRUE(lots.moveTo(1));
    ASSERT_TRUE(DeleteLot(*p.session, lots, false).done());
    EXPECT_EQ(lots.count(), 2);
    EXPECT_EQ(TextOrEmpty(lots.value(Transnummer)), "K3");
    EXPECT_TRUE(p.lot("K2").isEmpty());
    EXPECT_EQ(p.rest("K3"), 80);
}

// LockedLotField returns the reason a field may not be changed, or an empty string when it may. A
// lot counts as sold when Rest is below Antall (30 of 100 here).
TEST(Lots, FieldsThatMayNotBeChanged)
{
    TradePortfolio p;
    LotForm dividend = NewLotForm();
    dividend.Type = "Utbytte";
    dividend.Antall = "10";
    dividend.Rest = "10";
    LotForm sold = NewLotForm();
    sold.Antall = "100";
    sold.Rest = "30";
    LotForm unsold = sold;
    unsold.Rest = "100";
    struct Case {
        const LotForm *form;
        LotField field;
        QString message;
    };
    // A dividend lot locks its symbol, date and price, and its quantity gets the sold-lot message
    // even with nothing sold. A sold lot locks its quantity and both symbol fields but not its
    // price, and an unsold lot locks none of these.
    const Case cases[] = {
        {&dividend, LotField::Ticker, kDividendLotMessage},    {&dividend, LotField::Kurs, kDividendLotKursMessage},
        {&dividend, LotField::Dato, kDividendLotMessage},      {&dividend, LotField::Antall, kSoldLotAntallMessage},
        {&sold, LotField::Antall, kSoldLotAntallMessage},      {&sold, LotField::TickerCombo, kSoldLotMessage},
        {&sold, LotField::Kurs, {}},                           {&unsold, LotField::Antall, {}},
        {&unsold, LotField::TickerCombo, {}},                  {&sold, LotField::Ticker, kSoldLotTickerMessage},
        {&unsold, LotField::Ticker, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LockedLotField(*c.form, c.field, *p.session), c.message) << int(c.field);
}

TEST(Lots, FinishingEditModeAsksWhenTheLotWasChanged)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    // An unchanged form finishes edit mode without any question.
    EXPECT_TRUE(AvsluttetKjøp(*p.session, form, &lot, LotChanged(form, &lot, *p.session)));
    EXPECT_TRUE(p.prompter.messages.isEmpty());

    form.Kurs = "11";
    ASSERT_TRUE(LotChanged(form, &lot, *p.session));
    // The answers are used in order. Cancel keeps edit mode (false). No leaves edit mode without
    // saving, so Kurs stays 10. Yes saves, so Kurs becomes 11.
    for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes})
        p.prompter.expect("lot.changed", answer);
    EXPECT_FALSE(AvsluttetKjøp(*p.session, form, &lot, true));
    EXPECT_TRUE(AvsluttetKjøp(*p.session, form, &lot, true));
    EXPECT_DOUBLE_EQ(number(p.lot("A1"), 0, Kurs), 10);
    EXPECT_TRUE(AvsluttetKjøp(*p.session, form, &lot, true));
    EXPECT_DOUBLE_EQ(number(p.lot("A1"), 0, Kurs), 11);
    EXPECT_EQ(p.prompter.messages.count(kLotChangedQuestion), 3);

    // A save that is refused keeps the window in edit mode and says why.
    form.Antall = "0";
    p.prompter.expect("lot.changed", Answer::Yes);
    // Yes leads to a save that is refused for the zero quantity, so edit mode stays and the
    // refusal message is shown.
    EXPECT_FALSE(AvsluttetKjøp(*p.session, form, &lot, true));
    EXPECT_EQ(p.prompter.messages.last(), kLotAntallMissingMessage);
}

TEST(Lots, ALotMayNotHoldFewerSharesThanItsSalesTook)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "30", "20");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    // 20 is below the 30 already sold, so the save is refused and the quantity, Rest and cash
    // entry stay as they were.
    form.Antall = "20";
    const LotSaveResult saved = SaveLot(*p.session, form, &lot, false);
    EXPECT_EQ(saved.outcome, TradeOutcome::Refused);
    EXPECT_EQ(saved.message, kSoldLotAntallMessage);
    EXPECT_DOUBLE_EQ(number(p.lot("A1"), 0, Antall), 100);
    EXPECT_DOUBLE_EQ(p.rest("A1"), 70);
    EXPECT_DOUBLE_EQ(number(p.cash("A1"), 0, db::Transaksjon::Beløp), -1000);
}

TEST(Lots, RestShownFromTheSaleRows)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "30", "20");
    // Rest is the quantity given less the shares sold from A1 under that symbol: 100 − 30 = 70. A
    // leftover of 0,0000001 comes out as 0, and under ORK no sales count, so all 100 remain.
    EXPECT_DOUBLE_EQ(RestFromSales(p.db(), "A1", "NHY", 100), 70);
    EXPECT_DOUBLE_EQ(RestFromSales(p.db(), "A1", "NHY", 30.0000001), 0);
    EXPECT_DOUBLE_EQ(RestFromSales(p.db(), "A1", "ORK", 100), 100);
}

TEST(Lots, AComputedBrokerageFollowsTheQuantityAndPriceUntilOneIsTyped)
{
    TradePortfolio p;
    // 0,05 % and 35 kroner, at least 95: 1000 × 123,5 gives 96,75; 1000 × 12,5 gives the minimum.
    ResultSet settings = p.db().openTable(db::FasteData::table);
    ASSERT_TRUE(settings.first());
    settings.edit({{db::FasteData::Kurtasje_Prosent, 0.05},
                   {db::FasteData::VPS_Gebyr, 35.0},
                   {db::FasteData::Min_Kurtasje, 95.0}});
    struct Case {
        const char *what;
        const char *antall, *kurs, *kurtasje;
        bool computed;
        std::optional<QString> filled;
    };
    // With 0,05 % plus 35 and a minimum of 95: 10000 × 123,5 gives 617,5 + 35 = 652,50, and 1000 ×
    // 12,5 gives 6,25 + 35 = 41,25, which is raised to 95,00. The computed flag marks a brokerage
    // that was not typed, and nullopt means the field is left as it stands: a typed brokerage, or
    // a missing price or quantity.
    const Case cases[] = {
        {"empty brokerage", "1000", "123,5", "", false, "96,75"},
        {"computed from the register's price, then the price typed", "1000", "12,5", "96,75", true, "95,00"},
        {"computed, then the quantity typed", "10000", "123,5", "95,00", true, "652,50"},
        {"typed by the user", "1000", "12,5", "96,75", false, std::nullopt},
        {"no price yet", "1000", "", "", false, std::nullopt},
        {"no quantity", "", "12,5", "95,00", true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BrokerageToFill(*p.session, c.antall, c.kurs, c.kurtasje, c.computed), c.filled) << c.what;
}

TEST(Lots, ASoldLotKeepsItsSymbol)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "30", "20");
    ResultSet lot = p.lot("A1");
    LotForm form = shown(p, lot);
    form.Ticker = "ORK";
    // Refused before the question whether to save.
    const LotSaveResult saved = SaveLot(*p.session, form, &lot, true);
    EXPECT_EQ(saved.outcome, TradeOutcome::Refused);
    EXPECT_EQ(saved.message, kSoldLotTickerMessage);
    EXPECT_EQ(saved.field, "Ticker");
    // No question was asked, since the refusal came first.
    EXPECT_TRUE(p.prompter.messages.isEmpty());
    // The symbol stays NHY on the lot, its sale row and its cash entry.
    EXPECT_EQ(text(p.lot("A1"), 0, Ticker), "NHY");
    EXPECT_EQ(text(p.saleRows("S1"), 0, db::Aksjesalg::Ticker), "NHY");
    EXPECT_EQ(text(p.cash("A1"), 0, db::Transaksjon::Ticker), "NHY");

    // Its other figures may still change, and an unsold lot may take another symbol.
    form.Ticker = "NHY";
    form.Kurs = "11";
    EXPECT_TRUE(SaveLot(*p.session, form, &lot, false).done());
    p.buy("B1", "NHY", "01.03.2003", "10", "10");
    ResultSet unsold = p.lot("B1");
    LotForm other = shown(p, unsold);
    other.Ticker = "ORK";
    // Lot B1 has no sales, so its symbol may change to ORK.
    EXPECT_TRUE(SaveLot(*p.session, other, &unsold, false).done());
    EXPECT_EQ(text(p.lot("B1"), 0, Ticker), "ORK");
}

namespace {

// A prompter during whose questions another program writes.
class MeanwhilePrompter : public ScriptedPrompter {
public:
    // Runs after the scripted answer is taken and before ask returns, so the other write happens
    // while the question is open.
    std::function<void()> meanwhile;
    Answer ask(const Question &question) override
    {
        const Answer answer = ScriptedPrompter::ask(question);
        meanwhile();
        return answer;
    }
};

} // namespace

// The symbol check is made again under the write lock: a sale made while the user was asked
// whether to save still keeps the lot's symbol.
TEST(Lots, ASaleMadeWhileTheUserIsAskedKeepsTheLotsSymbol)
{
    TradePortfolio p;
    p.buy("A1", "NHY", "01.01.2003", "100", "10");
    MeanwhilePrompter prompter;
    // The sale goes through the fixture's own session, acting as a second program on the same
    // folder.
    prompter.meanwhile = [&] { p.sell("S1", "NHY", "01.02.2003", "30", "20"); };
    prompter.expect("lot.save", Answer::Yes);
    // A separate session on the same folder plays the purchase window, with the prompter that
    // makes the sale during its question.
    Session window(p.dir.path(), prompter);
    window.setToday(QDate(2003, 8, 15));
    StartSession(window);
    ResultSet lot = FindLot(*window.MainDatabase, "A1");
    LotForm form = ShownLot(lot, window);
    form.Ticker = "ORK";
    const LotSaveResult saved = SaveLot(window, form, &lot, true);
    // Only the save question was asked; the refusal came after the user answered Yes, once the
    // sale existed.
    EXPECT_EQ(prompter.messages, QStringList{kSaveLotQuestion});
    EXPECT_EQ(saved.message, kSoldLotTickerMessage);
    EXPECT_EQ(text(p.lot("A1"), 0, Ticker), "NHY");
    EXPECT_EQ(text(p.saleRows("S1"), 0, db::Aksjesalg::Ticker), "NHY");
}
