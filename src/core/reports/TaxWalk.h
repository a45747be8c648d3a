#pragma once

// The share form's per-share amounts of a sale row: the RISK amount and the dividend
// correction, both found by walking the lot chain of the sold lot back through every corporate
// action to the original purchase. A lot an action made carries on the shares of its
// predecessor, which the action closed with a row of its own type; the walk goes from the sale
// row to that closing row, and on from there, converting each step's amounts per share by the
// ratio of the two lots' prices. The walk records every step, RISK entry and dividend it uses,
// so the explanation of an amount is the amount's own computation.

#include "data/Database.h"
#include "data/Notation.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

class Session;

// The rows the walks read, loaded set-based for a set of sale rows: the lots of every chain, the
// closing rows of the actions, the journalled predecessors, the securities' RISK histories and
// the dividends of the securities the chains end in.
struct TaxBooks {
    QHash<QString, Lot> lots;                  // the first lot stored with each number
    QHash<QString, QString> predecessors;      // a lot an action made -> the lot it came from (journal)
    QHash<QString, SaleRow> closingRows;       // a lot number -> the first row of another type than a
                                               // sale drawn on it: the row an action closed it with
    QHash<QString, QString> riskHistories;     // ticker -> RiskHistorie of its first stored security
    struct Dividend {
        QDate date;
        double perShare = 0;
    };
    QHash<QString, QVector<Dividend>> dividends;  // ticker -> each dividend date and amount once, by date
};

// The books for the sale rows dated within the period (every kind of sale row, so that any
// criteria the report applies find their chains loaded).
TaxBooks LoadTaxBooks(Database &db, QDate from, QDate to);
// The books for the given sale rows.
TaxBooks LoadTaxBooks(Database &db, const QVector<SaleRow> &sales);

// Why a RISK entry of the history was not applied.
enum class RiskSkip {
    None,              // applied
    NoDate,            // the entry's date is not a date
    NotAfterAcquired,  // dated on or before the step's acquisition date
    AfterDisposed,     // dated after the step's disposal date
};

struct RiskEntryUse {
    QString text;       // the entry as stored, without its ";"
    QDate date;
    double amount = 0;  // per share of the step's lot
    RiskSkip skip = RiskSkip::None;
    double factor = 0;        // shares of the step's lot per share of the sold lot
    double contribution = 0;  // factor × amount, per share of the sold lot
};

// One row the walk passes: the sale row itself, then the closing row of each corporate action.
struct TaxChainStep {
    SaleRow row;
    QString lotNumber;         // the lot the row draws on
    bool lotFound = false;
    QString lotType;           // that lot's type
    QDate acquired;            // the step's acquisition date
    QDate disposed;            // the step's disposal date: the row's date
    bool originalDate = false; // the acquisition date is the row's original acquisition date
    double stepRatio = 1;      // the price of the lot the action made over the closing row's price
                               // (1 on the sale itself, and when the closing row is worth 0)
    double madeLotKurs = 0;    // that price, after the sale itself
    double riskFactor = 1;     // the product of the step ratios up to and including this step
    bool securityFound = false;
    QVector<RiskEntryUse> riskEntries;
    // Where the walk went next: the lot the action made this step's lot from, and how it was found.
    QString predecessor;
    bool predecessorFromJournal = false;
};

// Which rule counted a dividend in the correction.
enum class DividendRule {
    BeforeAcquisitionEarly,  // 1992/1993: paid on or before the acquisition, in the year of acquisition: added
    AfterAcquisition,        // after 1993: paid after the acquisition, in the year of acquisition: subtracted
    AfterDisposal,           // paid after the sale, in the year of sale: added in full
};

struct DividendUse {
    QDate date;
    double perShare = 0;      // per share of the original lot
    DividendRule rule = DividendRule::AfterDisposal;
    double contribution = 0;  // per share of the sold lot, signed
};

// Why the dividend correction is 0 without counting dividends.
enum class DividendScope {
    Counted,     // a foreign share: the dividends were looked at
    NoNumbers,   // the sale or the lot number is empty
    NotForeign,  // the sold share is not foreign
};

struct TaxWalk {
    QVector<TaxChainStep> steps;
    double riskPerShare = 0;
    // The dividend correction.
    DividendScope dividendScope = DividendScope::NotForeign;
    QString dividendTicker;   // the security of the original lot, whose dividends count
    QDate dividendAcquired;   // the original lot's acquisition date
    double shareFactor = 1;   // shares of the sold lot per share of the original lot
    QVector<DividendUse> dividends;
    double dividendCorrection = 0;
    // Not empty: the chain ran in a ring; both amounts are 0.
    QString stopMessage;
};

// The walk of a sale row through the books.
TaxWalk WalkTaxChain(const SaleRow &sale, const TaxBooks &books, const Notation &notation);

// The message when a chain returns to a lot it has passed.
QString TaxChainRingMessage(const QString &saleNumber, const QString &lotNumber);

// RiskPerShare and DividendCorrection of the first row of sale saleNumber drawn on lot
// lotNumber (0 when there is none); a chain in a ring shows its message and gives 0.
double RiskPerShare(Session &session, const QString &saleNumber, const QString &lotNumber);
double DividendCorrection(Session &session, const QString &saleNumber, const QString &lotNumber);
// The walk of that row; a walk without steps when there is none.
TaxWalk WalkSaleRow(Session &session, const QString &saleNumber, const QString &lotNumber);

// Whether a ticker names a foreign share, by its first two characters.
bool IsForeignTicker(const QString &ticker);
