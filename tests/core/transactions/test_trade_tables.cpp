#include "TestFolder.h"

#include "transactions/TradeTables.h"

// Every statement of the trade tables' gateways prepares on a new portfolio: a misspelt table
// or field name fails here rather than in a user's command.
TEST(TradeTables, EveryStatementPrepares)
{
    TestPortfolio p;
    for (const QStringList &statements : {LotTable::statements(), SaleRowTable::statements(), CashTable::statements()})
        for (const QString &sql : statements)
            EXPECT_NO_THROW(Statement(p.db(), sql)) << sql.toStdString();
}
