#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "data/Conversions.h"
#include "graphs/GraphData.h"
#include "graphs/Graphs.h"
#include "prices/PriceTable.h"
#include "reports/Reports.h"

namespace {

struct GraphPortfolio {
    TestPortfolio p;

    explicit GraphPortfolio(QDate today) : p(today) {}

    GraphPortfolio &rate(const QString &symbol, QDate date, double rate)
    {
        PriceTable(*p.session->HistoryDatabase).setRate(symbol, date, rate);
        return *this;
    }
    PortfolioBuilder build() { return PortfolioBuilder(*p.session); }
    std::optional<GraphContent> graph(const GraphCriteria &criteria) { return ComputeGraph(*p.session, criteria); }
};

GraphCriteria criteria(const QString &name, const QStringList &tickers, QDate from, int points = kDefaultPoints)
{
    GraphCriteria chosen;
    chosen.name = name;
    chosen.tickers = tickers;
    chosen.from = from;
    chosen.points = points;
    return chosen;
}

} // namespace

TEST(Graphs, EveryStatementPrepares)
{
    TestPortfolio p;
    for (const QString &sql : GraphData::mainStatements())
        EXPECT_NO_THROW(Statement(p.db(), sql)) << sql.toStdString();
    for (const QString &sql : GraphData::historyStatements())
        EXPECT_NO_THROW(Statement(*p.session->HistoryDatabase, sql)) << sql.toStdString();
}

TEST(Graphs, DatePointsStepByTheDaysOverThePointsRoundedHalfToEven)
{
    struct Case {
        QDate from, today;
        int points, step;
    };
    const Case cases[] = {
        {QDate(2003, 1, 1), QDate(2003, 6, 16), 15, 11},  // 166 days
        {QDate(2003, 1, 1), QDate(2003, 6, 15), 10, 16},  // 16.5 goes down to the even 16
        {QDate(2003, 1, 1), QDate(2003, 6, 25), 10, 18},  // 17.5 goes up to the even 18
        {QDate(2003, 1, 1), QDate(2003, 1, 1), 15, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GraphDateStep(c.from, c.today, c.points), c.step) << c.today.toString().toStdString();

    const QVector<QDate> dates = GraphDates(QDate(2003, 1, 1), QDate(2003, 6, 16), 15);
    ASSERT_EQ(dates.size(), 15);
    EXPECT_EQ(dates.at(0), QDate(2003, 1, 1));
    EXPECT_EQ(dates.at(1), QDate(2003, 1, 12));
    EXPECT_EQ(dates.at(2), QDate(2003, 1, 23));
    EXPECT_EQ(dates.at(3), QDate(2003, 2, 3));
    EXPECT_EQ(dates.last(), QDate(2003, 6, 4));  // 14 steps on, before today

    // A start that is no date is 1 January of this year.
    EXPECT_EQ(GraphDates(QDate(), QDate(2003, 6, 16), 15), dates);
}

TEST(Graphs, ValueAxisTakesTheFirstRungThatHoldsTheValuesInEightSteps)
{
    struct Case {
        double largest, smallest;
        double min, max, step, divisor;
    };
    const Case cases[] = {
        {0.75, 0, 0, 0.8, 0.1, 1},
        {1500, -300, -0.5, 2, 0.5, 1000},  // (1600, 200) and (1.6, 0.2) would need 10 steps
        {-300, 1500, -0.5, 2, 0.5, 1000},  // the smaller first is swapped
        {1000, 200, 0, 1200, 200, 1},      // bars stand on 0, however high the smallest
        {-1300, -1800, -2, 0, 0.5, 1000},  // and hang from it, however low the largest
        {2500000, 0, 0, 3, 0.5, 1000000},
        {0, 0, 0, 0, 0.1, 1},
        {7, 0, 0, 8, 1, 1},                // a value on a step reaches the step above
    };
    for (const Case &c : cases) {
        const ValueAxis axis = ScaleValueAxis(c.largest, c.smallest);
        const std::string what = std::to_string(c.smallest) + " to " + std::to_string(c.largest);
        EXPECT_NEAR(axis.min, c.min, 1e-9) << what;
        EXPECT_NEAR(axis.max, c.max, 1e-9) << what;
        EXPECT_NEAR(axis.step, c.step, 1e-9) << what;
        EXPECT_EQ(axis.divisor, c.divisor) << what;
    }
    EXPECT_EQ(FindMaxMin({{3, -2}, {7, 0}}), std::make_pair(7.0, -2.0));
    EXPECT_EQ(FindMaxMin({}), std::make_pair(0.0, 0.0));
}

TEST(Graphs, PriceHistoryTakesEachSecuritysOwnRateAtOrBeforeEachPoint)
{
    GraphPortfolio g(QDate(2003, 1, 31));  // 30 days over 3 points: a step of 10
    g.rate("AAA", QDate(2003, 1, 1), 10).rate("AAA", QDate(2003, 1, 12), 12).rate("AAA", QDate(2003, 1, 20), 13);
    g.rate("BBB", QDate(2003, 1, 15), 20);

    const std::optional<GraphContent> chart =
        g.graph(criteria(graph::KursHistorikk, {"BBB", "AAA"}, QDate(2003, 1, 1), 3));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title, "Kurs Historikk");
    EXPECT_EQ(chart->chartKind, "2dLine");
    EXPECT_EQ(chart->seriesNames, (QStringList{"BBB", "AAA"}));
    EXPECT_EQ(chart->xLabels, (QStringList{"1 - jan", "11 - jan", "21 - jan"}));
    // BBB has no rate before 15 January, although AAA, before it in the key, has.
    EXPECT_EQ(chart->values, (QVector<QVector<double>>{{0, 0, 20}, {10, 10, 13}}));
    EXPECT_FALSE(chart->fixedAxis);
    EXPECT_EQ(chart->axis.divisor, 1);
}

TEST(Graphs, HoldingCountsTradesBeforeTheDateAndNotTheSharesOfADividend)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    g.rate("AAA", QDate(2003, 6, 1), 1500);
    g.build()
        .security("AAA")
        .buy("K1", "AAA", "01.03.2003", "1200", "10")
        .sell("S1", "AAA", "01.04.2003", "200", "12")
        .dividend("U1", "AAA", "01.05.2003", "1000", "2")
        .buy("K2", "AAA", "01.07.2003", "50", "11");  // dated the chart's date: not counted

    const std::optional<GraphContent> chart =
        g.graph(criteria(graph::BeholdningPrVerdipapir, {"AAA"}, QDate(2003, 7, 1)));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->chartKind, "2dBar");
    EXPECT_EQ(chart->seriesNames, QStringList{"Beholding i kroner"});
    EXPECT_EQ(chart->xLabels, QStringList{"AAA"});
    EXPECT_DOUBLE_EQ(chart->values.at(0).at(0), 1000 * 1500.0);
    EXPECT_EQ(chart->axis.divisor, 1000);
    EXPECT_DOUBLE_EQ(chart->shown(0, 0), 1500);
    EXPECT_EQ(chart->title, "Beholdning pr. Verdipapir i kroner. Vist i hele 1000.");
    EXPECT_FALSE(chart->fixedAxis);
}

// Ticking only "Urealisert" draws the unrealised result under its own legend, not the realised one.
TEST(Graphs, ValueGraphsDrawTheTickedSeriesUnderTheirOwnLegends)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    g.rate("AAA", QDate(2003, 7, 1), 20);
    g.build()
        .security("AAA")
        .buy("K1", "AAA", "01.03.2003", "100", "10")
        .sell("S1", "AAA", "01.04.2003", "40", "15");

    struct Case {
        QString name;
        bool realisert, urealisert, total;
        QStringList series;
        QVector<double> values;
        QString title;
    };
    const Case cases[] = {
        {graph::ResultatPrVerdipapir, false, true, false, {"Urealisert"}, {600}, "Resultat pr. Verdipapir i kroner."},
        {graph::ResultatPrVerdipapir, true, true, true, {"Realisert", "Urealisert", "Total"}, {200, 600, 800},
         "Resultat pr. Verdipapir i kroner."},
        {graph::VerdiPrVerdipapir, false, true, true, {"Dagsverdi", "Total"}, {1200, 1400},
         "Kroneverdi pr. Verdipapir"},
        {graph::VerdiPrVerdipapir, false, false, true, {"Total"}, {1400}, "Kroneverdi pr. Verdipapir"},
    };
    for (const Case &c : cases) {
        GraphCriteria chosen = criteria(c.name, {"AAA"}, QDate(2003, 8, 15));
        chosen.realisert = c.realisert;
        chosen.urealisert = c.urealisert;
        chosen.total = c.total;
        const std::optional<GraphContent> chart = g.graph(chosen);
        ASSERT_TRUE(chart) << c.name.toStdString();
        EXPECT_EQ(chart->seriesNames, c.series) << c.name.toStdString();
        QVector<double> values;
        for (const QVector<double> &series : chart->values)
            values << series.at(0);
        EXPECT_EQ(values, c.values) << c.name.toStdString();
        EXPECT_EQ(chart->title, c.title);
        EXPECT_TRUE(chart->fixedAxis);
    }
}

// The result of a security is what the gain reports show for it: the realised gain of its sales
// and the unrealised gain of the shares still held, the latter not counting the former again.
TEST(Graphs, ResultPerSecurityShowsTheGainsTheReportsShow)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    g.rate("AAA", QDate(2003, 8, 1), 130);
    g.build()
        .security("AAA", {}, "130")
        .buy("K1", "AAA", "01.02.2003", "60", "100", "60")
        .buy("K2", "AAA", "01.03.2003", "40", "110", "20")
        .sell("S1", "AAA", "01.04.2003", "80", "150", "40")  // all of K1 and 20 of K2
        .dividend("U1", "AAA", "01.05.2003", "20", "5");

    const std::optional<GraphContent> chart =
        g.graph(criteria(graph::ResultatPrVerdipapir, {"AAA"}, QDate(2003, 8, 15)));
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->seriesNames, (QStringList{"Realisert", "Urealisert", "Total"}));

    RequestReport(*g.p.session, report::RealisertGevinst);
    const ReportGrid realisedReport = LagRapport(*g.p.session, {QDate(2003, 1, 1), QDate(2003, 8, 15)});
    RequestReport(*g.p.session, report::UrealisertGevinst);
    const ReportGrid unrealisedReport = LagRapport(*g.p.session, {QDate(2003, 1, 1), QDate(2003, 8, 15)});
    ASSERT_GE(realisedReport.totalsRow, 0);
    ASSERT_GE(unrealisedReport.totalsRow, 0);
    // The reports' "Resultat" column, in their totals row.
    const double realised = NumberOrZero(realisedReport.rows.at(realisedReport.totalsRow).at(6));
    const double unrealised = NumberOrZero(unrealisedReport.rows.at(unrealisedReport.totalsRow).at(6));

    const struct {
        const char *series;
        double byHand, reported;
    } figures[] = {
        // K1's 60: 60 × (150 − 100) − 30 of the sale's brokerage − 60 of K1's = 2910; K2's 20:
        // 20 × (150 − 110) − 10 − 10 = 780. The dividend realises nothing.
        {"Realisert", 3690, realised},
        // K2's 20 left: 20 × (130 − 110) − 20 / 40 of K2's brokerage of 20 = 390.
        {"Urealisert", 390, unrealised},
        {"Total", 4080, realised + unrealised},
    };
    for (int series = 0; series < 3; ++series) {
        EXPECT_NEAR(chart->values.at(series).at(0), figures[series].byHand, 0.005) << figures[series].series;
        EXPECT_NEAR(chart->values.at(series).at(0), figures[series].reported, 0.005) << figures[series].series;
    }
}

TEST(Graphs, AMissingRateIsTakenFromTheRegisterThenAsked)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    g.build().security("REG", {}, "7").security("ASK").buy("K1", "REG", "01.03.2003", "10", "5").buy(
        "K2", "ASK", "01.03.2003", "10", "5");
    const GraphCriteria chosen = criteria(graph::BeholdningPrVerdipapir, {"REG", "ASK"}, QDate(2003, 8, 15));
    const QString prompt = "Det finnes ikke kurs for ASK i historikken. Angi kurs: ";

    g.p.prompter.expectInput("graph.rate", "12,5");
    std::optional<GraphContent> chart = g.graph(chosen);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->values, (QVector<QVector<double>>{{70, 125}}));
    EXPECT_EQ(g.p.prompter.messages, QStringList{prompt});

    // No answer stops without a word; an answer that is no number stops with a message.
    g.p.prompter.messages.clear();
    g.p.prompter.expectInput("graph.rate", "");
    EXPECT_FALSE(g.graph(chosen));
    EXPECT_EQ(g.p.prompter.messages, QStringList{prompt});
    g.p.prompter.messages.clear();
    g.p.prompter.expectInput("graph.rate", "tolv");
    EXPECT_FALSE(g.graph(chosen));
    EXPECT_EQ(g.p.prompter.messages, (QStringList{prompt, "«tolv» er ikke en kurs. Grafen tegnes ikke."}));
}

// Two securities, a purchase between the first two points and a sale between the last two,
// worked out by hand (see the comments) to the cent.
TEST(Graphs, ReturnAgainstTheIndexFollowsPurchasesAndSales)
{
    GraphPortfolio g(QDate(2003, 1, 31));  // points on 1, 11 and 21 January
    // An index kept in lower case in the history is named in upper case in the legend.
    g.rate("ntot", QDate(2003, 1, 1), 100).rate("ntot", QDate(2003, 1, 11), 110).rate("ntot", QDate(2003, 1, 21), 95);
    g.rate("AAA", QDate(2003, 1, 1), 10).rate("AAA", QDate(2003, 1, 11), 12).rate("AAA", QDate(2003, 1, 21), 11);
    g.rate("BBB", QDate(2003, 1, 1), 20).rate("BBB", QDate(2003, 1, 11), 18).rate("BBB", QDate(2003, 1, 21), 25);
    g.build()
        .security("AAA")
        .security("BBB")
        .buy("K1", "AAA", "15.12.2002", "100", "9")
        .buy("K2", "BBB", "20.12.2002", "50", "20")
        .buy("K3", "AAA", "05.01.2003", "50", "12")
        .sell("S1", "BBB", "15.01.2003", "20", "24");

    GraphCriteria chosen = criteria(graph::FortjenesteIndex, {"AAA", "BBB"}, QDate(2003, 1, 1), 3);
    chosen.indexSymbol = "ntot";
    const std::optional<GraphContent> chart = g.graph(chosen);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title, "Fortjeneste i forhold til index i %");
    EXPECT_EQ(chart->seriesNames, (QStringList{"NTOT", "Avkastning"}));
    EXPECT_EQ(chart->xLabels, (QStringList{"1 - jan", "11 - jan", "21 - jan"}));
    ASSERT_EQ(chart->values.size(), 2);
    const QVector<double> index = {0, 10, -5};
    // Held on 1 January: 10 × 100 + 20 × 50 = 2000. By 11 January 600 is put in (K3) and the
    // holding is worth 12 × 150 + 18 × 50 = 2700: a gain of 100 on 2600. By 21 January the sale
    // brings in 480 and the rest is worth 11 × 150 + 25 × 30 = 2400: a gain of 180 on 2700.
    const double first = 100.0 / 2600;
    const double second = 180.0 / 2700;
    const QVector<double> avkastning = {0, 100 * first, 100 * ((1 + first) * (1 + second) - 1)};
    for (int t = 0; t < 3; ++t) {
        EXPECT_NEAR(chart->values.at(0).at(t), index.at(t), 0.005) << t;
        EXPECT_NEAR(chart->values.at(1).at(t), avkastning.at(t), 0.005) << t;
    }
    EXPECT_NEAR(chart->values.at(1).at(2), 10.77, 0.005);
}

// One security over points on 1, 11 and 21 January against an index that does not move: the
// return counts what was held on the first day, and brokerage as a cost.
TEST(Graphs, ReturnStartsFromWhatWasHeldAndPaysTheBrokerage)
{
    struct Trade {
        QString number, dato, antall, kurs, kurtasje;
    };
    struct Case {
        const char *what;
        QVector<double> rates;  // AAA on 1, 11 and 21 January
        QVector<Trade> buys, sales;
        QVector<double> avkastning;
    };
    const Case cases[] = {
        // Half sold before the start: the 50 held keep their worth.
        {"sold before the start", {10, 10, 10}, {{"K1", "01.12.2002", "100", "10", "0"}},
         {{"S1", "15.12.2002", "50", "10", "0"}}, {0, 0, 0}},
        // 1000 held grows to 1200, then all is sold for 1200 less 30 brokerage: 1170 back for
        // 1000, +20 % and then −2.5 %, together +17 %.
        {"a sale's brokerage", {10, 12, 12}, {{"K1", "01.12.2002", "100", "10", "0"}},
         {{"S1", "15.01.2003", "100", "12", "30"}}, {0, 20, 17}},
        // Nothing held at the start; 1000 and 20 brokerage put in are worth 1100.
        {"a purchase's brokerage", {10, 11, 11}, {{"K1", "05.01.2003", "100", "10", "20"}}, {},
         {0, 100 * 80.0 / 1020, 100 * 80.0 / 1020}},
    };
    for (const Case &c : cases) {
        GraphPortfolio g(QDate(2003, 1, 31));
        g.rate("NTOT", QDate(2002, 12, 1), 100);
        g.rate("AAA", QDate(2002, 12, 1), c.rates.at(0))
            .rate("AAA", QDate(2003, 1, 11), c.rates.at(1))
            .rate("AAA", QDate(2003, 1, 21), c.rates.at(2));
        PortfolioBuilder build = g.build();
        build.security("AAA");
        for (const Trade &t : c.buys)
            build.buy(t.number, "AAA", t.dato, t.antall, t.kurs, t.kurtasje);
        for (const Trade &t : c.sales)
            build.sell(t.number, "AAA", t.dato, t.antall, t.kurs, t.kurtasje);

        const std::optional<GraphContent> chart =
            g.graph(criteria(graph::FortjenesteIndex, {"AAA"}, QDate(2003, 1, 1), 3));
        ASSERT_TRUE(chart) << c.what;
        for (int t = 0; t < 3; ++t)
            EXPECT_NEAR(chart->values.at(1).at(t), c.avkastning.at(t), 0.005) << c.what << " at point " << t;
    }
}

TEST(Graphs, DateLabelsCarryTheYearWhenThePointsReachIntoAnother)
{
    GraphPortfolio g(QDate(2003, 1, 31));  // 61 days over 3 points: a step of 20
    g.rate("AAA", QDate(2002, 12, 1), 10);
    const std::optional<GraphContent> chart =
        g.graph(criteria(graph::KursHistorikk, {"AAA"}, QDate(2002, 12, 1), 3));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->xLabels, (QStringList{"1 - des 2002", "21 - des 2002", "10 - jan 2003"}));
}

TEST(Graphs, NoTickedSecurityDrawsNothing)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    for (const QString &name : {graph::KursHistorikk, graph::VerdiPrVerdipapir, graph::FortjenesteIndex}) {
        g.p.prompter.messages.clear();
        EXPECT_FALSE(g.graph(criteria(name, {}, QDate(2003, 1, 1)))) << name.toStdString();
        EXPECT_EQ(g.p.prompter.messages, QStringList{"Du har ikke valgt noen ticker."});
    }
}

TEST(Graphs, AGraphNotOfferedSaysSoAndLeavesTheChartEmpty)
{
    GraphPortfolio g(QDate(2003, 8, 15));
    g.rate("AAA", QDate(2003, 1, 1), 10);
    g.build().security("AAA").buy("K1", "AAA", "01.03.2003", "10", "5");
    for (const QString &name : {graph::PA, graph::SimuleringKurs, QString("Kake")}) {
        g.p.prompter.messages.clear();
        const std::optional<GraphContent> chart = g.graph(criteria(name, {"AAA"}, QDate(2003, 1, 1)));
        ASSERT_TRUE(chart) << name.toStdString();
        EXPECT_TRUE(chart->title.isEmpty()) << name.toStdString();
        EXPECT_TRUE(chart->seriesNames.isEmpty()) << name.toStdString();
        EXPECT_TRUE(chart->xLabels.isEmpty()) << name.toStdString();
        EXPECT_EQ(g.p.prompter.messages,
                  QStringList{QString("Grafen «%1» er ikke tilgjengelig i denne versjonen.").arg(name)});
    }
}

TEST(Graphs, CriteriaDefaultsAndListsFollowTheGraphAndTheSource)
{
    const QDate start(2003, 1, 1);
    const QDate today(2003, 8, 15);
    struct Case {
        QString name;
        QDate from;
        std::optional<int> points;
        bool include, compare;
    };
    const Case cases[] = {
        {graph::KursHistorikk, start, 15, false, false},
        {graph::VerdiPrVerdipapir, today, std::nullopt, true, false},
        {graph::ResultatPrVerdipapir, today, std::nullopt, true, false},
        {graph::FortjenesteIndex, start, 15, false, true},
        {graph::BeholdningPrVerdipapir, today, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        const CriteriaDefaults defaults = SetCriteria(c.name, start, today);
        EXPECT_EQ(defaults.from, c.from) << c.name.toStdString();
        EXPECT_EQ(defaults.points, c.points) << c.name.toStdString();
        EXPECT_EQ(defaults.showInclude, c.include) << c.name.toStdString();
        EXPECT_EQ(defaults.showCompare, c.compare) << c.name.toStdString();
    }

    GraphPortfolio g(today);
    g.rate("ÅSV", QDate(2003, 1, 1), 1).rate("OSEBX", QDate(2003, 1, 1), 1);
    g.build()
        .security("NHY")
        .security("SOLD")
        .security("LATER")
        .buy("K1", "NHY", "01.03.2003", "10", "5")
        .buy("K2", "SOLD", "01.03.2003", "10", "5")
        .sell("S1", "SOLD", "01.04.2003", "10", "5")
        .buy("K3", "LATER", "16.08.2003", "10", "5");
    EXPECT_EQ(GraphTickers(*g.p.session, GraphListSource::Beholdning), QStringList{"NHY"});
    EXPECT_EQ(GraphTickers(*g.p.session, GraphListSource::Verdipapir), (QStringList{"LATER", "NHY", "SOLD"}));
    EXPECT_EQ(GraphTickers(*g.p.session, GraphListSource::Historikk), (QStringList{"OSEBX", "ÅSV"}));
    EXPECT_EQ(IndexSymbols(*g.p.session), (QStringList{"OSEBX", "ÅSV"}));
}
