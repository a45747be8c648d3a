#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "prices/PriceTable.h"
#include "register/PendingPriceMoves.h"
#include "register/Register.h"

namespace {

QStringList symbolsWithPrices(Database &history)
{
    QStringList symbols;
    for (const QString &symbol : {QStringLiteral("NHY"), QStringLiteral("NSK")})
        if (!PriceTable(history).prices(symbol).empty())
            symbols << symbol;
    return symbols;
}

} // namespace

TEST(PendingPriceMoves, EveryStatementPrepares)
{
    TestPortfolio p;
    for (const QString &sql : PendingPriceMoveTable::statements())
        EXPECT_NO_THROW(Statement(p.db(), sql)) << sql.toStdString();
}

// A rename whose program ended after the portfolio file was renamed, before the price history
// followed: the move is finished when the portfolio is next opened, and moving again is harmless.
TEST(PendingPriceMoves, ARenameCutShortIsFinishedWhenThePortfolioIsOpened)
{
    TestPortfolio p;
    PriceTable(*p.session->HistoryDatabase).setRate("NHY", QDate(2003, 1, 2), 250);
    {
        Transaction transaction(p.db());
        PendingPriceMoveTable(p.db()).add("NHY", "NSK");
        transaction.commit();
    }
    p.session->MainDatabase.reset();
    p.session->HistoryDatabase.reset();

    OpenPortfolio(*p.session);
    EXPECT_EQ(symbolsWithPrices(*p.session->HistoryDatabase), QStringList{"NSK"});
    EXPECT_TRUE(PendingPriceMoveTable(p.db()).all().empty());
    EXPECT_TRUE(p.prompter.messages.isEmpty());

    // A move recorded again after it was done changes nothing.
    PendingPriceMoveTable(p.db()).add("NHY", "NSK");
    MovePendingPrices(*p.session);
    EXPECT_EQ(symbolsWithPrices(*p.session->HistoryDatabase), QStringList{"NSK"});
}

TEST(PendingPriceMoves, ARenameMovesThePricesAndLeavesNothingRecorded)
{
    TestPortfolio p;
    PortfolioBuilder(*p.session).security("NHY");
    PriceTable(*p.session->HistoryDatabase).setRate("NHY", QDate(2003, 1, 2), 250);
    ASSERT_EQ(RenameSecurity(*p.session, "NHY", "NSK", false).step, RenameStep::Renamed);
    EXPECT_EQ(symbolsWithPrices(*p.session->HistoryDatabase), QStringList{"NSK"});
    EXPECT_TRUE(PendingPriceMoveTable(p.db()).all().empty());
}
