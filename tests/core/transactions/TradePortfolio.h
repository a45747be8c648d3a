#pragma once

#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "transactions/CashLedger.h"
#include "transactions/Lots.h"
#include "lots/SaleExecution.h"

// A test portfolio with NHY and ORK registered, built through the core's operations, with short
// ways to read back. When it goes away it checks that the books balance.
struct TradePortfolio : TestPortfolio, PortfolioBuilder {
    TradePortfolio() : PortfolioBuilder(*session) { security("NHY").security("ORK"); }
    ~TradePortfolio()
    {
        if (m_checkBooks)
            ExpectBooksBalance(db());
    }
    TradePortfolio(const TradePortfolio &) = delete;
    TradePortfolio &operator=(const TradePortfolio &) = delete;

    // The three lots of the examples: 100 in January, 50 in February, 80 in March.
    void buyThreeLots()
    {
        buy("K1", "NHY", "01.01.2003", "100", "10");
        buy("K2", "NHY", "01.02.2003", "50", "11");
        buy("K3", "NHY", "01.03.2003", "80", "12");
    }

    // For a test that unbalances the books itself, or has a write step left out: they are not
    // checked on the way out.
    void booksUnbalancedOnPurpose() { m_checkBooks = false; }

    // The stored lot with this number.
    ResultSet lot(const QString &number) { return FindLot(db(), number); }
    double rest(const QString &number) { return NumberOrZero(lot(number).value(db::Aksjekjøp::Rest)); }

    ResultSet saleRows(const QString &number) { return FindSaleRows(db(), number); }

    // The cash entries with this number, in table order.
    ResultSet cash(const QString &number)
    {
        return db().openTable(db::Transaksjon::table, quoted(db::Transaksjon::Transnummer) + QStringLiteral(" = ?"),
                              {number});
    }

    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL")
                               .arg(quoted(table), quoted(db::Handel::Transnummer)))
            .toInt();
    }

private:
    bool m_checkBooks = true;
};

inline double number(const ResultSet &rows, int row, const QString &field)
{
    return NumberOrZero(rows.row(row).values.at(int(rows.fields().indexOf(field))));
}

inline QString text(const ResultSet &rows, int row, const QString &field)
{
    return TextOrEmpty(rows.row(row).values.at(int(rows.fields().indexOf(field))));
}
