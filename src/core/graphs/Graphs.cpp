/*
 * Builds the content of each chart from the figures that GraphData reads. ComputeGraph checks the
 * name and the ticked securities, then hands off to kursHistorikk for stored rates at evenly
 * spaced dates, to fortjenesteIndex for the index's change against the portfolio's compounded
 * return, or to valueGraph for per-security bars at one date. When a rate is missing, the
 * register's rate fills it; failing that, the user is asked, and no answer stops the chart.
 * ScaleValueAxis fits the values to the first rung of kLadder that holds them, dividing by 1000 as
 * often as needed.
 */
#include "graphs/Graphs.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "graphs/GraphData.h"
#include "settings/Session.h"
#include "data/Gains.h"

#include <algorithm>
#include <cmath>

namespace {

// A value lying on an axis step counts as reaching it, whatever the rounding of the division.
constexpr double kStepTolerance = 1e-9;
// The most steps an axis may have between its bottom and its top.
constexpr int kMaxAxisSteps = 8;
constexpr double kThousand = 1000;
// Far beyond any portfolio; only values that are no numbers get this far.
constexpr int kMaxDivisions = 8;

// range is the largest size, above or below 0, that the rung can show, and step is its spacing.
// The ladder runs from fine to coarse, so the first rung that fits is the tightest.
struct Rung {
    double range;
    double step;
};
constexpr Rung kLadder[] = {{0.8, 0.1}, {1.6, 0.2}, {4, 0.5},     {8, 1},      {16, 2},     {40, 5},   {80, 10},
                            {160, 20},  {200, 25},  {240, 30},    {400, 50},   {800, 100},  {1600, 200}};

std::optional<ValueAxis> axisOnRung(double largest, double smallest, const Rung &rung)
{
    // The tolerance scales with the rung, so a value that overshoots 0.8 by a rounding error still
    // fits the rung of range 0.8.
    const double tolerance = rung.range * kStepTolerance;
    if (largest > rung.range + tolerance || std::abs(smallest) > rung.range + tolerance)
        return std::nullopt;
    // The axis reaches 0 from both sides, so that bars stand on it and their heights compare.
    const double bottom = std::min(0.0, rung.step * std::floor(smallest / rung.step + kStepTolerance));
    // The top is the step above largest, even when largest lies on a step, capped at the range. On
    // rung {8, 1}, largest 5 gives 6, and largest 8 gives 9, capped to 8.
    const double top = largest <= 0 ? 0
                                     : std::min(rung.step * (std::floor(largest / rung.step + kStepTolerance) + 1),
                                                rung.range);
    // With bottom −3 and top 6 on rung {8, 1} there are 9 steps, too many. The rung {16, 2} then
    // gives −4 to 6 in 5 steps.
    if (std::llround((top - bottom) / rung.step) > kMaxAxisSteps)
        return std::nullopt;
    return ValueAxis{bottom, top, rung.step, 1};
}

// Dates of one year are told by day and month; points that reach into another year carry it.
const QString kFormatDayMonthNameAndYear = QStringLiteral("d - mmm yyyy");

// The rate the user gives for a security the history and the register have none for; nothing
// when no rate is given. A text that is no number is not taken as one.
std::optional<double> askRate(Session &session, const QString &prompt)
{
    // A copy of kMissingRate with only its text replaced, so the question id and kind stay the
    // same.
    Question question = kMissingRate;
    question.text = prompt;
    const std::optional<QString> answer = session.prompter().input(question);
    // No answer at all is handled like an empty one.
    const QString text = answer.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!ReadsAsNumber(text, session.notation)) {
        session.prompter().inform(kRateNotNumber.arg(text));
        return std::nullopt;
    }
    const double rate = NumberOrZero(text, session.notation);
    // A given 0 counts as no rate, so the chart stops just as if the question were cancelled.
    return rate == 0 ? std::nullopt : std::optional<double>(rate);
}

GraphData dataOf(Session &session)
{
    // GraphData takes the history pointer as null while there is no price history.
    return GraphData(*session.MainDatabase, session.HistoryDatabase.get());
}

GraphContent dateGraph(const GraphCriteria &criteria, const QVector<QDate> &dates, const Notation &notation)
{
    GraphContent content;
    content.name = criteria.name;
    content.chartKind = kChartLine;
    // Only the first and last dates are compared, as these are the two ends of the run that
    // GraphDates builds.
    const bool oneYear = dates.isEmpty() || dates.first().year() == dates.last().year();
    for (QDate date : dates)
        content.xLabels << Format(QVariant(date), oneYear ? kFormatDayMonthName : kFormatDayMonthNameAndYear, notation);
    return content;
}

GraphContent kursHistorikk(Session &session, const GraphCriteria &criteria)
{
    const QVector<QDate> dates = GraphDates(criteria.from, session.today(), criteria.points);
    GraphContent content = dateGraph(criteria, dates, session.notation);
    content.title = graph::KursHistorikk;
    content.seriesNames = criteria.tickers;
    // The values are [ticker][date], with 0 where the history has no rate; this chart neither
    // falls back to the register nor asks the user.
    content.values = dataOf(session).historyRates(criteria.tickers, dates);
    return content;
}

std::optional<GraphContent> fortjenesteIndex(Session &session, const GraphCriteria &criteria)
{
    const QVector<QDate> dates = GraphDates(criteria.from, session.today(), criteria.points);
    const QStringList &tickers = criteria.tickers;
    // The index goes first, so row 0 of the rates is the index and row k + 1 is ticker k.
    const QStringList symbols = QStringList{criteria.indexSymbol} + tickers;
    GraphData data = dataOf(session);

    // r[0] is the index, r[k + 1] the security k.
    QVector<QVector<double>> r = data.historyRates(symbols, dates);
    const QHash<QString, double> registered = data.registerRates(symbols);
    for (int i = 0; i < symbols.size(); ++i) {
        for (int t = 0; t < dates.size(); ++t) {
            // Each cell with no stored rate takes the register's rate. Any cell still at 0 is
            // asked for on its own, naming the symbol and date, and a single unanswered question
            // drops the whole chart.
            if (r[i][t] == 0)
                r[i][t] = registered.value(symbols.at(i));
            if (r[i][t] != 0)
                continue;
            const std::optional<double> given = askRate(
                session, kMissingRateAtDatePrompt.arg(symbols.at(i), DateText(dates.at(t), session.notation)));
            if (!given)
                return std::nullopt;
            r[i][t] = *given;
        }
    }
    const QVector<QVector<TradeTotals>> totals = data.tradeTotals(tickers, dates);

    // What the holdings are worth at each point, and the money put in before it (purchases with
    // their brokerage) and taken out (sales and dividends after brokerage).
    QVector<double> worth(dates.size(), 0);
    QVector<double> putIn(dates.size(), 0);
    QVector<double> takenOut(dates.size(), 0);
    for (int t = 0; t < dates.size(); ++t) {
        for (int k = 0; k < tickers.size(); ++k) {
            const TradeTotals &at = totals[k][t];
            // The shares held at a point are those bought minus those sold before its date, priced
            // at that date's rate.
            worth[t] += r[k + 1][t] * (at.bought - at.sold);
            putIn[t] += at.paid;
            takenOut[t] += at.received;
        }
    }
    const double indexStart = r[0][0] == 0 ? 1 : r[0][0];

    // Each stretch between two points earns its gain on what was held at its start and what was
    // put in during it; the stretches' returns are compounded, as the index's rate compounds.
    QVector<double> index(dates.size(), 0);
    QVector<double> avkastning(dates.size(), 0);
    double growth = 1;
    for (int t = 1; t < dates.size(); ++t) {
        // Example: worth goes from 1000 to 1600 while 500 of purchases are made and nothing is
        // taken out. The gain is 1600 − 1000 − 500 = 100 on a base of 1500, so growth is
        // multiplied by 1.0667 and the return reads 6.67 %.
        const double newMoney = putIn[t] - putIn[t - 1];
        const double gain = worth[t] - worth[t - 1] - newMoney + (takenOut[t] - takenOut[t - 1]);
        const double base = worth[t - 1] + newMoney;
        // A short holding's capital at risk is the size of its value; with none there is no return.
        if (base != 0)
            growth *= 1 + gain / std::abs(base);
        avkastning[t] = (growth - 1) * 100;
        // The index's change from the first date in percent: a rate of 1100 against a start of
        // 1000 gives 10. Point 0 of both series stays 0.
        index[t] = (r[0][t] - indexStart) * 100 / indexStart;
    }

    GraphContent content = dateGraph(criteria, dates, session.notation);
    content.title = graph::FortjenesteIndex + QStringLiteral(" i %");
    content.seriesNames = {criteria.indexSymbol.toUpper(), kSeriesAvkastning};
    content.values = {index, avkastning};
    return content;
}

std::optional<GraphContent> valueGraph(Session &session, const GraphCriteria &criteria)
{
    const QStringList &tickers = criteria.tickers;
    const QDate date = criteria.from.isValid() ? criteria.from : session.today();
    GraphData data = dataOf(session);
    // With a single date, each ticker's totals are the first and only element: its trades before
    // that date.
    const QVector<TradeTotals> totals = [&] {
        QVector<TradeTotals> atDate;
        for (const QVector<TradeTotals> &ofTicker : data.tradeTotals(tickers, {date}))
            atDate << ofTicker.first();
        return atDate;
    }();

    // A rate read as 0 when negative, as the register's when the history has none, or asked for.
    QVector<double> rates;
    const QVector<QVector<double>> stored = data.historyRates(tickers, {date});
    const QHash<QString, double> registered = data.registerRates(tickers);
    for (int k = 0; k < tickers.size(); ++k) {
        // A negative stored rate is read as 0, so the register or the user supplies the rate
        // instead.
        double rate = std::max(stored[k][0], 0.0);
        if (rate == 0)
            rate = registered.value(tickers.at(k));
        if (rate == 0) {
            const std::optional<double> given = askRate(session, kMissingRatePrompt.arg(tickers.at(k)));
            if (!given)
                return std::nullopt;
            rate = *given;
        }
        rates << rate;
    }

    GraphContent content;
    content.name = criteria.name;
    content.chartKind = kChartBar;
    content.xLabels = tickers;
    const bool verdi = criteria.name == graph::VerdiPrVerdipapir;
    QHash<QString, double> rateOf;
    // If a ticker is ticked twice, the later rate wins.
    for (int k = 0; k < tickers.size(); ++k)
        rateOf.insert(tickers.at(k), rates.at(k));
    QHash<QString, double> realisedOf;
    for (const SaleBefore &sale : data.saleRowsBefore(tickers, date))
        if (RealisesGain(sale.figures))
            realisedOf[sale.ticker] += RealisedGain(sale.figures);
    QHash<QString, double> unrealisedOf;
    for (const LotHeld &lot : data.lotsHeldBefore(tickers, date))
        unrealisedOf[lot.ticker] += UnrealisedGain(lot.cost, lot.held, rateOf.value(lot.ticker));
    QVector<double> held;  // in kroner
    QVector<double> realised;
    QVector<double> second;
    QVector<double> total;
    for (int k = 0; k < tickers.size(); ++k) {
        const TradeTotals &at = totals.at(k);
        held << (at.bought - at.sold) * rates.at(k);
        realised << realisedOf.value(tickers.at(k));
        // The Verdi chart pairs the realised result with the market value of the holding; the
        // Resultat chart pairs it with the unrealised gain of the lots.
        second << (verdi ? held.last() : unrealisedOf.value(tickers.at(k)));
        total << realised.last() + second.last();
    }
    // The holdings chart shows a single series and leaves fixedAxis false.
    if (criteria.name == graph::BeholdningPrVerdipapir) {
        content.title = graph::BeholdningPrVerdipapir + QStringLiteral(" i kroner.");
        content.seriesNames = {kSeriesBeholdning};
        content.values = {held};
    } else {
        content.title = verdi ? QStringLiteral("Kroneverdi pr. Verdipapir")
                              : graph::ResultatPrVerdipapir + QStringLiteral(" i kroner.");
        content.fixedAxis = true;
        // Each ticked box draws its own series under its own legend.
        if (criteria.realisert) {
            content.seriesNames << kSeriesRealisert;
            content.values << realised;
        }
        if (criteria.urealisert) {
            content.seriesNames << (verdi ? kSeriesDagsverdi : kSeriesUrealisert);
            content.values << second;
        }
        if (criteria.total) {
            content.seriesNames << kSeriesTotal;
            content.values << total;
        }
    }
    // The axis spans all series shown. At 250000 no rung fits at divisor 1; at divisor 1000 the
    // value 250 fits rung {400, 50} as 0 to 300, and the title gains " Vist i hele 1000.". With no
    // series shown, both ends are 0 and the axis is 0 to 0.
    const auto [largest, smallest] = FindMaxMin(content.values);
    content.axis = ScaleValueAxis(largest, smallest);
    if (content.axis.divisor > 1)
        content.title += kAxisDivisorText.arg(qint64(content.axis.divisor));
    return content;
}

} // namespace

QStringList GraphNames()
{
    return {graph::KursHistorikk,         graph::BeholdningPrVerdipapir, graph::VerdiPrVerdipapir,
            graph::ResultatPrVerdipapir, graph::FortjenesteIndex,       graph::PA,
            graph::SimuleringKurs};
}

QStringList ChartKinds()
{
    return {QStringLiteral("3dBar"),  QStringLiteral("2dBar"),         QStringLiteral("3dLine"),
            QStringLiteral("2dLine"), QStringLiteral("3dArea"),        QStringLiteral("2dArea"),
            QStringLiteral("3dStep"), QStringLiteral("2dStep"),        QStringLiteral("3dCombination"),
            QStringLiteral("2dCombination"), QStringLiteral("2dPie"), QStringLiteral("2dXY")};
}

// Kurs Historikk and the index graph start at the portfolio start with the default number of
// points. Verdi and Resultat start today and show the "Inkluder:" frame. The index graph shows
// "Sammenlign med:". Every other name starts today and shows no frame.
CriteriaDefaults SetCriteria(const QString &name, QDate valgtDato, QDate today)
{
    if (name == graph::KursHistorikk)
        return {valgtDato, kDefaultPoints, false, false};
    if (name == graph::VerdiPrVerdipapir || name == graph::ResultatPrVerdipapir)
        return {today, std::nullopt, true, false};
    if (name == graph::FortjenesteIndex)
        return {valgtDato, kDefaultPoints, false, true};
    return {today, std::nullopt, false, false};
}

QStringList GraphTickers(Session &session, GraphListSource source)
{
    GraphData data = dataOf(session);
    switch (source) {
    case GraphListSource::Historikk:
        return data.historySymbols();
    case GraphListSource::Beholdning:
        return data.tickersHeldOn(session.today());
    case GraphListSource::Verdipapir:
        // Verdipapir breaks out of the switch to the register's list, and so does any value the
        // switch does not name.
        break;
    }
    return data.registerTickers();
}

QStringList IndexSymbols(Session &session)
{
    return dataOf(session).historySymbols();
}

ValueAxis ScaleValueAxis(double largest, double smallest)
{
    if (smallest > largest)
        std::swap(smallest, largest);
    double divisor = 1;
    // Divisors run 1, 1000, 1000², and so on up to 1000⁸; each is tried against every rung before
    // the next.
    for (int divisions = 0; divisions <= kMaxDivisions; ++divisions, divisor *= kThousand) {
        for (const Rung &rung : kLadder) {
            if (std::optional<ValueAxis> axis = axisOnRung(largest / divisor, smallest / divisor, rung)) {
                axis->divisor = divisor;
                return *axis;
            }
        }
    }
    // When no rung fits at any divisor, the result is the zero axis with divisor 1.
    return ValueAxis{};
}

std::pair<double, double> FindMaxMin(const QVector<QVector<double>> &values)
{
    std::optional<double> largest;
    std::optional<double> smallest;
    for (const QVector<double> &series : values) {
        for (double value : series) {
            // The first value seeds both ends through value_or.
            largest = std::max(largest.value_or(value), value);
            smallest = std::min(smallest.value_or(value), value);
        }
    }
    return {largest.value_or(0), smallest.value_or(0)};
}

int GraphDateStep(QDate from, QDate today, int points)
{
    // nearbyint rounds a half to the even neighbour.
    return int(std::nearbyint(double(from.daysTo(today)) / std::max(points, kMinPoints)));
}

QVector<QDate> GraphDates(QDate from, QDate today, int points)
{
    const QDate start = from.isValid() ? from : QDate(today.year(), 1, 1);
    const int step = GraphDateStep(start, today, points);
    QVector<QDate> dates;
    for (int i = 0; i < std::max(points, kMinPoints); ++i)
        dates << start.addDays(qint64(i) * step);
    return dates;
}

bool GraphOffered(const QString &name)
{
    return name == graph::KursHistorikk || name == graph::BeholdningPrVerdipapir || name == graph::VerdiPrVerdipapir
           || name == graph::ResultatPrVerdipapir || name == graph::FortjenesteIndex;
}

std::optional<GraphContent> ComputeGraph(Session &session, const GraphCriteria &criteria)
{
    const QString &name = criteria.name;
    // A name that is not offered still yields a chart, an empty line chart with the user told why,
    // whereas a missing ticker yields nothing.
    if (!GraphOffered(name)) {
        session.prompter().inform(kGraphNotOffered.arg(name));
        GraphContent empty;
        empty.name = name;
        empty.chartKind = kChartLine;
        return empty;
    }
    if (criteria.tickers.isEmpty()) {
        session.prompter().inform(kNoTickerChosen);
        return std::nullopt;
    }
    if (name == graph::KursHistorikk)
        return kursHistorikk(session, criteria);
    if (name == graph::FortjenesteIndex)
        return fortjenesteIndex(session, criteria);
    return valueGraph(session, criteria);
}
