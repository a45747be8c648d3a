/*
 * Generates one deterministic trading workload and writes it either into a session's tables or as
 * a broker file. WorkloadPlanner draws every rate up front, then hands out events one trading day
 * at a time through next(): first that day's dividends on the holdings at the start of the day,
 * then its share of the trades, each kept within a running tally of shares held.
 * GenerateTradingWorkload registers the securities and passes each event to WorkloadWriter. The
 * writer keeps a queue of open lots per security so that each sale is planned over the oldest
 * lots; the function then stores the planner's rates as price history. WriteWorkloadBrokerFile
 * replays a fresh planner of the same workload into fixed-width lines.
 */
#include "TradingWorkload.h"

#include "data/Codec1252.h"
#include "data/Database.h"
#include "exchange/BrokerFile.h"
#include "lots/LotAllocation.h"
#include "lots/SalePlan.h"
#include "prices/PriceTable.h"
#include "register/Register.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeTables.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

constexpr double kBuyShare = 0.6;
constexpr int kMostShares = 1000;
constexpr int kEventsPerTransaction = 10000;

double cents(double amount)
{
    // Rounds to two decimals, e.g. 12.3449 becomes 12.34.
    return std::round(amount * 100) / 100;
}

// Made-up Norwegian company names: a place and a trade, 20 × 10 of them.
const char *const kPlaces[] = {"Fjord", "Nord", "Berg", "Vest", "Hav", "Skog", "Tind", "Elve", "Lys", "Stein",
                               "Myr", "Dal", "Sjø", "Isfjord", "Vik", "Nes", "Holm", "Li", "Ås", "Bru"};
const char *const kTickerPlaces[] = {"FJO", "NOR", "BER", "VES", "HAV", "SKO", "TIN", "ELV", "LYS", "STE",
                                     "MYR", "DAL", "SJO", "ISF", "VIK", "NES", "HOL", "LIE", "AAS", "BRU"};
const char *const kTrades[] = {"Kraft", "Bank", "Fisk", "Olje", "Shipping", "Bygg", "Data", "Handel", "Eiendom",
                               "Industri"};
const char *const kTickerTrades[] = {"K", "B", "F", "O", "S", "BY", "D", "H", "E", "I"};
constexpr int kPlaceCount = int(std::size(kPlaces));

QString companyName(int security)
{
    // The place comes from the index modulo 20 and the trade from the index divided by 20:
    // security 47 is place 7 and trade 2, "Elve Fisk ASA". This holds for indexes below 200, as
    // there are 20 places and 10 trades.
    return QString::fromUtf8(kPlaces[security % kPlaceCount]) + QLatin1Char(' ') +
           QLatin1String(kTrades[security / kPlaceCount]) + QStringLiteral(" ASA");
}

// The rows of the portfolio's tables the workload's events become, each written as the
// program's own purchase, sale and dividend write them.
class WorkloadWriter {
public:
    // m_open starts with one empty queue per workload security, indexed by event.security.
    WorkloadWriter(Database &db, bool salesMatched)
        : m_salesMatched(salesMatched), m_lots(db), m_sales(db), m_cash(db), m_open(kWorkloadSecurities)
    {
    }

    void write(const WorkloadEvent &event)
    {
        switch (event.kind) {
        case WorkloadEvent::Kind::Purchase:
            buy(event);
            break;
        case WorkloadEvent::Kind::Sale:
            // salesMatched is fixed per writer, so one run writes either only matched or only
            // unmatched sales.
            if (m_salesMatched)
                sell(event);
            else
                sellUnmatched(event);
            break;
        case WorkloadEvent::Kind::Dividend:
            payDividend(event);
            break;
        }
    }

private:
    void buy(const WorkloadEvent &event)
    {
        Lot lot;
        lot.Transnummer = event.number;
        lot.Ticker = WorkloadTickers().at(event.security);
        lot.Antall = event.antall;
        lot.Kurs = event.kurs;
        lot.Kurtasje = event.kurtasje;
        lot.Rest = event.antall;
        lot.Dato = event.date;
        lot.Type = kTypeKjøp;
        // The cash entry is quantity times price plus brokerage, negated.
        m_cash.insert({.Transnummer = lot.Transnummer,
                       .Ticker = lot.Ticker,
                       .Dato = lot.Dato,
                       .Beløp = -(lot.Antall * lot.Kurs + lot.Kurtasje),
                       .TransType = kKjøpAvAksjer});
        // The rowid returned by the table is kept on the queued copy, so that a later sale's plan
        // can name the lot and setRest can find it.
        lot.rowid = m_lots.insert(lot);
        m_open[std::size_t(event.security)].push_back(lot);
    }

    // The sale is planned by the program's own planner over the oldest open lots that cover it.
    void sell(const WorkloadEvent &event)
    {
        std::deque<Lot> &open = m_open[std::size_t(event.security)];
        LotList list;
        std::vector<Lot> drawnOn;
        double covered = 0;
        // Takes lots from the front until their remaining shares reach the sale's quantity; the
        // planner sees only these, oldest first.
        for (auto lot = open.begin(); lot != open.end() && covered < event.antall; ++lot) {
            list.push_back(ListedLot(*lot));
            drawnOn.push_back(*lot);
            covered += lot->Rest;
        }
        const SaleOrder order{event.number, WorkloadTickers().at(event.security), event.date,
                              event.antall, event.kurs,   event.kurtasje};
        const SalePlan plan = PlanSale(order, FørstInnFørstUt(std::move(list), event.antall), drawnOn);
        // The planner keeps each sale within the shares held, so a stop or a shortfall here means
        // the two tallies have diverged; it throws before any row of the sale is written.
        if (!plan.stop.isEmpty() || MoreShares(event.antall, covered))
            throw std::logic_error("the workload sold shares it does not hold: " + event.number.toStdString());
        // plan.rows and plan.rests are walked together by index: each sale row goes with the new
        // Rest of the lot it draws on, which is written to the table and mirrored in the queued
        // copy.
        for (std::size_t i = 0; i < plan.rows.size(); ++i) {
            m_lots.setRest(plan.rests[i].lotRowid, plan.rests[i].rest);
            m_sales.insert(plan.rows[i]);
            for (Lot &lot : open)
                if (lot.rowid == plan.rests[i].lotRowid) {
                    lot.Rest = plan.rests[i].rest;
                    break;
                }
        }
        m_cash.insert(plan.cash);
        // Fully drawn lots leave the front; because FIFO draws the oldest first, emptied lots
        // gather there.
        while (!open.empty() && !(open.front().Rest > 0))
            open.pop_front();
    }

    // One row naming no lot, with the sale's totals, as a broker import writes a sale.
    void sellUnmatched(const WorkloadEvent &event)
    {
        SaleRow row;
        row.Transnummer = event.number;
        row.Ticker = WorkloadTickers().at(event.security);
        row.Antall = event.antall;
        row.Kurs = event.kurs;
        row.Kurtasje = event.kurtasje;
        // The row keeps the gross amount while its cash entry is net of brokerage: 10 shares at
        // 50.00 with 12.34 brokerage give 500.00 and 487.66.
        row.Beløp = event.antall * event.kurs;
        row.Dato = event.date;
        row.Type = kTypeSalg;
        m_sales.insert(row);
        m_cash.insert({.Transnummer = row.Transnummer,
                       .Ticker = row.Ticker,
                       .Dato = row.Dato,
                       .Beløp = event.antall * event.kurs - event.kurtasje,
                       .TransType = kSalgAvAksjer});
    }

    void payDividend(const WorkloadEvent &event)
    {
        SaleRow row;
        row.Transnummer = event.number;
        row.Ticker = WorkloadTickers().at(event.security);
        row.Antall = event.antall;
        row.Kurs = event.kurs;
        row.Dato = event.date;
        // kUtbytteRad in place of a lot number marks this as a dividend row, dated with the
        // payment itself.
        row.Transnummer_Kjøp = kUtbytteRad;
        row.Dato_Kjøp = event.date;
        row.Type = kTypeUtbytte;
        m_sales.insert(row);
        m_cash.insert({.Transnummer = row.Transnummer,
                       .Ticker = row.Ticker,
                       .Dato = row.Dato,
                       .Beløp = row.Antall * row.Kurs,
                       .TransType = kUtbytteAvAksjer});
    }

    bool m_salesMatched;
    LotTable m_lots;
    SaleRowTable m_sales;
    CashTable m_cash;
    std::vector<std::deque<Lot>> m_open;  // each security's open lots, oldest first
};

// A number as the broker file writes it: the whole part and two decimals, in two fields.
std::pair<QString, QString> wholeAndCents(double amount)
{
    // Rounds to whole cents first, then splits the result: 123.456 gives 12346, written as "123"
    // and "46"; 0.05 gives "0" and "05".
    const qint64 total = qRound64(amount * 100);
    return {QString::number(total / 100), QStringLiteral("%1").arg(total % 100, 2, 10, QLatin1Char('0'))};
}

} // namespace

const QStringList &WorkloadTickers()
{
    // Built once on first use; ticker s joins place s % 20 with trade s / 20, as companyName does,
    // so 47 gives "ELV" + "F".
    static const QStringList tickers = [] {
        QStringList names;
        for (int s = 0; s < kWorkloadSecurities; ++s)
            names << QLatin1String(kTickerPlaces[s % kPlaceCount]) + QLatin1String(kTickerTrades[s / kPlaceCount]);
        return names;
    }();
    return tickers;
}

const std::vector<QDate> &WorkloadTradingDays()
{
    static const std::vector<QDate> days = [] {
        std::vector<QDate> weekdays;
        // Takes every Monday to Friday of the years, holidays included; QDate numbers Monday 1 to
        // Sunday 7.
        for (QDate day = kWorkloadFirstDay; day <= kWorkloadLastDay; day = day.addDays(1))
            if (day.dayOfWeek() <= 5)
                weekdays.push_back(day);
        return weekdays;
    }();
    return days;
}

WorkloadPlanner::WorkloadPlanner(const Workload &workload)
    : m_workload(workload), m_state(workload.seed), m_holding(kWorkloadSecurities, 0),
      m_heldAt(kWorkloadSecurities, -1)
{
    // The draw order is fixed: all rates of security 0, then of security 1 and so on, then the
    // dividend days. Any change here shifts every later event of the same seed.
    const std::vector<QDate> &days = WorkloadTradingDays();
    m_rates.resize(kWorkloadSecurities);
    for (std::vector<double> &rates : m_rates) {
        // The start rate runs from 20.00 to 400.99: 20 plus 0 to 380 whole units plus 0 to 99
        // hundredths.
        double rate = 20 + below(381) + below(100) / 100.0;
        rates.reserve(days.size());
        for (std::size_t d = 0; d < days.size(); ++d) {
            // Up or down by at most 2 % a day, a little more often up; never below one krone.
            rate = std::max(1.0, cents(rate * (1 + (unit() - 0.495) * 0.04)));
            rates.push_back(rate);
        }
    }
    // Each share pays its dividend on a weekday of April to June, another each year.
    std::vector<std::vector<int>> springDays(kWorkloadLastDay.year() - kWorkloadFirstDay.year() + 1);
    // springDays holds, for each year counted from the first, the indexes of that year's April to
    // June trading days.
    for (std::size_t d = 0; d < days.size(); ++d)
        if (days[d].month() >= 4 && days[d].month() <= 6)
            springDays[std::size_t(days[d].year() - kWorkloadFirstDay.year())].push_back(int(d));
    m_payersOfDay.resize(days.size());
    for (int s = 0; s < kWorkloadSecurities; ++s)
        for (const std::vector<int> &spring : springDays)
            m_payersOfDay[std::size_t(spring[std::size_t(below(int(spring.size())))])].push_back(s);
}

quint64 WorkloadPlanner::draw()
{
    // splitmix64: the same numbers on every platform and Qt version.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int WorkloadPlanner::below(int bound)
{
    // The remainder of a 64-bit draw gives 0 to bound-1; bound must be positive.
    return int(draw() % quint64(bound));
}

double WorkloadPlanner::unit()
{
    // Divides the top 53 bits, the precision of a double, by 2^53, so the result stays below 1.
    return double(draw() >> 11) / double(1ULL << 53);
}

void WorkloadPlanner::hold(int security, qint64 change)
{
    qint64 &holding = m_holding[std::size_t(security)];
    const bool wasHeld = holding > 0;
    holding += change;
    // A security enters m_held when its holding turns positive and leaves when it reaches exactly
    // zero; sales never exceed the holding, so it never goes below zero.
    if (!wasHeld && holding > 0) {
        m_heldAt[std::size_t(security)] = int(m_held.size());
        m_held.push_back(security);
    } else if (wasHeld && holding == 0) {
        // Removal moves the last held security into the freed place: removing 3 from [3, 7, 9]
        // gives [9, 7] with m_heldAt[9] = 0. Setting -1 after that move also covers the case where
        // the removed security is the last one.
        const int place = m_heldAt[std::size_t(security)];
        m_heldAt[std::size_t(m_held.back())] = place;
        m_held[std::size_t(place)] = m_held.back();
        m_held.pop_back();
        m_heldAt[std::size_t(security)] = -1;
    }
}

WorkloadEvent WorkloadPlanner::trade()
{
    WorkloadEvent event;
    event.date = WorkloadTradingDays()[std::size_t(m_day)];
    // With nothing held, every trade is a purchase and unit() is not drawn; otherwise about 60 %
    // are purchases.
    const bool sale = !m_held.empty() && unit() >= kBuyShare;
    event.kind = sale ? WorkloadEvent::Kind::Sale : WorkloadEvent::Kind::Purchase;
    event.security = sale ? m_held[std::size_t(below(int(m_held.size())))] : below(kWorkloadSecurities);
    // A sale takes at most 1,000 shares and at most the holding, so a holding of 40 gives 1 to 40
    // shares.
    const qint64 most = sale ? std::min<qint64>(kMostShares, m_holding[std::size_t(event.security)]) : kMostShares;
    event.antall = double(1 + below(int(most)));
    event.kurs = rate(event.security, m_day);
    // Brokerage runs from 0.00 to 100.00 in hundredths.
    event.kurtasje = below(10001) / 100.0;
    // One counter numbers trades and dividends alike: with prefix "I", a sale taking the 42nd
    // number is "IS0000042".
    event.number = m_workload.numberPrefix + (sale ? QLatin1Char('S') : QLatin1Char('K')) +
                   QStringLiteral("%1").arg(++m_numbers, 7, 10, QLatin1Char('0'));
    hold(event.security, sale ? -qint64(event.antall) : qint64(event.antall));
    return event;
}

void WorkloadPlanner::planDay()
{
    m_today.clear();
    m_nextToday = 0;
    // The dividends go to the shares held when the day begins.
    for (const int security : m_payersOfDay[std::size_t(m_day)]) {
        const qint64 held = m_holding[std::size_t(security)];
        if (held <= 0)
            continue;
        WorkloadEvent dividend;
        dividend.kind = WorkloadEvent::Kind::Dividend;
        dividend.security = security;
        dividend.date = WorkloadTradingDays()[std::size_t(m_day)];
        dividend.antall = double(held);
        dividend.kurs = std::max(0.01, cents(rate(security, m_day) * (0.01 + unit() * 0.05)));
        dividend.number = m_workload.numberPrefix + QLatin1Char('U') +
                          QStringLiteral("%1").arg(++m_numbers, 7, 10, QLatin1Char('0'));
        m_today.push_back(dividend);
    }
    // The trades spread evenly over the days.
    const qint64 days = qint64(WorkloadTradingDays().size());
    // A running target in 64 bits: 10 trades over 4 days give targets of 2, 5, 7 and 10, so 2, 3,
    // 2 and 3 trades a day. The last day always reaches the full count.
    const int tradesByEnd = int(qint64(m_workload.trades) * (m_day + 1) / days);
    while (m_tradesPlanned < tradesByEnd) {
        m_today.push_back(trade());
        ++m_tradesPlanned;
    }
}

bool WorkloadPlanner::next(WorkloadEvent &event)
{
    const int days = int(WorkloadTradingDays().size());
    // Skips days with neither dividends nor trades; m_day starts at -1, so the first call plans
    // day 0.
    while (m_nextToday == m_today.size()) {
        if (m_day + 1 >= days)
            return false;
        ++m_day;
        planDay();
    }
    event = m_today[m_nextToday++];
    return true;
}

void GenerateTradingWorkload(Session &session, const Workload &workload)
{
    WorkloadPlanner planner(workload);
    const QStringList &tickers = WorkloadTickers();
    const std::vector<QDate> &days = WorkloadTradingDays();
    const int lastDay = int(days.size()) - 1;
    Database &db = *session.MainDatabase;
    {
        Transaction transaction(db);
        RegisterTable securities(db);
        // The ten Norwegian share types registered in VPS, A1 to A10, in turn.
        const QVector<ShareType> &types = ShareTypes();
        for (int s = 0; s < kWorkloadSecurities; ++s) {
            const ShareType &type = types.at(s % 10);
            Security security;
            security.TICKER = tickers.at(s);
            security.BESKRIVELSE = companyName(s);
            // The registered rate is the planner's rate on the last trading day, dated that day.
            security.KURS = planner.rate(s, lastDay);
            security.KURSDATO = days.back();
            security.AKSJETYPE = type.text;
            security.SkattKode = type.taxCode;
            securities.insert(security);
        }
        transaction.commit();
    }
    {
        // Uses the same planner that drew the stored rates, so the events and the price history
        // agree.
        WorkloadWriter writer(db, workload.salesMatched);
        WorkloadEvent event;
        for (bool more = true; more;) {
            Transaction batch(db);
            // i is checked before next() is called, so a full batch never takes an event it does
            // not write. When next() fails, more turns false and the outer loop ends after
            // committing the last batch, which may be empty.
            for (int i = 0; i < kEventsPerTransaction && (more = planner.next(event)); ++i)
                writer.write(event);
            batch.commit();
        }
    }
    if (!session.HistoryDatabase)
        return;
    Database &history = *session.HistoryDatabase;
    Transaction transaction(history);
    PriceTable prices(history);
    // Sized for every rate before storing, and set back to 0 after the commit.
    prices.holdPagesFor(qsizetype(days.size()) * kWorkloadSecurities);
    QVector<PriceToSave> rates;
    for (int s = 0; s < kWorkloadSecurities; ++s) {
        rates.clear();
        for (int d = 0; d <= lastDay; ++d)
            rates.append({tickers.at(s), days[std::size_t(d)], planner.rate(s, d)});
        // Stores each security's rates in one call; the vector is cleared and reused for the next
        // security.
        prices.storeRates(rates);
    }
    transaction.commit();
    prices.holdPagesFor(0);
}

bool WriteWorkloadBrokerFile(const QString &path, const Workload &workload, QString *error)
{
    QList<int> widths;
    // The field widths come from the Trans section's semicolon list; the padding loop below needs
    // one width for each of the 26 fields.
    for (const QString &width : WidthsOf(BrokerSection::Trans).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        widths << width.toInt();
    // Positions (from 1) of the trade fields the workload fills.
    enum { Reference = 1, Code = 4, Side = 8, TradeDate = 9, Quantity = 12, Price = 14, Amount = 19, Brokerage = 24 };
    const auto line = [&](const WorkloadEvent &trade) {
        // There are 26 fields, up to Brokerage and its cents field; fields left unset stay empty
        // and are only padded.
        QStringList fields(Brokerage + 2);
        fields[Reference - 1] = trade.number;
        fields[Code - 1] = QStringLiteral("XX.") + WorkloadTickers().at(trade.security);
        fields[Side - 1] = trade.kind == WorkloadEvent::Kind::Sale ? QStringLiteral("S") : QStringLiteral("B");
        fields[TradeDate - 1] = trade.date.toString(QStringLiteral("yyyyMMdd"));
        fields[Quantity - 1] = QString::number(qint64(trade.antall));
        // Each amount takes two adjacent fields: the whole part, then the cents.
        std::tie(fields[Price - 1], fields[Price]) = wholeAndCents(trade.kurs);
        std::tie(fields[Amount - 1], fields[Amount]) = wholeAndCents(trade.antall * trade.kurs);
        std::tie(fields[Brokerage - 1], fields[Brokerage]) = wholeAndCents(trade.kurtasje);
        QString text;
        for (int i = 0; i < fields.size(); ++i)
            text += fields.at(i).leftJustified(widths.at(i), QLatin1Char(' '), true);
        return toWindows1252(text) + "\r\n";
    };

    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed run
    // leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write("<TRANS>\r\n");
    // A fresh planner of the same workload yields the same events as GenerateTradingWorkload.
    // Dividends are drawn but not written, which keeps later trades and their numbers the same.
    WorkloadPlanner planner(workload);
    WorkloadEvent event;
    while (planner.next(event))
        if (event.kind != WorkloadEvent::Kind::Dividend)
            file.write(line(event));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
