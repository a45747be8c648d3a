#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "demo/DemoPortfolio.h"
#include "lots/ActionExecution.h"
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
    EXPECT_EQ(ReadSettingsForm(*portfolio.session).Start_Dato, QStringLiteral("01.01.2023"));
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
