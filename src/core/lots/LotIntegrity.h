#pragma once

// The books are whole when every lot's Rest is its Antall less what the sale rows drawn on it took,
// every purchase and every sale has the one cash entry its figures give, and every sale row's lot exists.

#include <QString>
#include <vector>

class Database;

enum class LotFaultKind {
    RestOff,        // a lot's Rest differs from its Antall less what its sale rows took
    PurchaseEntry,  // a purchase lot without exactly one purchase entry of −(Antall × Kurs + Kurtasje)
    SaleEntry,      // a sale without exactly one sale entry of its rows' Antall × Kurs − Kurtasje
    RowWithoutLot,  // a sale row naming a lot that no lot of its symbol carries
};

struct LotFault {
    LotFaultKind kind;
    QString number;  // the Transnummer of the lot, the sale or the sale row
    QString text;    // the fault with its figures, one line ("lot K1 (NHY): Rest 40 but ...")
};

// Every fault of the books, check by check, each check one query; empty when the books are whole.
// Lots and sale rows match by number and symbol, as the lot's Rest is shown from its sale rows.
std::vector<LotFault> LotIntegrity(Database &db);
