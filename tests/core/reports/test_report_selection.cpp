// Which records a report reads and in which order: criteria narrow a report without replacing
// its own condition, and symbols sort in the Norwegian order of the register.
#include "ReportFixture.h"

#include "data/Schema.h"
#include "demo/DemoPortfolio.h"
#include "reports/Criteria.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

// The demo portfolio holds dividends, closing rows of a split, a merger and a bonus issue beside
// the sales: criteria that let every row of their table through leave each report's own
// condition in force, so the report is the same as without them.
TEST(ReportSelection, CriteriaThatLetEveryRowThroughLeaveEachReportAsItIs)
{
    const QDate today(2024, 1, 15);
    TestPortfolio portfolio(today, false);
    ASSERT_EQ(CreateDemoPortfolio(portfolio.dir.path(), today), QString());
    StartSession(*portfolio.session);
    Session &session = *portfolio.session;

    const struct {
        QString report;
        QString taxYear;  // the answer to the tax-year question, when the report asks it
        QString table;
        QString field;
    } cases[] = {
        {report::Verdipapirer, {}, db::Verdipapir2::table, "TICKER"},
        {report::Aksjeoversikt, {}, db::Aksjekjøp::table, "Transnummer"},
        {report::UrealisertGevinst, {}, db::Aksjekjøp::table, "Transnummer"},
        {report::RealisertGevinst, {}, db::Aksjesalg::table, "Transnummer"},
        {report::Transaksjoner, {}, db::Transaksjon::table, "Transnummer"},
        {report::Utbytte, {}, db::Aksjekjøp::table, "Transnummer"},
        {report::DetaljertTilSelvangivelse, "2023", db::Aksjesalg::table, "Transnummer"},
        {report::LatentResultat, "2024", db::Aksjekjøp::table, "Transnummer"},
        {report::LatentResultat, "2023", db::Aksjekjøp::table, "Transnummer"},
    };
    for (const auto &c : cases) {
        const auto build = [&] {
            if (!c.taxYear.isEmpty())
                portfolio.prompter.expectInput(kTaxYearQuestion.id, c.taxYear);
            RequestReport(session, c.report);
            return LagRapport(session, ReportPeriodFromSettings(session));
        };
        const std::string what = c.report.toStdString() + " " + c.taxYear.toStdString();
        session.Criteria = ReportCriteria();
        const ReportGrid own = build();
        ASSERT_FALSE(own.noRecords) << what;

        session.Criteria.table = c.table;
        session.Criteria.rows[0] = {c.field, kLikeOperator, "*"};
        const ReportGrid filtered = build();
        EXPECT_EQ(filtered.rows, own.rows) << what;
        EXPECT_TRUE(filtered.selection.endsWith(QStringLiteral(" AND ") + own.selection))
            << what << ": " << filtered.selection.toStdString();
    }
}

// Symbols beginning with A, Æ, Ø and Å, registered and traded in the reverse of their order.
TEST(ReportSelection, ReportsSortSymbolsInTheNorwegianOrder)
{
    TestPortfolio portfolio(QDate(2004, 3, 1));
    Session &session = *portfolio.session;
    ASSERT_EQ(SaveCashEntry(session, {"I1", {}, "02.01.2003", "1000000", {}}, nullptr, false), QString());
    const QStringList stored = {"ÅSEN", "ØKO", "ÆRE", "ABB"};
    PortfolioBuilder builder(session);
    for (const QString &ticker : stored)
        builder.security(ticker, ticker + " ASA", "12");
    for (int i = 0; i < stored.size(); ++i)
        builder.buy(QStringLiteral("K%1").arg(i + 1), stored.at(i), "01.02.2003", "100", "10");
    for (int i = 0; i < stored.size(); ++i)
        builder.dividend(QStringLiteral("D%1").arg(i + 1), stored.at(i), "01.05.2003", "100", "1");
    for (int i = 0; i < stored.size(); ++i)
        builder.sell(QStringLiteral("S%1").arg(i + 1), stored.at(i), "01.06.2003", "50", "12");

    const struct {
        QString report;
        int column;  // the symbol, or the name that begins with it
        QString taxYear;
    } cases[] = {
        {report::Verdipapirer, 0, {}},
        {report::Aksjeoversikt, 0, {}},
        {report::UrealisertGevinst, 0, {}},
        {report::RealisertGevinst, 0, {}},
        {report::Transaksjoner, 2, {}},
        {report::Utbytte, 0, {}},
        {report::DetaljertTilSelvangivelse, 0, "2003"},
        {report::LatentResultat, 0, "2004"},
        {report::LatentResultat, 0, "2003"},
        {report::KjøpSalgsListe, 2, {}},
    };
    for (const auto &c : cases) {
        if (!c.taxYear.isEmpty())
            portfolio.prompter.expectInput(kTaxYearQuestion.id, c.taxYear);
        RequestReport(session, c.report);
        const ReportGrid grid = LagRapport(session, {QDate(2003, 1, 1), QDate(2003, 12, 31)});
        // The symbols in the order they first appear.
        QStringList order;
        for (int row = grid.firstDataRow; row < grid.dataRowsEnd; ++row) {
            const QString symbol = grid.rows.at(row).at(c.column).section(QLatin1Char(' '), 0, 0);
            if (stored.contains(symbol) && !order.contains(symbol))
                order << symbol;
        }
        EXPECT_EQ(order, QStringList({"ABB", "ÆRE", "ØKO", "ÅSEN"}))
            << c.report.toStdString() << " " << c.taxYear.toStdString();
    }
}
