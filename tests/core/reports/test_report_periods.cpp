// A report period includes its last day, as the header's "Til" says, in every report.
#include "ReportFixture.h"

#include "data/Format.h"
#include "settings/Session.h"

namespace {

// Everything of interest happens on New Year's Eve, the last day of the period 2003: NHY bought
// in February and half sold (a gain of 1 000) with a dividend, and a new lot bought.
struct NewYearsEvePortfolio : TestPortfolio {
    const ReportPeriod period{QDate(2003, 1, 1), QDate(2003, 12, 31)};

    NewYearsEvePortfolio() : TestPortfolio(QDate(2004, 3, 1))
    {
        EXPECT_EQ(SaveCashEntry(*session, {"I1", {}, "02.01.2003", "100000", {}}, nullptr, false), QString());
        PortfolioBuilder(*session)
            .security("NHY", "Norsk Hydro", "120")
            .buy("K1", "NHY", "01.02.2003", "100", "100")
            .sell("S1", "NHY", "31.12.2003", "50", "120")
            .dividend("D1", "NHY", "31.12.2003", "50", "2")
            .buy("K2", "NHY", "31.12.2003", "10", "110");
    }

    ReportGrid report(const QString &name)
    {
        RequestReport(*session, name);
        return LagRapport(*session, period);
    }
};

bool listsCell(const ReportGrid &grid, int column, const QString &text)
{
    for (int row = grid.firstDataRow; row < grid.dataRowsEnd; ++row)
        if (grid.rows.at(row).value(column) == text)
            return true;
    return false;
}

} // namespace

TEST(ReportPeriods, ARecordOnThePeriodsLastDayIsInEveryReport)
{
    NewYearsEvePortfolio portfolio;
    const struct {
        QString report;
        int column;
        QString cell;
    } cases[] = {
        {report::RealisertGevinst, 2, "31-des-03"},
        {report::Utbytte, 3, "2,00"},
        {report::Transaksjoner, 0, "31.12.2003"},
        {report::KjøpSalgsListe, 1, "S1"},
        {report::UrealisertGevinst, 2, "31-des-03"},
    };
    for (const auto &c : cases) {
        const ReportGrid grid = portfolio.report(c.report);
        EXPECT_EQ(grid.shownPeriod.end, QDate(2003, 12, 31)) << c.report.toStdString();
        EXPECT_TRUE(listsCell(grid, c.column, c.cell)) << c.report.toStdString();
    }
}

// The gain of a sale on the last day is the same in the gains report of the year and in the
// tax report of that year.
TEST(ReportPeriods, TheGainsReportAndTheTaxReportAgreeOnASaleOnTheLastDay)
{
    NewYearsEvePortfolio portfolio;
    const ReportGrid gains = portfolio.report(report::RealisertGevinst);
    ASSERT_GE(gains.totalsRow, 0);
    EXPECT_EQ(gains.rows.at(gains.totalsRow).at(6), "1 000,00");

    portfolio.prompter.expectInput(kTaxYearQuestion.id, "2003");
    const ReportGrid tax = portfolio.report(report::DetaljertTilSelvangivelse);
    ASSERT_GE(tax.totalsRow, 0);
    EXPECT_EQ(tax.rows.at(tax.totalsRow).at(12), "1 000,00");
}

// The holdings at the period end count the day's sale; the cash balance beside them counts the
// day's cash entries too.
TEST(ReportPeriods, TheHoldingsBalanceIsTheBalanceAtTheEndOfTheLastDay)
{
    NewYearsEvePortfolio portfolio;
    Session &session = *portfolio.session;
    const ReportGrid holdings = portfolio.report(report::Aksjeoversikt);
    ASSERT_GE(holdings.totalsRow, 0);
    const QStringList totals = holdings.rows.at(holdings.totalsRow);
    ASSERT_EQ(totals.at(2), "Balanse :");
    // Every entry is dated within 2003; some on its last day.
    const double atTheEnd = BalanseFørDato(portfolio.db(), QVariant(), session);
    ASSERT_NE(atTheEnd, BalanseFørDato(portfolio.db(), QDate(2003, 12, 31), session));
    EXPECT_EQ(totals.at(3), FormatNumber(atTheEnd, kFormatStandard));
    // 60 NHY held: 100 bought, 50 sold and 10 bought on the last day.
    EXPECT_EQ(RowOf(holdings, "NHY").at(4), "60");
}
