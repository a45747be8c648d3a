/*
 * Tests for sale planning as pure functions, with no database involved. PlanSale takes a sale
 * order, the list rows the sale window showed (each lot with the quantity this sale takes from it,
 * Solgt) and the lots as they are stored now. From these it returns the sale rows, the new Rests
 * and the cash entry, or a stop text when a lot it draws on no longer matches its listed row.
 * PlanSaleUndo turns a stored sale's rows and cash entries into the row ids to delete and the
 * Rests to give back. LotsAfterUndo applies that undo to a vector of lots.
 */
#include "lots/SalePlan.h"
#include "transactions/CashLedger.h"
#include "transactions/Sales.h"

#include <gtest/gtest.h>

namespace {

// Builds an NHY lot from the given rowid, number, date, quantity and Rest. Price is 10 and
// brokerage 0 unless they are given.
Lot lot(qint64 rowid, const QString &number, QDate dato, double antall, double rest, double kurs = 10,
        double kurtasje = 0)
{
    Lot l;
    l.rowid = rowid;
    l.Transnummer = number;
    l.Ticker = QStringLiteral("NHY");
    l.Dato = dato;
    l.Antall = antall;
    l.Rest = rest;
    l.Kurs = kurs;
    l.Kurtasje = kurtasje;
    return l;
}

// The list row the sale window shows for a lot, taking `solgt` from it.
LotListRow listed(const Lot &l, double solgt)
{
    // Starts from ListedLot's row for the lot, then sets Solgt to the quantity this sale takes
    // from it. A row with Solgt 0 is listed but not drawn on.
    LotListRow row = ListedLot(l);
    row.Solgt = solgt;
    return row;
}

SaleOrder order(double antall, double kurs, double kurtasje, QDate dato = QDate(2003, 4, 15))
{
    // Every order is S1 of NHY. It is dated 15 April 2003 unless a date is given, which puts kJan
    // and kFeb lots before the sale.
    return {QStringLiteral("S1"), QStringLiteral("NHY"), dato, antall, kurs, kurtasje};
}

const QDate kJan(2003, 1, 1);
const QDate kFeb(2003, 2, 1);

} // namespace

TEST(SalePlan, RowsRestsAndCashEntryOfASaleOverTwoLots)
{
    const std::vector<Lot> lots{lot(1, "K1", kJan, 100, 100, 10, 50), lot(2, "K2", kFeb, 50, 50, 11, 20)};
    // The 120 shares come from K1's 100 and 20 of K2. The sale's brokerage of 30 splits 100/120
    // and 20/120, giving 25 and 5. The lot brokerage splits by the share of each lot sold: all 50
    // of K1, and 20/50 of K2's 20, which is 8.
    const SalePlan plan = PlanSale(order(120, 20, 30), {listed(lots[0], 100), listed(lots[1], 20)}, lots);
    ASSERT_TRUE(plan.stop.isEmpty());
    // K2 is dated 1 February, before the 15 April sale, so no later lot is drawn on.
    EXPECT_FALSE(plan.drawsOnLaterLot);
    ASSERT_EQ(plan.rows.size(), 2u);
    // The sale's brokerage is shared by quantity; the lot's brokerage by the share of the lot sold.
    EXPECT_DOUBLE_EQ(*plan.rows[0].Kurtasje, 25);
    EXPECT_DOUBLE_EQ(*plan.rows[1].Kurtasje, 5);
    EXPECT_DOUBLE_EQ(plan.rows[0].Kurtasje_Kjøp, 50);
    EXPECT_DOUBLE_EQ(plan.rows[1].Kurtasje_Kjøp, 8);
    // The row amount is quantity times price less its brokerage share: 20 × 20 − 5 = 395.
    EXPECT_DOUBLE_EQ(*plan.rows[1].Beløp, 20 * 20 - 5);
    EXPECT_EQ(plan.rows[1].Transnummer_Kjøp, "K2");
    EXPECT_EQ(plan.rows[1].Dato_Kjøp, kFeb);
    EXPECT_EQ(plan.rows[1].Type, kTypeSalg);
    ASSERT_EQ(plan.rests.size(), 2u);
    EXPECT_DOUBLE_EQ(plan.rests[0].rest, 0);
    // K1 gives its whole Rest of 100 and K2 gives 20 of its 50, leaving 0 and 30.
    EXPECT_DOUBLE_EQ(plan.rests[1].rest, 30);
    // The cash entry is the whole sale's net proceeds, 120 × 20 − 30 = 2370.
    EXPECT_DOUBLE_EQ(plan.cash.Beløp, 120 * 20 - 30);
    EXPECT_EQ(plan.cash.TransType, kSalgAvAksjer);
}

TEST(SalePlan, ALotThatNoLongerMatchesTheListStopsWithItsMessage)
{
    // Each case changes a copy of this lot, the stored version, while the list row keeps the
    // values it had when it was listed. The sale takes 10 of its Rest of 60.
    const Lot stored = lot(1, "K1", kJan, 100, 60, 10, 50);
    struct Case {
        const char *what;
        std::function<void(Lot &)> change;
        QString message;  // empty: the change is within the tolerance and the sale goes on
    };
    const std::vector<Case> cases{
        {"deleted", [](Lot &l) { l.rowid = 99; }, kLotGoneMessage},
        {"renumbered", [](Lot &l) { l.Transnummer = "K9"; }, kLotGoneMessage},
        {"moved to another symbol by a rename", [](Lot &l) { l.Ticker = "NSK"; }, kLotGoneMessage},
        {"redated", [](Lot &l) { l.Dato = kFeb; }, kLotDateChangedMessage},
        {"redated, listed by its original date",
         [](Lot &l) {
             // The lot keeps its original date equal to the listed date, so moving Dato alone does
             // not stop the sale.
             l.OriginalKjøpsdato = l.Dato;
             l.Dato = kFeb;
         },
         {}},
        {"quantity", [](Lot &l) { l.Antall = 101; }, kLotAntallChangedMessage},
        {"rest", [](Lot &l) { l.Rest = 59; }, kLotRestChangedMessage},
        {"rest by noise", [](Lot &l) { l.Rest += 1e-9; }, {}},
        {"price", [](Lot &l) { l.Kurs = 10.5; }, kLotKursChangedMessage},
        {"brokerage", [](Lot &l) { l.Kurtasje = 50.02; }, kLotKurtasjeChangedMessage},
        {"brokerage within an øre", [](Lot &l) { l.Kurtasje = 50.004; }, {}},
    };
    for (const Case &c : cases) {
        Lot now = stored;
        c.change(now);
        const SalePlan plan = PlanSale(order(10, 20, 0), {listed(stored, 10)}, {now});
        if (c.message.isEmpty()) {
            EXPECT_TRUE(plan.stop.isEmpty()) << c.what;
            EXPECT_EQ(plan.rows.size(), 1u) << c.what;
        } else {
            // A stop puts the case's own message before kSaleStoppedLine and yields no rows, so
            // nothing would be written.
            EXPECT_EQ(plan.stop, c.message + "\n" + kSaleStoppedLine) << c.what;
            EXPECT_TRUE(plan.rows.empty()) << c.what;
        }
    }
}

TEST(SalePlan, OnlyLotsDrawnOnCountAndALaterOneIsFlagged)
{
    const std::vector<Lot> lots{lot(1, "K1", kJan, 100, 100), lot(2, "K2", QDate(2003, 5, 1), 50, 50)};
    // An untouched lot that changed does not stop the sale.
    const SalePlan first = PlanSale(order(10, 20, 0), {listed(lots[0], 10), listed(lot(2, "K2", kFeb, 1, 1), 0)}, lots);
    EXPECT_TRUE(first.stop.isEmpty());
    EXPECT_FALSE(first.drawsOnLaterLot);
    // The order of 60 takes 10 from K1 and 50 from K2. K2 is dated 1 May, after the 15 April sale,
    // which sets drawsOnLaterLot.
    const SalePlan later = PlanSale(order(60, 20, 0), {listed(lots[0], 10), listed(lots[1], 50)}, lots);
    EXPECT_TRUE(later.drawsOnLaterLot);
    EXPECT_EQ(later.rows.size(), 2u);
}

TEST(SalePlan, UndoGivesEachRowBackToTheFirstLotWithItsNumber)
{
    // Two lots share the number K1 (a lot is found by its number); the first in table order
    // takes the quantities back. A row naming no lot is deleted all the same.
    const std::vector<Lot> lots{lot(7, "K1", kFeb, 10, 0), lot(3, "K1", kJan, 100, 20), lot(4, "K2", kJan, 50, 10)};
    // Builds a sale row of S1 that names a lot by number. Only the fields the undo reads are set.
    auto row = [](qint64 rowid, const QString &lotNumber, double antall, double kurtasje) {
        SaleRow r;
        r.rowid = rowid;
        r.Transnummer = QStringLiteral("S1");
        r.Transnummer_Kjøp = lotNumber;
        r.Antall = antall;
        r.Kurtasje = kurtasje;
        return r;
    };
    CashEntry entry;
    entry.rowid = 11;
    const SaleUndoPlan undo = PlanSaleUndo("S1", {row(1, "K1", 50, 5), row(2, "K2", 40, 4), row(5, "K1", 30, 3),
                                                  row(6, "GONE", 1, 0)},
                                           lots, {entry});
    // All four rows are deleted, including row 6, whose number GONE matches no lot.
    EXPECT_EQ(undo.saleRows, (std::vector<qint64>{1, 2, 5, 6}));
    EXPECT_EQ(undo.cashEntries, std::vector<qint64>{11});
    // The undone quantity is 50 + 40 + 30 + 1 = 121, and the brokerage 5 + 4 + 3 + 0 = 12. The
    // GONE row counts here even though no Rest takes it back.
    EXPECT_DOUBLE_EQ(undo.antall, 121);
    EXPECT_DOUBLE_EQ(undo.kurtasje, 12);
    ASSERT_EQ(undo.rests.size(), 2u);
    // The K1 lot with rowid 3 takes back 50 + 30 on top of its Rest of 20, making 100. This
    // happens although rowid 7, also K1, comes first in the vector.
    EXPECT_EQ(undo.rests[0].lotRowid, 3);
    EXPECT_DOUBLE_EQ(undo.rests[0].rest, 100);
    // K2 gets its 40 back on top of its Rest of 10, making 50.
    EXPECT_EQ(undo.rests[1].lotRowid, 4);
    EXPECT_DOUBLE_EQ(undo.rests[1].rest, 50);

    // The result keeps the input order. The rowid 7 lot stays at Rest 0 because no undo entry
    // names it.
    const std::vector<Lot> after = LotsAfterUndo(lots, undo);
    EXPECT_DOUBLE_EQ(after[0].Rest, 0);
    EXPECT_DOUBLE_EQ(after[1].Rest, 100);
    EXPECT_DOUBLE_EQ(after[2].Rest, 50);
}
