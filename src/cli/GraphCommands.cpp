// graph
#include "Cli.h"

#include "data/Conversions.h"
#include "graphs/GraphChart.h"
#include "graphs/Graphs.h"
#include "settings/Settings.h"

#include <QChart>
#include <QChartView>

#include <algorithm>
#include <cmath>

namespace {

// Twelve significant digits of a chart's largest value are far more than a chart shows, and
// well short of the last digits where binary arithmetic leaves its noise.
constexpr int kSignificantDigits = 12;
// The clamp reaches this bound only for a largest value below 1e-4, where 11 - floor(log10) would
// exceed 15.
constexpr int kMaxDecimals = 15;

// The decimals that give the largest of the values its significant digits.
int decimalsOf(const GraphContent &content)
{
    // Every series is scanned at every x point, using the absolute shown value, so a large
    // negative value sets the decimals as much as a large positive one.
    double largest = 0;
    for (int series = 0; series < content.seriesNames.size(); ++series)
        for (int point = 0; point < content.xLabels.size(); ++point)
            largest = std::max(largest, std::abs(content.shown(series, point)));
    // Content with no points, or with only zeros, would make log10(0) minus infinity, so it gets
    // no decimals.
    if (largest == 0)
        return 0;
    // The decimals are 11 minus the exponent of the largest value. A largest value of 1234.5 has
    // exponent 3 and gets 8 decimals. A value of 0.28 has exponent -1 and gets 12. A value of 1e13
    // gives -2, which is clamped to 0.
    return std::clamp(kSignificantDigits - 1 - int(std::floor(std::log10(largest))), 0, kMaxDecimals);
}

// The value as a plain decimal with "." whatever the portfolio's notation, rounded to the
// decimals: −0.278450000000001 is written −0.27845, and what is left of a cancelled sum 0.
QString plainValue(double value, int decimals)
{
    // A whole number divided by an exact power of ten is the double nearest the decimal.
    const double scale = std::pow(10.0, decimals);
    // For example, with 12 decimals, −0.278450000000001 × 1e12 rounds to −278450000000, and
    // dividing by 1e12 gives −0.27845.
    return PlainNumber(std::round(value * scale) / scale);
}

GraphListSource listSource(const Options &options)
{
    const QString source = options.value(QStringLiteral("--source"));
    // When --source is absent or empty, the source is beholdning.
    if (source.isEmpty() || source == QStringLiteral("beholdning"))
        return GraphListSource::Beholdning;
    if (source == QStringLiteral("historikk"))
        return GraphListSource::Historikk;
    if (source == QStringLiteral("verdipapir"))
        return GraphListSource::Verdipapir;
    throw UsageError(QStringLiteral("--source tar historikk, beholdning eller verdipapir"));
}

int pointCount(const Options &options)
{
    bool ok = false;
    const int points = options.value(QStringLiteral("--points")).toInt(&ok);
    // toInt leaves ok false for an empty or non-numeric value. The range kMinPoints..kMaxPoints
    // includes both ends.
    if (!ok || points < kMinPoints || points > kMaxPoints)
        throw UsageError(QStringLiteral("--points tar et helt tall fra %1 til %2").arg(kMinPoints).arg(kMaxPoints));
    return points;
}

void readIncluded(const Options &options, GraphCriteria &criteria)
{
    // Once --include is given, only the series it names are on. An --include made only of commas
    // leaves all three off.
    criteria.realisert = criteria.urealisert = criteria.total = false;
    for (const QString &part : options.value(QStringLiteral("--include")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString series = part.trimmed();
        if (series == QStringLiteral("realisert"))
            criteria.realisert = true;
        else if (series == QStringLiteral("urealisert"))
            criteria.urealisert = true;
        else if (series == QStringLiteral("total"))
            criteria.total = true;
        else
            throw UsageError(QStringLiteral("--include tar realisert, urealisert og total: %1").arg(series));
    }
}

// The criteria as the criteria window holds them after the options: its defaults for the
// graph, the tickers named (else every security the source lists), and the choices given.
GraphCriteria criteriaOf(Session &session, const QString &name, const Options &options)
{
    GraphCriteria criteria;
    criteria.name = name;
    // The start comes from the settings' Start_Dato, read against today in the portfolio's
    // notation. SetCriteria turns it into this graph's default from-date and point count.
    const QDate start = DateValueFromText(ReadSettingsForm(session).Start_Dato, session.today(), session.notation);
    const CriteriaDefaults defaults = SetCriteria(name, start, session.today());
    criteria.from = defaults.from;
    // kDefaultPoints is used when the graph's defaults carry no point count.
    criteria.points = defaults.points.value_or(kDefaultPoints);
    // Each option given overrides the default set above; an option left out keeps that default.
    if (options.has(QStringLiteral("--from")))
        criteria.from = parseDate(QStringLiteral("--from"), options.value(QStringLiteral("--from")), session);
    if (options.has(QStringLiteral("--points")))
        criteria.points = pointCount(options);
    if (options.has(QStringLiteral("--include")))
        readIncluded(options, criteria);
    // Only the FortjenesteIndex graph requires --index; for other graphs, leaving it out leaves
    // indexSymbol unset.
    if (options.has(QStringLiteral("--index")))
        criteria.indexSymbol = options.value(QStringLiteral("--index"));
    else if (name == graph::FortjenesteIndex)
        throw UsageError(QStringLiteral("%1 trenger --index SYMBOL: symbolet i kurshistorikken grafen sammenlignes med")
                             .arg(name));
    // listSource runs even when --tickers is given, so an unknown --source is refused in either
    // case.
    const GraphListSource source = listSource(options);
    if (options.has(QStringLiteral("--tickers"))) {
        // Named tickers are trimmed but not upper-cased. Empty parts, such as those from "A,,B",
        // are dropped.
        for (const QString &ticker : options.value(QStringLiteral("--tickers")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            criteria.tickers << ticker.trimmed();
    } else {
        criteria.tickers = GraphTickers(session, source);
    }
    return criteria;
}

void printContent(const GraphContent &content)
{
    // The decimals are found once for the whole content, so every column is rounded alike.
    const int decimals = decimalsOf(content);
    out() << content.title << '\n';
    // The header row is "label" followed by each series name, separated by tabs. After it comes
    // one row per x label, with each series' value in the same order.
    out() << QStringLiteral("label");
    for (const QString &series : content.seriesNames)
        out() << '\t' << series;
    out() << '\n';
    for (int point = 0; point < content.xLabels.size(); ++point) {
        out() << content.xLabels.at(point);
        for (int series = 0; series < content.seriesNames.size(); ++series)
            out() << '\t' << plainValue(content.shown(series, point), decimals);
        out() << '\n';
    }
    out().flush();
}

// The chart drawn offscreen at the picture size, as the graph window draws it.
void writePicture(const GraphContent &content, const Notation &notation, const QString &path)
{
    QChartView view;
    // The attribute is set before show(), so the view is laid out without a window appearing.
    // show() comes only after the chart is sized and filled.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setRenderHint(QPainter::Antialiasing);
    // The picture size comes from kChartPictureSize, whatever screen the program runs on.
    view.resize(kChartPictureSize);
    FillChart(*view.chart(), content, content.chartKind, notation);
    view.show();
    if (!SaveChartPicture(view, path))
        throw Refusal(QStringLiteral("Kan ikke skrive bildet til %1").arg(path));
}

int runGraph(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("graph");
    const Options options = readOptions(
        command, args,
        {"--tickers", "--from", "--points", "--include", "--index", "--source", "--png", "--svg"});
    const QString name = oneWord(options, command, QStringLiteral("NAVN"));
    // An unknown name is a usage error that lists every known graph. It is checked before the
    // --png/--svg clash and before the offer check.
    if (!GraphNames().contains(name))
        throw UsageError(QStringLiteral("Ukjent graf: %1. Grafene er: %2").arg(name, GraphNames().join(QStringLiteral(", "))));
    if (options.has(QStringLiteral("--png")) && options.has(QStringLiteral("--svg")))
        throw UsageError(QStringLiteral("Velg enten --png eller --svg"));

    // A known name can still be refused here when GraphOffered is false; this is a Refusal rather
    // than a usage error.
    if (!GraphOffered(name))
        throw Refusal(kGraphNotOffered.arg(name));

    Session &session = context.session;
    const GraphCriteria criteria = criteriaOf(session, name, options);
    const std::optional<GraphContent> content = ComputeGraph(session, criteria);
    if (!content) {
        // The message of a missing ticker is shown already.
        if (criteria.tickers.isEmpty())
            return ExitRefused;
        throw Refusal(QStringLiteral("Grafen er ikke tegnet: en kurs mangler i historikken og registeret."));
    }
    // The check above lets at most one of the two options through, so at most one picture is
    // written. When neither is given, the loop falls through to the text table.
    for (const QString &option : {QStringLiteral("--png"), QStringLiteral("--svg")}) {
        if (options.has(option)) {
            writePicture(*content, session.notation, options.value(option));
            return ExitDone;
        }
    }
    printContent(*content);
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("graph"),
     QStringLiteral("NAVN [--tickers A,B] [--from D] [--points N] [--include realisert,urealisert,total] "
                    "[--index SYMBOL] [--source historikk|beholdning|verdipapir] [--png FIL | --svg FIL]"),
     QStringLiteral("viser grafens innhold som tabulatorseparert tekst (tittel, seriene, én linje per x-punkt), "
                    "eller skriver bildet med --png/--svg; uten --tickers velges alle verdipapirene fra --source"),
     runGraph, true},
};

} // namespace
