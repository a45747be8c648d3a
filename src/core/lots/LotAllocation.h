#pragma once

// The lot list of the sale window and how a sale's quantity is allocated over it. Every
// function here is pure: it works on the list as built by VisKjøpsliste (Sales.h) and touches
// no database, so the window's grid, its sum row and its clicks all come from here.
//
// What the sale window (frmSalg) calls for what:
//   the grid Liste, its sum row           LotList from VisKjøpsliste, SumLotList, VsCellText, KostRest
//   a click in a lot's "Solgt" cell       HandAllocationQuestion (ask again while
//                                         HandAllocationAccepts is false), AllocateByHand
//   Snittkost                             BeregnSnittkost
//   MaxAntall                             SumLotList(...).rest

#include "data/Prompter.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

struct Notation;

// One open lot of the symbol as the list shows it, with the quantity the sale takes from it.
struct LotListRow {
    qint64 rowid = 0;  // the lot's row, so that executing finds the very lot the list showed
    QString Transnummer;
    QDate Dato;
    double Antall = 0;
    double Rest = 0;
    double Kurs = 0;
    double Kurtasje = 0;
    QDate OriginalKjøpsdato;
    double Solgt = 0;  // column "Solgt": the quantity to take from the lot
};

// The open lots of a symbol by ascending purchase date.
using LotList = std::vector<LotListRow>;

// Whether quantity a is more shares than b: by more than the noise of adding up fractions.
// Selling more than the list holds is refused by this test.
bool MoreShares(double a, double b);

// The first-in-first-out allocation of antall: with P the Rest of the lots before a lot, it
// takes 0 when |P| > |antall|, antall − P when |P| + |Rest| > |antall|, else its whole Rest.
// Differences of binary noise count as none, so that selling all of 0,1 and 0,2 sells both
// lots out and a sale of 0,3 takes no sliver from a third lot.
LotList FørstInnFørstUt(LotList list, double antall);

// The prompt of the "Solgt" cell: "Skriv inn antallet aksjer (maks " + Rest + ")".
QString HandAllocationPrompt(const LotListRow &row, const Notation &notation);
// The input box of the "Solgt" cell, asking HandAllocationPrompt.
Question HandAllocationQuestion(const LotListRow &row, const Notation &notation);
// Whether the typed quantity may stand in the cell: from 0 up to the lot's Rest.
bool HandAllocationAccepts(const LotListRow &row, double value);

struct HandAllocation {
    LotList list;
    double antall = 0;  // the sale's new total: the sum of "Solgt"
};

// The user typed `value` into the "Solgt" cell of list[row]. When it differs from the cell,
// the cell takes it and what the total then lacks is taken from the lots below in order, as
// far as their Rest allows; lots above are never changed. The total becomes antall minus
// what could not be placed, i.e. the sum of "Solgt" (raising a lot above the total raises
// the total; a shortage the lots below cannot cover lowers it).
HandAllocation AllocateByHand(LotList list, std::size_t row, double value, double antall);

// The user typed `typed` into the "Solgt" cell of list[row]: the allocation it gives, or
// nothing when the text is no quantity from 0 up to the lot's Rest (the window then asks again
// with HandAllocationPrompt, fyrval-cli refuses with it).
std::optional<HandAllocation> TypeIntoSolgt(LotList list, std::size_t row, const QString &typed, double antall,
                                            const Notation &notation);
// The same for a quantity already read as a number (fyrval-cli's --take).
std::optional<HandAllocation> TypeIntoSolgt(LotList list, std::size_t row, double value, double antall);

// The average cost per share of selling antall first in, first out (whatever the hand
// allocation): Σ (taken × Kurs + taken × Kurtasje / lot Antall) / antall over lots with
// Antall ≠ 0. Nothing when no lot is open, antall exceeds what is open, or antall is 0.
std::optional<double> BeregnSnittkost(const LotList &list, double antall);

// Column "K*R+R/A*Kurtasje" of a lot row: Kurs × Rest + Rest / Antall × Kurtasje; nothing
// when the lot's Antall is 0.
std::optional<double> KostRest(const LotListRow &row);

// The sum row of the list. Its "Solgt" cell shows the window's Antall.
struct LotListSums {
    double antall = 0;
    double rest = 0;  // also MaxAntall: the most that can be sold
    double kurtasje = 0;
    double kursRest = 0;  // "Kurs*Rest"
    double kostRest = 0;  // "K*R+R/A*Kurtasje"
    // The average cost per remaining share: kostRest / rest; nothing when no share is open.
    std::optional<double> averageCost;
};
LotListSums SumLotList(const LotList &list);
// The sum row's "Kurs" cell: "VS=" and the average cost per remaining share in "Standard", as
// the list's other amounts; "VS=" alone when no share is open.
QString VsCellText(const LotListSums &sums, const Notation &notation);

// The brokerage of one sale row: the sale's brokerage × the row's quantity / the sale's
// quantity; 0 when the sale price is 0.
double SaleRowBrokerage(double saleKurtasje, double rowAntall, double saleAntall, double saleKurs);
// The lot's brokerage apportioned to a sale row: row quantity / lot Antall × lot Kurtasje;
// 0 when the lot's Antall is 0.
double LotBrokerageShare(double rowAntall, double lotAntall, double lotKurtasje);
