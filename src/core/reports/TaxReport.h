#pragma once

// "Detaljert til Selvangivelse": one line of the share form RF-1061 per sale row of the tax
// year, and the explanation of every amount on it.

#include "reports/TaxWalk.h"

#include <QString>
#include <QVector>

struct ReportGrid;

// One line of the share form: a sale row, its amounts and the walk that gave the per-share ones.
struct TaxLine {
    SaleRow sale;
    bool securityFound = false;  // without its security the line stays empty
    QDate acquisitionDate;       // (104)
    bool originalDate = false;   // the acquisition date is the original one
    double purchasePrice = 0;
    bool originalPrice = false;
    double brokeragePaid = 0;      // BrokeragePaid of the sale row; enters none of the form's amounts
    double proceeds = 0;           // (201) Antall × Kurs
    double entryValue = 0;         // (202) purchase price × Antall
    double risk = 0;               // (203) Antall × RISK per share
    double dividendAmount = 0;     // (204) Antall × dividend correction per share
    double correctedEntry = 0;     // (207) (202) + (203) + (204)
    double gainLoss = 0;           // (208) (201) − (203) − (202) − (204)
    TaxWalk walk;
};

// The brokerage a sale row paid: the sale's own brokerage and its share of the lot's, on a real
// sale only (a numbered row that realises a gain, as the share form's lines are). A corporate
// action's closing row hands the lot's brokerage on to the lots the action makes, and a dividend
// pays none: neither counts.
double BrokeragePaid(const SaleRow &row);
// The brokerage paid on the sale rows dated within the period, both ends included: the sum of
// BrokeragePaid over them, post 303 of the tax summary.
double BrokeragePaid(Database &db, QDate from, QDate to);

// The line of a sale row whose security is registered (securityFound) or not.
TaxLine ComputeTaxLine(const SaleRow &sale, bool securityFound, const TaxBooks &books, const Notation &notation);

// How the line's amounts came about, in Norwegian, one fact a line of text.
QString TaxLineExplanation(const TaxLine &line, const Notation &notation);

// The line of a grid row of a generated "Detaljert til Selvangivelse" (row 1 is the first data
// row); null when the row holds no sale (the totals row, or another report).
const TaxLine *TaxLineOfRow(const ReportGrid &grid, int row);
// The lines of one sale (one per lot it drew on), in grid order.
QVector<const TaxLine *> TaxLinesOfSale(const ReportGrid &grid, const QString &saleNumber);
