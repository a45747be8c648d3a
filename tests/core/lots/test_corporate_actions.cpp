// Corporate actions as plans: what each action writes for each lot, worked out without a database.
#include "lots/CorporateActions.h"

#include <gtest/gtest.h>

namespace {

// Every scoped lot is bought on kJan and every action is dated kEvent, so new lots dated kEvent
// and originals dated kJan can be told apart.
const QDate kJan(2003, 1, 1);
const QDate kEvent(2003, 6, 1);

// A lot of antall shares bought on kJan, with rest antall − soldUpTo. soldUpTo counts the shares
// sold before the event, and laterSales names sales on or after it, which make every plan refuse.
ScopeLot scoped(const QString &number, const QString &ticker, double antall, double kurs, double kurtasje,
                double soldUpTo = 0, QStringList laterSales = {})
{
    ScopeLot scope;
    scope.lot.rowid = 7;
    scope.lot.Transnummer = number;
    scope.lot.Ticker = ticker;
    scope.lot.Dato = kJan;
    scope.lot.Antall = antall;
    scope.lot.Rest = antall - soldUpTo;
    scope.lot.Kurs = kurs;
    scope.lot.Kurtasje = kurtasje;
    scope.soldUpTo = soldUpTo;
    scope.laterSales = std::move(laterSales);
    return scope;
}

// The date text 1.6.03 is quoted as given in refusal messages, and NHY at price 60 is the first
// security; ticker2 and security2 stay empty for callers that need them.
ActionInput input(ActionKind kind, double f1, double f2, std::vector<ScopeLot> lots, const QString &ny1 = {},
                  const QString &ny2 = {})
{
    ActionInput in;
    in.kind = kind;
    in.dato = kEvent;
    in.datoText = QStringLiteral("1.6.03");
    in.ticker1 = QStringLiteral("NHY");
    in.faktor1 = f1;
    in.faktor2 = f2;
    in.nyTicker1 = ny1;
    in.nyTicker2 = ny2;
    in.lots = std::move(lots);
    Security nhy;
    nhy.TICKER = QStringLiteral("NHY");
    nhy.BESKRIVELSE = QStringLiteral("Norsk Hydro");
    nhy.KURS = 60;
    in.security1 = nhy;
    return in;
}

// What the tables below compare of a lot.
struct LotFigures {
    QString number;
    QString ticker;
    double antall;
    double kurs;
    double kurtasje;
    QDate dato;
};

// Rest must equal Antall because a new lot starts unsold, and Type must be the plan's, shared with
// the closing row.
void expectLot(const Lot &lot, const LotFigures &expected, const QString &type)
{
    SCOPED_TRACE(expected.number.toStdString());
    EXPECT_EQ(lot.Transnummer, expected.number);
    EXPECT_EQ(lot.Ticker, expected.ticker);
    EXPECT_NEAR(lot.Antall, expected.antall, 1e-9);
    EXPECT_NEAR(lot.Rest, expected.antall, 1e-9);
    EXPECT_NEAR(lot.Kurs, expected.kurs, 1e-9);
    EXPECT_NEAR(lot.Kurtasje, expected.kurtasje, 1e-9);
    EXPECT_EQ(lot.Dato, expected.dato);
    EXPECT_EQ(lot.Type, type);
    // The first acquisition's date follows the shares.
    EXPECT_EQ(lot.OriginalKjøpsdato, kJan);
}

// Number, quantity and brokerage of the closing sale row; its prices are checked against the old
// lot directly.
struct ClosingFigures {
    QString number;
    double antall;
    double kurtasje;
};

// One plan with a single lot in scope: the closing row expected for it and its new lots in writing
// order.
struct PlanCase {
    const char *name;
    ActionInput input;
    ClosingFigures closing;
    std::vector<LotFigures> newLots;
};

} // namespace

TEST(CorporateActions, EachActionClosesTheLotAndCarriesItsSharesIntoNewLots)
{
    // Closing brokerage is 0 for a split or bonus issue, and minus the old lot's whole brokerage
    // for a demerger, partly sold or not. The new lots carry the share left: with 40 of 100 sold,
    // 60 / 100 of 40 is 24, shared 45 : 15 into 18 and 6. A bonus issue's closing row takes the
    // copy lot's number K1B, not K1S.
    const std::vector<PlanCase> cases{
        // 100 at 50 with brokerage 30, 40 sold before the event, split 1 : 2.
        {"adjustment 1:2", input(ActionKind::Justering, 1, 2, {scoped("K1", "NHY", 100, 50, 30, 40)}),
         {"K1S", 60, 0},
         {{"K1B", "NHY", 120, 25, 18, kEvent}}},
        // Demerger 1 : 3 of an unsold lot: the first new symbol takes F2 / (F1 + F2).
        {"demerger 1:3", input(ActionKind::Fisjon, 1, 3, {scoped("K1", "NHY", 100, 20, 40)}, "NYA", "NYB"),
         {"K1S", 100, -40},
         {{"K1B", "NYA", 75, 20, 30, kEvent}, {"K1C", "NYB", 25, 20, 10, kEvent}}},
        // Bonus issue 10 : 1 of an unsold lot of 100 at 110: P = 100 × 110 / (10 + 100).
        // A partly sold lot, 100 at 60 with brokerage 40, 40 sold: the 60 left carry 24 of the
        // brokerage, shared 3 : 1 as the shares are.
        {"demerger 1:3 after 40 sold",
         input(ActionKind::Fisjon, 1, 3, {scoped("K1", "NHY", 100, 60, 40, 40)}, "NYA", "NYB"),
         {"K1S", 60, -40},
         {{"K1B", "NYA", 45, 60, 18, kEvent}, {"K1C", "NYB", 15, 60, 6, kEvent}}},
        // Bonus issue 10 : 1 of an unsold lot of 100 at 110: P = 100 × 110 / (10 + 100). The copy
        // lot is dated at the event, as every lot an action makes.
        {"bonus 10:1", input(ActionKind::Fondsemisjon, 10, 1, {scoped("K1", "NHY", 100, 110, 20)}),
         {"K1B", 100, 0},
         {{"K1E", "NHY", 10, 100, 0, kEvent}, {"K1B", "NHY", 100, 100, 20, kEvent}}},
        // A partly sold lot: the bonus and copy lots carry the cost of the 60 shares left only.
        {"bonus 10:1 after 40 sold", input(ActionKind::Fondsemisjon, 10, 1, {scoped("K1", "NHY", 100, 110, 20, 40)}),
         {"K1B", 60, 0},
         {{"K1E", "NHY", 6, 100, 0, kEvent}, {"K1B", "NHY", 60, 100, 12, kEvent}}},
        {"bonus into another symbol", input(ActionKind::Fondsemisjon, 2, 1, {scoped("K1", "NHY", 100, 30, 0)}, "NHYT"),
         {"K1B", 100, 0},
         {{"K1E", "NHYT", 50, 20, 0, kEvent}, {"K1B", "NHY", 100, 20, 0, kEvent}}},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        // For the bonus into another symbol, 2 : 1 on 100 gives 50 NHYT shares, and the cost of
        // 100 × 30 spread over 150 shares puts both new lots at 20.
        const ActionPlan plan = PlanAction(c.input);
        ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
        EXPECT_EQ(plan.ticker, "NHY");
        EXPECT_EQ(plan.dato, kEvent);
        EXPECT_EQ(plan.type, ActionType(c.input.kind));
        // One lot in scope gives one LotAction, naming the old lot K1.
        ASSERT_EQ(plan.lots.size(), 1u);
        const LotAction &action = plan.lots[0];
        EXPECT_EQ(action.old.Transnummer, "K1");
        const SaleRow &closing = action.closing;
        EXPECT_EQ(closing.Transnummer, c.closing.number);
        EXPECT_EQ(closing.Transnummer_Kjøp, "K1");
        EXPECT_EQ(closing.Ticker, "NHY");
        EXPECT_DOUBLE_EQ(closing.Antall, c.closing.antall);
        EXPECT_DOUBLE_EQ(*closing.Kurtasje, c.closing.kurtasje);
        // The closing row sells at the old purchase price, so it realises no gain, and it has no
        // purchase brokerage and no amount.
        EXPECT_DOUBLE_EQ(closing.Kurs, c.input.lots[0].lot.Kurs);
        EXPECT_DOUBLE_EQ(closing.Kjøpskurs, c.input.lots[0].lot.Kurs);
        EXPECT_DOUBLE_EQ(closing.Kurtasje_Kjøp, 0);
        // It is dated at the event and keeps the purchase date of the old lot.
        EXPECT_EQ(closing.Dato, kEvent);
        EXPECT_EQ(closing.Dato_Kjøp, kJan);
        EXPECT_EQ(closing.Type, plan.type);
        EXPECT_FALSE(closing.Beløp);
        ASSERT_EQ(action.newLots.size(), c.newLots.size());
        for (std::size_t i = 0; i < c.newLots.size(); ++i)
            expectLot(action.newLots[i], c.newLots[i], plan.type);
    }
}

TEST(CorporateActions, NewLotsCarryTheirAmountExceptABonusLot)
{
    const ActionPlan adjusted = PlanAction(input(ActionKind::Justering, 1, 2, {scoped("K1", "NHY", 100, 50, 30, 40)}));
    ASSERT_EQ(adjusted.lots.size(), 1u);
    // 3018 is 120 × 25 + 18, as in the split above.
    EXPECT_DOUBLE_EQ(*adjusted.lots[0].newLots[0].Beløp, 3018);

    const ActionPlan bonus = PlanAction(input(ActionKind::Fondsemisjon, 10, 1, {scoped("K1", "NHY", 100, 110, 0)}));
    ASSERT_EQ(bonus.lots.size(), 1u);
    // A bonus plan's first new lot is the bonus lot K1E, which has no amount.
    EXPECT_FALSE(bonus.lots[0].newLots[0].Beløp);
}

TEST(CorporateActions, OriginalValuesFollowTheSharesAndEmptyOnesStayEmpty)
{
    ScopeLot withOriginals = scoped("K1", "NHY", 100, 50, 30);
    withOriginals.lot.OriginalKjøpskurs = 40;
    withOriginals.lot.OriginalKjøpsdato = QDate(1999, 3, 1);
    // K2 has no original values: its price and brokerage stay empty, while its original date takes
    // its purchase date kJan.
    const ActionPlan plan =
        PlanAction(input(ActionKind::Justering, 1, 2, {withOriginals, scoped("K2", "NHY", 10, 50, 0)}));
    ASSERT_EQ(plan.lots.size(), 2u);
    const Lot &carried = plan.lots[0].newLots[0];
    // Split 1 : 2: the shares bought at 40 cost 20 each.
    EXPECT_EQ(carried.OriginalKjøpskurs, 20);
    EXPECT_EQ(carried.OriginalKjøpsdato, QDate(1999, 3, 1));
    // The original brokerage stays empty even where the lot had an original price and date.
    EXPECT_FALSE(carried.OriginalKurtasje);
    const Lot &plain = plan.lots[1].newLots[0];
    EXPECT_FALSE(plain.OriginalKjøpskurs);
    EXPECT_EQ(plain.OriginalKjøpsdato, kJan);
    EXPECT_FALSE(plain.OriginalKurtasje);
}

TEST(CorporateActions, TheOriginalPriceChangesByTheActionsPriceRatio)
{
    struct Case {
        const char *name;
        ActionInput input;
        std::vector<double> originalPrices;  // of the new lots, in writing order
    };
    // With original price 60, a split 1 : 2 halves it to 30 and a reverse split 3 : 1 triples it
    // to 180.
    ScopeLot lot = scoped("K1", "NHY", 100, 50, 30);
    lot.lot.OriginalKjøpskurs = 60;
    // A merger needs ticker2, which input leaves empty.
    ActionInput merger = input(ActionKind::Fusjon, 2, 3, {lot}, "NYM");
    merger.ticker2 = QStringLiteral("ORK");
    const std::vector<Case> cases{
        {"split 1:2", input(ActionKind::Justering, 1, 2, {lot}), {30}},
        {"reverse split 3:1", input(ActionKind::Justering, 3, 1, {lot}), {180}},
        // Each NHY share becomes 2 of the new symbol.
        {"merger 2 for 1", merger, {30}},
        // A demerger keeps the price and shares out the quantity.
        {"demerger 1:3", input(ActionKind::Fisjon, 1, 3, {lot}, "NYA", "NYB"), {60, 60}},
        // 10 : 1 bonus: 110 shares for 100, so 60 × 10 / 11.
        {"bonus 10:1", input(ActionKind::Fondsemisjon, 10, 1, {lot}), {600.0 / 11, 600.0 / 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ActionPlan plan = PlanAction(c.input);
        ASSERT_EQ(plan.lots.size(), 1u) << plan.refusal.toStdString();
        ASSERT_EQ(plan.lots[0].newLots.size(), c.originalPrices.size());
        for (std::size_t i = 0; i < c.originalPrices.size(); ++i)
            EXPECT_DOUBLE_EQ(plan.lots[0].newLots[i].OriginalKjøpskurs.value_or(-1), c.originalPrices[i]);
    }
}

TEST(CorporateActions, ASoldOutLotIsPassedOver)
{
    // K1 is sold out before the event (rest 0), so it is left out without a refusal, and only K2
    // gets a LotAction.
    const ActionPlan plan = PlanAction(
        input(ActionKind::Justering, 1, 2, {scoped("K1", "NHY", 100, 50, 30, 100), scoped("K2", "NHY", 10, 50, 0)}));
    ASSERT_TRUE(plan.refusal.isEmpty());
    ASSERT_EQ(plan.lots.size(), 1u);
    EXPECT_EQ(plan.lots[0].old.Transnummer, "K2");
}

TEST(CorporateActions, SalesOnOrAfterTheDateRefuseEveryActionWithTheListMessage)
{
    const QString message = QStringLiteral("Du har solgt følgende post(er) etter 1.6.03 : S2, S3, slett disse "
                                           "salgene før du utfører splitt/justering.");
    for (const ActionKind kind : {ActionKind::Justering, ActionKind::Fusjon, ActionKind::Fisjon, ActionKind::Fondsemisjon}) {
        // Both new symbols and ORK are given for every kind, so only the later sales can refuse.
        // The message lists S2 and S3 in lot order, and the refused plan holds no lots and no
        // securities.
        ActionInput in = input(kind, 1, 2,
                               {scoped("K1", "NHY", 100, 50, 30, 0, {"S2"}), scoped("K2", "NHY", 10, 50, 0, 0, {"S3"})},
                               "NY1", "NY2");
        in.ticker2 = QStringLiteral("ORK");
        const ActionPlan plan = PlanAction(in);
        EXPECT_EQ(plan.refusal, message) << ActionType(kind).toStdString();
        EXPECT_TRUE(plan.lots.empty());
        EXPECT_TRUE(plan.newSecurities.empty());
    }
    // A row without a number is counted but not listed.
    EXPECT_EQ(SoldAfterDateMessage("1.6.03", {scoped("K1", "NHY", 100, 50, 30, 0, {""})}),
              QStringLiteral("Du har solgt følgende post(er) etter 1.6.03 : slett disse salgene før du utfører "
                             "splitt/justering."));
}

TEST(CorporateActions, AMergerIntoTheFirstSymbolAtFactorOneLeavesItsLots)
{
    // NHY merging into NHY at factor 1 leaves K1 untouched; ORK's K2, 40 shares with 10 sold, is
    // the only lot closed.
    ActionInput in = input(ActionKind::Fusjon, 1, 2,
                           {scoped("K1", "NHY", 100, 50, 30), scoped("K2", "ORK", 40, 30, 20, 10)}, "NHY");
    in.ticker2 = QStringLiteral("ORK");
    in.nyTicker1Registered = true;
    const ActionPlan plan = PlanAction(in);
    ASSERT_TRUE(plan.refusal.isEmpty());
    ASSERT_EQ(plan.lots.size(), 1u);
    const LotAction &action = plan.lots[0];
    EXPECT_EQ(action.old.Transnummer, "K2");
    // 30 shares left become 60 of NHY at the same total price; the brokerage leaves with the closing row.
    EXPECT_DOUBLE_EQ(action.closing.Antall, 30);
    EXPECT_DOUBLE_EQ(*action.closing.Kurtasje, -20);
    const Lot &merged = action.newLots.at(0);
    EXPECT_EQ(merged.Ticker, "NHY");
    // 30 × 2 = 60 NHY shares, and their brokerage is 30 / 40 of 20, that is 15.
    EXPECT_DOUBLE_EQ(merged.Antall, 60);
    EXPECT_DOUBLE_EQ(merged.Antall * merged.Kurs, 30 * 30);
    EXPECT_DOUBLE_EQ(merged.Kurtasje, 30.0 / 40 * 20);
    // nyTicker1Registered is set, so no security is added and no notice is given.
    EXPECT_TRUE(plan.newSecurities.empty());
    EXPECT_TRUE(plan.notices.isEmpty());
}

TEST(CorporateActions, NewSymbolsMissingFromTheRegisterAreAddedWithTheirMessage)
{
    // A plan with no lots in scope still adds the missing new symbols.
    ActionInput merger = input(ActionKind::Fusjon, 1, 3, {}, "NYTT");
    merger.ticker2 = QStringLiteral("ORK");
    Security ork;
    ork.TICKER = QStringLiteral("ORK");
    ork.BESKRIVELSE = QStringLiteral("Orkla");
    ork.KURS = 20;
    merger.security2 = ork;
    const ActionPlan merged = PlanAction(merger);
    ASSERT_EQ(merged.newSecurities.size(), 1u);
    EXPECT_EQ(merged.newSecurities[0].TICKER, "NYTT");
    EXPECT_EQ(merged.newSecurities[0].BESKRIVELSE, "Norsk Hydro/Orkla");
    // The merged price weighs each price by its factor: (60 × 1 + 20 × 3) / 4 = 30, and PÅLYDENDE
    // gets the same 30.
    EXPECT_DOUBLE_EQ(*merged.newSecurities[0].KURS, (60 * 1 + 20 * 3) / 4.0);
    EXPECT_DOUBLE_EQ(*merged.newSecurities[0].PÅLYDENDE, 30);
    EXPECT_EQ(merged.newSecurities[0].AKSJETYPE, "Aksje");
    EXPECT_EQ(merged.notices, QStringList{"Den nye tickerkoden er lagt til i verdipapir registeret.\rGå inn i "
                                          "Verdipapirer fra hovedmenyen for å legge inn data for ticker."});

    ActionInput demerger = input(ActionKind::Fisjon, 1, 3, {}, "NYA", "NYB");
    // NYB counts as registered, so only NYA is added, described as NHY's description plus 1, at 60
    // × 3 = 180. Its notice names the symbol, where the merger's does not.
    demerger.nyTicker2Registered = true;
    const ActionPlan split = PlanAction(demerger);
    ASSERT_EQ(split.newSecurities.size(), 1u);
    EXPECT_EQ(split.newSecurities[0].TICKER, "NYA");
    EXPECT_EQ(split.newSecurities[0].BESKRIVELSE, "Norsk Hydro 1");
    EXPECT_DOUBLE_EQ(*split.newSecurities[0].KURS, 180);
    EXPECT_EQ(split.notices, QStringList{"Tickeren NYA er lagt til i verdipapir registeret.\rGå inn i Verdipapirer "
                                         "fra hovedmenyen for å legge inn data for ticker."});
}

TEST(CorporateActions, DerivedNumbersKeepTheLast18CharactersAndMustFitTheirFields)
{
    // A derived number keeps the last 18 characters and adds one letter: 20 characters give
    // CDEFGHIJKLMNOPQRST plus B, 19 in all.
    EXPECT_EQ(DerivedNumber("K1", 'S'), "K1S");
    EXPECT_EQ(DerivedNumber("ABCDEFGHIJKLMNOPQRST", 'B'), "CDEFGHIJKLMNOPQRSTB");

    struct Case {
        QString number;
        ActionKind kind;
        QString refusal;  // empty: planned
    };
    // Transnummer_Kjøp holds 20 characters. An adjustment's closing row puts the old number there,
    // so 20 pass and 21 are refused. A bonus issue's copy lot takes the whole number plus B, which
    // later sale rows must fit in that field, so 19 pass and 20 are refused.
    const std::vector<Case> cases{
        {"ABCDEFGHIJKLMNOPQRST", ActionKind::Justering, {}},
        // The closing row names the old lot in a field of 20 characters.
        {"ABCDEFGHIJKLMNOPQRSTU", ActionKind::Justering,
         "Hendelsen kan ikke utføres: transnummeret ABCDEFGHIJKLMNOPQRSTU for kjøpet ABCDEFGHIJKLMNOPQRSTU er lengre "
         "enn feltet Transnummer_Kjøp tillater (20 tegn)."},
        {"ABCDEFGHIJKLMNOPQRS", ActionKind::Fondsemisjon, {}},
        // The copy lot keeps the whole number: sale rows could not name it.
        {"ABCDEFGHIJKLMNOPQRST", ActionKind::Fondsemisjon,
         "Hendelsen kan ikke utføres: transnummeret ABCDEFGHIJKLMNOPQRSTB for kjøpet ABCDEFGHIJKLMNOPQRST er lengre "
         "enn feltet Transnummer_Kjøp tillater (20 tegn)."},
    };
    for (const Case &c : cases) {
        const ActionPlan plan = PlanAction(input(c.kind, 1, 2, {scoped(c.number, "NHY", 10, 50, 0)}));
        EXPECT_EQ(plan.refusal, c.refusal) << c.number.toStdString();
        // A refused plan has no lots; a planned one has its single lot.
        EXPECT_EQ(plan.lots.empty(), !c.refusal.isEmpty());
    }
}

TEST(CorporateActions, TwoLotsThatWouldGiveOneNumberAreRefused)
{
    // Numbers that differ only before their last 18 characters.
    const ActionPlan plan = PlanAction(input(
        ActionKind::Justering, 1, 2,
        {scoped("1ABCDEFGHIJKLMNOPQR", "NHY", 10, 50, 0), scoped("2ABCDEFGHIJKLMNOPQR", "NHY", 10, 50, 0)}));
    // Both truncate to ABCDEFGHIJKLMNOPQR plus S; the refusal names that number and the second
    // lot, which found it taken.
    EXPECT_EQ(plan.refusal, NumberTakenMessage("ABCDEFGHIJKLMNOPQRS", "2ABCDEFGHIJKLMNOPQR"));
}

TEST(CorporateActions, TheFieldsAreCheckedInTheWindowsOrder)
{
    // Takes the fields in ActionForm's own order, with the date text fixed at 1.6.03.
    const auto form = [](ActionKind kind, QString t1, QString t2, QString f1, QString f2, QString n1, QString n2) {
        return ActionForm{kind, "1.6.03", t1, t2, f1, f2, n1, n2};
    };
    struct Case {
        ActionForm form;
        QString message;  // empty: the form passes
        QString field;
    };
    // The first failing field in the window's order decides the message and the field: symbols,
    // then factors, then new symbols. Identical new symbols point at the first one, and a merger's
    // second symbol differing from the first only by a leading blank is refused on Ticker2.
    const std::vector<Case> cases{
        {form(ActionKind::Fisjon, "", "", "1", "3", "A", "B"), "Du må fylle ut navnet på fisjonsticker.", kFieldTicker1},
        {form(ActionKind::Fisjon, "NHY", "", "", "3", "A", "B"), "Du må fylle ut første fisjonsfaktor.", kFieldFaktor1},
        {form(ActionKind::Fisjon, "NHY", "", "1", "", "A", "B"), "Du må fylle ut andre fisjonsfaktor.", kFieldFaktor2},
        {form(ActionKind::Fisjon, "NHY", "", "1", "3", "", "B"), "Du må fylle ut navnet på første nye ticker.",
         kFieldNyTicker1},
        {form(ActionKind::Fisjon, "NHY", "", "1", "3", "A", ""), "Du må fylle ut navnet på andre nye ticker.",
         kFieldNyTicker2},
        {form(ActionKind::Fisjon, "NHY", "", "1", "3", "A", "A"), "De nye tickernavnene må være forskjellig",
         kFieldNyTicker1},
        {form(ActionKind::Fisjon, "NHY", "", "1", "3", "A", "B"), {}, {}},
        {form(ActionKind::Fusjon, "", "ORK", "1", "1", "NY", ""), "Du må fylle ut navnet på første fusjonsticker.",
         kFieldTicker1},
        {form(ActionKind::Fusjon, "NHY", "", "1", "1", "NY", ""), "Du må fylle ut navnet på andre fusjonsticker.",
         kFieldTicker2},
        {form(ActionKind::Fusjon, "NHY", "ORK", "", "1", "NY", ""), "Du må fylle ut første fusjonsfaktor.",
         kFieldFaktor1},
        {form(ActionKind::Fusjon, "NHY", "ORK", "1", "", "NY", ""), "Du må fylle ut andre fusjonsfaktor.",
         kFieldFaktor2},
        {form(ActionKind::Fusjon, "NHY", "ORK", "1", "1", "", ""), "Du må fylle ut navnet på den nye ticker.",
         kFieldNyTicker1},
        // A symbol merged with itself would have its lots closed twice over.
        {form(ActionKind::Fusjon, "NHY", " NHY", "1", "1", "NY", ""), kFusjonSammeTickerMessage, kFieldTicker2},
        {form(ActionKind::Justering, "", "", "1", "2", "", ""), "Du må fylle ut navnet på justeringsticker.",
         kFieldTicker1},
        {form(ActionKind::Justering, "NHY", "", "", "2", "", ""), "Du må fylle ut første justeringsfaktor.",
         kFieldFaktor1},
        {form(ActionKind::Justering, "NHY", "", "1", "", "", ""), "Du må fylle ut andre justeringsfaktor.",
         kFieldFaktor2},
        {form(ActionKind::Fondsemisjon, "", "", "10", "1", "", ""), "Du må anngi Ticker kode for emisjonsverdipapir.",
         kFieldTicker1},
        {form(ActionKind::Fondsemisjon, "NHY", "", "", "1", "", ""), "Du må anngi første emisjonsfaktor.",
         kFieldFaktor1},
        {form(ActionKind::Fondsemisjon, "NHY", "", "10", "", "", ""), "Du må anngi andre emisjonsfaktor.",
         kFieldFaktor2},
        {form(ActionKind::Fondsemisjon, "NHY", "", "10", "1", "", ""), {}, {}},
        // Factors are numbers above 0, checked before anything is written.
        {form(ActionKind::Justering, "NHY", "", "0", "2", "", ""), kFaktorIkkeTallMessage, kFieldFaktor1},
        {form(ActionKind::Justering, "NHY", "", "1", "-2", "", ""), kFaktorIkkeTallMessage, kFieldFaktor2},
        {form(ActionKind::Justering, "NHY", "", "to", "2", "", ""), kFaktorIkkeTallMessage, kFieldFaktor1},
        {form(ActionKind::Justering, "NHY", "", "1,5", "2", "", ""), {}, {}},
    };
    // Factors must parse as numbers above 0 in Norwegian notation, so 1,5 passes while 0, −2 and
    // text are refused.
    for (const Case &c : cases) {
        const TradeResult result = CheckActionForm(c.form, Notation::norwegian());
        EXPECT_EQ(result.message, c.message) << c.form.Ticker1.toStdString() << " " << c.form.Faktor1.toStdString();
        EXPECT_EQ(result.field, c.field) << c.message.toStdString();
        // done() holds exactly when there is no message.
        EXPECT_EQ(result.done(), c.message.isEmpty());
    }
}

TEST(CorporateActions, TheQuestionNamesTheActionsValues)
{
    const ActionForm bonus{ActionKind::Fondsemisjon, "1.6.03", "NHY", "", "10", "1", "NHYT", ""};
    // The id names the kind, and the text repeats the symbol, both factors and the new symbol as
    // typed.
    const Question question = ActionQuestion(bonus);
    EXPECT_EQ(question.id, "action.bonus");
    EXPECT_EQ(question.title, "Utføring av aksjeendring");
    EXPECT_EQ(question.text, "Er du sikker på at du vil legge til (fonds)emisjon for tickeren NHY, hvor 10 gamle aksjer "
                             "gir 1 nye NHYT ?");
    const ActionForm adjust{ActionKind::Justering, "1.6.03", "NHY", "", "1", "2", "", ""};
    // With no new symbol, the adjustment's text ends in plain aksjer.
    EXPECT_EQ(ActionQuestion(adjust).text,
              "Er du sikker på at du vil justere kursen på alle aksjekjøp av ticker NHY, hvor 1 gamle aksjer gir 2 nye "
              "aksjer ?");
}
