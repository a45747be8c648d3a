#include "ReportFixture.h"

#include "data/Format.h"
#include "data/Schema.h"
#include "settings/Session.h"

namespace {

// Whether a data row of the grid holds the text in the given column.
bool listsCell(const ReportGrid &grid, int column, const QString &text)
{
    for (int i = 1; i < grid.rows.size(); ++i)
        if (grid.rows.at(i).value(column) == text)
            return true;
    return false;
}

} // namespace

TEST(ReportRules, PeriodEndsAreInclusiveInEveryReport)
{
    ReportPortfolio portfolio;
    // S3 (ORK) and D2 are dated on the period end 30.06.2003; K6 (ORK) is bought on it.
    struct Case {
        QString report;
        int column;
        QString cell;
        bool listed;
    };
    const Case cases[] = {
        {report::RealisertGevinst, 2, "30-jun-03", true},
        {report::RealisertGevinst, 2, "20-apr-03", true},
        {report::Utbytte, 3, "2,50", true},
        {report::Utbytte, 3, "5,00", true},
        {report::KjøpSalgsListe, 1, "S3", true},
        {report::KjøpSalgsListe, 1, "K6", true},
        {report::UrealisertGevinst, 2, "30-jun-03", true},
        // The cash ledger lists nothing of 2002, the entry of 01.03.2003 and the sale on the period end.
        {report::Transaksjoner, 1, "I1", false},
        {report::Transaksjoner, 1, "G1", true},
        {report::Transaksjoner, 1, "S3", true},
    };
    for (const Case &c : cases) {
        const ReportGrid grid = portfolio.report(c.report);
        EXPECT_EQ(listsCell(grid, c.column, c.cell), c.listed) << c.report.toStdString() << " " << c.cell.toStdString();
    }
}

TEST(ReportRules, ASaleOverThreeLotsIsOneRowOfTheSummedSale)
{
    ReportPortfolio portfolio;
    const ReportGrid grid = portfolio.report(report::RealisertGevinst);
    const QStringList sale = RowOf(grid, "NHY");
    ASSERT_FALSE(sale.isEmpty());
    // 100 at 250, 50 at 260 and 50 at 280: 200 shares at the weighted price 260.
    EXPECT_EQ(sale.at(3), "200");
    EXPECT_EQ(sale.at(4), "260,00");
    EXPECT_EQ(sale.at(5), "310,00");
    // Cost: 52 000 and the lots' brokerage shares 100 + 50 + 47,50; result 62 000 - 200 sale brokerage.
    EXPECT_EQ(sale.at(9), "52 197,50");
    EXPECT_EQ(sale.at(6), "9 602,50");
    // Kurtasje Kjøp is the purchase brokerage of the last of the three sale rows (half of K3's 95).
    EXPECT_EQ(sale.at(11), "47,50");
    EXPECT_EQ(sale.at(10), "200,00");
    // The NHY sale is one row: the next row is the next sale.
    EXPECT_TRUE(RowOf(grid, "NHY", grid.rows.indexOf(sale) + 1).isEmpty());
}

TEST(ReportRules, ASaleOnTheDayOfPurchaseCountsOneDay)
{
    ReportPortfolio portfolio;
    const QStringList sale = RowOf(portfolio.report(report::RealisertGevinst), "TEL");
    ASSERT_FALSE(sale.isEmpty());
    // 100 × (22 - 20) - 30 - 30 = 140 on a cost of 2 030: 6,90 % flat, 365 times that a year.
    EXPECT_EQ(sale.at(6), "140,00");
    EXPECT_EQ(sale.at(7), "6,90");
    EXPECT_EQ(sale.at(8), FormatNumber(140.0 / 2030 * 100 * 365, kFormatStandard));
}

// The year answered is the tax year: any year up to this one for the tax lines, this year and
// last year for the latent result, whose prices the register keeps for those years only. An
// answer that cannot be used, or a cancelled box, requests nothing and leaves the tax year.
TEST(ReportRules, TheTaxYearIsTheYearAnswered)
{
    struct Case {
        QString report;
        std::optional<QString> answer;
        int taxYear;  // 0: nothing requested
        QString reportName;
        QStringList messages;  // after the question
    };
    const QString latentYears = kLatentResultYearMessage.arg(2003).arg(2002);
    const Case cases[] = {
        {report::LatentResultat, "2003", 2003, report::LatentResultat, {}},
        {report::LatentResultat, "2002", 2002, report::LatentResultatIfjor, {}},
        {report::LatentResultat, " I år ", 2003, report::LatentResultat, {}},
        {report::LatentResultat, "ifjor", 2002, report::LatentResultatIfjor, {}},
        {report::LatentResultat, "2001", 0, report::LatentResultat, {latentYears}},
        {report::DetaljertTilSelvangivelse, "2001", 2001, report::DetaljertTilSelvangivelse, {}},
        {report::DetaljertTilSelvangivelse, "1995", 1995, report::DetaljertTilSelvangivelse, {}},
        {report::DetaljertTilSelvangivelse, "2004", 0, report::DetaljertTilSelvangivelse,
         {kNotATaxYearMessage.arg("2004").arg(2003)}},
        {report::DetaljertTilSelvangivelse, "i fjor og i år", 0, report::DetaljertTilSelvangivelse,
         {kNotATaxYearMessage.arg("i fjor og i år").arg(2003)}},
        {report::LatentResultat, std::nullopt, 0, report::LatentResultat, {}},
    };
    for (const Case &c : cases) {
        TestPortfolio portfolio;
        portfolio.prompter.expectInput(kTaxYearQuestion.id, c.answer);
        const bool requested = RequestReport(*portfolio.session, c.report);
        const Session &session = *portfolio.session;
        const std::string what = c.report.toStdString() + " " + c.answer.value_or("(avbrutt)").toStdString();
        EXPECT_EQ(requested, c.taxYear != 0) << what;
        EXPECT_EQ(session.NewReportRequested, requested) << what;
        EXPECT_EQ(session.TaxYearStart, c.taxYear ? QDate(c.taxYear, 1, 1) : QDate()) << what;
        EXPECT_EQ(session.TaxYearEnd, c.taxYear ? QDate(c.taxYear, 12, 31) : QDate()) << what;
        if (requested) {
            EXPECT_EQ(session.TaxYearIsCurrent, c.taxYear == 2003) << what;
        }
        EXPECT_EQ(session.CurrentReportName, c.reportName) << what;
        EXPECT_EQ(portfolio.prompter.messages, QStringList{kTaxYearQuestion.text} + c.messages) << what;
    }
}

TEST(ReportRules, TradeListPatternsUseTheWildcardsAsTyped)
{
    ReportPortfolio portfolio;
    struct Case {
        TradeListFilter filter;
        QStringList numbers;  // column 1 of the data rows, in order
    };
    const Case cases[] = {
        {{"NH*", ""}, {"K3", "S1", "S1", "S1", "D1", "D2"}},
        {{" ", "S?"}, {"S1", "S1", "S1", "S3", "S2", "S4"}},
        {{"*", "K_"}, {}},
        {{"ork", ""}, {"K4", "K6", "S3"}},
    };
    for (const Case &c : cases) {
        const ReportGrid grid = portfolio.report(report::KjøpSalgsListe, c.filter);
        QStringList numbers;
        // Rows 2 up to the empty row before the totals.
        for (int i = 2; i + 2 < grid.rows.size(); ++i)
            numbers << grid.rows.at(i).at(1);
        EXPECT_EQ(numbers, c.numbers) << c.filter.tickerPattern.toStdString() << "/" << c.filter.transPattern.toStdString();
    }
}

TEST(ReportRules, DividendTotalsAddTheAmountsAsShown)
{
    TestPortfolio portfolio;
    PortfolioBuilder(*portfolio.session)
        .security("NHY", "Norsk Hydro", "10")
        .buy("K1", "NHY", "01.01.2003", "3", "10")
        .dividend("D1", "NHY", "01.02.2003", "3", "0,5")
        .dividend("D2", "NHY", "01.03.2003", "3", "0,5");
    portfolio.session->AmountFormat = PrecisionFormat(0);
    RequestReport(*portfolio.session, report::Utbytte);
    const ReportGrid grid = LagRapport(*portfolio.session, {QDate(2003, 1, 1), QDate(2003, 12, 31)});
    // Each 1,5 is shown as 2; the total is the 4 shown, not 3.
    EXPECT_EQ(grid.rows.at(2).at(4), "2");
    EXPECT_EQ(grid.rows.at(3).at(4), "2");
    EXPECT_EQ(grid.rows.last(), QStringList({"SUM", "", "", "", "4,00"}));
}

TEST(ReportRules, AFullySoldGroupGivesItsRowToTheNextGroupOrTheTotals)
{
    ReportPortfolio portfolio;
    const ReportGrid grid = portfolio.report(report::Aksjeoversikt);
    // STB, sold out on 10.02.2003, is overwritten by TEL, and TEL, sold out on 10.06.2003, by the totals.
    QStringList tickers;
    for (const QStringList &row : grid.rows)
        tickers << row.at(0);
    EXPECT_EQ(tickers, QStringList({"Ticker", "", "NHY", "ORK", "SUM"}));
    // The held quantity of ORK at the period end: 200 - 50 sold on it + 10 bought on it.
    EXPECT_EQ(RowOf(grid, "ORK").at(4), "160");
}

TEST(ReportRules, CriteriaApplyToTheReportsOfTheirTableWithTheReportsCondition)
{
    ReportPortfolio portfolio;
    Session &session = *portfolio.session;
    session.Criteria.table = db::Aksjekjøp::table;
    session.Criteria.rows[0] = {"Ticker", "=", "ORK"};
    struct Case {
        QString report;
        QStringList tickers;  // first cells of the data rows
    };
    const Case cases[] = {
        // Lots of ORK still held at the period end.
        {report::UrealisertGevinst, {"ORK", "ORK"}},
        // The register ignores criteria of another table.
        {report::Verdipapirer, {"NHY", "ORK", "STB", "TEL"}},
        // The dividends take the purchase table's criteria; ORK paid none.
        {report::Utbytte, {}},
    };
    for (const Case &c : cases) {
        const ReportGrid grid = portfolio.report(c.report);
        QStringList tickers;
        for (int i = 2; i < grid.rows.size(); ++i)
            if (!grid.rows.at(i).at(0).isEmpty() && grid.rows.at(i).at(0) != "SUM")
                tickers << grid.rows.at(i).at(0);
        EXPECT_EQ(tickers, c.tickers) << c.report.toStdString();
        EXPECT_EQ(grid.noRecords, c.tickers.isEmpty());
    }
    EXPECT_EQ(portfolio.report(report::UrealisertGevinst).selection, "(Ticker = 'ORK') AND Aksjekjøp.Ticker <> ''");

    // Sorting by criteria of the register puts Dato after their fields.
    session.Criteria = ReportCriteria();
    session.Criteria.table = db::Verdipapir2::table;
    session.Criteria.sort[0] = {"Ticker", true};
    const ReportGrid byTicker = portfolio.report(report::UrealisertGevinst);
    EXPECT_EQ(byTicker.rows.at(2).at(0), "ORK");
}

TEST(ReportRules, ACriteriaFieldTheReportsRecordsLackTakesNoPart)
{
    ReportPortfolio portfolio;
    // Made for the purchase table: Rest is a field the sale rows do not have.
    ReportCriteria &criteria = portfolio.session->Criteria;
    criteria.table = db::Aksjekjøp::table;
    criteria.rows[0] = {"Ticker", "=", "ORK"};
    criteria.rows[1] = {"Rest", ">", "0"};
    criteria.sort[0] = {"Rest", true};
    criteria.sort[1] = {"Ticker", true};
    struct Case {
        QString report;
        QStringList tickers;  // first cells of the data rows
        QString selection;
    };
    const Case cases[] = {
        // The dividends are sale rows: only the ticker row applies, and ORK paid none.
        {report::Utbytte, {}, "(Ticker = 'ORK') AND Transnummer_Kjøp='Utbytte av aksjer'"},
        // The lots have both fields: ORK's two lots, the larger holding first.
        {report::UrealisertGevinst, {"ORK", "ORK"}, "(Ticker = 'ORK' AND Rest > 0) AND Aksjekjøp.Ticker <> ''"},
        // The sales keep their own condition and take only the ticker's sort level.
        {report::RealisertGevinst, {"TEL", "STB", "ORK", "NHY"},
         "Transnummer_Kjøp<>'' AND Transnummer_Kjøp<>'Utbytte av aksjer' AND (Type='Salg' OR Type IS NULL OR Type='')"},
    };
    for (const Case &c : cases) {
        const ReportGrid grid = portfolio.report(c.report);
        QStringList tickers;
        for (int i = 2; i < grid.rows.size(); ++i)
            if (!grid.rows.at(i).at(0).isEmpty() && grid.rows.at(i).at(0) != "SUM")
                tickers << grid.rows.at(i).at(0);
        EXPECT_EQ(tickers, c.tickers) << c.report.toStdString();
        EXPECT_EQ(grid.selection, c.selection) << c.report.toStdString();
    }
    EXPECT_TRUE(portfolio.prompter.messages.isEmpty());
}

TEST(ReportRules, AnEmptyRecordSourceLeavesOnlyTheTitles)
{
    TestPortfolio portfolio;
    RequestReport(*portfolio.session, report::RealisertGevinst);
    const ReportGrid grid = LagRapport(*portfolio.session, {QDate(2003, 1, 1), QDate(2003, 12, 31)});
    EXPECT_TRUE(grid.noRecords);
    ASSERT_EQ(grid.rows.size(), 1);
    EXPECT_EQ(grid.rows.at(0).first(), "Ticker");
}

TEST(ReportRules, UnrealisedGainRegistersAMissingSecurityFirst)
{
    TestPortfolio portfolio;
    PortfolioBuilder(*portfolio.session).security("NHY", "Norsk Hydro", "10").buy("K1", "NHY", "01.01.2003", "10", "8");
    portfolio.db().execute(QStringLiteral(R"(DELETE FROM "Verdipapir2")"));
    portfolio.prompter.expectInput("report.newSecurityName", QStringLiteral("Hydro"));
    portfolio.prompter.expectInput("report.newSecurityPrice", QStringLiteral("12,5"));
    RequestReport(*portfolio.session, report::UrealisertGevinst);
    const ReportGrid grid = LagRapport(*portfolio.session, {QDate(2003, 1, 1), QDate(2003, 6, 30)});
    const QStringList lot = RowOf(grid, "NHY");
    ASSERT_FALSE(lot.isEmpty());
    EXPECT_EQ(lot.at(1), "Hydro");
    EXPECT_EQ(lot.at(5), "12,50");
    EXPECT_EQ(lot.at(6), "45,00");
}

TEST(ReportRules, EscAndYesEndTheReportWithoutTotals)
{
    ReportPortfolio portfolio;
    portfolio.prompter.breakAfterProgress = true;
    portfolio.prompter.expect(kCancelReportQuestion.id, Answer::Yes);
    const ReportGrid grid = portfolio.report(report::Transaksjoner);
    EXPECT_FALSE(listsCell(grid, 0, "SUM"));
}

TEST(ReportRules, APeriodOpenAtTheStartTakesEveryEarlierRecord)
{
    ReportPortfolio portfolio;
    portfolio.period.start = QDate();
    const ReportGrid ledger = portfolio.report(report::Transaksjoner);
    // The ledger opens with nothing and starts at the deposit.
    EXPECT_EQ(ledger.rows.at(2), QStringList({"02.01.2002", "I1", "", "Ekstraordinær endring", "1 000 000,00",
                                              "1 000 000,00"}));
    // Up to and including the period end: S3 (5 710), K6 (-1 125) and D2 (125) on 30.06.2003.
    EXPECT_EQ(ledger.rows.last().at(4), "984 905,00");
    EXPECT_TRUE(listsCell(portfolio.report(report::RealisertGevinst), 2, "10-feb-03"));
}
