#pragma once

// The gateways of the three trade tables: every read and write of Aksjekjøp (LotTable),
// Aksjesalg (SaleRowTable) and Transaksjon (CashTable) by the trade operations goes through
// them. Each holds its table's SQL as plain text, prepared once per connection
// (Database::cached); statements() lists it, so a test can prepare every one.

#include "data/Database.h"
#include "transactions/TradeRecords.h"

#include <QStringList>
#include <vector>

class LotTable {
public:
    explicit LotTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // The symbol's open lots (Rest > 0) by purchase date, table order among equal dates.
    std::vector<Lot> openLots(const QString &ticker);
    // The lots with these row ids, in table order; ids that name no lot are left out.
    std::vector<Lot> byRowids(const std::vector<qint64> &rowids);
    // The lots carrying these numbers, in table order.
    std::vector<Lot> byNumbers(const QStringList &numbers);
    void setRest(qint64 rowid, double rest);
    qint64 insert(const Lot &lot);

private:
    Database &m_db;
};

class SaleRowTable {
public:
    explicit SaleRowTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // The rows carrying this number (a sale's rows, or a dividend row), in table order.
    std::vector<SaleRow> withNumber(const QString &number);
    bool numberExists(const QString &number);
    qint64 insert(const SaleRow &row);
    // Deletes every row carrying the number; returns how many there were.
    int removeNumber(const QString &number);

private:
    Database &m_db;
};

class CashTable {
public:
    explicit CashTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // The first entry (table order) with the number whose type starts with the prefix.
    std::optional<CashEntry> firstOfKind(const QString &typePrefix, const QString &number);
    // The entries with the number whose type is one of these, in table order.
    std::vector<CashEntry> withNumber(const QString &number, const QStringList &types);
    qint64 insert(const CashEntry &entry);
    void update(const CashEntry &entry);
    void remove(qint64 rowid);

private:
    Database &m_db;
};
