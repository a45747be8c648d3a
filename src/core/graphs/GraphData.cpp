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
const QString kRegisterRates = QStringLiteral(
    R"(SELECT "Ticker", "Kurs" FROM "Verdipapir2" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) )"
    R"(ORDER BY rowid)");
// Purchases per security and date, before the last date.
const QString kBoughtPerDay = QStringLiteral(
    R"(SELECT "Ticker", "Dato", total("Antall"), total("Kurs" * "Antall") FROM "Aksjekjøp" )"
    R"(WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" < ?2 )"
    R"(GROUP BY "Ticker", "Dato" ORDER BY "Ticker", "Dato")");
// Sales per security and date, to the last date. A sale not yet linked to a lot is sold all the
// same; the sales of a dividend in shares are no sales of the holding. The gain reads a missing
// or negative rate or brokerage as 0.
const QString kSoldPerDay = QStringLiteral(
    R"(SELECT "Ticker", "Dato", )"
    R"(total(CASE WHEN ifnull("Transnummer_Kjøp", '') NOT LIKE 'Utbytte av aksjer' THEN "Antall" END), )"
    R"(total(CASE WHEN ifnull("Transnummer_Kjøp", '') NOT LIKE 'Utbytte av aksjer' THEN "Kurs" * "Antall" END), )"
    R"(total(CASE WHEN "Transnummer_Kjøp" <> 'Utbytte av aksjer' THEN "Antall" * )"
    R"((max(ifnull("Kurs", 0), 0) - max(ifnull("Kjøpskurs", 0), 0)) )"
    R"(- (max(ifnull("Kurtasje", 0), 0) + max(ifnull("Kurtasje_Kjøp", 0), 0)) END), )"
    R"(total(("Antall" * "Kurs" + "Kurtasje") - CASE WHEN "Transnummer_Kjøp" = 'Utbytte av aksjer' THEN 0 )"
    R"(ELSE "Kjøpskurs" * "Antall" + "Kurtasje_Kjøp" END) )"
    R"(FROM "Aksjesalg" WHERE "Ticker" IN (SELECT value FROM json_each(?1)) AND "Dato" <= ?2 )"
    R"(GROUP BY "Ticker", "Dato" ORDER BY "Ticker", "Dato")");
const QString kHistorySymbols = QStringLiteral(
    R"(SELECT "Symbol" FROM "History" WHERE "Symbol" <> '' GROUP BY "Symbol" ORDER BY "Symbol" COLLATE NORWEGIAN)");
const QString kTickersHeldOn = QStringLiteral(
    R"(SELECT "Ticker" FROM "Aksjekjøp" WHERE "Dato" <= ?1 AND "Rest" > 0 AND "Ticker" <> '' )"
    R"(GROUP BY "Ticker" ORDER BY "Ticker" COLLATE NORWEGIAN)");
const QString kRegisterTickers = QStringLiteral(
    R"(SELECT "Ticker" FROM "Verdipapir2" WHERE "Ticker" <> '' GROUP BY "Ticker" ORDER BY "Ticker" COLLATE NORWEGIAN)");

QString jsonList(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString jsonDates(const QVector<QDate> &dates)
{
    QStringList texts;
    for (QDate date : dates)
        texts << IsoDate(date);
    return jsonList(texts);
}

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
    QHash<QString, QVector<TradeDay>> days;
    while (statement.step()) {
        TradeDay day{DateAt(statement, 1), {}};
        fill(statement, day.sums);
        days[statement.value(0).toString()].append(day);
    }
    return days;
}

double numberAt(const Statement &row, int column)
{
    return NumberAt(row, column).value_or(0);
}

} // namespace

QStringList GraphData::mainStatements()
{
    return {kRegisterRates, kBoughtPerDay, kSoldPerDay, kTickersHeldOn, kRegisterTickers};
}

QStringList GraphData::historyStatements()
{
    return {kRatesAtOrBefore, kHistorySymbols};
}

QVector<QVector<double>> GraphData::historyRates(const QStringList &symbols, const QVector<QDate> &dates)
{
    QVector<QVector<double>> rates(symbols.size(), QVector<double>(dates.size(), 0));
    if (!m_history || symbols.isEmpty() || dates.isEmpty())
        return rates;
    Statement &statement = m_history->cached(kRatesAtOrBefore);
    statement.bindAll({jsonList(symbols), jsonDates(dates)});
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
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return dates.at(a) < dates.at(b); });
    const QVariantList params = {jsonList(tickers), StoredDate(dates.at(order.last()))};

    Statement &bought = m_main.cached(kBoughtPerDay);
    bought.bindAll(params);
    const auto boughtDays = tradeDays(bought, [](const Statement &row, TradeTotals &sums) {
        sums.bought = numberAt(row, 2);
        sums.boughtAmount = numberAt(row, 3);
    });
    Statement &sold = m_main.cached(kSoldPerDay);
    sold.bindAll(params);
    const auto soldDays = tradeDays(sold, [](const Statement &row, TradeTotals &sums) {
        sums.sold = numberAt(row, 2);
        sums.soldAmount = numberAt(row, 3);
        sums.realised = numberAt(row, 4);
        sums.saleResult = numberAt(row, 5);
    });

    // Running sums over each security's days, read off at each date.
    for (int k = 0; k < tickers.size(); ++k) {
        const QVector<TradeDay> buys = boughtDays.value(tickers.at(k));
        const QVector<TradeDay> sales = soldDays.value(tickers.at(k));
        TradeTotals running;
        double saleResultToDate = 0;
        qsizetype nextBuy = 0;
        qsizetype nextSale = 0;
        for (int t : order) {
            const QDate date = dates.at(t);
            for (; nextBuy < buys.size() && buys.at(nextBuy).date < date; ++nextBuy) {
                running.bought += buys.at(nextBuy).sums.bought;
                running.boughtAmount += buys.at(nextBuy).sums.boughtAmount;
            }
            for (; nextSale < sales.size() && sales.at(nextSale).date < date; ++nextSale) {
                const TradeTotals &day = sales.at(nextSale).sums;
                running.sold += day.sold;
                running.soldAmount += day.soldAmount;
                running.realised += day.realised;
                saleResultToDate += day.saleResult;
            }
            // The sales result counts the sales of the date itself as well.
            running.saleResult = saleResultToDate;
            if (nextSale < sales.size() && sales.at(nextSale).date == date)
                running.saleResult += sales.at(nextSale).sums.saleResult;
            totals[k][t] = running;
        }
    }
    return totals;
}

QStringList GraphData::historySymbols()
{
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
