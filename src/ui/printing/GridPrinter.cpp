/*
 * Prints the window's first visible grid as a paged table under a header made of the window's
 * other elements. readGrid copies the grid's visible columns, rows, texts and alignments into a
 * GridView once, when the GridPrinter is built. layOut then scales that copy from window pixels to
 * the page's twips and fits each cell's text into its column. print splits the data rows into
 * pages and opens a print job, or one per page. For each page it draws the header, the titles
 * again and that page's rows, and it updates a progress box that it puts back as it was at the
 * end.
 */
#include "printing/GridPrinter.h"

#include "printing/LayoutPrinter.h"
#include "printing/PrintPage.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QTableView>
#include <optional>

namespace {

// Share of the printer's paintable area a report uses; GridPageSize and every print job take the
// same value, so the layout matches the paper the job paints on.
constexpr double kPageShare = 0.95;
// Room between a column's edge and its text, and the part of a column a text may fill.
constexpr double kCellPadding = 50;
// Pen width of the table rules, in the page's twips.
constexpr double kRuleWidth = 8;
constexpr double kPageNumberPoints = 10;

// One grid cell as read from the model: its shown text and the alignment it should print with.
struct GridCell {
    QString text;  // trailing spaces removed
    Qt::Alignment alignment;
};

// What the window's grid shows, in window pixels.
struct GridView {
    QVector<QVector<GridCell>> rows;  // the column titles first when the grid shows them
    bool titleRow = false;
    QVector<double> edges;  // left edge of every column, then the right edge of the last
    double top = 0;
    bool gridLines = true;
    QFont font;
    QString tag;
};

// Removes trailing spaces only; tabs and other white space stay.
QString trimmedEnd(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// A model that gives no alignment role returns an invalid variant, and then the caller's fallback
// is used.
Qt::Alignment alignmentOf(const QVariant &value, Qt::Alignment otherwise)
{
    return value.isValid() ? Qt::Alignment(value.toInt()) : otherwise;
}

// findChildren searches the whole widget tree, so a grid inside a nested container is found too.
// isVisibleTo skips grids hidden inside the window even while the window itself is not on screen.
QTableView *firstVisibleGrid(QWidget &window)
{
    for (QTableView *view : window.findChildren<QTableView *>())
        if (view->isVisibleTo(&window))
            return view;
    return nullptr;
}

// With no visible grid or no model, an empty GridView comes back: no rows and no edges, so only
// the header elements print.
GridView readGrid(QWidget &window)
{
    GridView grid;
    QTableView *view = firstVisibleGrid(window);
    if (!view || !view->model())
        return grid;
    const QAbstractItemModel &model = *view->model();
    const QHeaderView &header = *view->horizontalHeader();
    QVector<int> columns;
    // Columns are taken in visual order, so columns the user moved print where they are shown, and
    // hidden sections are left out.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns << logical;
    }
    // Column positions as laid out, not as scrolled.
    const double viewportLeft = view->viewport()->mapTo(&window, QPoint(0, 0)).x();
    // Example: viewport at x 10 and two sections at positions 0 and 80 with widths 80 and 60 give
    // edges 10, 90 and 150.
    for (const int column : columns)
        grid.edges << viewportLeft + header.sectionPosition(column);
    if (!columns.isEmpty())
        grid.edges << viewportLeft + header.sectionPosition(columns.last()) + header.sectionSize(columns.last());
    // Measured from the client area below any menu bar, which matches how PrintElements places the
    // header.
    grid.top = view->mapTo(&window, QPoint(0, 0)).y() - ClientTop(window);
    grid.gridLines = view->showGrid();
    grid.font = view->font();
    grid.tag = view->property(kTagProperty).toString();

    // The title row becomes rows[0] only when the header is shown; firstDataRow relies on this.
    grid.titleRow = header.isVisibleTo(view);
    if (grid.titleRow) {
        QVector<GridCell> titles;
        for (const int column : columns)
            titles.append({trimmedEnd(model.headerData(column, Qt::Horizontal).toString()),
                           alignmentOf(model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole),
                                       header.defaultAlignment())});
        grid.rows << titles;
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        // Rows hidden in the view do not print.
        if (view->isRowHidden(row))
            continue;
        QVector<GridCell> cells;
        for (const int column : columns) {
            const QModelIndex index = model.index(row, column);
            cells.append({trimmedEnd(index.data().toString()),
                          alignmentOf(index.data(Qt::TextAlignmentRole), Qt::AlignLeft | Qt::AlignVCenter)});
        }
        grid.rows << cells;
    }
    return grid;
}

// A row as it prints: each cell's size and lines, bold or not, and its height.
struct PrintedRow {
    QVector<FittedText> cells;
    bool bold = false;
    double height = 0;
};

// The window's pop-up box `Hjelp`, showing the progress while the report prints; one is made
// for the job when the window has none. Its looks are given back at the end.
class ProgressBox {
public:
    explicit ProgressBox(QWidget &window)
    {
        m_box = window.findChild<QLabel *>(QStringLiteral("Hjelp"));
        if (!m_box) {
            m_box = new QLabel(&window);
            m_box->setObjectName(QStringLiteral("Hjelp"));
            m_own = true;
        }
        m_font = m_box->font();
        m_palette = m_box->palette();
        m_autoFill = m_box->autoFillBackground();
        m_alignment = m_box->alignment();
        m_geometry = m_box->geometry();
        m_text = m_box->text();
        m_enabled = m_box->isEnabled();

        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSizeF(20);
        font.setBold(true);
        // As wide as the longest text needs, at most the window's width.
        const int needed = QFontMetrics(font).horizontalAdvance(PrintProgressText(20, 999));
        if (needed > window.width())
            font.setPointSizeF(20.0 * window.width() / needed);
        const QFontMetrics metrics(font);
        const int width = std::min(window.width(), metrics.horizontalAdvance(PrintProgressText(20, 999)));
        const int height = metrics.height() * 3 / 2;
        m_box->setFont(font);
        QPalette palette = m_box->palette();
        palette.setColor(QPalette::Window, Qt::red);
        m_box->setPalette(palette);
        m_box->setAutoFillBackground(true);
        m_box->setAlignment(Qt::AlignCenter);
        // Centred across the window and a third of the way down.
        m_box->setGeometry((window.width() - width) / 2, (window.height() - height) / 3, width, height);
        m_box->setEnabled(true);
        show(kPrintProgressText);
    }

    ~ProgressBox()
    {
        // QPointer turns null if the label was deleted during printing, so there is nothing left
        // to restore or delete.
        if (!m_box)
            return;
        if (m_own) {
            delete m_box;
            return;
        }
        m_box->hide();
        m_box->setFont(m_font);
        m_box->setPalette(m_palette);
        m_box->setAutoFillBackground(m_autoFill);
        m_box->setAlignment(m_alignment);
        m_box->setGeometry(m_geometry);
        m_box->setText(m_text);
        m_box->setEnabled(m_enabled);
    }

    ProgressBox(const ProgressBox &) = delete;
    ProgressBox &operator=(const ProgressBox &) = delete;

    void show(const QString &text)
    {
        if (!m_box)
            return;
        m_box->setText(text);
        m_box->show();
        m_box->raise();
        // repaint paints at once, so the box changes while the print loop keeps the event loop
        // from running.
        m_box->repaint();
    }

private:
    QPointer<QLabel> m_box;
    bool m_own = false;
    QFont m_font;
    QPalette m_palette;
    bool m_autoFill = false;
    Qt::Alignment m_alignment;
    QRect m_geometry;
    QString m_text;
    bool m_enabled = true;
};

// Lays the grid out for the page and prints it. The constructor only reads the grid; print does
// all the rest.
class GridPrinter {
public:
    GridPrinter(QWidget &window, QPrinter &printer, const GridPrintOptions &options)
        : m_window(window), m_printer(printer), m_options(options), m_grid(readGrid(window))
    {
    }

    void print()
    {
        layOut(GridPageSize(m_printer));
        // Each pair is read by printPage as a half-open range of data rows, counted without the
        // title row.
        QVector<std::pair<int, int>> pages = PaginateRows(dataRowHeights(), dataRoom());
        if (pages.isEmpty())
            pages.append({firstDataRow(), firstDataRow()});
        const int pageCount = int(pages.size());

        ProgressBox progress(m_window);
        const QString fileName = m_printer.outputFileName();
        // Separate files are used only for PDF output; other printers just get separate jobs.
        const bool filePerPage = m_options.jobPerPage && m_printer.outputFormat() == QPrinter::PdfFormat;
        // Declared before job, so at the end the last job is destroyed first and the original file
        // name is set back afterwards. This also happens when printing throws.
        const auto restoreName = qScopeGuard([&] { m_printer.setOutputFileName(fileName); });
        std::optional<TwipsPainter> job;
        for (int page = 0; page < pageCount; ++page) {
            if (page == 0 || m_options.jobPerPage) {
                // The old job is destroyed before the file name changes and the next job starts.
                job.reset();
                if (filePerPage)
                    m_printer.setOutputFileName(PerPageFileName(fileName, page + 1));
                job.emplace(m_printer, kPageShare);
            } else {
                job->newPage();
            }
            printPage(job->painter(), pages.at(page));
            if (pageCount > 1)
                printPageNumber(job->painter(), page + 1, pageCount);
            progress.show(PrintProgressText(page + 1, pageCount));
        }
    }

private:
    int firstDataRow() const { return m_grid.titleRow ? 1 : 0; }

    QFont cellFont(double points, bool bold) const
    {
        return PaperFont(m_options.printFont, points, bold || m_grid.font.bold(), m_grid.font.italic());
    }

    void layOut(const QSizeF &used)
    {
        m_size = used;
        // Example: a page 10000 twips wide and a window 800 pixels wide give 12.5 twips per pixel.
        // The max guards against a window of zero width.
        const double twipsPerPixel = used.width() / std::max(1, m_window.width());
        m_header.xScale = m_header.yScale = twipsPerPixel;
        // Paper twips per pixel divided by screen twips per pixel, the factor that header fonts
        // are scaled by.
        m_header.fontScale = twipsPerPixel * m_window.logicalDpiX() / kTwipsPerInch;
        m_header.printFont = m_options.printFont;

        m_tableTop = m_grid.top * twipsPerPixel;
        for (const double edge : m_grid.edges)
            m_edges << edge * twipsPerPixel;
        // A grid wider than the window would run off the paper: its columns are narrowed to fit.
        if (m_edges.size() > 1 && m_edges.last() > used.width()) {
            const double left = m_edges.first();
            // Example: left 500, right edge 12000 and a page width of 10000 give a factor of 9500
            // / 11500, about 0.83. An edge at 6000 then moves to about 5043.
            const double factor = (used.width() - left) / (m_edges.last() - left);
            for (double &edge : m_edges)
                edge = left + (edge - left) * factor;
        }

        m_points = GridFontSize(m_grid.tag);
        m_rowHeight = GridRowHeight(TextHeightOn(cellFont(m_points, false)), m_grid.gridLines);
        m_rowsPerPage = RowsPerPage(used.height(), m_tableTop, m_rowHeight);

        // Every row is fitted once here, the title row included, and pages reuse the results.
        for (int row = 0; row < m_grid.rows.size(); ++row)
            m_rows << fitRow(row);
    }

    PrintedRow fitRow(int row) const
    {
        const QVector<GridCell> &cells = m_grid.rows.at(row);
        const bool title = m_grid.titleRow && row == 0;
        // The first cell of the next row, or an empty string after the last row, is passed to
        // IsBoldRow along with this row's own first cell.
        const QString next = row + 1 < m_grid.rows.size() ? m_grid.rows.at(row + 1).value(0).text : QString();
        PrintedRow printed;
        printed.bold = IsBoldRow(title, cells.value(0).text, next);
        printed.height = m_rowHeight;
        const TextWidth width = [&](const QString &text, double points) {
            return TextWidthOn(cellFont(points, printed.bold), text);
        };
        // Cells beyond the last edge are dropped, so a row never reads past m_edges.
        for (int column = 0; column < cells.size() && column + 1 < m_edges.size(); ++column) {
            const double room = m_edges.at(column + 1) - m_edges.at(column) - 2 * kCellPadding;
            const FittedText fitted =
                FitCellText(cells.at(column).text, room, m_points, title || m_options.splitWords, width);
            // Broken text makes its row as tall as its lines need.
            const double needed = TextHeightOn(cellFont(fitted.points, printed.bold)) * fitted.lines.size();
            if (fitted.lines.size() > 1)
                printed.height = std::max(printed.height, needed + 2 * kCellPadding);
            printed.cells << fitted;
        }
        return printed;
    }

    // Indexes match the ranges from PaginateRows: entry 0 is the first data row, whatever row it
    // holds in m_rows.
    QVector<double> dataRowHeights() const
    {
        QVector<double> heights;
        for (int row = firstDataRow(); row < m_rows.size(); ++row)
            heights << m_rows.at(row).height;
        return heights;
    }

    // The height the data rows of a page may fill, below the column titles.
    double dataRoom() const
    {
        // The title row prints on every page, so its height, which may have grown from wrapped
        // titles, is taken out of each page's room.
        return m_rowsPerPage * m_rowHeight - (m_grid.titleRow ? m_rows.first().height : 0);
    }

    void printPage(QPainter &painter, const std::pair<int, int> &dataRows)
    {
        PrintElements(painter, m_window, m_header);
        // Without at least two edges there are no columns, so only the header prints.
        if (m_edges.size() < 2)
            return;
        QVector<int> rows;
        if (m_grid.titleRow)
            rows << 0;
        for (int row = dataRows.first; row < dataRows.second; ++row)
            rows << firstDataRow() + row;

        const QPen rule(Qt::black, kRuleWidth);
        painter.setPen(rule);
        double y = m_tableTop;
        // A rule above the table, one under each row, and after the rows a vertical rule at every
        // edge down to the last row's bottom.
        if (m_grid.gridLines)
            painter.drawLine(QPointF(m_edges.first(), y), QPointF(m_edges.last(), y));
        for (const int row : rows) {
            printRow(painter, row, y);
            y += m_rows.at(row).height;
            if (m_grid.gridLines) {
                // printRow leaves a thin black pen, so the rule pen is set again before each line.
                painter.setPen(rule);
                painter.drawLine(QPointF(m_edges.first(), y), QPointF(m_edges.last(), y));
            }
        }
        if (m_grid.gridLines) {
            painter.setPen(rule);
            for (const double edge : m_edges)
                painter.drawLine(QPointF(edge, m_tableTop), QPointF(edge, y));
        }
    }

    void printRow(QPainter &painter, int row, double top)
    {
        const PrintedRow &printed = m_rows.at(row);
        const QVector<GridCell> &cells = m_grid.rows.at(row);
        painter.setPen(Qt::black);
        // Loops over the fitted cells, which may be fewer than the row's cells, so each index
        // stays inside m_edges.
        for (int column = 0; column < printed.cells.size(); ++column) {
            const FittedText &fitted = printed.cells.at(column);
            const GridCell &cell = cells.at(column);
            const QFont font = cellFont(fitted.points, printed.bold);
            const double lineHeight = TextHeightOn(font);
            // The lines stand in the middle of the row.
            double y = top + (printed.height - lineHeight * fitted.lines.size()) / 2;
            const double left = m_edges.at(column);
            const double right = m_edges.at(column + 1);
            const bool rightAligned =
                cell.alignment.testFlag(Qt::AlignRight) && !cell.text.contains(QLatin1String(" :"));
            for (const QString &line : fitted.lines) {
                const double width = TextWidthOn(font, line);
                double x = left + kCellPadding;
                if (rightAligned)
                    x = right - kCellPadding - width;
                else if (cell.alignment.testFlag(Qt::AlignHCenter))
                    x = left + (right - left - width) / 2;
                DrawTextAt(painter, font, x, y, line);
                y += lineHeight;
            }
        }
    }

    // The page number at the bottom, ending at the table's right edge.
    void printPageNumber(QPainter &painter, int page, int pages)
    {
        const QString text = PageNumberText(page, pages);
        const QFont font = PaperFont(m_options.printFont, kPageNumberPoints);
        // Without columns, the number ends at the page's right edge. Its top is one text height
        // above the page's bottom.
        const double right = m_edges.size() > 1 ? m_edges.last() - kCellPadding : m_size.width();
        painter.setPen(Qt::black);
        DrawTextAt(painter, font, right - TextWidthOn(font, text), m_size.height() - TextHeightOn(font), text);
    }

    QWidget &m_window;
    QPrinter &m_printer;
    // Held by reference, so the options must outlive the GridPrinter, as they do within
    // PrintGridWindow.
    const GridPrintOptions &m_options;
    // A copy read at construction; later changes to the grid do not reach the printout.
    GridView m_grid;

    QSizeF m_size;
    ElementPlacement m_header;
    double m_tableTop = 0;
    QVector<double> m_edges;
    double m_points = 10;
    double m_rowHeight = 0;
    int m_rowsPerPage = 1;
    QVector<PrintedRow> m_rows;
};

} // namespace

QSizeF GridPageSize(const QPrinter &printer)
{
    // Uses the same share as the jobs in print, so layOut measures the area that is really
    // painted.
    return TwipsPainter::usedSize(printer, kPageShare);
}

void PrintGridWindow(QWidget &window, QPrinter &printer, const GridPrintOptions &options)
{
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    // The guard sets the orientation back even when printing throws. The orientation is chosen
    // before print calls GridPageSize, so the layout uses it.
    const auto restore = qScopeGuard([&] { printer.setPageOrientation(before); });
    if (options.orientation)
        printer.setPageOrientation(*options.orientation);
    GridPrinter(window, printer, options).print();
}
