#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "demo/DemoPortfolio.h"
#include "data/Schema.h"
#include "graphs/Graphs.h"
#include "lots/ActionExecution.h"
#include "reports/Reports.h"
#include "reports/TaxSummary.h"
#include "settings/Portfolio.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {

const QDate kAfterDemo(2024, 1, 15);

int count(Database &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

// A portfolio folder the demo was written into, opened afterwards as the program opens it.
struct DemoFolder : TestPortfolio {
    DemoFolder() : TestPortfolio(kAfterDemo, false)
    {
        filled = CreateDemoPortfolio(dir.path(), kAfterDemo);
        StartSession(*session);
    }
    QString filled;
};

TEST(DemoPortfolio, FillsAnEmptyPortfolioWithBalancedBooksOfEveryKind)
{
    DemoFolder portfolio;
    ASSERT_EQ(portfolio.filled, QString());
    Database &db = portfolio.db();
    ExpectBooksBalance(db);

    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Verdipapir2 WHERE SkattKode = 'C'")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Verdipapir2 WHERE RiskHistorie <> ''")), 14);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(DISTINCT strftime('%Y', Dato)) FROM Aksjekjøp "
                                       "WHERE Type = 'Kjøp'")),
              3);
    // A sale over several lots, and dividends paid both ways.
    EXPECT_GT(count(db, QStringLiteral("SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Aksjesalg "
                                       "WHERE Transnummer LIKE 'S%' GROUP BY Transnummer)")),
              1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Aksjekjøp WHERE Type = 'Utbytte'")), 1);
    // The bonus issue, the merger and the split, and the dividend paid in shares.
    QStringList events;
    for (const ActionEvent &event : Hendelser(db))
        events << HendelseTekst(event, portfolio.session->notation);
    EXPECT_EQ(events.size(), 4) << events.join(QLatin1Char(',')).toStdString();
    EXPECT_GT(count(*portfolio.session->HistoryDatabase, QStringLiteral("SELECT COUNT(*) FROM History")), 1000);
    // Every security has a rate on the first year's New Year's Day, and the last rates are of
    // today's week.
    Database &history = *portfolio.session->HistoryDatabase;
    const auto rateDate = [&](const char *aggregate) {
        return history.scalar(QStringLiteral("SELECT %1(%2) FROM %3")
                                  .arg(QLatin1String(aggregate), db::History::RateDate, db::History::table))
            .toDate();
    };
    EXPECT_LE(rateDate("MIN"), QDate(kAfterDemo.year() - 3, 1, 1));
    EXPECT_GT(rateDate("MAX"), kAfterDemo.addDays(-7));
    EXPECT_LE(rateDate("MAX"), kAfterDemo);
    // The index the graph window compares with unless told otherwise has its rates.
    const QString indexRates =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(db::History::table, db::History::Symbol);
    EXPECT_GT(history.scalar(indexRates, {kDefaultIndexSymbol}).toInt(), 100);
    EXPECT_EQ(ReadSettingsForm(*portfolio.session).Start_Dato, QStringLiteral("01.01.2023"));
}

// Last year's tax figures come out of the demo of every kind: gains and losses, tax at the
// investor's rates, wealth, a latent result measured from the rate of the year-end before, the
// organisation number and face value on every tax line, and a dividend correction.
TEST(DemoPortfolio, GivesLastYearsTaxReportsEveryFigure)
{
    DemoFolder portfolio;
    ASSERT_EQ(portfolio.filled, QString());
    Session &session = *portfolio.session;
    const QString lastYear = QString::number(kAfterDemo.year() - 1);

    portfolio.prompter.expectInput(kTaxYearQuestion.id, lastYear);
    const TaxSummaryFigures summary = LagSkatteoppsummering(session);
    EXPECT_EQ(summary.year, kAfterDemo.year() - 1);
    for (const double figure : {summary.wealth, summary.gains, summary.losses, summary.brokerage, summary.incomeTax,
                                summary.wealthTax, summary.latentResult, summary.latentTax})
        EXPECT_NE(figure, 0);

    const auto report = [&](const QString &name) {
        portfolio.prompter.expectInput(kTaxYearQuestion.id, lastYear);
        RequestReport(session, name);
        return LagRapport(session, ReportPeriodFromSettings(session));
    };
    const ReportGrid latent = report(report::LatentResultat);
    ASSERT_LT(latent.firstDataRow, latent.dataRowsEnd);
    for (int row = latent.firstDataRow; row < latent.dataRowsEnd; ++row)
        EXPECT_NE(latent.rows[row][4], QStringLiteral("0,00")) << latent.rows[row].join(QLatin1Char('|')).toStdString();

    const ReportGrid detail = report(report::DetaljertTilSelvangivelse);
    ASSERT_LT(detail.firstDataRow, detail.dataRowsEnd);
    QStringList dividendCorrections;
    for (int row = detail.firstDataRow; row < detail.dataRowsEnd; ++row) {
        for (const int column : {1, 2, 5})
            EXPECT_FALSE(detail.rows[row][column].isEmpty()) << detail.rows[row].join(QLatin1Char('|')).toStdString();
        dividendCorrections << detail.rows[row][10];
    }
    // A foreign share sold before the year's dividend has its cost corrected for it.
    dividendCorrections.removeAll(QStringLiteral("0,00"));
    EXPECT_FALSE(dividendCorrections.isEmpty());
}

TEST(DemoPortfolio, IsTheSameEveryTime)
{
    const auto dump = [](TestPortfolio &portfolio) {
        Database &db = portfolio.db();
        QStringList rows;
        for (const QString &sql : {QStringLiteral("SELECT Transnummer, Antall, Kurs, Kurtasje, Rest FROM Aksjekjøp"),
                                   QStringLiteral("SELECT Transnummer, Antall, Kurs FROM Aksjesalg"),
                                   QStringLiteral("SELECT Transnummer, Beløp FROM Transaksjon")}) {
            Statement query(db, sql);
            while (query.step())
                for (int column = 0; column < query.columnCount(); ++column)
                    rows << query.value(column).toString();
        }
        return rows;
    };
    DemoFolder first;
    DemoFolder second;
    ASSERT_EQ(first.filled, QString());
    EXPECT_EQ(dump(first), dump(second));
}

TEST(DemoPortfolio, RefusesAPortfolioThatHoldsData)
{
    TestPortfolio portfolio(kAfterDemo);
    PortfolioBuilder(*portfolio.session).security(QStringLiteral("NHY"));
    EXPECT_EQ(FillDemoPortfolio(*portfolio.session), kDemoNeedsEmptyPortfolioMessage);
    EXPECT_EQ(portfolio.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Aksjekjøp WHERE Ticker IS NOT NULL")).toInt(),
              0);
}

TEST(DemoPortfolio, IsNotWrittenTwiceIntoTheSameFolder)
{
    DemoFolder portfolio;
    ASSERT_EQ(portfolio.filled, QString());
    EXPECT_EQ(CreateDemoPortfolio(portfolio.dir.path(), kAfterDemo), kDemoNeedsEmptyPortfolioMessage);
}

} // namespace
