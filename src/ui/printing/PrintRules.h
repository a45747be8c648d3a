#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The rules of printed pages that need no printer: sizes, bold rows, fitting text into a
// column, orientation and the names of the files of a job split by page. Lengths on paper are
// in twips, 1/1440 inch, 20 to the point.
inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kTwipsPerPoint = 20;

// A widget's tag: a text property that carries print directives ("IkkeUtskrift", "PX=2,5;")
// and, on a grid, the font size its rows print in.
inline constexpr char kTagProperty[] = "Tag";
inline const QString kNoPrintTag = QStringLiteral("IkkeUtskrift");

// The progress box shown while a report prints; elements with this text are never printed.
inline const QString kPrintProgressText = QStringLiteral("Print report, please wait...");
// The progress box text after page `page` of `pages`.
QString PrintProgressText(int page, int pages);
// The page number at the bottom of a page of a report of several pages: "2 / 5".
QString PageNumberText(int page, int pages);

// The size of a grid's printed rows: the number the tag begins with; 10 when there is none or
// it is below 6, 12 when it is above 20.
double GridFontSize(const QString &tag);
// A printed grid row: twice the text height with grid lines, 1.2 times without; 300 twips when
// the text has no height.
double GridRowHeight(double textHeight, bool gridLines);
// The rows a page holds below the table's top: the nearest whole number of rows, less one row
// kept for the page number; at least one.
int RowsPerPage(double printableHeight, double tableTop, double rowHeight);
// The data rows of each page, as [first, end) index ranges: rows are taken while their heights
// fit `room`; every page takes at least one row. No rows give no pages.
QVector<std::pair<int, int>> PaginateRows(const QVector<double> &rowHeights, double room);

// Whether a printed grid row is bold: the title row; "Grand Total"; a first cell beginning
// "Investor :" or holding " : "; and a total ("Total:", " Total", " Totalt", " TOTAL :") when the
// next row's first cell is empty. "SUM" stays plain.
bool IsBoldRow(bool titleRow, const QString &firstCell, const QString &nextFirstCell);

// Text printed into a column: its size in points and its lines.
struct FittedText {
    double points = 0;
    QStringList lines;

    bool operator==(const FittedText &) const = default;
};
// The width in twips of `text` at `points`.
using TextWidth = std::function<double(const QString &text, double points)>;
inline constexpr double kSmallestPrintPoints = 7;
// A text wider than `room` shrinks when it may, down to 7 points; below that it prints at
// 7 points broken after a space, "-", "," or ";" into lines that fit. A text that may not
// shrink, or a single word that still does not fit, prints as it is.
FittedText FitCellText(const QString &text, double room, double points, bool mayShrink, const TextWidth &width);

// The orientation rules of the report window's "&Retning" menu.
enum class OrientationRule { Automatic, ControlPanel, Portrait, Landscape };
// The orientation a report of `columns` columns prints in; nullopt keeps the printer's own.
// Automatic gives portrait below 9 columns and landscape from 9.
std::optional<QPageLayout::Orientation> PrintOrientation(OrientationRule rule, int columns);

// A PDF file of a job printed page by page: "rapport.pdf" gives "rapport-1.pdf", "rapport-2.pdf".
QString PerPageFileName(const QString &fileName, int page);

// The print directives of an element's tag. Numbers take "," or "." as the decimal mark.
struct PrintDirectives {
    bool skip = false;                // "IkkeUtskrift"
    std::optional<double> leftCm;     // "PX=": the left edge this far from the page's left
    std::optional<double> topCm;      // "PY=": the top edge this far from the page's top
    QString fontName;                 // "PFontName="
    std::optional<double> fontPoints; // "PFontSize=", not scaled
};
PrintDirectives ReadPrintDirectives(const QString &tag);
