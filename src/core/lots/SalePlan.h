#pragma once

// A sale worked out before anything is written: from the sale as typed, the lot list the user
// saw (with the quantity to take from each lot) and the lots as stored now, the rows to insert,
// each lot's new Rest and the cash entry, or the reason the sale must stop. Undoing a sale is
// planned the same way. Nothing here touches a database, so the rules are tested as tables of
// cases and the writer only carries a plan out.

#include "lots/LotAllocation.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QString>
#include <vector>

// A stored lot as the sale window's list shows it, nothing taken from it yet.
LotListRow ListedLot(const Lot &lot);

// Whether the lot was made by a corporate action dated after the sale date: shares sold before
// an event never come from the event's new lots. False when the sale date is not known.
bool MadeByLaterAction(const Lot &lot, QDate saleDate);

struct RestChange {
    qint64 lotRowid = 0;
    double rest = 0;  // the lot's Rest after the change
};

// Taking a sale's execution back: its rows give their quantity back to the first lot with the
// number each row names, the rows and the sale's cash entries go.
struct SaleUndoPlan {
    QString number;
    std::vector<qint64> saleRows;
    std::vector<RestChange> rests;
    std::vector<qint64> cashEntries;
    double antall = 0;    // the sale's total quantity
    // and brokerage, as its rows hold it; a sale at price 0 holds it in its cash entry only,
    // since its rows carry none
    double kurtasje = 0;
};

// rows: the sale's rows; lots: the lots they name (any order); cash: the sale's cash entries.
SaleUndoPlan PlanSaleUndo(const QString &number, const std::vector<SaleRow> &rows, const std::vector<Lot> &lots,
                          const std::vector<CashEntry> &cash);

// The lots as they stand once the undo is carried out.
std::vector<Lot> LotsAfterUndo(std::vector<Lot> lots, const SaleUndoPlan &undo);

struct SalePlan {
    // Not empty: the list no longer matches the lots; the message to show, nothing to write.
    QString stop;
    // A lot drawn on was bought after the sale date: the user must accept that first.
    bool drawsOnLaterLot = false;
    std::vector<SaleRow> rows;
    std::vector<RestChange> rests;
    // The sale's cash entry: "Salg av aksjer" with the sale's totals.
    CashEntry cash;
};

// Every lot the list draws on (Solgt ≠ 0) must be among `lots` as the list showed it: the same
// number, symbol, purchase date (or original purchase date), quantity, Rest, price and brokerage;
// and none may be made by a corporate action after the sale date (MadeByLaterAction).
SalePlan PlanSale(const SaleOrder &order, const LotList &list, const std::vector<Lot> &lots);
