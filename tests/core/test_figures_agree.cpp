// One figure, one truth: a quantity shown in two places is computed once, so the places agree to
// the øre. The realised gain of the sales, the unrealised gain of the shares held and the
// brokerage paid in the tax year are each read from every place that shows them, on the demo
// portfolio and on a seeded trading workload, and held against the sum over the rows of the one
// function that computes them.
#include "TestFolder.h"
#include "TradingWorkload.h"

#include "data/Conversions.h"
#include "demo/DemoPortfolio.h"
#include "graphs/Graphs.h"
#include "register/RegisterTable.h"
#include "reports/Reports.h"
#include "reports/TaxReport.h"
#include "reports/TaxSummary.h"
#include "transactions/TradeTables.h"

#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr double kHalfØre = 0.005;
// Ten years of trading in 200 shares; writing it and running every report over it takes a few
// seconds in a debug build.
constexpr int kWorkloadTrades = 10000;
constexpr unsigned kWorkloadSeed = 11;
const double kNoFigure = std::numeric_limits<double>::quiet_NaN();

enum class Books { Demo, Workload };

std::string booksName(const ::testing::TestParamInfo<Books> &info)
{
    return info.param == Books::Demo ? "Demo" : "Workload";
}

// Both portfolios run on the workload's day, early in the year after their last trade: no
// trade is dated today, and last year is the tax year of their last sales.
std::unique_ptr<TestPortfolio> filled(Books books)
{
    if (books == Books::Demo) {
        auto portfolio = std::make_unique<TestPortfolio>(kWorkloadToday, false);
        const QString failure = CreateDemoPortfolio(portfolio->dir.path(), kWorkloadToday);
        EXPECT_EQ(failure, QString());
        StartSession(*portfolio->session);
        return portfolio;
    }
    auto portfolio = std::make_unique<TestPortfolio>(kWorkloadToday);
    Workload workload;
    workload.trades = kWorkloadTrades;
    workload.seed = kWorkloadSeed;
    GenerateTradingWorkload(*portfolio->session, workload);
    return portfolio;
}

// Every sale row of every kind; which of them realise a gain is for RealisesGain to say.
std::vector<SaleRow> everySaleRow(Database &db)
{
    QStringList types{QString(), kTypeSalg, kTypeUtbytte};
    types << kActionTypes;
    return SaleRowTable(db).ofTypesBySymbol(types);
}

// The rows that realise a gain, dated before the date (a row without a date is no sale before it).
std::vector<SaleRow> realisingBefore(Database &db, QDate date)
{
    std::vector<SaleRow> rows = everySaleRow(db);
    std::erase_if(rows,
                  [&](const SaleRow &row) {
                      return !RealisesGain(GainFigures(row)) || !row.Dato.isValid() || !(row.Dato < date);
                  });
    return rows;
}

// A day in the middle of the sales that has a sale: the gain up to it leaves that sale out.
QDate middleSaleDay(Database &db, QDate today)
{
    std::vector<QDate> days;
    for (const SaleRow &row : realisingBefore(db, today))
        days.push_back(row.Dato);
    if (days.empty())
        return {};
    std::nth_element(days.begin(), days.begin() + std::ptrdiff_t(days.size() / 2), days.end());
    return days[days.size() / 2];
}

class FiguresAgree : public ::testing::TestWithParam<Books> {
protected:
    static void TearDownTestSuite() { s_portfolios.clear(); }

    // Each portfolio is written once and only read by the tests.
    TestPortfolio &portfolio()
    {
        std::unique_ptr<TestPortfolio> &books = s_portfolios[GetParam()];
        if (!books)
            books = filled(GetParam());
        return *books;
    }
    Session &session() { return *portfolio().session; }
    Database &db() { return portfolio().db(); }
    QDate today() { return session().today(); }

    // The "Resultat" of a gain report's totals row over the period.
    double reportedResult(const QString &name, const ReportPeriod &period)
    {
        EXPECT_TRUE(RequestReport(session(), name));
        const ReportGrid grid = LagRapport(session(), period);
        const qsizetype column = grid.rows.value(0).indexOf(QStringLiteral("Resultat"));
        if (!grid.complete || grid.totalsRow < 0 || column < 0) {
            ADD_FAILURE() << name.toStdString() << " has no total of its results";
            return kNoFigure;
        }
        return NumberOrZero(grid.rows.at(grid.totalsRow).at(column), session().notation);
    }

    // A series of "Resultat pr. Verdipapir" at the date, summed over every registered security.
    double graphedSum(const QString &series, QDate date)
    {
        GraphCriteria criteria;
        criteria.name = graph::ResultatPrVerdipapir;
        criteria.tickers = GraphTickers(session(), GraphListSource::Verdipapir);
        criteria.from = date;
        const std::optional<GraphContent> chart = ComputeGraph(session(), criteria);
        const qsizetype index = chart ? chart->seriesNames.indexOf(series) : -1;
        if (index < 0) {
            ADD_FAILURE() << "the graph draws no series " << series.toStdString();
            return kNoFigure;
        }
        const QVector<double> &values = chart->values.at(index);
        return std::accumulate(values.cbegin(), values.cend(), 0.0);
    }

    static std::map<Books, std::unique_ptr<TestPortfolio>> s_portfolios;
};
std::map<Books, std::unique_ptr<TestPortfolio>> FiguresAgree::s_portfolios;

// The report over the days before the graph's date, the graph at that date and the rows sold
// before it. The day in the middle has a sale, which the report and the graph both leave out.
TEST_P(FiguresAgree, RealisedGainOfTheReportTheGraphAndTheSaleRows)
{
    const QDate middle = middleSaleDay(db(), today());
    ASSERT_TRUE(middle.isValid()) << "no sale realises a gain";
    for (const QDate date : {middle, today()}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const std::vector<SaleRow> rows = realisingBefore(db(), date);
        ASSERT_FALSE(rows.empty());
        const double byHand = std::accumulate(rows.cbegin(), rows.cend(), 0.0, [](double sum, const SaleRow &row) {
            return sum + RealisedGain(GainFigures(row));
        });
        EXPECT_NEAR(reportedResult(report::RealisertGevinst, {QDate(), date.addDays(-1)}), byHand, kHalfØre);
        EXPECT_NEAR(graphedSum(kSeriesRealisert, date), byHand, kHalfØre);
    }
}

// Today, where the report's market price (the register's) is the graph's (the newest in the
// price history). The report counts the shares held at the end of yesterday from the sales up
// to then, and over a period open at the end from each lot's Rest.
TEST_P(FiguresAgree, UnrealisedGainOfTheReportTheGraphAndTheHeldLots)
{
    RegisterTable securities(db());
    QHash<QString, double> priceOf;
    double byHand = 0;
    int heldLots = 0;
    for (const LotWithSold &entry : LotTable(db()).withSold({})) {
        const Lot &lot = entry.lot;
        if (!(lot.Rest > 0))
            continue;
        if (!priceOf.contains(lot.Ticker)) {
            const std::optional<Security> security = securities.find(lot.Ticker);
            ASSERT_TRUE(security) << lot.Ticker.toStdString();
            priceOf.insert(lot.Ticker, security->KURS.value_or(0));
        }
        byHand += UnrealisedGain(CostFigures(lot), lot.Rest, priceOf.value(lot.Ticker));
        ++heldLots;
    }
    ASSERT_GT(heldLots, 0);

    EXPECT_NEAR(graphedSum(kSeriesUrealisert, today()), byHand, kHalfØre);
    EXPECT_NEAR(reportedResult(report::UrealisertGevinst, {QDate(), today().addDays(-1)}), byHand, kHalfØre);
    EXPECT_NEAR(reportedResult(report::UrealisertGevinst, {}), byHand, kHalfØre);
}

// Post 303 of the tax summary, which is made for last year, and in every year with sales the
// books' brokerage paid and the brokerage the share form's lines of the year paid. The demo's
// merger closes its lots with rows that carry their brokerage, which no sale paid.
TEST_P(FiguresAgree, BrokeragePaidInTheTaxYearOfTheSummaryTheBooksAndTheTaxLines)
{
    const int lastYear = today().year() - 1;
    const auto paidIn = [&](int year) { return BrokeragePaid(db(), QDate(year, 1, 1), QDate(year, 12, 31)); };
    portfolio().prompter.expectInput(kTaxYearQuestion.id, QString::number(lastYear));
    const TaxSummaryFigures summary = LagSkatteoppsummering(session());
    ASSERT_FALSE(summary.cancelled);
    ASSERT_GT(paidIn(lastYear), 0);
    EXPECT_NEAR(summary.brokerage, paidIn(lastYear), kHalfØre);

    int firstYear = lastYear;
    for (const SaleRow &row : everySaleRow(db()))
        if (row.Dato.isValid())
            firstYear = std::min(firstYear, row.Dato.year());
    for (int year = firstYear; year <= lastYear; ++year) {
        SCOPED_TRACE(year);
        portfolio().prompter.expectInput(kTaxYearQuestion.id, QString::number(year));
        ASSERT_TRUE(RequestReport(session(), report::DetaljertTilSelvangivelse));
        const ReportGrid detail = LagRapport(session(), ReportPeriodFromSettings(session()));
        double onLines = 0;
        for (const TaxLine &line : detail.taxLines)
            onLines += line.brokeragePaid;
        EXPECT_NEAR(onLines, paidIn(year), kHalfØre);
    }
}

INSTANTIATE_TEST_SUITE_P(Portfolios, FiguresAgree, ::testing::Values(Books::Demo, Books::Workload), booksName);

} // namespace
