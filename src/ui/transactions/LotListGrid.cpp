/*
 * Fills and lays out the sale window's lot grid: showLots writes one row per lot and a bold sum
 * row below them, clearLots empties it, and copySelection puts the first selected block on the
 * clipboard. m_lotCount, set by both fillers, separates lot rows from the sum row, so only a click
 * in a lot's Solgt cell emits solgtClicked. fitColumns shares the viewport's width by
 * kListeWeights after each fill and each resize, and widens any column whose contents need more.
 */
#include "transactions/LotListGrid.h"

#include "data/Conversions.h"
#include "data/Format.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

#include <algorithm>

namespace {

// The columns in order, and their share of the grid's width (the date wider, the quantities
// narrower).
enum ListeColumn { ColDato, ColAntall, ColRest, ColSolgt, ColKurs, ColKurtasje, ColKursRest, ColKostRest, ColTransnr };
// The header list sets the column count in the constructor, and fitColumns indexes kListeWeights
// by that count, so headers, ListeColumn and weights must stay the same length and order.
const QStringList kListeHeaders = {QStringLiteral("Dato for Kjøp"), QStringLiteral("Antall"),
                                   QStringLiteral("Rest"),          QStringLiteral("Solgt"),
                                   QStringLiteral("Kurs"),          QStringLiteral("Kurtasje"),
                                   QStringLiteral("Kurs*Rest"),     QStringLiteral("K*R+R/A*Kurtasje"),
                                   QStringLiteral("Transnummer")};
// Weights are relative: the nine sum to 9.2, so when every column is shared by weight the date
// column gets 1.3/9.2 of the width, about 14%.
const double kListeWeights[] = {1.3, 0.8, 0.8, 0.8, 0.9, 1.0, 1.1, 1.3, 1.2};
const QString kSumCaption = QStringLiteral("SUM");

// Builds a read-only cell, since the flags leave out ItemIsEditable; numbers align right and text
// aligns left.
QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

} // namespace

LotListGrid::LotListGrid(QWidget *parent) : QTableWidget(0, int(kListeHeaders.size()), parent)
{
    setObjectName(QStringLiteral("Liste"));
    setHorizontalHeaderLabels(kListeHeaders);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Keeps the grid's place in the layout while it is hidden, so hiding it does not shift the
    // widgets around it.
    QSizePolicy keepPlace = sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    setSizePolicy(keepPlace);
    // Tall enough for about six rows at the default row height.
    setMinimumHeight(verticalHeader()->defaultSectionSize() * 6);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Rows from m_lotCount on belong to the sum row, whose Solgt is the sale's quantity rather
        // than a lot's, so clicks there are not reported.
        if (column == ColSolgt && row >= 0 && row < m_lotCount)
            emit solgtClicked(row);
    });
}

void LotListGrid::showLots(const LotList &lots, double antall, const Notation &notation)
{
    const auto plain = [&](double value) { return GeneralNumber(value, notation); };
    const auto standard = [&](double value) { return FormatNumber(value, kFormatStandard, notation); };
    clearContents();
    m_lotCount = int(lots.size());
    // One row more than there are lots, for the sum row; with no lots the sum row stands alone in
    // row 0.
    setRowCount(m_lotCount + 1);
    int row = 0;
    for (const LotListRow &lot : lots) {
        // A lot without a KostRest value gets an empty cell rather than a zero.
        const std::optional<double> kostRest = KostRest(lot);
        setItem(row, ColDato, cell(DateText(lot.Dato, notation), false));
        setItem(row, ColAntall, cell(plain(lot.Antall), true));
        setItem(row, ColRest, cell(plain(lot.Rest), true));
        setItem(row, ColSolgt, cell(plain(lot.Solgt), true));
        setItem(row, ColKurs, cell(plain(lot.Kurs), true));
        setItem(row, ColKurtasje, cell(standard(lot.Kurtasje), true));
        // Kurs*Rest is computed here from the lot's own fields, so price 100 and rest 30 show
        // 3000.
        setItem(row, ColKursRest, cell(standard(lot.Kurs * lot.Rest), true));
        setItem(row, ColKostRest, cell(kostRest ? standard(*kostRest) : QString(), true));
        setItem(row, ColTransnr, cell(lot.Transnummer, false));
        ++row;
    }
    const LotListSums sums = SumLotList(lots);
    // Its "Solgt" is the sale's quantity.
    const QStringList sumRow = {kSumCaption,
                                plain(sums.antall),
                                plain(sums.rest),
                                plain(antall),
                                VsCellText(sums, notation),
                                standard(sums.kurtasje),
                                standard(sums.kursRest),
                                standard(sums.kostRest),
                                QString()};
    for (int column = 0; column < sumRow.size(); ++column) {
        // In the sum row only the caption and the Kurs cell, whose text comes from VsCellText,
        // align left.
        QTableWidgetItem *item = cell(sumRow[column], column != ColDato && column != ColKurs);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        setItem(row, column, item);
    }
    // The new texts may need wider columns, so the widths are fitted again.
    fitColumns();
}

void LotListGrid::clearLots()
{
    clearContents();
    // With no lots, no click counts as a click on a lot's Solgt.
    m_lotCount = 0;
    setRowCount(1);
}

void LotListGrid::copySelection() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return;
    // Only the first range is copied; the ContiguousSelection mode set in the constructor allows
    // one block at a time.
    const QTableWidgetSelectionRange &block = ranges.first();
    QStringList lines;
    for (int row = block.topRow(); row <= block.bottomRow(); ++row) {
        QStringList cells;
        for (int column = block.leftColumn(); column <= block.rightColumn(); ++column) {
            const QTableWidgetItem *entry = item(row, column);
            // Cells that were never set, such as the blank Transnummer of the sum row, copy as
            // empty text so the columns stay aligned.
            cells << (entry ? entry->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\r')));
}

void LotListGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    // The base class runs first, so the viewport already has its new width when the columns share
    // it.
    fitColumns();
}

void LotListGrid::fitColumns()
{
    // The columns share the grid's width less a margin by their weights, but a column never gets
    // less than its widest cell needs: the others give up what it takes. Only when the cells
    // need more than the whole width does the grid scroll.
    const int columns = columnCount();
    QList<int> needed(columns);
    QList<bool> byWeight(columns, true);
    for (int column = 0; column < columns; ++column)
        needed[column] = std::max(sizeHintForColumn(column), 0);
    // A margin of 4 pixels is held back from the width that is shared.
    const int width = viewport()->width() - 4;
    QList<int> widths(columns);
    // Each pass that does not settle fixes at least one more column at its needed width, so the
    // loop ends after at most columns + 1 passes.
    for (bool settled = false; !settled;) {
        settled = true;
        int left = width;
        double weights = 0;
        for (int column = 0; column < columns; ++column) {
            if (byWeight[column])
                weights += kListeWeights[column];
            else
                left -= needed[column];
        }
        for (int column = 0; column < columns; ++column) {
            if (!byWeight[column]) {
                widths[column] = needed[column];
                continue;
            }
            // Example: with 920 pixels and every column by weight, the date gets 920*1.3/9.2 =
            // 130; if it needs 160, it is fixed at 160 and the next pass shares 760 over weight
            // 7.9. A negative remainder counts as 0, so every column ends at its need and the grid
            // scrolls.
            widths[column] = weights > 0 ? int(std::max(left, 0) * kListeWeights[column] / weights) : 0;
            if (widths[column] < needed[column]) {
                byWeight[column] = false;
                settled = false;
            }
        }
    }
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, widths[column]);
}
