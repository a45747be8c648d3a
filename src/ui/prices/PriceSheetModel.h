#pragma once

#include "prices/PriceSheet.h"

#include <QAbstractTableModel>

// The price sheet as the grid shows it: a narrow unnamed column, then "Rate Date", "Rate" and
// "Symbol". The rows are cell texts; the grid's empty bottom row is one of them, so a fill asks
// for it and a save skips it like any row without a rate.
class PriceSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RowHeader = 0, DateColumn = 1, RateColumn = 2, SymbolColumn = 3, ColumnCount = 4 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QVector<PriceSheetRow> &rows() const { return m_rows; }
    // Replaces every row; with `emptyRowBelow` one empty row follows them.
    void setRows(QVector<PriceSheetRow> rows, bool emptyRowBelow);
    void appendEmptyRows(int count);
    void removeSheetRow(int row);

    QString cell(int row, int column) const;
    // Columns 1 to 3 only: the row header is never written.
    void setCell(int row, int column, const QString &text);

private:
    QVector<PriceSheetRow> m_rows;
};
