/*
 * Tests the seeded trading workload generator. A single portfolio with seed 7 is written once per
 * suite and only read by the TEST_F cases. They check that its books balance, that lots are drawn
 * oldest first and never oversold, and that each trade and dividend has one cash entry. They also
 * check that rates fall on weekdays only, that each symbol gets at most one dividend a year, that
 * the same seed rebuilds the same files, that relinking unmatched sales draws the same lots, and
 * that the broker file carries the same trades. rowsOf and digest read tables in rowid order, so
 * comparisons also depend on the order rows were written.
 */
#include "BooksBalance.h"
#include "TestFolder.h"
#include "TradingWorkload.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "exchange/BrokerFile.h"
#include "lots/Relink.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeRecords.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The check at the end of the balance test expects lots plus distinct sales to add up to exactly
// this count.
constexpr int kTrades = 500;

// Only trades and seed are set; everything else keeps the Workload defaults. Portfolios, the
// planner and the broker file all use it, so they describe the same trades for the same seed.
Workload workload(unsigned seed)
{
    Workload small;
    small.trades = kTrades;
    small.seed = seed;
    return small;
}

// Every row of the table, in table order, as field → value (the seeded blank row left out).
QVector<QVariantHash> rowsOf(Database &db, const QString &table)
{
    QVector<QVariantHash> rows;
    Statement query(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table)));
    while (query.step()) {
        QVariantHash row;
        // A row counts as blank only if every column is null; a single non-null value keeps it.
        bool blank = true;
        for (int column = 0; column < query.columnCount(); ++column) {
            row.insert(query.columnName(column), query.value(column));
            blank = blank && query.isNull(column);
        }
        if (!blank)
            rows << row;
    }
    return rows;
}

struct WorkloadPortfolio : TestPortfolio {
    explicit WorkloadPortfolio(unsigned seed, bool salesMatched = true) : TestPortfolio(kWorkloadToday)
    {
        // salesMatched false is used by the relink test, which leaves the matching of sales to
        // lots to KnyttAlleSalg.
        Workload books = workload(seed);
        books.salesMatched = salesMatched;
        GenerateTradingWorkload(*session, books);
    }
    // A digest of every row of the books and the register, and a checksum of the price history.
    QByteArray digest()
    {
        // Each value's text is followed by a 0x1f separator, so adjacent values cannot run
        // together ("1","23" hashes differently from "12","3").
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const auto add = [&](Database &file, const QString &table) {
            Statement query(file, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoted(table)));
            while (query.step())
                for (int column = 0; column < query.columnCount(); ++column)
                    hash.addData(query.value(column).toString().toUtf8() + '\x1f');
        };
        for (const QString &table : {db::Verdipapir2::table, db::Aksjekjøp::table, db::Aksjesalg::table,
                                     db::Transaksjon::table})
            add(db(), table);
        // Half a million rates: summed in SQL, each weighted by its row.
        using namespace db::History;
        // The history is summarised by its row count and by totals of rate, date and symbol length
        // weighted by rowid. A rate that moves to a different row changes the totals even when the
        // sum of all rates stays the same.
        hash.addData(session->HistoryDatabase
                         ->scalar(QStringLiteral("SELECT COUNT(*) || ' ' || total(%1 * rowid) || ' ' || "
                                                 "total(julianday(%2) * rowid) || ' ' || total(length(%3) * rowid) "
                                                 "FROM %4")
                                      .arg(quoted(Rate), quoted(RateDate), quoted(Symbol), quoted(table)))
                         .toString()
                         .toUtf8());
        return hash.result();
    }
};

// One workload, read by the tests that only look at it: writing it takes seconds.
class TradingWorkload : public ::testing::Test {
protected:
    // The portfolio is built before the first test and freed after the last, so a test that wrote
    // to it would change what the others see.
    static void SetUpTestSuite() { s_portfolio = std::make_unique<WorkloadPortfolio>(kSeed); }
    static void TearDownTestSuite() { s_portfolio.reset(); }
    static constexpr unsigned kSeed = 7;
    static std::unique_ptr<WorkloadPortfolio> s_portfolio;
};
std::unique_ptr<WorkloadPortfolio> TradingWorkload::s_portfolio;

bool inCents(double amount)
{
    // Scaled to cents, the amount must be within 1e-6 of a whole number: 12.34 gives 1234 and
    // passes, while 12.345 gives 1234.5 and fails.
    return std::abs(amount * 100 - std::round(amount * 100)) < 1e-6;
}

TEST_F(TradingWorkload, KeepsBalancedBooksThatNeverSellSharesNotHeld)
{
    using namespace db::Aksjesalg;
    WorkloadPortfolio &portfolio = *s_portfolio;
    Database &db = portfolio.db();
    ExpectBooksBalance(db);

    const QVector<QVariantHash> lots = rowsOf(db, db::Aksjekjøp::table);
    const QVector<QVariantHash> saleRows = rowsOf(db, table);
    QHash<QString, double> soldOfLot;
    QSet<QString> sales;
    // Per symbol and date: the shares bought (+) and sold (−) that day.
    QHash<QString, QMap<QDate, double>> moves;
    // Only Salg rows count here. One sale can span several rows, one per lot drawn, so sales
    // collects distinct Transnummer values while soldOfLot adds up quantities per lot through
    // Transnummer_Kjøp.
    for (const QVariantHash &row : saleRows) {
        if (row.value(Type).toString() != kTypeSalg)
            continue;
        sales.insert(row.value(Transnummer).toString());
        soldOfLot[row.value(Transnummer_Kjøp).toString()] += row.value(Antall).toDouble();
        moves[row.value(Ticker).toString()][row.value(Dato).toDate()] -= row.value(Antall).toDouble();
        // A sale draws on lots bought up to its date.
        EXPECT_LE(row.value(Dato_Kjøp).toDate(), row.value(Dato).toDate()) << row.value(Transnummer).toString().toStdString();
    }
    // Oldest lots first: per symbol, the lots before an open lot are sold out and those after it untouched.
    QHash<QString, bool> openLotSeen;
    // Lots are read in rowid order, and each lot's Rest must equal Antall minus what its sale rows
    // took. Once a ticker has shown a lot with shares left, every later lot of that ticker must be
    // untouched. The flag is set after the check, so the first open lot may itself be partly sold;
    // for example, lots of 100 with Rest 0, 40 and 100 pass.
    for (const QVariantHash &lot : lots) {
        const QString number = lot.value(Transnummer).toString();
        const QString ticker = lot.value(Ticker).toString();
        const double antall = lot.value(Antall).toDouble();
        const double rest = lot.value(db::Aksjekjøp::Rest).toDouble();
        EXPECT_NEAR(rest, antall - soldOfLot.value(number), 1e-9) << number.toStdString();
        if (openLotSeen.value(ticker)) {
            EXPECT_EQ(rest, antall) << number.toStdString();
        }
        openLotSeen[ticker] = openLotSeen.value(ticker) || rest > 0;
        moves[ticker][lot.value(Dato).toDate()] += antall;
        EXPECT_GE(antall, 1);
        EXPECT_LE(antall, 1000);
        EXPECT_GT(lot.value(Kurs).toDouble(), 0);
        EXPECT_TRUE(inCents(lot.value(Kurs).toDouble()));
        EXPECT_GE(lot.value(Kurtasje).toDouble(), 0);
        EXPECT_LE(lot.value(Kurtasje).toDouble(), 100);
    }
    // The QMap keeps each symbol's days in date order, so the running total is the holding at the
    // end of each day. Buys and sells on the same day are netted, so their order within the day is
    // not checked.
    for (auto symbol = moves.cbegin(); symbol != moves.cend(); ++symbol) {
        double held = 0;
        for (const double change : symbol.value()) {
            held += change;
            ASSERT_GE(held, 0) << symbol.key().toStdString();
        }
    }
    // The share of trades that are sales must lie between 0.34 and 0.46.
    ASSERT_EQ(lots.size() + sales.size(), kTrades);
    EXPECT_NEAR(double(sales.size()) / kTrades, 0.4, 0.06);

    // Every trade and every dividend has its one cash entry, and nothing else has one.
    QHash<QString, int> entries;
    // Keys join Transnummer and TransType with '|'. The hashes are compared count by count, so a
    // duplicated entry fails as surely as a missing one.
    for (const QVariantHash &entry : rowsOf(db, db::Transaksjon::table))
        ++entries[entry.value(db::Transaksjon::Transnummer).toString() + QLatin1Char('|') +
                  entry.value(db::Transaksjon::TransType).toString()];
    QHash<QString, int> expected;
    for (const QVariantHash &lot : lots)
        ++expected[lot.value(Transnummer).toString() + QLatin1Char('|') + kKjøpAvAksjer];
    for (const QString &sale : sales)
        ++expected[sale + QLatin1Char('|') + kSalgAvAksjer];
    for (const QVariantHash &row : saleRows)
        if (row.value(Type).toString() == kTypeUtbytte)
            ++expected[row.value(Transnummer).toString() + QLatin1Char('|') + kUtbytteAvAksjer];
    EXPECT_EQ(entries, expected);

    // One rate per share and weekday, and none on a Saturday or Sunday.
    using namespace db::History;
    Database &history = *portfolio.session->HistoryDatabase;
    // The distinct symbol|date pairs must equal securities times trading days. In SQLite,
    // strftime('%w') gives '0' for Sunday and '6' for Saturday.
    const QString rates = QStringLiteral("SELECT COUNT(DISTINCT %1 || '|' || %2) FROM %3")
                              .arg(quoted(Symbol), quoted(RateDate), quoted(db::History::table));
    EXPECT_EQ(history.scalar(rates).toLongLong(),
              qint64(kWorkloadSecurities) * qint64(WorkloadTradingDays().size()));
    EXPECT_EQ(history.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE strftime('%w', %2) IN ('0', '6')")
                                 .arg(quoted(db::History::table), quoted(RateDate)))
                  .toInt(),
              0);
}

TEST_F(TradingWorkload, PaysOneDividendAYearOnEveryShareHeld)
{
    using namespace db::Aksjesalg;
    // The key is the ticker with the year appended directly. Each key that appears must have been
    // counted exactly once.
    QHash<QString, int> paid;  // symbol and year
    for (const QVariantHash &row : rowsOf(s_portfolio->db(), table))
        if (row.value(Type).toString() == kTypeUtbytte) {
            EXPECT_EQ(row.value(Transnummer_Kjøp).toString(), kUtbytteRad);
            EXPECT_GT(row.value(Antall).toDouble(), 0);
            ++paid[row.value(Ticker).toString() + QString::number(row.value(Dato).toDate().year())];
        }
    ASSERT_FALSE(paid.isEmpty());
    for (auto it = paid.cbegin(); it != paid.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST_F(TradingWorkload, TheSameSeedGivesTheSameFiles)
{
    // A second portfolio is generated from scratch with the same seed, and its digest must match
    // the shared one byte for byte.
    WorkloadPortfolio again(kSeed);
    EXPECT_EQ(again.digest(), s_portfolio->digest());
}

// The workload's sales are drawn as relinking draws them: relinking the same sales left
// unmatched gives the same lots' Rest and the same sale rows.
TEST_F(TradingWorkload, IsWhatRelinkingItsUnmatchedSalesGives)
{
    using namespace db::Aksjesalg;
    WorkloadPortfolio unmatched(kSeed, false);
    // No shortages means every unmatched sale found enough shares to draw on.
    const RelinkResult relinked = KnyttAlleSalg(*unmatched.session, false);
    EXPECT_TRUE(relinked.shortages.empty());
    const auto drawn = [](Database &db) {
        QStringList rests;
        for (const QVariantHash &lot : rowsOf(db, db::Aksjekjøp::table))
            rests << lot.value(Transnummer).toString() + QLatin1Char(' ') + lot.value(db::Aksjekjøp::Rest).toString();
        for (const QVariantHash &row : rowsOf(db, table))
            rests << row.value(Transnummer).toString() + QLatin1Char(' ') + row.value(Transnummer_Kjøp).toString() +
                         QLatin1Char(' ') + row.value(Antall).toString();
        // Sorting makes the comparison ignore row order; only each lot's Rest and each sale row's
        // lot and quantity matter.
        rests.sort();
        return rests;
    };
    EXPECT_EQ(drawn(unmatched.db()), drawn(s_portfolio->db()));
}

TEST(TradingWorkloadPlanner, AnotherSeedGivesOtherTrades)
{
    const auto trades = [](unsigned seed) {
        // The planner runs on its own without any database, so this checks only the drawn events:
        // the same seed repeats them exactly and another seed changes them.
        WorkloadPlanner planner(workload(seed));
        QStringList events;
        WorkloadEvent event;
        while (planner.next(event))
            events << QStringLiteral("%1 %2 %3 %4").arg(event.security).arg(event.antall).arg(event.kurs).arg(event.kurtasje);
        return events;
    };
    const QStringList first = trades(1);
    EXPECT_EQ(trades(1), first);
    EXPECT_NE(trades(2), first);
}

TEST_F(TradingWorkload, BrokerFileHoldsTheSameTradesAsTheBooks)
{
    using namespace db::Aksjesalg;
    WorkloadPortfolio &portfolio = *s_portfolio;
    const QString path = portfolio.path(QStringLiteral("megler.txt"));
    // The file is written from the same workload(kSeed) as the shared books and read back, so it
    // must hold one trade per workload trade.
    ASSERT_TRUE(WriteWorkloadBrokerFile(path, workload(kSeed)));
    const std::optional<BrokerFile> file = ReadBrokerFile(path);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->trades.size(), std::size_t(kTrades));

    // Each trade's quantity, price and brokerage as the books hold them: a sale summed over its rows.
    struct Trade {
        QString side;
        QString ticker;
        QDate date;
        double antall = 0;
        double kurs = 0;
        double kurtasje = 0;
    };
    QHash<QString, Trade> books;
    for (const QVariantHash &lot : rowsOf(portfolio.db(), db::Aksjekjøp::table))
        books.insert(lot.value(Transnummer).toString(),
                     {QStringLiteral("B"), lot.value(Ticker).toString(), lot.value(Dato).toDate(),
                      lot.value(Antall).toDouble(), lot.value(Kurs).toDouble(), lot.value(Kurtasje).toDouble()});
    for (const QVariantHash &row : rowsOf(portfolio.db(), table)) {
        if (row.value(Type).toString() != kTypeSalg)
            continue;
        // On the first row of a sale, operator[] inserts a zeroed Trade, so Antall and Kurtasje
        // add up across the sale's rows while Kurs is taken from the last row read.
        Trade &sale = books[row.value(Transnummer).toString()];
        sale = {QStringLiteral("S"), row.value(Ticker).toString(), row.value(Dato).toDate(),
                sale.antall + row.value(Antall).toDouble(), row.value(Kurs).toDouble(),
                sale.kurtasje + row.value(Kurtasje).toDouble()};
    }
    // QPSTicker turns the file's security code into the books' ticker. Each trade's amount must
    // also equal quantity times price to within 1e-6.
    for (const BrokerTrade &trade : file->trades) {
        const std::string number = trade.reference.toStdString();
        ASSERT_TRUE(trade.error.isEmpty()) << number << ": " << trade.error.toStdString();
        ASSERT_TRUE(books.contains(trade.reference)) << number;
        const Trade &booked = books.value(trade.reference);
        EXPECT_EQ(trade.side, booked.side) << number;
        EXPECT_EQ(QPSTicker(trade.code), booked.ticker) << number;
        EXPECT_EQ(trade.date, booked.date) << number;
        EXPECT_EQ(trade.quantity, booked.antall) << number;
        EXPECT_DOUBLE_EQ(trade.price, booked.kurs) << number;
        EXPECT_NEAR(trade.brokerage, booked.kurtasje, 1e-9) << number;
        EXPECT_NEAR(trade.amount, trade.quantity * trade.price, 1e-6) << number;
    }
}

} // namespace
