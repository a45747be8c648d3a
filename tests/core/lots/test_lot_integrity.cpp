/*
 * Builds small portfolios through PortfolioBuilder and checks what LotIntegrity reports on them.
 * The first test damages one table row per case and expects each fault by kind, transaction number
 * and text; the second checks a sale at price 0, whose entry alone holds its brokerage. The third
 * runs buys, sales, dividends, changes, renumbering and deletion through the trade commands and
 * expects no fault at all. Each case starts from its own TestPortfolio, so no damage carries over.
 */
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "lots/LotIntegrity.h"
#include "lots/SaleExecution.h"
#include "transactions/CashLedger.h"

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// Failures name the kind of a fault.
void PrintTo(LotFaultKind kind, std::ostream *os)
{
    // The names are picked by the enumerator's integer value, so their order has to follow the
    // order of LotFaultKind's enumerators, and each new kind needs a name here.
    static const char *const names[] = {"RestOff", "PurchaseEntry", "SaleEntry", "RowWithoutLot"};
    *os << names[int(kind)];
}

namespace {

namespace Kasse = db::Transaksjon;

// K1: 100 at 10 with brokerage 50; K2: 50 at 12. S1 sells 120 at 20 with brokerage 30 (100 from
// K1, 20 from K2). U1 is a dividend in cash; F1 a lot left by a demerger, which moved no money.
void buildBooks(Session &session)
{
    // These books give the numbers the fault texts expect: K1's purchase entry is -(100 × 10 + 50)
    // = -1050, S1's entry is 120 × 20 - 30 = 2370, and K2 keeps Rest 50 - 20 = 30.
    PortfolioBuilder(session)
        .security("NHY")
        .security("ORK")
        .buy("K1", "NHY", "01.01.2003", "100", "10", "50")
        .buy("K2", "NHY", "01.02.2003", "50", "12")
        .sell("S1", "NHY", "01.04.2003", "120", "20", "30")
        .dividend("U1", "NHY", "02.05.2003", "30", "2,5")
        .buy("F1", "ORK", "01.06.2003", "40", "8", "0", kTypeFisjon);
}

// The number is bound as a parameter, and every cash entry carrying it comes back, so a case can
// see none, one or several.
ResultSet cashEntries(Database &db, const QString &number)
{
    return db.openTable(Kasse::table, quoted(Kasse::Transnummer) + QStringLiteral(" = ?"), {number});
}

// The row of sale S1 drawn on K2.
ResultSet rowDrawnOnK2(Database &db)
{
    ResultSet rows = FindSaleRows(db, QStringLiteral("S1"));
    // The set is left positioned on the row drawn on K2, so an edit on the returned set changes
    // that row.
    rows.findFirst([](const ResultSet &row) {
        return row.value(db::Aksjesalg::Transnummer_Kjøp).toString() == QLatin1String("K2");
    });
    return rows;
}

// Opens the sale for change as the sale window does; its totals come back as a new sale.
SaleForm openForChange(Session &session, const QString &number)
{
    const ResultSet rows = FindSaleRows(*session.MainDatabase, number);
    const OpenedSale opened = OpenSaleForChange(session, ShownSaleRow(rows, session));
    // EXPECT rather than ASSERT: a failed opening is reported, yet its form is still returned.
    EXPECT_TRUE(opened.done()) << opened.message.toStdString();
    return opened.form;
}

void executeAgain(Session &session, const SaleForm &form, const QString &oldNumber)
{
    // NumberOrZero turns the form's typed Antall into the quantity the lot list is drawn for, and
    // the old number is passed on to UtførSalg as well.
    const LotList list = VisKjøpsliste(*session.MainDatabase, form.Ticker, NumberOrZero(form.Antall), oldNumber);
    const SaleResult again = UtførSalg(session, form, list, false, oldNumber);
    EXPECT_TRUE(again.done()) << again.message.toStdString();
}

} // namespace

TEST(LotIntegrity, EachFaultOfCorruptedBooksIsReported)
{
    using Fault = std::pair<LotFaultKind, QString>;
    struct Case {
        const char *what;
        std::function<void(Database &)> corrupt;
        std::vector<Fault> faults;
        QStringList lines;
    };
    // Each case breaks one thing, and its faults are listed in the order LotIntegrity gives them.
    // A sale row moved off K2, to a missing lot or to another ticker, gives two faults: K2 no
    // longer counts the 20 it sold, so Rest 30 is off from 50 - 0, and the row finds no lot.
    // Changing -1050 to -1050.006 is off by more than half an øre, so it is reported.
    const Case cases[] = {
        {"Rest off",
         [](Database &db) { FindLot(db, "K2").edit({{db::Aksjekjøp::Rest, 25.0}}); },
         {{LotFaultKind::RestOff, "K2"}},
         {"lot K2 (NHY): Rest 25 but Antall 50 less sold 20 = 30"}},
        {"Rest empty",
         [](Database &db) { FindLot(db, "K2").edit({{db::Aksjekjøp::Rest, QVariant()}}); },
         {{LotFaultKind::RestOff, "K2"}},
         {"lot K2 (NHY): Rest empty but Antall 50 less sold 20 = 30"}},
        {"a missing purchase entry",
         [](Database &db) {
             // The entry is deleted outright, so the lot is left with no purchase entry.
             ResultSet entries = cashEntries(db, "K1");
             entries.first();
             entries.remove();
         },
         {{LotFaultKind::PurchaseEntry, "K1"}},
         {"lot K1 (NHY): no purchase entry, expected -1050"}},
        {"a doubled purchase entry",
         [](Database &db) {
             // -600 is K2's own 50 × 12, so only the count of entries is at fault, not the amount.
             cashEntries(db, "K2").add(
                 {{Kasse::Transnummer, "K2"}, {Kasse::Beløp, -600.0}, {Kasse::TransType, kKjøpAvAksjer}});
         },
         {{LotFaultKind::PurchaseEntry, "K2"}},
         {"lot K2 (NHY): 2 purchase entries"}},
        {"a purchase entry off by more than half an øre",
         [](Database &db) { cashEntries(db, "K1").edit({{Kasse::Beløp, -1050.006}}); },
         {{LotFaultKind::PurchaseEntry, "K1"}},
         {"lot K1 (NHY): purchase entry -1050.006 but -(Antall * Kurs + Kurtasje) = -1050"}},
        {"a missing sale entry",
         [](Database &db) {
             ResultSet entries = cashEntries(db, "S1");
             entries.first();
             entries.remove();
         },
         {{LotFaultKind::SaleEntry, "S1"}},
         {"sale S1 (NHY): no sale entry, expected 2370"}},
        {"a doubled sale entry",
         [](Database &db) {
             // A second entry of exactly 2370 makes the count of entries the only fault.
             cashEntries(db, "S1").add(
                 {{Kasse::Transnummer, "S1"}, {Kasse::Beløp, 2370.0}, {Kasse::TransType, kSalgAvAksjer}});
         },
         {{LotFaultKind::SaleEntry, "S1"}},
         {"sale S1 (NHY): 2 sale entries"}},
        {"a wrong sale amount",
         [](Database &db) { cashEntries(db, "S1").edit({{Kasse::Beløp, 2400.0}}); },
         {{LotFaultKind::SaleEntry, "S1"}},
         {"sale S1 (NHY): sale entry 2400 but its rows' Antall * Kurs - Kurtasje = 2370"}},
        {"a sale row pointing nowhere",
         [](Database &db) { rowDrawnOnK2(db).edit({{db::Aksjesalg::Transnummer_Kjøp, "K9"}}); },
         {{LotFaultKind::RestOff, "K2"}, {LotFaultKind::RowWithoutLot, "S1"}},
         {"lot K2 (NHY): Rest 30 but Antall 50 less sold 0 = 50", "sale row S1 (NHY): lot K9 does not exist"}},
        {"a sale row under another symbol than its lot",
         [](Database &db) { rowDrawnOnK2(db).edit({{db::Aksjesalg::Ticker, "ORK"}}); },
         {{LotFaultKind::RestOff, "K2"}, {LotFaultKind::RowWithoutLot, "S1"}},
         {"lot K2 (NHY): Rest 30 but Antall 50 less sold 0 = 50", "sale row S1 (ORK): lot K2 does not exist"}},
    };
    for (const Case &c : cases) {
        TestPortfolio p;
        buildBooks(*p.session);
        // The books are checked whole before the damage, so every fault seen afterwards comes from
        // the damage alone.
        ASSERT_TRUE(LotIntegrity(p.db()).empty()) << c.what;
        c.corrupt(p.db());
        std::vector<Fault> faults;
        QStringList lines;
        // Kind and number are gathered apart from the text, so a mismatch shows which of the two
        // went wrong.
        for (const LotFault &fault : LotIntegrity(p.db())) {
            faults.emplace_back(fault.kind, fault.number);
            lines << fault.text;
        }
        EXPECT_EQ(faults, c.faults) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(LotIntegrity, ASaleAtPriceZeroMayOnlyPayOutItsBrokerage)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session)
        .security("NHY")
        .buy("K1", "NHY", "01.01.2003", "100", "10")
        .sell("S1", "NHY", "01.04.2003", "60", "0", "30");
    // Its rows carry no brokerage, so only the entry knows the 30 it paid.
    EXPECT_TRUE(LotIntegrity(p.db()).empty());
    // Setting the entry to 30 makes it the one fault, of kind SaleEntry, with its own text for a
    // sale at price 0.
    cashEntries(p.db(), "S1").edit({{Kasse::Beløp, 30.0}});
    const std::vector<LotFault> faults = LotIntegrity(p.db());
    // ASSERT stops the test before faults[0] is read from an empty vector.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, LotFaultKind::SaleEntry);
    EXPECT_EQ(faults[0].text, "sale S1 (NHY): sale entry 30 but a sale at price 0 can only pay out its brokerage");
}

TEST(LotIntegrity, BooksKeptByTheTradeCommandsAreWhole)
{
    struct Case {
        const char *what;
        std::function<void(Session &, PortfolioBuilder &)> trade;
    };
    // Every case uses only the trade commands, so any fault found would have been left by one of
    // them.
    const Case cases[] = {
        {"a purchase", [](Session &, PortfolioBuilder &b) { b.buy("K1", "NHY", "01.01.2003", "100", "10", "50"); }},
        {"a partial sale",
         [](Session &, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10", "50").sell("S1", "NHY", "01.04.2003", "60", "20", "30");
         }},
        {"a sale of lots with fractions",
         [](Session &, PortfolioBuilder &b) {
             // 0.1 + 0.2 is not exactly 0.3 in binary, so this sale must sell both lots out and
             // leave no sliver of Rest.
             b.buy("K1", "NHY", "01.01.2003", "0,1", "10")
                 .buy("K2", "NHY", "01.02.2003", "0,2", "10")
                 .sell("S1", "NHY", "01.04.2003", "0,3", "10", "0,01");
         }},
        {"a dividend in cash",
         [](Session &, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10").dividend("U1", "NHY", "02.05.2003", "100", "2,5");
         }},
        {"a dividend in shares, partly sold",
         [](Session &, PortfolioBuilder &b) {
             // No purchase comes first, so the sale of 150 draws on what the dividend in shares
             // added.
             b.dividend("U1", "NHY", "02.05.2003", "400", "2,5", DividendPaid::InShares)
                 .sell("S1", "NHY", "01.06.2003", "150", "3", "10");
         }},
        {"a lot of a corporate action",
         [](Session &, PortfolioBuilder &b) { b.buy("F1", "NHY", "01.01.2003", "40", "8", "0", kTypeFisjon); }},
        {"a sale opened for change",
         [](Session &session, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10").sell("S1", "NHY", "01.04.2003", "60", "20", "30");
             // Opening the sale for change, without executing it again, must leave the books
             // whole.
             openForChange(session, "S1");
         }},
        {"a sale opened for change and executed again",
         [](Session &session, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10")
                 .buy("K2", "NHY", "01.02.2003", "50", "12")
                 .sell("S1", "NHY", "01.04.2003", "120", "20", "30");
             // The form is executed again unchanged, with S1 as the old number.
             executeAgain(session, openForChange(session, "S1"), "S1");
         }},
        {"a sale changed to another number and quantity",
         [](Session &session, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10").sell("S1", "NHY", "01.04.2003", "60", "20", "30");
             SaleForm changed = openForChange(session, "S1");
             // Both the number and the quantity change: 80 of K1's 100 are sold as S2 in place of
             // S1's 60.
             changed.Transnummer = "S2";
             changed.Antall = "80";
             executeAgain(session, changed, "S1");
         }},
        {"a sold lot renumbered with another price",
         [](Session &session, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10", "50").sell("S1", "NHY", "01.04.2003", "60", "20");
             ResultSet lot = FindLot(*session.MainDatabase, "K1");
             LotForm form = ShownLot(lot, session);
             // K1 is renumbered while S1 still draws on it, and its price changes, so its purchase
             // entry must become -(100 × 11 + 50) = -1150 for the books to stay whole.
             form.Transnummer = "K7";
             form.Kurs = "11";
             EXPECT_TRUE(SaveLot(session, form, &lot, false).done());
         }},
        {"a purchase deleted",
         [](Session &session, PortfolioBuilder &b) {
             b.buy("K1", "NHY", "01.01.2003", "100", "10").buy("K2", "NHY", "01.02.2003", "50", "12");
             ResultSet lot = FindLot(*session.MainDatabase, "K2");
             // K2 has nothing sold from it when it is deleted.
             EXPECT_TRUE(DeleteLot(session, lot, false).done());
         }},
    };
    for (const Case &c : cases) {
        TestPortfolio p;
        PortfolioBuilder builder(*p.session);
        // NHY is registered before each trade runs, and every trade case deals in NHY.
        builder.security("NHY");
        c.trade(*p.session, builder);
        QStringList lines;
        for (const LotFault &fault : LotIntegrity(p.db()))
            lines << fault.text;
        // On failure every fault text is printed, one per line, under the case's name.
        EXPECT_TRUE(lines.isEmpty()) << c.what << ":\n" << lines.join(QLatin1Char('\n')).toStdString();
    }
}
