#pragma once

// The figures the charts read: rates at dates from the price history and the register, the
// running totals of the trades, and the sale rows and lots a result is computed from. Each is
// one query for all securities and dates of a chart.

#include "data/Gains.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

class Database;

// The trades of one security dated before a date.
struct TradeTotals {
    double bought = 0;    // shares bought
    double sold = 0;      // shares sold, the sales of a dividend in shares left out
    double paid = 0;      // what the purchases cost, brokerage included
    double received = 0;  // what every sale row brought in after its brokerage, dividends included
};

// A sale row of a security dated before a date.
struct SaleBefore {
    QString ticker;
    SaleGainFigures figures;
};

// A lot bought before a date, with the shares of it still held at that date.
struct LotHeld {
    QString ticker;
    LotCostFigures cost;
    double held = 0;
};

class GraphData {
public:
    // history is null while the portfolio has no price history.
    GraphData(Database &main, Database *history) : m_main(main), m_history(history) {}

    // [symbol][date]: the last stored rate of the symbol dated on or before the date, 0 when none.
    QVector<QVector<double>> historyRates(const QStringList &symbols, const QVector<QDate> &dates);
    // The register's rate of each ticker it has.
    QHash<QString, double> registerRates(const QStringList &tickers);
    // [ticker][date]: the totals at each date (dates in ascending order).
    QVector<QVector<TradeTotals>> tradeTotals(const QStringList &tickers, const QVector<QDate> &dates);
    // The sale rows of the tickers dated before the date, in table order.
    std::vector<SaleBefore> saleRowsBefore(const QStringList &tickers, QDate date);
    // The lots of the tickers bought before the date, in table order, each with what is left of it
    // once the rows drawn on it dated before the date are taken off.
    std::vector<LotHeld> lotsHeldBefore(const QStringList &tickers, QDate date);

    QStringList historySymbols();
    QStringList tickersHeldOn(QDate date);
    QStringList registerTickers();

    // Every SQL text run on the portfolio file, and on the history file.
    static QStringList mainStatements();
    static QStringList historyStatements();

private:
    Database &m_main;
    Database *m_history;
};
