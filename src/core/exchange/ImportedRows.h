#pragma once

// The reads and writes of the trade tables that only the broker import makes: rows by import
// code, numbers used by other imports, the automatic cash entries of many numbers at once.
// Each runs one statement for any count of rows, so an import of thousands of trades reads
// each table once.

#include "transactions/TradeRecords.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

class Database;

class ImportedRows {
public:
    explicit ImportedRows(Database &db) : m_db(db) {}
    static QStringList statements();

    // The lots and sale rows of the import code, in table order (number, symbol and reference).
    std::vector<Lot> lotsOf(const QString &code);
    std::vector<SaleRow> saleRowsOf(const QString &code);
    // Which of the numbers a lot or sale row of another import code (or of none) carries.
    QSet<QString> numbersOfOthers(const QStringList &numbers, const QString &code);
    // Writes the fields an import sets into the lot's row (by rowid).
    void updateLot(const Lot &lot);
    // The import codes of both tables, trimmed, each once, sorted; empty ones left out.
    QStringList codes();

    // The rowids of the purchase entries ("Kjøp...") and of the sale entries ("Salg...") of
    // the numbers, by number, in table order.
    struct CashRowids {
        QHash<QString, std::vector<qint64>> purchase;
        QHash<QString, std::vector<qint64>> sale;
    };
    CashRowids cashEntriesOf(const QStringList &numbers);

private:
    Database &m_db;
};
