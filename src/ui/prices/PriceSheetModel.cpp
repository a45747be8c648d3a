/*
 * A flat table model over a vector of PriceSheetRow, holding text only. member maps the date, rate
 * and symbol columns to pointers to PriceSheetRow fields, so cell and setCell share a single
 * lookup, and the unnamed column 0 never holds text. Whole replacements use a model reset, row
 * additions and removals use the insert and remove notifications, and single edits emit
 * dataChanged for one cell, so attached views stay in step.
 */
#include "prices/PriceSheetModel.h"

namespace {

// Returns null for RowHeader and for any column outside 1..3; callers treat null as "no such
// cell".
QString PriceSheetRow::*member(int column)
{
    switch (column) {
    case PriceSheetModel::DateColumn:
        return &PriceSheetRow::date;
    case PriceSheetModel::RateColumn:
        return &PriceSheetRow::rate;
    case PriceSheetModel::SymbolColumn:
        return &PriceSheetRow::symbol;
    default:
        return nullptr;
    }
}

} // namespace

int PriceSheetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child level, which a flat table does not have.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PriceSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    // Rates are right-aligned so their digits line up; every other column uses the default
    // alignment.
    if (role == Qt::TextAlignmentRole && index.column() == RateColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant PriceSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and non-display roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn:
        return QStringLiteral("Rate Date");
    case RateColumn:
        return QStringLiteral("Rate");
    case SymbolColumn:
        return QStringLiteral("Symbol");
    default:
        return QString();
    }
}

void PriceSheetModel::setRows(QVector<PriceSheetRow> rows, bool emptyRowBelow)
{
    beginResetModel();
    m_rows = std::move(rows);
    // The empty row is appended after the move, so it is always the last row.
    if (emptyRowBelow)
        m_rows.append(PriceSheetRow{});
    endResetModel();
}

void PriceSheetModel::appendEmptyRows(int count)
{
    if (count <= 0)
        return;
    // New rows go at the end; with 5 rows and count 3, rows 5 to 7 are announced.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()) + count - 1);
    m_rows.resize(m_rows.size() + count);
    endInsertRows();
}

void PriceSheetModel::removeSheetRow(int row)
{
    // An out-of-range row is ignored without notifying anything.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

QString PriceSheetModel::cell(int row, int column) const
{
    QString PriceSheetRow::*field = member(column);
    // Column 0, unknown columns and out-of-range rows all read as an empty string.
    if (!field || row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).*field;
}

void PriceSheetModel::setCell(int row, int column, const QString &text)
{
    QString PriceSheetRow::*field = member(column);
    if (!field || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].*field = text;
    const QModelIndex changed = index(row, column);
    // Only the edited cell is signalled, so a view repaints just that cell.
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}
