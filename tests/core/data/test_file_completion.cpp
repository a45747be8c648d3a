#include "TestFolder.h"

#include "data/DatabaseFiles.h"

#include <sqlite3.h>

// A file of ours whose creation was cut short, or that an earlier version made, is completed
// when it is opened; an up-to-date file is opened without a write.
TEST(PortfolioFiles, AFileMissingTablesIsCompletedWhenOpened)
{
    TestPortfolio portfolio;
    portfolio.db().execute(QStringLiteral("DROP VIEW %1").arg(quoted(db::KjøpOgSalg::view)));
    portfolio.db().execute(QStringLiteral("DROP TABLE %1").arg(quoted(db::Transaksjon::table)));
    portfolio.db().execute(QStringLiteral("PRAGMA user_version = 0"));
    portfolio.session->MainDatabase.reset();

    StartSession(*portfolio.session);
    Catalog catalog = portfolio.db().catalog();
    EXPECT_TRUE(catalog.hasTable(db::Transaksjon::table));
    EXPECT_TRUE(catalog.hasTable(db::KjøpOgSalg::view));
    EXPECT_TRUE(catalog.hasField(db::Transaksjon::table, db::Transaksjon::TransType));
    EXPECT_EQ(portfolio.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);

    // Opened again, the complete and seeded file takes no write.
    portfolio.session->MainDatabase.reset();
    StartSession(*portfolio.session);
    EXPECT_EQ(sqlite3_total_changes(portfolio.db().handle()), 0);
    EXPECT_FALSE(portfolio.db().inTransaction());
}

TEST(PortfolioFiles, APriceFileWithoutItsTableIsCompletedWhenOpened)
{
    TestPortfolio portfolio;
    Database &history = *portfolio.session->HistoryDatabase;
    history.execute(QStringLiteral("DROP TABLE %1").arg(quoted(db::History::table)));
    history.execute(QStringLiteral("PRAGMA user_version = 0"));
    portfolio.session->MainDatabase.reset();
    portfolio.session->HistoryDatabase.reset();

    StartSession(*portfolio.session);
    Catalog catalog = portfolio.session->HistoryDatabase->catalog();
    EXPECT_TRUE(catalog.hasField(db::History::table, db::History::Rate));
}
