/*
 * Reads the figures the charts need from the portfolio database and the price history database,
 * running one cached statement per kind of figure. All symbols, tickers and dates go in as JSON
 * array texts, which the statements expand with SQLite's json_each, so a whole chart costs one
 * query per kind. tradeTotals turns per-day purchase and sale sums into running totals read off at
 * each chart date. The other methods map rows straight into the structs of GraphData.h. The
 * history methods give zeros or nothing while there is no history database.
 */
#include "graphs/GraphData.h"

#include "data/Columns.h"
#include "data/Conversions.h"
#include "data/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <numeric>

namespace {

// Each cell is one seek on the key (symbol, date) of History.
const QString kRatesAtOrBefore = QStringLiteral(
    R"(SELECT (SELECT h."Rate" FROM "History" h WHERE h."Symbol" = s.value AND h."RateDate" <= d.value )"
    R"(ORDER BY h."RateDate" DESC LIMIT 1) )"
    R"(FROM json_each(?1) s, json_each(?2) d ORDER BY s.key, d.key)");
// Ordered by rowid so that, when the register holds a ticker more than once, registerRates sees
// its rows in table order and keeps the first.
const QString kRegisterRates = QStringLiteral(
    R"(SELECT "Ticker", "Kurs" FROM "Verdipapir2" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) )"
    R"(ORDER BY rowid)");
// Purchases per security and date, before the last date: the shares, and what they cost.
const QString kBoughtPerDay = QStringLiteral(
    R"(SELECT "Ticker", "Dato", total("Antall"), )"
    R"(total(ifnull("Antall", 0) * ifnull("Kurs", 0) + ifnull("Kurtasje", 0)) FROM "Aksjekjøp" )"
    R"(WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" < ?2 )"
    R"(GROUP BY "Ticker", "Dato" ORDER BY "Ticker", "Dato")");
// Sale rows per security and date, before the last date: the shares sold and what every row
// brought in. A sale not yet linked to a lot is sold all the same; the sales of a dividend in
// shares are no sales of the holding, though the dividend is money received.
const QString kSoldPerDay = QStringLiteral(
    R"(SELECT "Ticker", "Dato", )"
    R"(total(CASE WHEN ifnull("Transnummer_Kjøp", '') NOT LIKE 'Utbytte av aksjer' THEN "Antall" END), )"
    R"(total(ifnull("Antall", 0) * ifnull("Kurs", 0) - ifnull("Kurtasje", 0)) )"
    R"(FROM "Aksjesalg" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" < ?2 )"
    R"(GROUP BY "Ticker", "Dato" ORDER BY "Ticker", "Dato")");
// The column order differs from the order of SaleGainFigures; saleRowsBefore maps each column to
// its field.
const QString kSaleRowsBefore = QStringLiteral(
    R"(SELECT "Ticker", "Antall", "Kurs", "Kurtasje", "Transnummer_Kjøp", "Kjøpskurs", "Kurtasje_Kjøp", "Type", )"
    R"("OriginalKurtasje" FROM "Aksjesalg" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" < ?2 )"
    R"(ORDER BY rowid)");
// Each lot with what the rows of its symbol drawn on it sold before the date.
const QString kLotsHeldBefore = QStringLiteral(
    R"(SELECT k."Ticker", k."Antall", k."Kurs", k."Kurtasje", ifnull(s."sold", 0) FROM "Aksjekjøp" k )"
    R"(LEFT JOIN (SELECT "Transnummer_Kjøp" AS "lot", "Ticker" AS "symbol", total("Antall") AS "sold" )"
    R"(FROM "Aksjesalg" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" < ?2 )"
    R"(GROUP BY "Transnummer_Kjøp", "Ticker") s ON s."lot" = k."Transnummer" AND s."symbol" = k."Ticker" )"
    R"(WHERE k."Ticker" IN (SELECT value FROM json_each(?1)) AND k."Dato" < ?2 ORDER BY k.rowid)");
// GROUP BY gives each symbol once, and blank symbols are left out.
const QString kHistorySymbols = QStringLiteral(
    R"(SELECT "Symbol" FROM "History" WHERE "Symbol" <> '' GROUP BY "Symbol" ORDER BY "Symbol" COLLATE NORWEGIAN)");
// A lot bought on or before the date counts only while its Rest column is above 0; the other
// statements take only rows dated strictly before their date.
const QString kTickersHeldOn = QStringLiteral(
    R"(SELECT "Ticker" FROM "Aksjekjøp" WHERE "Dato" <= ?1 AND "Rest" > 0 AND "Ticker" <> '' )"
    R"(GROUP BY "Ticker" ORDER BY "Ticker" COLLATE NORWEGIAN)");
const QString kRegisterTickers = QStringLiteral(
    R"(SELECT "Ticker" FROM "Verdipapir2" WHERE "Ticker" <> '' GROUP BY "Ticker" ORDER BY "Ticker" COLLATE NORWEGIAN)");

// Compact JSON escapes quotes and other special characters, so each string reaches json_each as
// exactly one element.
QString jsonList(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Keeps the given order, so in kRatesAtOrBefore the key of each date is its index in the caller's
// vector.
QString jsonDates(const QVector<QDate> &dates)
{
    QStringList texts;
    for (QDate date : dates)
        texts << IsoDate(date);
    return jsonList(texts);
}

// The statement is cached and bound again on each call; only the first column of each row is read,
// as text.
QStringList texts(Database &db, const QString &sql, const QVariantList &params = {})
{
    Statement &statement = db.cached(sql);
    statement.bindAll(params);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

// One security's trades of one date.
struct TradeDay {
    QDate date;
    TradeTotals sums;
};

// The trades per security and date, read from a statement giving ticker, date and the sums.
template <typename Fill>
QHash<QString, QVector<TradeDay>> tradeDays(Statement &statement, Fill fill)
{
    // Appending in step order keeps each ticker's days in date order, because both trade queries
    // order by ticker and date; the walk in tradeTotals depends on that order.
    QHash<QString, QVector<TradeDay>> days;
    while (statement.step()) {
        TradeDay day{DateAt(statement, 1), {}};
        fill(statement, day.sums);
        days[statement.value(0).toString()].append(day);
    }
    return days;
}

// Whatever NumberAt reads as no number counts as 0, so a NULL rate or a NULL sum adds nothing.
double numberAt(const Statement &row, int column)
{
    return NumberAt(row, column).value_or(0);
}

} // namespace

// kRatesAtOrBefore and kHistorySymbols belong to the history file, so they are listed by
// historyStatements instead.
QStringList GraphData::mainStatements()
{
    return {kRegisterRates, kBoughtPerDay, kSoldPerDay, kSaleRowsBefore, kLotsHeldBefore, kTickersHeldOn,
            kRegisterTickers};
}

QStringList GraphData::historyStatements()
{
    return {kRatesAtOrBefore, kHistorySymbols};
}

QVector<QVector<double>> GraphData::historyRates(const QStringList &symbols, const QVector<QDate> &dates)
{
    // The grid starts as zeros, so with no history, no symbols or no dates the caller still gets
    // one row per symbol and one column per date.
    QVector<QVector<double>> rates(symbols.size(), QVector<double>(dates.size(), 0));
    if (!m_history || symbols.isEmpty() || dates.isEmpty())
        return rates;
    Statement &statement = m_history->cached(kRatesAtOrBefore);
    statement.bindAll({jsonList(symbols), jsonDates(dates)});
    // Relies on the cross join giving exactly symbols × dates rows in symbol-major order. With 2
    // symbols and 3 dates, cell 4 goes to symbol 4 / 3 = 1 and date 4 % 3 = 1.
    for (int cell = 0; statement.step(); ++cell)
        rates[cell / dates.size()][cell % dates.size()] = numberAt(statement, 0);
    return rates;
}

QHash<QString, double> GraphData::registerRates(const QStringList &tickers)
{
    Statement &statement = m_main.cached(kRegisterRates);
    statement.bindAll({jsonList(tickers)});
    QHash<QString, double> rates;
    while (statement.step()) {
        const QString ticker = statement.value(0).toString();
        // The first row of a ticker wins. A ticker missing from the register gets no entry, and
        // the callers' value() then reads it as 0.
        if (!rates.contains(ticker))
            rates.insert(ticker, numberAt(statement, 1));
    }
    return rates;
}

QVector<QVector<TradeTotals>> GraphData::tradeTotals(const QStringList &tickers, const QVector<QDate> &dates)
{
    QVector<QVector<TradeTotals>> totals(tickers.size(), QVector<TradeTotals>(dates.size()));
    if (tickers.isEmpty() || dates.isEmpty())
        return totals;
    // The dates in ascending order, so that each security's days are walked once.
    QVector<int> order(dates.size());
    // order holds the indices of the dates sorted by date, so each ticker's days are walked once
    // while every result is still stored at the caller's index.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return dates.at(a) < dates.at(b); });
    // Only trades before the latest date are read; a later trade could not count at any chart
    // date.
    const QVariantList params = {jsonList(tickers), StoredDate(dates.at(order.last()))};

    Statement &bought = m_main.cached(kBoughtPerDay);
    bought.bindAll(params);
    const auto boughtDays = tradeDays(bought, [](const Statement &row, TradeTotals &sums) {
        sums.bought = numberAt(row, 2);
        sums.paid = numberAt(row, 3);
    });
    Statement &sold = m_main.cached(kSoldPerDay);
    sold.bindAll(params);
    const auto soldDays = tradeDays(sold, [](const Statement &row, TradeTotals &sums) {
        sums.sold = numberAt(row, 2);
        sums.received = numberAt(row, 3);
    });

    // Running sums over each security's days, read off at each date.
    for (int k = 0; k < tickers.size(); ++k) {
        // value() gives an empty vector for a ticker with no trades, so every one of its totals
        // stays zero.
        const QVector<TradeDay> buys = boughtDays.value(tickers.at(k));
        const QVector<TradeDay> sales = soldDays.value(tickers.at(k));
        TradeTotals running;
        qsizetype nextBuy = 0;
        qsizetype nextSale = 0;
        for (int t : order) {
            const QDate date = dates.at(t);
            // A trade counts only strictly before a date. With buys of 10 shares on 1 Mar and 5
            // shares on 5 Mar, the 1 Mar point shows 0 bought and the 5 Mar point shows 10.
            for (; nextBuy < buys.size() && buys.at(nextBuy).date < date; ++nextBuy) {
                running.bought += buys.at(nextBuy).sums.bought;
                running.paid += buys.at(nextBuy).sums.paid;
            }
            for (; nextSale < sales.size() && sales.at(nextSale).date < date; ++nextSale) {
                running.sold += sales.at(nextSale).sums.sold;
                running.received += sales.at(nextSale).sums.received;
            }
            // Written at index t, so the result follows the caller's date order even when the
            // dates came unsorted.
            totals[k][t] = running;
        }
    }
    return totals;
}

std::vector<SaleBefore> GraphData::saleRowsBefore(const QStringList &tickers, QDate date)
{
    Statement &statement = m_main.cached(kSaleRowsBefore);
    statement.bindAll({jsonList(tickers), StoredDate(date)});
    std::vector<SaleBefore> rows;
    while (statement.step()) {
        SaleBefore sale;
        sale.ticker = TextAt(statement, 0);
        // Fields in SaleGainFigures order: Type, Transnummer_Kjøp, Antall, Kurs, Kjøpskurs,
        // Kurtasje, Kurtasje_Kjøp, OriginalKurtasje; NULL numbers become 0.
        sale.figures = {TextAt(statement, 7),   TextAt(statement, 4),   numberAt(statement, 1),
                        numberAt(statement, 2), numberAt(statement, 5), numberAt(statement, 3),
                        numberAt(statement, 6), numberAt(statement, 8)};
        rows.push_back(sale);
    }
    return rows;
}

std::vector<LotHeld> GraphData::lotsHeldBefore(const QStringList &tickers, QDate date)
{
    Statement &statement = m_main.cached(kLotsHeldBefore);
    statement.bindAll({jsonList(tickers), StoredDate(date)});
    std::vector<LotHeld> lots;
    while (statement.step()) {
        LotHeld held;
        held.ticker = TextAt(statement, 0);
        held.cost = {numberAt(statement, 1), numberAt(statement, 2), numberAt(statement, 3)};
        // The sold shares are the rows whose Transnummer_Kjøp and ticker match the lot, dated
        // before the date; a lot with no such rows gets 0 from the LEFT JOIN. A lot of 100 shares
        // drawn on by sales of 30 and 20 leaves 50 held.
        held.held = held.cost.Antall - numberAt(statement, 4);
        lots.push_back(held);
    }
    return lots;
}

QStringList GraphData::historySymbols()
{
    // An empty list while there is no history database.
    return m_history ? texts(*m_history, kHistorySymbols) : QStringList();
}

QStringList GraphData::tickersHeldOn(QDate date)
{
    return texts(m_main, kTickersHeldOn, {StoredDate(date)});
}

QStringList GraphData::registerTickers()
{
    return texts(m_main, kRegisterTickers);
}
