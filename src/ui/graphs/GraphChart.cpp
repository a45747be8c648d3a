#include "graphs/GraphChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

namespace {

constexpr int kUprightLabels = 8;

// Twenty colours told apart on a white chart, so that each security of a full chart has its own;
// the theme's five would repeat from the sixth series on.
constexpr QRgb kSeriesColours[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2,
                                   0x7f7f7f, 0xbcbd22, 0x17becf, 0x000080, 0x800000, 0xf032e6, 0x008080,
                                   0xe6a800, 0x000000, 0x4b0082, 0xfa8072, 0x556b2f, 0x7fc31c};
constexpr int kGoldenAngle = 137;

QColor seriesColour(int series)
{
    if (series < int(std::size(kSeriesColours)))
        return QColor(kSeriesColours[series]);
    // Beyond the list, hues 137 degrees apart: no two of the next 360 series share one.
    return QColor::fromHsv(series * kGoldenAngle % 360, 255, series % 2 == 0 ? 160 : 220);
}

// Axis numbers with the notation's decimal mark: Norwegian for a decimal comma.
QLocale localeOf(const Notation &notation)
{
    return notation.decimalMark == QLatin1Char(',') ? QLocale(QLocale::NorwegianBokmal, QLocale::Norway)
                                                     : QLocale::c();
}

// The x position of point i on a category axis is i.
QList<QPointF> pointsOf(const GraphContent &content, int series)
{
    QList<QPointF> points;
    for (int i = 0; i < content.xLabels.size(); ++i)
        points.append(QPointF(i, content.shown(series, i)));
    return points;
}

template <typename Series>
Series *seriesOf(const GraphContent &content, int series)
{
    auto *drawn = new Series;
    drawn->setName(content.seriesNames.at(series));
    drawn->append(pointsOf(content, series));
    drawn->setColor(seriesColour(series));
    return drawn;
}

QLineSeries *lineOf(const GraphContent &content, int series)
{
    return seriesOf<QLineSeries>(content, series);
}

// Each value held over its point's width, so that the line climbs in steps.
QLineSeries *stepsOf(const GraphContent &content, int series)
{
    auto *line = new QLineSeries;
    line->setName(content.seriesNames.at(series));
    line->setColor(seriesColour(series));
    for (int i = 0; i < content.xLabels.size(); ++i) {
        line->append(i - 0.5, content.shown(series, i));
        line->append(i + 0.5, content.shown(series, i));
    }
    return line;
}

QBarSeries *barsOf(const GraphContent &content, int firstSeries, int lastSeries)
{
    auto *bars = new QBarSeries;
    for (int s = firstSeries; s <= lastSeries; ++s) {
        auto *set = new QBarSet(content.seriesNames.at(s));
        set->setColor(seriesColour(s));
        set->setBorderColor(seriesColour(s));
        for (int i = 0; i < content.xLabels.size(); ++i)
            set->append(content.shown(s, i));
        bars->append(set);
    }
    return bars;
}

QPieSeries *pieOf(const GraphContent &content)
{
    auto *pie = new QPieSeries;
    pie->setName(content.seriesNames.at(0));
    for (int i = 0; i < content.xLabels.size(); ++i) {
        QPieSlice *slice = pie->append(content.xLabels.at(i), std::max(content.shown(0, i), 0.0));
        slice->setLabelVisible(true);
        slice->setColor(seriesColour(i));
    }
    return pie;
}

// The value axis from the content's minimum to its maximum, or scaled to the values. Bars and
// areas are drawn from 0, so that their heights compare.
QValueAxis *valueAxisOf(const GraphContent &content, bool drawnFromZero)
{
    auto *axis = new QValueAxis;
    if (content.fixedAxis) {
        const double span = content.axis.max - content.axis.min;
        // An axis of no height (all values 0) is given one step, so that it can be drawn.
        axis->setRange(content.axis.min, span > 0 ? content.axis.max : content.axis.min + content.axis.step);
        axis->setTickCount(span > 0 ? int(std::lround(span / content.axis.step)) + 1 : 2);
        return axis;
    }
    // Scaled to all series: an axis attached to several takes its range from the first only.
    auto [largest, smallest] = FindMaxMin(content.values);
    if (drawnFromZero) {
        largest = std::max(largest, 0.0);
        smallest = std::min(smallest, 0.0);
    }
    const double divisor = content.axis.divisor;
    axis->setRange(smallest / divisor, largest > smallest ? largest / divisor : smallest / divisor + 1);
    axis->applyNiceNumbers();
    return axis;
}

} // namespace

bool IsThreeDimensionalKind(const QString &kind)
{
    return kind.startsWith(QStringLiteral("3d"));
}

QString FlatChartKind(const QString &kind)
{
    return IsThreeDimensionalKind(kind) ? QStringLiteral("2d") + kind.mid(2) : kind;
}

void FillChart(QChart &chart, const GraphContent &content, const QString &kind, const Notation &notation)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes())
        chart.removeAxis(axis);
    chart.setTitle(content.title);
    chart.setLocale(localeOf(notation));
    chart.setLocalizeNumbers(true);
    chart.legend()->setVisible(true);
    chart.legend()->setAlignment(Qt::AlignBottom);
    if (content.seriesNames.isEmpty())
        return;

    const QString flat = FlatChartKind(kind);
    const int seriesCount = int(content.seriesNames.size());
    if (flat == QStringLiteral("2dPie")) {
        chart.addSeries(pieOf(content));
        return;
    }

    QList<QAbstractSeries *> drawn;
    if (flat == QStringLiteral("2dBar")) {
        drawn << barsOf(content, 0, seriesCount - 1);
    } else if (flat == QStringLiteral("2dCombination")) {
        // The first series as bars, the others as lines over them.
        drawn << barsOf(content, 0, 0);
        for (int s = 1; s < seriesCount; ++s)
            drawn << lineOf(content, s);
    } else {
        for (int s = 0; s < seriesCount; ++s) {
            if (flat == QStringLiteral("2dArea")) {
                auto *area = new QAreaSeries(lineOf(content, s));
                area->setName(content.seriesNames.at(s));
                area->setColor(seriesColour(s));
                area->setBorderColor(seriesColour(s));
                area->setOpacity(0.6);
                drawn << area;
            } else if (flat == QStringLiteral("2dStep")) {
                drawn << stepsOf(content, s);
            } else if (flat == QStringLiteral("2dXY")) {
                drawn << seriesOf<QScatterSeries>(content, s);
            } else {
                drawn << lineOf(content, s);
            }
        }
    }

    auto *categories = new QBarCategoryAxis;
    categories->append(content.xLabels);
    // Many dates side by side would be cut short; standing they are read whole.
    if (content.xLabels.size() > kUprightLabels)
        categories->setLabelsAngle(-90);
    chart.addAxis(categories, Qt::AlignBottom);
    const bool drawnFromZero = flat == QStringLiteral("2dBar") || flat == QStringLiteral("2dCombination")
                               || flat == QStringLiteral("2dArea");
    QValueAxis *values = valueAxisOf(content, drawnFromZero);
    chart.addAxis(values, Qt::AlignLeft);
    for (QAbstractSeries *series : drawn) {
        chart.addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

bool SaveChartPicture(QChartView &view, const QString &path)
{
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(view.size());
        svg.setViewBox(QRect(QPoint(0, 0), view.size()));
        svg.setTitle(view.chart()->title());
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        view.render(&painter);
        return painter.end();
    }
    return view.grab().save(path, "PNG");
}
