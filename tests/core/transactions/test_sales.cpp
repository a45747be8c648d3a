/*
 * Tests of recording sales against the lot table. Each test builds a fresh TradePortfolio and buys
 * lots, then mostly takes a lot list from VisKjøpsliste and hands it with a SaleForm to LagreSalg
 * or UtførSalg; the result is read back from the lots' Rest, the Aksjesalg rows and the sale's
 * cash entries. For a change, the sale is first opened with OpenSaleForChange, and the list is
 * built with the sale's own number so it shows the lots as if that sale were gone. Dividend rows
 * go through the same LagreSalg with no list and the window's row set instead.
 */
#include "TradePortfolio.h"

using namespace db::Aksjesalg;

// First-in-first-out over buyThreeLots' K1 (100 at 10, January), K2 (50 at 11, February) and K3
// (80, March): 120 shares take all of K1 and 20 of K2, so two rows and K3 untouched.
TEST(Sales, FirstInFirstOutWritesOneRowPerLotDrawnOnAndOneCashEntry)
{
    TradePortfolio p;
    p.buyThreeLots();
    const SaleResult sale = p.saveSale(PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", "120", "20", "30"));
    ASSERT_TRUE(sale.done()) << sale.message.toStdString();
    EXPECT_EQ(sale.message, "Det er generert 2 salgsposter for salget.");
    EXPECT_EQ(sale.rows, 2);

    EXPECT_DOUBLE_EQ(p.rest("K1"), 0);
    EXPECT_DOUBLE_EQ(p.rest("K2"), 30);
    EXPECT_DOUBLE_EQ(p.rest("K3"), 80);

    const ResultSet rows = p.saleRows("S1");
    ASSERT_EQ(rows.count(), 2);
    struct Expected {
        const char *lot;
        double antall, kurtasje, beløp, kjøpskurs;
        const char *datoKjøp;
    };
    // The brokerage of 30 is split by each row's share of the 120: K1 gets 100/120 × 30 = 25 and
    // K2 20/120 × 30 = 5; Beløp is quantity × 20 less that share, 2000 − 25 = 1975 and 400 − 5 =
    // 395.
    const Expected expected[] = {{"K1", 100, 25, 1975, 10, "2003-01-01"}, {"K2", 20, 5, 395, 11, "2003-02-01"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(text(rows, i, Transnummer_Kjøp), expected[i].lot);
        EXPECT_DOUBLE_EQ(number(rows, i, Antall), expected[i].antall);
        EXPECT_DOUBLE_EQ(number(rows, i, Kurtasje), expected[i].kurtasje);
        EXPECT_DOUBLE_EQ(number(rows, i, Beløp), expected[i].beløp);
        EXPECT_DOUBLE_EQ(number(rows, i, Kjøpskurs), expected[i].kjøpskurs);
        EXPECT_EQ(text(rows, i, Dato_Kjøp), expected[i].datoKjøp);
        EXPECT_EQ(text(rows, i, Dato), "2003-04-15");
        EXPECT_EQ(text(rows, i, Type), "Salg");
    }

    const ResultSet cash = p.cash("S1");
    ASSERT_EQ(cash.count(), 1);
    // The one cash entry holds the whole sale, 2400 less the full 30 brokerage; the rows' amounts
    // add up to the same 2370.
    EXPECT_DOUBLE_EQ(number(cash, 0, db::Transaksjon::Beløp), 120 * 20 - 30);
    EXPECT_EQ(text(cash, 0, db::Transaksjon::TransType), "Salg av aksjer");
}

TEST(Sales, SellingAllOfLotsWithFractionsLeavesThemSoldOut)
{
    TradePortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "0,1", "10");
    p.buy("K2", "NHY", "01.02.2003", "0,2", "10");
    p.sell("S1", "NHY", "15.04.2003", "0,3", "10");
    // Exact equality: 0,1 + 0,2 in doubles is not exactly 0,3, yet both lots must end at exactly
    // zero rather than a tiny leftover.
    EXPECT_EQ(p.rest("K1"), 0);
    EXPECT_EQ(p.rest("K2"), 0);
    const ResultSet rows = p.saleRows("S1");
    ASSERT_EQ(rows.count(), 2);
    // The row drawn on K2 holds exactly 0,2, not 0,3 − 0,1 in doubles, which falls just short of
    // it.
    EXPECT_EQ(number(rows, 1, Antall), 0.2);
    // No lot has any share left, so a list built afterwards offers nothing.
    EXPECT_TRUE(VisKjøpsliste(p.db(), "NHY", 0).empty());

    // Opened for change, the sale shows the quantity it sold, fractions included.
    const ResultSet opened = p.saleRows("S1");
    // The shown quantity is the rows' total, formatted with the decimal comma of the session's
    // notation.
    EXPECT_EQ(OpenSaleForChange(*p.session, ShownSaleRow(opened, *p.session)).form.Antall, "0,3");
}

// The list's suggestion for 120 is 100 from K1, 20 from K2 and nothing from K3; one row is then
// overwritten by hand.
TEST(Sales, HandAllocationIsExecutedAsTheListShowsIt)
{
    struct Case {
        std::size_t row;
        double value;
        double antall;
        double rests[3];
    };
    // Traced from the rests: typing 40 into K3 keeps K1's 100 and K2's 20 and adds the 40, 160 in
    // all; typing 10 into K1 leaves the other 110 of the 120 to K2 (50) and K3 (60).
    const Case cases[] = {
        {2, 40, 160, {0, 30, 40}},  // 40 typed into the March lot
        {0, 10, 120, {90, 0, 20}},  // 10 typed into the January lot
    };
    for (const Case &c : cases) {
        TradePortfolio p;
        p.buyThreeLots();
        const HandAllocation hand = AllocateByHand(VisKjøpsliste(p.db(), "NHY", 120), c.row, c.value, 120);
        ASSERT_DOUBLE_EQ(hand.antall, c.antall);
        // The form's quantity is the hand allocation's total, not the 120 the list was built for.
        const SaleForm form = PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", GeneralNumber(hand.antall), "20");
        const SaleResult sale = LagreSalg(*p.session, form, hand.list, nullptr, true, {}, false);
        ASSERT_TRUE(sale.done()) << sale.message.toStdString();
        EXPECT_EQ(sale.message, "Det er generert 3 salgsposter for salget.");
        EXPECT_DOUBLE_EQ(p.rest("K1"), c.rests[0]);
        EXPECT_DOUBLE_EQ(p.rest("K2"), c.rests[1]);
        EXPECT_DOUBLE_EQ(p.rest("K3"), c.rests[2]);
        // The form carries no brokerage, so the cash entry is the plain quantity × 20.
        EXPECT_DOUBLE_EQ(number(p.cash("S1"), 0, db::Transaksjon::Beløp), c.antall * 20);
    }
}

TEST(Sales, RowsCarryTheLotsShareOfItsBrokerageAndItsOriginalValues)
{
    TradePortfolio p;
    // K1 carries a buying brokerage of 80 and K2 one of 50.
    p.buy("K1", "NHY", "01.01.2003", "100", "10", "80");
    p.buy("K2", "NHY", "01.02.2003", "50", "11", "50");
    ResultSet k2 = p.lot("K2");
    // Original price and date are set only on K2; K1 keeps them empty.
    k2.edit({{db::Aksjekjøp::OriginalKjøpskurs, 7.5}, {db::Aksjekjøp::OriginalKjøpsdato, "1999-05-05"}});
    p.sell("S1", "NHY", "15.04.2003", "120", "20", "30");
    const ResultSet rows = p.saleRows("S1");
    ASSERT_EQ(rows.count(), 2);
    // Kurtasje_Kjøp is the sold part of the lot's own brokerage: all of K1's 80, and 20 of K2's 50
    // shares, 20/50 × 50 = 20.
    EXPECT_DOUBLE_EQ(number(rows, 0, Kurtasje_Kjøp), 80);
    EXPECT_DOUBLE_EQ(number(rows, 1, Kurtasje_Kjøp), 20);
    // A lot without an original price gives its row a null, not zero.
    EXPECT_TRUE(rows.row(0).values.at(int(rows.fields().indexOf(OriginalKjøpskurs))).isNull());
    EXPECT_DOUBLE_EQ(number(rows, 1, OriginalKjøpskurs), 7.5);
    EXPECT_EQ(text(rows, 1, OriginalKjøpsdato), "1999-05-05");
}

TEST(Sales, SaleAtPriceZeroHasNoBrokerageOnItsRows)
{
    TradePortfolio p;
    p.buyThreeLots();
    // At price zero the rows get neither brokerage nor amount, yet the 30 brokerage still goes to
    // the cash entry as −30.
    p.sell("S1", "NHY", "15.04.2003", "120", "0", "30");
    const ResultSet rows = p.saleRows("S1");
    ASSERT_EQ(rows.count(), 2);
    for (int i = 0; i < rows.count(); ++i) {
        EXPECT_DOUBLE_EQ(number(rows, i, Kurtasje), 0);
        EXPECT_DOUBLE_EQ(number(rows, i, Beløp), 0);
    }
    EXPECT_DOUBLE_EQ(number(p.cash("S1"), 0, db::Transaksjon::Beløp), -30);

    // Opened for change and executed again unchanged, it stays as it was.
    const OpenedSale opened = OpenSaleForChange(*p.session, ShownSaleRow(rows, *p.session));
    // The opened form shows the sale's whole brokerage, not the rows' zero.
    EXPECT_EQ(opened.form.Kurtasje, "30,00");
    // Executed again on a list that leaves S1's own shares out, the sale replaces itself with the
    // same two rows and the same cash entry.
    ASSERT_TRUE(UtførSalg(*p.session, opened.form, VisKjøpsliste(p.db(), "NHY", 120, "S1"), false, "S1").done());
    EXPECT_DOUBLE_EQ(number(p.cash("S1"), 0, db::Transaksjon::Beløp), -30);
    EXPECT_EQ(p.saleRows("S1").count(), 2);
}

TEST(Sales, RefusalsWriteNothing)
{
    struct Case {
        const char *what;
        SaleForm form;
        const char *message;
        TradeOutcome outcome = TradeOutcome::Refused;
    };
    // All but the first case are Refused; selling 300 of the 220 still open is Stopped.
    const Case cases[] = {
        {"more than held", PortfolioBuilder::saleForm("S9", "NHY", "15.04.2003", "300", "20"),
         "Kan ikke selge mer enn max antall!", TradeOutcome::Stopped},
        {"no number", PortfolioBuilder::saleForm(" ", "NHY", "15.04.2003", "10", "20"),
         "Du må fylle ut Transnummer-feltet for å lagre salget"},
        {"no date", PortfolioBuilder::saleForm("S9", "NHY", "31.02.2003", "10", "20"),
         "Du må ha lovlig verdi i Dato feltet på salget"},
        {"no quantity", PortfolioBuilder::saleForm("S9", "NHY", "15.04.2003", "x", "20"),
         "Du må fylle ut Antall feltet for å lagre salget"},
        {"no symbol", PortfolioBuilder::saleForm("S9", "", "15.04.2003", "10", "20"),
         "Du må fylle ut Symbol feltet for å lagre salget"},
        {"a number in use", PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", "10", "20"),
         "Valgte transnummer finnes i databasen. Velg et annet transnummer før du lagrer."},
        {"a price that is no number", PortfolioBuilder::saleForm("S9", "NHY", "15.04.2003", "10", "1,234.5"),
         "Kurs må være et tall"},
        {"a brokerage that is no number", PortfolioBuilder::saleForm("S9", "NHY", "15.04.2003", "10", "20", "1,234.5"),
         "Kurtasje må være et tall"},
    };
    for (const Case &c : cases) {
        TradePortfolio p;
        p.buyThreeLots();
        // The one sale already in place: S1's ten shares from K1.
        p.sell("S1", "NHY", "15.04.2003", "10", "20");
        const SaleResult sale = p.saveSale(c.form);
        EXPECT_EQ(sale.outcome, c.outcome) << c.what;
        EXPECT_EQ(sale.message, QString::fromUtf8(c.message)) << c.what;
        // One sale row, K1 at 90 and four cash entries, three for the buys and one for S1, prove
        // the refused sale wrote nothing.
        EXPECT_EQ(p.count(db::Aksjesalg::table), 1) << c.what;
        EXPECT_DOUBLE_EQ(p.rest("K1"), 90) << c.what;
        EXPECT_EQ(p.count(db::Transaksjon::table), 4) << c.what;
    }
}

TEST(Sales, ALotChangedSinceTheListWasBuiltStopsTheSale)
{
    struct Case {
        const char *what;
        // An empty hash stands for deleting the lot.
        QVariantHash change;  // written into lot K1 after the list was built; empty deletes it
        const char *firstLine;
    };
    using namespace db::Aksjekjøp;
    const Case cases[] = {
        {"deleted", {}, "Et eller fler av kjøpene i listen har blitt slettet eller har endret transnummer."},
        {"renumbered", {{db::Aksjekjøp::Transnummer, "K9"}},
         "Et eller fler av kjøpene i listen har blitt slettet eller har endret transnummer."},
        {"another date", {{db::Aksjekjøp::Dato, "2003-01-02"}}, "Et eller fler av kjøpene har endret kjøps dato."},
        {"another quantity", {{db::Aksjekjøp::Antall, 101.0}}, "Et eller flere av kjøpene i listen har endret Antall."},
        {"another Rest", {{Rest, 99.0}}, "Et eller flere av kjøpene i listen har endret Rest."},
        {"another price", {{db::Aksjekjøp::Kurs, 10.000001}}, "Et eller flere av kjøpene i listen har endret Kurs."},
        {"another brokerage", {{db::Aksjekjøp::Kurtasje, 0.02}},
         "Et eller flere av kjøpene i listen har endret Kurtasje."},
    };
    for (const Case &c : cases) {
        TradePortfolio p;
        p.buyThreeLots();
        const SaleForm form = PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", "120", "20");
        // The list is built before the lot is changed, so its row for K1 holds the old values.
        const LotList list = VisKjøpsliste(p.db(), "NHY", 120);
        ResultSet k1 = p.lot("K1");
        if (c.change.isEmpty())
            k1.remove();
        else
            k1.edit(c.change);
        // The lot was changed behind the books' back.
        p.booksUnbalancedOnPurpose();
        // Counted after the change, so the deleted case compares against the lots left.
        const int lots = p.count(db::Aksjekjøp::table);

        // LagreSalg compares the list with the lots as stored and stops before writing anything.
        const SaleResult sale = LagreSalg(*p.session, form, list, nullptr, true, {}, false);
        EXPECT_EQ(sale.outcome, TradeOutcome::Stopped) << c.what;
        // The message is the first line for the kind of change followed by a fixed second line.
        EXPECT_EQ(sale.message, QString::fromUtf8(c.firstLine) + "\nSalget er stoppet, og kjøps listen vil oppdateres.")
            << c.what;
        // rebuildList tells the caller the list is stale and must be built again.
        EXPECT_TRUE(sale.rebuildList) << c.what;
        EXPECT_EQ(p.count(db::Aksjesalg::table), 0) << c.what;
        // K2 still at 50 shows no row of the sale was written, not even those for unchanged lots.
        EXPECT_DOUBLE_EQ(p.rest("K2"), 50) << c.what;
        EXPECT_EQ(p.count(db::Aksjekjøp::table), lots) << c.what;
        EXPECT_TRUE(p.cash("S1").isEmpty()) << c.what;
    }
}

// Changes within the comparison's tolerances, unlike those in the test before, let the sale go
// ahead.
TEST(Sales, ChangesWithinTheTolerancesAndAnOriginalDateDoNotStopTheSale)
{
    TradePortfolio p;
    p.buyThreeLots();
    const LotList list = VisKjøpsliste(p.db(), "NHY", 120);
    // The list's date is the lot's original date; the brokerage moved by less than 0,01.
    p.lot("K1").edit({{db::Aksjekjøp::Dato, "2003-01-05"},
                      {db::Aksjekjøp::OriginalKjøpsdato, "2003-01-01"},
                      {db::Aksjekjøp::Kurtasje, 0.004},
                      {db::Aksjekjøp::Rest, 100.00000001}});
    const SaleResult sale = LagreSalg(*p.session, PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", "120", "20"),
                                      list, nullptr, true, {}, false);
    EXPECT_TRUE(sale.done()) << sale.message.toStdString();
}

TEST(Sales, ALotBoughtAfterTheSaleDateAsksFirst)
{
    // The sale is dated 15.01.2003, before K2 was bought in February, and its 120 shares draw on
    // K2.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        TradePortfolio p;
        p.buyThreeLots();
        p.prompter.expect("sale.laterLot", answer);
        const SaleResult sale = p.saveSale(PortfolioBuilder::saleForm("S1", "NHY", "15.01.2003", "120", "20"));
        // The warning is shown exactly once, whatever the answer.
        EXPECT_EQ(p.prompter.messages.count(
                      "Advarsel : Et eller flere av kjøpene i listen har kjøps dato etter handle dato.\n"
                      "Vil du fremdeles utføre salget?"),
                  1);
        if (answer == Answer::No) {
            // Declining writes nothing and asks for the list to be rebuilt.
            EXPECT_EQ(sale.outcome, TradeOutcome::Declined);
            EXPECT_TRUE(sale.rebuildList);
            EXPECT_EQ(p.count(db::Aksjesalg::table), 0);
            EXPECT_TRUE(p.cash("S1").isEmpty());
        } else {
            EXPECT_TRUE(sale.done());
            EXPECT_EQ(p.saleRows("S1").count(), 2);
        }
    }
}

TEST(Sales, AbortRollsTheWholeSaleBackAndIgnoreLeavesOutTheFailedStep)
{
    // A sale number longer than a cash entry's number field: the rows fit, the cash entry fails.
    const QString number = QString(25, QLatin1Char('S'));
    {
        TradePortfolio p;
        p.buyThreeLots();
        // Retry repeats the failing step, which fails again; Abort then undoes the rows and Rest
        // already written.
        p.prompter.failureChoices = {FailureChoice::Retry, FailureChoice::Abort};
        const SaleResult sale = p.saveSale(PortfolioBuilder::saleForm(number, "NHY", "15.04.2003", "120", "20"));
        EXPECT_EQ(sale.outcome, TradeOutcome::Aborted);
        EXPECT_EQ(p.prompter.messages.size(), 2);  // the failure, and again after Retry
        EXPECT_EQ(p.count(db::Aksjesalg::table), 0);
        EXPECT_DOUBLE_EQ(p.rest("K1"), 100);
        EXPECT_DOUBLE_EQ(p.rest("K2"), 50);
        // Three cash entries are the buys' alone: S1's entry was never kept.
        EXPECT_EQ(p.count(db::Transaksjon::table), 3);
        EXPECT_TRUE(p.prompter.messages.last().contains("Transnummer"));
    }
    {
        TradePortfolio p;
        p.buyThreeLots();
        // Ignore skips only the failing cash entry; the rows and the lots' Rest stay written.
        p.prompter.failureChoices = {FailureChoice::Ignore};
        const SaleResult sale = p.saveSale(PortfolioBuilder::saleForm(number, "NHY", "15.04.2003", "120", "20"));
        EXPECT_TRUE(sale.done());
        EXPECT_EQ(p.count(db::Aksjesalg::table), 2);
        EXPECT_DOUBLE_EQ(p.rest("K2"), 30);
        EXPECT_EQ(p.count(db::Transaksjon::table), 3);
        // Ignore left the sale without its cash entry.
        p.booksUnbalancedOnPurpose();
    }
}

TEST(Sales, EditingASaleUnchangedExecutesItAgainFirstInFirstOut)
{
    TradePortfolio p;
    p.buyThreeLots();
    // Sold by hand from the February lot.
    const HandAllocation hand = AllocateByHand(VisKjøpsliste(p.db(), "NHY", 40), 0, 0, 40);
    ASSERT_TRUE(LagreSalg(*p.session, PortfolioBuilder::saleForm("S1", "NHY", "15.04.2003", "40", "20", "8"),
                          hand.list, nullptr, true, {}, false)
                    .done());
    ASSERT_DOUBLE_EQ(p.rest("K2"), 10);
    ExpectBooksBalance(p.db());

    const ResultSet rows = p.saleRows("S1");
    // ShownSaleRow turns the stored row at the set's position into the window's form.
    const SaleForm shown = ShownSaleRow(rows, *p.session);
    const OpenedSale opened = OpenSaleForChange(*p.session, shown);
    ASSERT_TRUE(opened.done());
    EXPECT_EQ(opened.form.Antall, "40");
    // The brokerage is shown with two decimals in the session's notation; the buying date stays
    // empty.
    EXPECT_EQ(opened.form.Kurtasje, "8,00");
    EXPECT_TRUE(opened.form.Dato_Kjøp.isEmpty());
    // Opening writes nothing: the stored sale stays until the change is executed, and the
    // list shows the lots as they would stand without it.
    EXPECT_DOUBLE_EQ(p.rest("K2"), 10);
    EXPECT_EQ(p.count(db::Aksjesalg::table), 1);
    EXPECT_EQ(p.cash("S1").count(), 1);
    // A list built with S1's number counts S1's 40 shares back into K2, and suggests taking all 40
    // from K1.
    const LotList list = VisKjøpsliste(p.db(), "NHY", 40, "S1");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_DOUBLE_EQ(list[0].Rest, 100);
    EXPECT_DOUBLE_EQ(list[1].Rest, 50);
    EXPECT_DOUBLE_EQ(list[2].Rest, 80);
    EXPECT_DOUBLE_EQ(list[0].Solgt, 40);
    // Opening for change leaves the books as they were.
    ExpectBooksBalance(p.db());

    // Comparing the form with itself: nothing changed, so executing it needs no question.
    EXPECT_FALSE(SaleChanged(opened.form, &opened.form, *p.session));
    // Executed again unchanged, the sale follows the list's first-in-first-out suggestion, not its
    // earlier hand allocation: K1 drops to 60 and K2 returns to 50.
    const SaleResult again = UtførSalg(*p.session, opened.form, list, false, "S1");
    ASSERT_TRUE(again.done());
    // Executing the sale again unchanged reports nothing, unlike a new sale.
    EXPECT_TRUE(again.message.isEmpty());
    EXPECT_DOUBLE_EQ(p.rest("K1"), 60);
    EXPECT_DOUBLE_EQ(p.rest("K2"), 50);
    EXPECT_DOUBLE_EQ(p.rest("K3"), 80);
    const ResultSet cash = p.cash("S1");
    ASSERT_EQ(cash.count(), 1);
    // Its cash entry is written again with the same amount, 800 less the brokerage of 8.
    EXPECT_DOUBLE_EQ(number(cash, 0, db::Transaksjon::Beløp), 40 * 20 - 8);
}

TEST(Sales, AChangedSaleMovesItsCashEntryAndMayNotTakeAnotherSalesNumber)
{
    TradePortfolio p;
    p.buyThreeLots();
    p.sell("S1", "NHY", "15.04.2003", "40", "20");
    p.sell("S2", "NHY", "16.04.2003", "10", "20");

    const ResultSet rows = p.saleRows("S1");
    SaleForm form = OpenSaleForChange(*p.session, ShownSaleRow(rows, *p.session)).form;
    // S2 is another sale's number, so the change is refused.
    form.Transnummer = "S2";
    const LotList list = VisKjøpsliste(p.db(), "NHY", 40, "S1");
    const SaleResult taken = LagreSalg(*p.session, form, list, nullptr, false, "S1", false);
    EXPECT_EQ(taken.message, kTransnummerFinnesMessage);

    // A free number: the change moves the rows and the cash entry to S3.
    form.Transnummer = "S3";
    form.Antall = "30";
    const SaleResult saved =
        LagreSalg(*p.session, form, VisKjøpsliste(p.db(), "NHY", 30, "S1"), nullptr, false, "S1", false);
    ASSERT_TRUE(saved.done());
    // 30 shares fit in what is left of K1, so one row.
    EXPECT_EQ(saved.message, "Det er generert 1 salgsposter for salget.");
    EXPECT_TRUE(p.cash("S1").isEmpty());
    EXPECT_EQ(p.cash("S3").count(), 1);
    // K1 was 100, less S2's 10 and the changed sale's 30.
    EXPECT_DOUBLE_EQ(p.rest("K1"), 60);
}

TEST(Sales, IncompleteFieldsRecordTheAnswerForFinishing)
{
    TradePortfolio p;
    p.buyThreeLots();
    // The prompter answers the two questions Yes and then No, in that order.
    p.prompter.expect("sale.incomplete", Answer::Yes);
    p.prompter.expect("sale.incomplete", Answer::No);
    const SaleForm incomplete = PortfolioBuilder::saleForm("", "NHY", "15.04.2003", "10", "20");
    // Yes means go back to edit the form, No means leave it; either way nothing is written.
    EXPECT_EQ(UtførSalg(*p.session, incomplete, {}, false, {}).incomplete, IncompleteAnswer::Edit);
    EXPECT_EQ(UtførSalg(*p.session, incomplete, {}, false, {}).incomplete, IncompleteAnswer::Exit);
    // The failing check first, then the question, for each execution.
    EXPECT_EQ(p.prompter.messages,
              QStringList({kSaleTransnummerMissingMessage, kIncompleteSaleQuestion, kSaleTransnummerMissingMessage,
                           kIncompleteSaleQuestion}));
}

TEST(Sales, DividendRowIsChangedInPlaceWithItsCashEntry)
{
    TradePortfolio p;
    ResultSet none = p.saleRows("U1");
    // A dividend row is added directly, marked by kUtbytteRad where a sale row names its lot.
    none.add({{Transnummer, "U1"},
              {Ticker, "NHY"},
              {Antall, 400.0},
              {Kurs, 2.5},
              {Dato, "2003-05-02"},
              {Transnummer_Kjøp, kUtbytteRad},
              {Dato_Kjøp, "2003-05-02"},
              {Type, "Utbytte"}});
    AddDividendCashEntry(p.db(), "U1", "NHY", QDate(2003, 5, 2), 400, 2.5);

    ResultSet rows = p.saleRows("U1");
    SaleForm form = ShownSaleRow(rows, *p.session);
    ASSERT_TRUE(IsDividendRow(form));
    form.Transnummer = "U2";
    form.Kurs = "3";
    form.Kurtasje = "10";
    // A dividend row is saved with no list and with the set it came from.
    const SaleResult saved = LagreSalg(*p.session, form, {}, &rows, false, {}, false);
    ASSERT_TRUE(saved.done()) << saved.message.toStdString();
    EXPECT_EQ(p.saleRows("U2").count(), 1);
    EXPECT_DOUBLE_EQ(number(p.saleRows("U2"), 0, Kurs), 3);
    // The entry moves with the number; none is left behind under the old one.
    EXPECT_TRUE(p.cash("U1").isEmpty());
    ASSERT_EQ(p.cash("U2").count(), 1);
    // 400 × 3 less the brokerage of 10 typed into the form.
    EXPECT_DOUBLE_EQ(number(p.cash("U2"), 0, db::Transaksjon::Beløp), 400 * 3 - 10);

    form.Kurs = "tre";
    // The set now stands on the row numbered U2, and a price that is no number is still refused
    // for a dividend.
    EXPECT_EQ(LagreSalg(*p.session, form, {}, &rows, false, {}, false).message, "Kurs må være et tall");

    EXPECT_TRUE(DeleteDividendRow(*p.session, rows));
    EXPECT_TRUE(p.saleRows("U2").isEmpty());
    // Deleting the dividend row leaves its cash entry in place.
    EXPECT_EQ(p.cash("U2").count(), 1);
}

TEST(Sales, ADividendRowsQuantityChangesAndNoneIsRefusedAsADividends)
{
    TradePortfolio p;
    ASSERT_TRUE(UtførUtbytte(*p.session, {"U1", "NHY", "02.05.2003", "400", "2,5"}).done());
    ResultSet rows = p.saleRows("U1");
    SaleForm form = ShownSaleRow(rows, *p.session);
    ASSERT_TRUE(IsDividendRow(form));
    // It carries no brokerage: none is shown, and none is taken off the dividend.
    EXPECT_EQ(form.Kurtasje, "");
    form.Antall = "300";
    ASSERT_TRUE(LagreSalg(*p.session, form, {}, &rows, false, {}, false).done());
    EXPECT_DOUBLE_EQ(number(p.saleRows("U1"), 0, Antall), 300);
    // 300 × 2,5 with nothing taken off.
    EXPECT_DOUBLE_EQ(number(p.cash("U1"), 0, db::Transaksjon::Beløp), 300 * 2.5);

    // Zero and negative quantities are both refused and point the window at the Antall field.
    for (const char *antall : {"0", "-300"}) {
        form.Antall = antall;
        const SaleResult refused = LagreSalg(*p.session, form, {}, &rows, false, {}, false);
        EXPECT_EQ(refused.outcome, TradeOutcome::Refused) << antall;
        EXPECT_EQ(refused.message, kDividendAntallNotPositiveMessage) << antall;
        EXPECT_EQ(refused.field, "Antall") << antall;
    }
    // The refusals left the row and its cash entry at 300.
    EXPECT_DOUBLE_EQ(number(p.saleRows("U1"), 0, Antall), 300);
    EXPECT_DOUBLE_EQ(number(p.cash("U1"), 0, db::Transaksjon::Beløp), 300 * 2.5);
}

// A row's share of a brokerage is seldom whole øre; it is shown as the window's other amounts.
TEST(Sales, AMatchedRowShowsItsBrokeragesAsAmounts)
{
    TradePortfolio p;
    // K1 is one share with no brokerage; K2 is 70 shares with 95; the sale of 14 takes the 1 and
    // then 13 of K2.
    p.buy("K1", "NHY", "01.01.2003", "1", "10", "0");
    p.buy("K2", "NHY", "01.02.2003", "70", "10", "95");
    p.sell("S1", "NHY", "01.03.2003", "14", "20", "95");
    ResultSet rows = p.saleRows("S1");
    const SaleForm first = ShownSaleRow(rows, *p.session);
    // 95 × 1 / 14 of the sale's brokerage.
    EXPECT_EQ(first.Kurtasje, "6,79");
    EXPECT_EQ(first.Kurtasje_Kjøp, "0,00");
    // next() moves the set to the sale's second row.
    ASSERT_TRUE(rows.next());
    const SaleForm second = ShownSaleRow(rows, *p.session);
    // 95 × 13 / 14, and 13 / 70 of the lot's 95.
    EXPECT_EQ(second.Kurtasje, "88,21");
    EXPECT_EQ(second.Kurtasje_Kjøp, "17,64");
    // The buying price is shown without decimals.
    EXPECT_EQ(second.Kjøpekurs, "10");
}

// "Endre" on a row without a number removes it, and the window's set moves on to the next row.
TEST(Sales, AnUnnumberedRowIsRemovedAndTheSetShowsTheNextRow)
{
    TradePortfolio p;
    p.buyThreeLots();
    // 150 shares take all of K1 and all of K2: two rows.
    p.sell("S1", "NHY", "01.04.2003", "150", "20");
    ResultSet unnumbered = p.saleRows("S1");
    // The set from saleRows stands on its first row, K1's, whose number is blanked.
    unnumbered.edit({{Transnummer, ""}});
    ResultSet rows = LoadSales(p.db(), TradeSortOrder::Transnummer);
    ASSERT_EQ(rows.count(), 2);
    // Sorted by number, the blank number comes first.
    ASSERT_EQ(TextOrEmpty(rows.value(Transnummer)), "");
    // The row is removed from the table and from the set, which then stands on the row after it.
    DeleteUnnumberedSaleRow(*p.session, rows);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(TextOrEmpty(rows.value(Transnummer)), "S1");
    EXPECT_EQ(p.saleRows("S1").count(), 1);
    EXPECT_EQ(p.count(table), 1);
    // K1's Rest still counts the removed row: the books do not balance, on purpose.
    p.booksUnbalancedOnPurpose();
}

TEST(Sales, SolgtAvKjøpCountsTheDayItselfButNotTheDayAfter)
{
    TradePortfolio p;
    p.buyThreeLots();
    p.sell("S1", "NHY", "05.03.2003", "30", "20");
    // The sale dated 05.03.2003 counts for that day, but not for 04.03.2003, a day before it.
    EXPECT_DOUBLE_EQ(SolgtAvKjøp(*p.session, "NHY", "K1", QDate(2003, 3, 5)), 30);
    EXPECT_DOUBLE_EQ(SolgtAvKjøp(*p.session, "NHY", "K1", QDate(2003, 3, 4)), 0);
    // Another symbol finds nothing for the same lot number.
    EXPECT_DOUBLE_EQ(SolgtAvKjøp(*p.session, "ORK", "K1", QDate(2003, 3, 5)), 0);
}

TEST(Sales, SeekTriesNumberSymbolQuantityPriceAndDate)
{
    TradePortfolio p;
    p.buyThreeLots();
    p.sell("S1", "NHY", "05.03.2003", "30", "20");
    p.sell("T2", "NHY", "06.03.2003", "7", "21,5");
    struct Case {
        const char *answer;
        int rows;
    };
    // The answer is tried as a number with wildcards (S1 only), a symbol in any case (both), a
    // quantity, a price in the session's notation and a date.
    const Case cases[] = {{"s*", 1}, {"nhy", 2}, {"7", 1}, {"21,5", 1}, {"06.03.2003", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(SeekSales(*p.session, c.answer).rows.count(), c.rows) << c.answer;
    const TradeSeekResult none = SeekSales(*p.session, "x?");
    EXPECT_TRUE(none.rows.isEmpty());
    // Nothing found: the message repeats the answer in capitals.
    EXPECT_EQ(none.message, "Det finnes ingen poster som inneholder X?.");
}
