#pragma once

// The one workload every benchmark runs on: ten years of trading (2014 to 2023) in 200
// made-up Norwegian shares, drawn from a seed so that the same seed always gives the same books.
// About 60 % of the trades are purchases and 40 % sales; a sale never sells more of a share than
// is held on its date. Quantities are 1 to 1,000 shares, prices follow a random walk per share
// with two decimals, brokerage is 0 to 100 per trade, every held share pays one cash dividend
// a year, and every share has a rate for each weekday in the price history.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Session;

struct Workload {
    int trades = 100000;
    unsigned seed = 1;
    // Put before every trade number, so that a second workload's trades (a broker file to
    // import) never take the numbers of the first.
    QString numberPrefix;
    // Whether each sale draws on its lots. Without, each sale is one row that names no lot and
    // the lots keep their whole Rest, as a broker import leaves them before relinking.
    bool salesMatched = true;
};

inline constexpr int kWorkloadSecurities = 200;
inline const QDate kWorkloadFirstDay(2014, 1, 1);
inline const QDate kWorkloadLastDay(2023, 12, 31);
// The day the benchmarks run on: early in the year after the workload, so that its last year
// is the tax year just ended.
inline const QDate kWorkloadToday(2024, 1, 15);

// One step of the workload: a purchase, a sale, or a cash dividend on the shares held at the
// start of its day (antall) at kurs per share.
struct WorkloadEvent {
    enum class Kind { Purchase, Sale, Dividend };
    Kind kind = Kind::Purchase;
    QString number;
    int security = 0;  // index into WorkloadTickers()
    QDate date;
    double antall = 0;
    double kurs = 0;
    double kurtasje = 0;
};

// The symbols of the workload's shares, in the order they are registered.
const QStringList &WorkloadTickers();

// The weekdays of the workload's years: the days that have rates and trades.
const std::vector<QDate> &WorkloadTradingDays();

// Draws the workload's rates and its events in date order. Two planners of one workload give
// the same rates and events.
class WorkloadPlanner {
public:
    explicit WorkloadPlanner(const Workload &workload);

    // The rate of the share on the trading day (an index into WorkloadTradingDays()).
    double rate(int security, int day) const { return m_rates[std::size_t(security)][std::size_t(day)]; }
    // The next event; false when the workload is done.
    bool next(WorkloadEvent &event);

private:
    quint64 draw();
    int below(int bound);  // 0 .. bound-1
    double unit();         // [0, 1)
    void hold(int security, qint64 change);
    void planDay();
    WorkloadEvent trade();

    Workload m_workload;
    quint64 m_state;
    std::vector<std::vector<double>> m_rates;
    std::vector<std::vector<int>> m_payersOfDay;  // the shares that pay their dividend on each day
    std::vector<qint64> m_holding;                // shares held of each security
    std::vector<int> m_held;                      // the securities with shares held, any order
    std::vector<int> m_heldAt;                    // each security's place in m_held, -1 when none is held
    std::vector<WorkloadEvent> m_today;           // the events of the current day still to come
    std::size_t m_nextToday = 0;
    int m_day = -1;
    int m_tradesPlanned = 0;
    int m_numbers = 0;
};

// Writes the workload into an open session's portfolio through the program's own tables: the
// securities in the register, each purchase as a lot with its cash entry, each sale as one sale
// row per lot it draws on (oldest lots first, their Rest lowered; or unmatched) with its cash entry, each
// dividend as its sale row and cash entry, and the rates into the price history. One
// transaction per 10,000 events and one for the price history.
void GenerateTradingWorkload(Session &session, const Workload &workload);

// Writes the workload's purchases and sales (not its dividends) as a broker transaction file
// that the broker import reads, in Windows-1252 with CR LF. False and *error when it cannot.
bool WriteWorkloadBrokerFile(const QString &path, const Workload &workload, QString *error = nullptr);
