#pragma once

// Drawing a chart's content with Qt Charts, for the graph window and for pictures written
// without one.

#include "data/Notation.h"
#include "graphs/Graphs.h"

#include <QSize>
#include <QString>

class QChart;
class QChartView;

// The three-dimensional kinds are drawn as their flat form.
QString FlatChartKind(const QString &kind);
// Whether the kind is one of the three-dimensional kinds.
bool IsThreeDimensionalKind(const QString &kind);

// Replaces what the chart shows by the content, drawn as the kind of "Graf type", its numbers
// written in the notation's decimal mark. Content without series leaves the chart empty.
void FillChart(QChart &chart, const GraphContent &content, const QString &kind, const Notation &notation);

// The picture size of charts written to files.
inline constexpr QSize kChartPictureSize{900, 600};

// Writes the view's chart as a picture: SVG when the file name ends in ".svg", else PNG.
// false when the file cannot be written.
bool SaveChartPicture(QChartView &view, const QString &path);
