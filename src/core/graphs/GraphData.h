#pragma once

// The figures the charts read: rates at dates from the price history and the register, and the
// running totals of the trades. Each is one query for all securities and dates of a chart.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class Database;

// The trades of one security dated before a date (the sales of a dividend in shares left out),
// and the result of its sales on or before that date.
struct TradeTotals {
    double bought = 0;
    double boughtAmount = 0;  // sum of rate × quantity
    double sold = 0;
    double soldAmount = 0;
    double realised = 0;      // the sales' gain after brokerage, negative rates and costs as 0
    double saleResult = 0;    // the sales' proceeds less their lots' cost, to the date itself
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
