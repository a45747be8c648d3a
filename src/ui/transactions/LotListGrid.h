#pragma once

#include "lots/LotAllocation.h"

#include <QTableWidget>

struct Notation;

// The sale window's grid "Liste": the open lots of a symbol with the quantity the sale takes
// from each ("Solgt"), under them a bold sum row whose "Solgt" is the sale's quantity. The
// columns share the grid's width. A click in the "Solgt" cell of a lot is reported, so that
// the window can ask for the quantity to take from it.
class LotListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit LotListGrid(QWidget *parent = nullptr);

    // Shows the lots and their sums; `antall` is the sale's quantity.
    void showLots(const LotList &lots, double antall, const Notation &notation);
    // Empties the grid to one blank row.
    void clearLots();
    // Puts the selected block of cells on the clipboard: tabs between cells, CR between rows.
    void copySelection() const;

signals:
    // A click in the "Solgt" cell of the lot at this place of the list shown.
    void solgtClicked(int lot);

protected:
    // Resizes of the viewport, whose width the columns share.
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();

    int m_lotCount = 0;
};
