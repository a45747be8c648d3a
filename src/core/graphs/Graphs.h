#pragma once

// The charts of prices, holdings, values and results: what each chart shows (its series,
// x labels, values, value axis and title), computed from the lots, the sales and the price
// history. No widgets: the windows and the command line draw what these give.

#include "data/Prompter.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Session;

namespace graph {
inline const QString KursHistorikk = QStringLiteral("Kurs Historikk");
inline const QString BeholdningPrVerdipapir = QStringLiteral("Beholdning pr. Verdipapir");
inline const QString VerdiPrVerdipapir = QStringLiteral("Verdi pr. Verdipapir");
inline const QString ResultatPrVerdipapir = QStringLiteral("Resultat pr. Verdipapir");
inline const QString FortjenesteIndex = QStringLiteral("Fortjeneste i forhold til index");
// Listed, but this version draws no chart for them.
inline const QString PA = QStringLiteral("PA");
inline const QString SimuleringKurs = QStringLiteral("Simulering på endring i kurs");
} // namespace graph

// The graph names in the order the windows list them.
QStringList GraphNames();
// Whether this version draws a chart of that name.
bool GraphOffered(const QString &name);
inline const QString kGraphNotOffered = QStringLiteral("Grafen «%1» er ikke tilgjengelig i denne versjonen.");

// The chart kinds of "Graf type", and the two the graphs are drawn in.
QStringList ChartKinds();
inline const QString kChartLine = QStringLiteral("2dLine");
inline const QString kChartBar = QStringLiteral("2dBar");

// Series names of the value graphs.
inline const QString kSeriesRealisert = QStringLiteral("Realisert");
inline const QString kSeriesDagsverdi = QStringLiteral("Dagsverdi");
inline const QString kSeriesUrealisert = QStringLiteral("Urealisert");
inline const QString kSeriesTotal = QStringLiteral("Total");
inline const QString kSeriesBeholdning = QStringLiteral("Beholding i kroner");
inline const QString kSeriesAvkastning = QStringLiteral("Avkastning");

inline const QString kNoTickerChosen = QStringLiteral("Du har ikke valgt noen ticker.");
inline const QString kAxisDivisorText = QStringLiteral(" Vist i hele %1.");
inline const QString kDefaultIndexSymbol = QStringLiteral("NTOT");
constexpr int kDefaultPoints = 15;
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 20;

// The rate a security lacks, asked for by symbol (and by date in the index graph).
inline const QString kMissingRatePrompt = QStringLiteral("Det finnes ikke kurs for %1 i historikken. Angi kurs: ");
inline const QString kMissingRateAtDatePrompt =
    QStringLiteral("Det finnes ikke kurs for %1(%2)  i historikken. Angi kurs: ");
inline const QString kRateNotNumber = QStringLiteral("«%1» er ikke en kurs. Grafen tegnes ikke.");
inline const Question kMissingRate{.id = "graph.rate", .kind = QuestionKind::Input, .text = kMissingRatePrompt};

// Where the criteria window's list of securities comes from.
enum class GraphListSource { Historikk, Beholdning, Verdipapir };

// The choices of the criteria window.
struct GraphCriteria {
    QString name = graph::KursHistorikk;
    QStringList tickers;  // the ticked securities, in list order
    QDate from;           // "Fra Dato"; invalid when the box holds no date
    int points = kDefaultPoints;
    bool realisert = true;
    bool urealisert = true;
    bool total = true;
    QString indexSymbol = kDefaultIndexSymbol;
};

// What the criteria window shows for a graph name: its start date, point count and which of
// the "Inkluder:" and "Sammenlign med:" frames.
struct CriteriaDefaults {
    QDate from;
    std::optional<int> points;  // left as it is when not given
    bool showInclude = false;
    bool showCompare = false;
};
// valgtDato is the portfolio's start date.
CriteriaDefaults SetCriteria(const QString &name, QDate valgtDato, QDate today);

// The securities the criteria window lists from a source, sorted.
QStringList GraphTickers(Session &session, GraphListSource source);
// The symbols of the price history, for "Sammenlign med:".
QStringList IndexSymbols(Session &session);

// A value axis: from min to max in steps, the values divided by divisor.
struct ValueAxis {
    double min = 0;
    double max = 0;
    double step = 0;
    double divisor = 1;
};
// The axis for values from smallest to largest, reaching 0: the first rung of the ladder that
// holds them in at most 8 steps, the values divided by 1000 until one does.
ValueAxis ScaleValueAxis(double largest, double smallest);
// The smallest and largest of all values; 0 and 0 when there are none.
std::pair<double, double> FindMaxMin(const QVector<QVector<double>> &values);

// The days between the chart's dates: the days from `from` to today over the points, to the
// nearest whole number, a half to the even neighbour.
int GraphDateStep(QDate from, QDate today, int points);
// The dates of the date graphs; an invalid start is 1 January of today's year.
QVector<QDate> GraphDates(QDate from, QDate today, int points);

// The content of one chart.
struct GraphContent {
    QString name;
    QString title;      // as the chart shows it, with the divisor's note
    QString chartKind;  // kChartLine or kChartBar
    QStringList seriesNames;
    QStringList xLabels;                // as the chart shows them
    QVector<QVector<double>> values;    // [series][point], before the divisor
    bool fixedAxis = false;             // the value axis runs from axis.min to axis.max
    ValueAxis axis;

    // The value the chart receives: divided by the divisor.
    double shown(int series, int point) const { return values.at(series).at(point) / axis.divisor; }
};

// Computes the chart of the criteria. Nothing when it stops: no security ticked (the message is
// shown) or a rate not given. A graph not offered is said so and gives an empty chart.
std::optional<GraphContent> ComputeGraph(Session &session, const GraphCriteria &criteria);
