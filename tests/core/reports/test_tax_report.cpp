// "Detaljert til Selvangivelse": the lines of the share form, the RISK amounts and dividend
// corrections walked back through corporate actions, and what the report hands the tax summary.
#include "ReportFixture.h"

#include "data/Schema.h"
#include "lots/ActionExecution.h"
#include "reports/TaxSummary.h"
#include "reports/TaxWalk.h"
#include "transactions/TradeTables.h"

namespace {

struct TaxPortfolio : TestPortfolio {
    explicit TaxPortfolio(QDate today = QDate(2003, 8, 15)) : TestPortfolio(today) {}

    void security(const QString &ticker, const QString &riskHistory = {})
    {
        RegisterRecord form = NewRegisterRecord();
        form.Ticker = ticker;
        form.Beskrivelse = ticker + QStringLiteral(" ASA");
        form.Foretagsnummer = QStringLiteral("981276957");
        form.Pålydende = QStringLiteral("5");
        form.RiskHistorie = riskHistory;
        const SaveResult saved = SaveSecurity(*session, form, nullptr, false);
        ASSERT_TRUE(saved.message.isEmpty()) << saved.message.toStdString();
    }

    PortfolioBuilder books() { return PortfolioBuilder(*session); }

    // The corporate action, its question answered Yes.
    void act(const ActionForm &form)
    {
        prompter.expect(ActionQuestion(form).id, Answer::Yes);
        const ActionResult result = UtførHendelse(*session, form);
        ASSERT_EQ(result.outcome, TradeOutcome::Done) << result.message.toStdString();
    }

    // A 2-for-1 split of the symbol's lots on the date.
    void split(const QString &ticker, const QString &dato)
    {
        act({ActionKind::Justering, dato, ticker, {}, QStringLiteral("1"), QStringLiteral("2"), {}, {}});
    }

    ReportGrid detail(int taxYear)
    {
        prompter.expectInput(kTaxYearQuestion.id, QString::number(taxYear));
        RequestReport(*session, report::DetaljertTilSelvangivelse);
        return LagRapport(*session, ReportPeriodFromSettings(*session));
    }
};

} // namespace

TEST(TaxReport, TheTaxYearTakesItsLastDayAndNotTheNextYearsFirst)
{
    TaxPortfolio p(QDate(2004, 3, 1));
    p.security("NHY");
    p.books()
        .buy("K1", "NHY", "01.06.2003", "100", "100")
        .sell("S1", "NHY", "31.12.2003", "40", "110")
        .sell("S2", "NHY", "01.01.2004", "60", "120");
    const ReportGrid lastYear = p.detail(2003);
    EXPECT_EQ(TaxLinesOfSale(lastYear, "S1").size(), 1);
    EXPECT_TRUE(TaxLinesOfSale(lastYear, "S2").isEmpty());
    const ReportGrid thisYear = p.detail(2004);
    EXPECT_TRUE(TaxLinesOfSale(thisYear, "S1").isEmpty());
    EXPECT_EQ(TaxLinesOfSale(thisYear, "S2").size(), 1);
}

TEST(TaxReport, TheLinesFillTheFormsCellsAndTheTotalsHandTheSumsOver)
{
    TaxPortfolio p;
    p.security("NHY");
    p.security("ORK");
    p.books()
        .buy("K1", "NHY", "10.01.2002", "100", "250", "100")
        .buy("K2", "ORK", "10.01.2002", "100", "100", "30")
        .buy("K3", "ORK", "10.02.2002", "100", "100")
        .sell("S1", "NHY", "20.04.2003", "100", "310,50", "200")
        .sell("S2", "ORK", "20.04.2003", "100", "90", "20")
        .sell("S3", "ORK", "21.04.2003", "100", "100");
    const ReportGrid grid = p.detail(2003);
    ASSERT_EQ(grid.rows.size(), 6);  // titles, three lines, an empty row, the totals
    EXPECT_EQ(grid.rows.at(0).join('|'),
              "Selskapets navn (101)|Orginasjons nummer (102)|Type (103)|Ervervs dato (104)|Realisasjons dato (105)|"
              "Pålydende (106)|Antall (107)|Realisasjons vederlag (201)|Inngangsverdi (202)|RISK-beløp (203)|"
              "Korrigert for Utbytte (204)|Korrigert inngverdi (207)|Gevinst/Tap (208)");
    EXPECT_EQ(grid.rows.at(1).mid(0, 2).join('|'), "NHY ASA|981276957");
    EXPECT_EQ(grid.rows.at(1).mid(3).join('|'),
              "10.01.2002|20.04.2003|5|100|31 050,00|25 000,00|0,00|0,00|25 000,00|6 050,00");
    // A sale at the purchase price is a loss of 0, not a gain.
    EXPECT_EQ(grid.rows.at(3).value(12), "0,00");
    EXPECT_EQ(grid.rows.at(5).value(0), "SUM");
    EXPECT_EQ(grid.rows.at(5).value(12), "5 050,00");
    EXPECT_DOUBLE_EQ(p.session->Handover.gains, 6050);
    EXPECT_DOUBLE_EQ(p.session->Handover.losses, 1000);
    // Brokerage of purchase and sale: 100 + 200, 30 + 20, 0.
    EXPECT_DOUBLE_EQ(p.session->Handover.brokerage, 350);
    // A new request starts the handover afresh.
    RequestReport(*p.session, report::Utbytte);
    EXPECT_DOUBLE_EQ(p.session->Handover.gains, 0);
}

TEST(TaxReport, RiskIsAppliedAfterTheAcquisitionUpToTheDisposalThroughASplit)
{
    TaxPortfolio p;
    // 15.08.2002, the purchase date: not applied. 01.12.2002, before the split: 4 per old
    // share, 2 per share sold. 01.01.2003, the split date: the old shares' disposal, halved.
    // 20.06.2003, the sale date: applied in full. 01.07.2003: after the sale.
    p.security("NHY", "15.08.2002 : 100;01.12.2002 : 4;01.01.2003 : 6;20.06.2003 : 1;01.07.2003 : 100;");
    p.books().buy("K1", "NHY", "15.08.2002", "100", "100");
    p.split("NHY", "01.01.2003");
    p.books().sell("S1", "NHY", "20.06.2003", "100", "80");

    EXPECT_DOUBLE_EQ(RiskPerShare(*p.session, "S1", "K1B"), 0.5 * 4 + 0.5 * 6 + 1);
    const TaxWalk walk = WalkSaleRow(*p.session, "S1", "K1B");
    ASSERT_EQ(walk.steps.size(), 2);
    EXPECT_EQ(walk.steps.at(1).lotNumber, "K1");
    EXPECT_DOUBLE_EQ(walk.steps.at(1).stepRatio, 0.5);
    struct Expected {
        int step;
        QDate date;
        RiskSkip skip;
    };
    const Expected expected[] = {
        {0, QDate(2003, 1, 1), RiskSkip::NotAfterAcquired}, {0, QDate(2003, 6, 20), RiskSkip::None},
        {0, QDate(2003, 7, 1), RiskSkip::AfterDisposed},    {1, QDate(2002, 8, 15), RiskSkip::NotAfterAcquired},
        {1, QDate(2002, 12, 1), RiskSkip::None},            {1, QDate(2003, 1, 1), RiskSkip::None},
    };
    for (const Expected &e : expected) {
        bool found = false;
        for (const RiskEntryUse &use : walk.steps.at(e.step).riskEntries)
            if (use.date == e.date) {
                found = true;
                EXPECT_EQ(use.skip, e.skip) << e.step << " " << e.date.toString().toStdString();
            }
        EXPECT_TRUE(found) << e.step << " " << e.date.toString().toStdString();
    }

    // The line: 100 shares sold, the entry value from the split lot's price.
    const ReportGrid grid = p.detail(2003);
    ASSERT_EQ(grid.taxLines.size(), 1);
    EXPECT_EQ(grid.rows.at(1).mid(6).join('|'), "100|8 000,00|5 000,00|600,00|0,00|5 600,00|2 400,00");
    const QString explanation = TaxLineExplanation(*TaxLineOfRow(grid, 1), p.session->notation);
    EXPECT_TRUE(explanation.contains("trinnforhold 0,5")) << explanation.toStdString();
    EXPECT_TRUE(explanation.contains("RISK 01.12.2002: 4 × faktor 0,5 = 2 per aksje")) << explanation.toStdString();
    EXPECT_TRUE(explanation.contains("RISK «15.08.2002 : 100»: ikke brukt: datert på eller før ervervsdatoen"))
        << explanation.toStdString();
}

TEST(TaxReport, TheRiskOfAMergedShareIsReadFromTheSecurityItCameFrom)
{
    TaxPortfolio p;
    p.security("NHY", "01.12.2002 : 4;");
    p.security("ORK", "01.12.2002 : 100;");
    p.books().buy("K1", "NHY", "15.08.2002", "100", "100");
    // Each NHY share becomes two shares of NYTT.
    p.act({ActionKind::Fusjon, "01.01.2003", "NHY", "ORK", "2", "1", "NYTT", {}});
    p.books().sell("S1", "NYTT", "20.06.2003", "200", "60");
    const TaxWalk walk = WalkSaleRow(*p.session, "S1", "K1B");
    ASSERT_EQ(walk.steps.size(), 2);
    EXPECT_EQ(walk.steps.at(1).row.Ticker, "NHY");
    EXPECT_DOUBLE_EQ(walk.riskPerShare, 2);
}

TEST(TaxReport, AChainWalksBackThroughTheJournalWhereTheNumberCannotBeShortened)
{
    TaxPortfolio p;
    p.security("NHY", "01.12.2002 : 4;");
    // A split lot's number keeps the last 18 characters of a longer number.
    const QString longNumber = QStringLiteral("K1234567890123456789");
    p.books().buy(longNumber, "NHY", "15.08.2002", "100", "100");
    p.split("NHY", "01.01.2003");
    const QString splitLot = longNumber.right(18) + QLatin1Char('B');
    p.books().sell("S1", "NHY", "20.06.2003", "100", "80");
    const TaxWalk walk = WalkSaleRow(*p.session, "S1", splitLot);
    ASSERT_EQ(walk.steps.size(), 2);
    EXPECT_EQ(walk.steps.at(0).predecessor, longNumber);
    EXPECT_TRUE(walk.steps.at(0).predecessorFromJournal);
    EXPECT_DOUBLE_EQ(walk.riskPerShare, 2);
}

TEST(TaxReport, AChainInARingStopsWithAMessageNamingTheSale)
{
    TaxPortfolio p;
    p.security("NHY", "01.12.2002 : 4;");
    p.books().buy("K1", "NHY", "15.08.2002", "100", "100");
    p.split("NHY", "01.01.2003");
    p.books().sell("S1", "NHY", "20.06.2003", "100", "80");
    // Damaged books: the original lot claims to come from the split lot, which a row closed.
    namespace Kjøp = db::Aksjekjøp;
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                       .arg(quoted(Kjøp::table), quoted(Kjøp::Type), quoted(Kjøp::Transnummer)),
                   {kTypeJustering, "K1"});
    ActionJournalTable(p.db()).insert({999, "NHY", QDate(2003, 1, 1), kTypeJustering, db::Aksjekjøp::table, 1,
                                       kJournalInserted, "K1", "K1B", {}, {}});
    SaleRow closing;
    closing.Transnummer = "K1BS";
    closing.Transnummer_Kjøp = "K1B";
    closing.Ticker = "NHY";
    closing.Antall = 200;
    closing.Kurs = 50;
    closing.Dato = QDate(2003, 1, 1);
    closing.Type = kTypeJustering;
    SaleRowTable(p.db()).insert(closing);

    const ReportGrid grid = p.detail(2003);
    const QString message = TaxChainRingMessage("S1", "K1B");
    EXPECT_TRUE(message.contains("S1"));
    EXPECT_TRUE(p.prompter.messages.contains(message));
    ASSERT_EQ(grid.taxLines.size(), 1);
    EXPECT_EQ(grid.taxLines.at(0).walk.stopMessage, message);
    EXPECT_EQ(grid.rows.at(1).value(9), "0,00");
    EXPECT_TRUE(TaxLineExplanation(grid.taxLines.at(0), p.session->notation).contains(message));
}

TEST(TaxReport, DividendsCorrectForeignSharesOnly)
{
    struct Case {
        QString ticker;
        QString bought;
        QString sold;
        QStringList dividends;  // date=amount per share
        double correction;
    };
    const Case cases[] = {
        // Bought in 1994 before that year's dividend, sold in 1995: subtracted.
        {"SEA", "01.03.1994", "01.06.1995", {"01.05.1994=3"}, -3},
        // Bought in 1993 on the day of the 1993 dividend: added.
        {"SEB", "01.05.1993", "01.06.1995", {"01.05.1993=2"}, 2},
        // A dividend after the sale in the year of sale: added in full; one before it is not.
        {"SEC", "01.03.1994", "01.03.1995", {"01.02.1995=7", "01.05.1995=4"}, 4},
        // Bought in 1994 after that year's dividend: nothing.
        {"USD", "01.06.1994", "01.06.1995", {"01.05.1994=3"}, 0},
        // Not a foreign share.
        {"NOA", "01.03.1994", "01.06.1995", {"01.05.1994=3"}, 0},
    };
    TaxPortfolio p(QDate(1995, 8, 1));
    int number = 0;
    for (const Case &c : cases) {
        p.security(c.ticker);
        p.books().buy("K" + c.ticker, c.ticker, c.bought, "100", "50");
        for (const QString &dividend : c.dividends)
            p.books().dividend("D" + QString::number(++number), c.ticker, dividend.section('=', 0, 0), "100",
                               dividend.section('=', 1));
        p.books().sell("S" + c.ticker, c.ticker, c.sold, "100", "60");
        EXPECT_DOUBLE_EQ(DividendCorrection(*p.session, "S" + c.ticker, "K" + c.ticker), c.correction)
            << c.ticker.toStdString();
    }
}

TEST(TaxReport, DividendsBeforeASplitArePerShareOfTheSplitLot)
{
    TaxPortfolio p(QDate(1995, 8, 1));
    p.security("SEA");
    p.books().buy("K1", "SEA", "01.03.1994", "100", "50").dividend("D1", "SEA", "01.05.1994", "100", "3");
    p.split("SEA", "01.09.1994");
    p.books().sell("S1", "SEA", "01.06.1995", "200", "30");
    const TaxWalk walk = WalkSaleRow(*p.session, "S1", "K1B");
    EXPECT_DOUBLE_EQ(walk.shareFactor, 2);
    EXPECT_EQ(walk.dividendTicker, "SEA");
    EXPECT_DOUBLE_EQ(walk.dividendCorrection, -1.5);
}

TEST(TaxReport, BrokeragePaidCountsTheRealSalesAndNotTheClosingRowsOfAMergerOrADemerger)
{
    TaxPortfolio p;
    for (const char *ticker : {"NHY", "ORK", "STB", "TEL"})
        p.security(ticker);
    p.books()
        .buy("K1", "NHY", "01.06.2002", "100", "100", "40")
        .buy("K2", "ORK", "01.06.2002", "50", "200", "20")
        .buy("K3", "STB", "01.06.2002", "100", "50", "30")
        .buy("K4", "TEL", "01.02.2003", "100", "20", "45")
        .buy("K5", "TEL", "01.03.2003", "100", "22", "30");
    // The closing rows carry the lots' brokerage, 40, 20 and 30, as minus amounts.
    p.act({ActionKind::Fusjon, "01.03.2003", "NHY", "ORK", "2", "1", "NYTT", {}});
    p.act({ActionKind::Fisjon, "01.04.2003", "STB", {}, "1", "3", "NYA", "NYB"});
    // 100 shares of K4 and 50 of K5: the sale's 60 and the lots' shares 45 and 15.
    p.books().sell("S1", "TEL", "10.05.2003", "150", "25", "60");
    const double paid = 60 + 45 + 15;
    // A type stored as an empty text is an ordinary sale too; a sale not yet linked to its lots
    // has no line on the form, and its brokerage counts once it is linked.
    namespace Salg = db::Aksjesalg;
    p.db().execute(QStringLiteral("UPDATE %1 SET %2 = '' WHERE %3 = 'S1'")
                       .arg(quoted(Salg::table), quoted(Salg::Type), quoted(Salg::Transnummer)));
    p.db().execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES "
                                  "('S2', 'TEL', 10, 25, 7, '2003-06-01', 'Salg')")
                       .arg(quoted(Salg::table), quoted(Salg::Transnummer), quoted(Salg::Ticker),
                            quoted(Salg::Antall), quoted(Salg::Kurs), quoted(Salg::Kurtasje), quoted(Salg::Dato),
                            quoted(Salg::Type)));

    EXPECT_DOUBLE_EQ(BrokeragePaid(p.db(), QDate(2003, 1, 1), QDate(2003, 12, 31)), paid);
    const ReportGrid grid = p.detail(2003);
    ASSERT_EQ(grid.taxLines.size(), 2);
    double shownOnLines = 0;
    for (const TaxLine &line : grid.taxLines) {
        shownOnLines += line.brokeragePaid;
        EXPECT_TRUE(TaxLineExplanation(line, p.session->notation)
                        .contains(QStringLiteral("Betalt kurtasje (kjøp + salg) = ")))
            << TaxLineExplanation(line, p.session->notation).toStdString();
    }
    EXPECT_DOUBLE_EQ(shownOnLines, paid);
    EXPECT_DOUBLE_EQ(p.session->Handover.brokerage, paid);

    p.prompter.expectInput(kTaxYearQuestion.id, "2003");
    const TaxSummaryFigures summary = LagSkatteoppsummering(*p.session);
    EXPECT_DOUBLE_EQ(summary.brokerage, paid);
}

TEST(TaxReport, TheExplainedSumsAddUpAsWrittenAndEndInTheLinesFigures)
{
    struct Case {
        const char *ticker;
        const char *risk;
        const char *purchasePrice;
        const char *salePrice;
        QString cells;      // (201) to (208) as the line shows them
        QString corrected;  // the explanation's (207)
        QString gain;       // the explanation's (208)
    };
    const Case cases[] = {
        // 30,015 and 10,004 show as 30,02 and 10,00; their difference 20,011 as 20,01.
        {"ABC", "", "10,004", "30,015", "30,02|10,00|0,00|0,00|10,00|20,01", "10,00 + 0,00 + 0,00 = 10,00",
         "30,015 − 10,004 = 20,011, avrundet 20,01"},
        // 9,9945 and the RISK 3,0015 show as 9,99 and 3,00; their sum 12,996 as 13,00. At three
        // decimals, 9,995 + 3,002 would still miss 12,996.
        {"DEF", "01.03.2003 : 3,0015;", "9,9945", "20", "20,00|9,99|3,00|0,00|13,00|7,00",
         "9,9945 + 3,0015 + 0,0000 = 12,9960, avrundet 13,00", "20,00 − 13,00 = 7,00"},
    };
    for (const Case &c : cases) {
        TaxPortfolio p;
        p.security(c.ticker, c.risk);
        p.books().buy("K1", c.ticker, "01.02.2003", "1", c.purchasePrice).sell("S1", c.ticker, "20.06.2003", "1",
                                                                            c.salePrice);
        const ReportGrid grid = p.detail(2003);
        ASSERT_EQ(grid.taxLines.size(), 1);
        EXPECT_EQ(grid.rows.at(1).mid(7).join('|'), c.cells) << c.ticker;
        const QString explanation = TaxLineExplanation(grid.taxLines.at(0), p.session->notation);
        EXPECT_TRUE(explanation.contains("  Korrigert inngverdi (207) = " + c.corrected + "\n"))
            << explanation.toStdString();
        EXPECT_TRUE(explanation.contains("  Gevinst/Tap (208) = " + c.gain + "\n")) << explanation.toStdString();
    }
}
