#pragma once

// The gateways of the three trade tables: every read and write of Aksjekjøp (LotTable),
// Aksjesalg (SaleRowTable) and Transaksjon (CashTable) goes through them; only the books check
// (lots/LotIntegrity.h) reads across the tables with set-based queries of its own. Each holds
// its table's SQL as plain text, prepared once per connection (Database::cached); statements()
// lists it, so a test can prepare every one.
//
// The browse...() reads give the sets the windows and the command line page through: every
// field of the table, each row with its rowid. The core writes a browsed row through the
// gateway by that rowid and then shows the change in the set (ResultSet::showEdited,
// showRemoved).

#include "data/Database.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QStringList>
#include <QVariantHash>
#include <optional>
#include <utility>
#include <vector>

// A lot's quantity and what the sale rows of its symbol drawn on it sold up to a date.
struct LotSoldByDate {
    double antall = 0;
    double sold = 0;
};

// A lot with what the sale rows drawn on it sold; restStored is false when its Rest is empty.
struct LotWithSold {
    Lot lot;
    bool restStored = true;
    double sold = 0;
};

class LotTable {
public:
    explicit LotTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // Every lot (the seeded blank row left out) in the order of the sort option: Transnummer;
    // Ticker, Dato, Transnummer; or Dato, Ticker; table order among equals.
    ResultSet browse(TradeSortOrder order);
    // The lots with this number, in table order.
    ResultSet browseNumber(const QString &number);
    // The lots of the symbol (every row when it is empty), in table order.
    ResultSet browseTicker(const QString &ticker);
    // Every row by symbol, table order among equals: what a seek searches.
    ResultSet browseForSeek();

    // The symbol's open lots (Rest > 0) by purchase date, table order among equal dates.
    std::vector<Lot> openLots(const QString &ticker);
    // The lots with these row ids, in table order; ids that name no lot are left out.
    std::vector<Lot> byRowids(const std::vector<qint64> &rowids);
    // The lots carrying these numbers, in table order.
    std::vector<Lot> byNumbers(const QStringList &numbers);
    // The symbol's lots bought before the date, by date and table order, each with what the
    // sale rows of the symbol drawn on it sold up to and including the date.
    std::vector<LotSoldByDate> boughtBefore(const QString &ticker, QDate date);

    // Whether a lot other than the row exceptRowid carries the number.
    bool numberTaken(const QString &number, qint64 exceptRowid = 0);
    // Whether a lot that names a symbol carries the number.
    bool numberTakenWithSymbol(const QString &number);
    bool hasTicker(const QString &ticker);
    // The symbols of the lots, each once, sorted; empty symbols left out.
    QStringList tickers();
    // The symbols of the open lots (Rest > 0), each once, sorted.
    QStringList tickersWithOpenLots();

    void setRest(qint64 rowid, double rest);
    qint64 insert(const Lot &lot);
    // A lot that a dividend paid in shares: as insert, but its brokerage stays empty.
    qint64 insertWithoutBrokerage(const Lot &lot);
    // Writes what the purchase window edits into the lot's row (by rowid): number, symbol,
    // quantity, price, brokerage, date, type and Rest, and the original values the lot carries
    // (those it lacks keep what is stored). Returns the fields written, as stored.
    QVariantHash updateAsTyped(const Lot &lot);
    void remove(qint64 rowid);
    // Every lot of one symbol gets the other.
    void renameTicker(const QString &from, const QString &to);
    // Deletes the rows whose number, symbol, quantity and price are all empty texts.
    void removeBlank();

    // The symbol's lots bought before the date, by date and table order.
    std::vector<Lot> boughtBeforeLots(const QString &ticker, QDate date);
    // Puts back a Rest as it was stored (a number, or null).
    void restoreRest(qint64 rowid, const QVariant &stored);
    // The lots of one symbol, date and type, in table order.
    std::vector<Lot> ofEvent(const QString &ticker, QDate date, const QString &type);
    // Each symbol and date that lots of the type carry, once, by symbol and date.
    std::vector<std::pair<QString, QDate>> eventsOfType(const QString &type);
    // Every lot with a symbol in table order, each with what the rows of its symbol drawn on it
    // sold, rows whose type is one of leftOutTypes not counted (an empty type is "").
    std::vector<LotWithSold> withSold(const QStringList &leftOutTypes);
    // The lots with a symbol whose Rest is empty or further than `tolerance` from their Antall
    // less what every row of their symbol drawn on them sold, in table order.
    std::vector<LotWithSold> restMismatches(double tolerance);

private:
    Database &m_db;
};

class SaleRowTable {
public:
    explicit SaleRowTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // Every row (the seeded blank row left out) in the order of the sort option: Transnummer;
    // Ticker, Transnummer, Dato; or Dato, Ticker, Transnummer; table order among equals.
    ResultSet browse(TradeSortOrder order);
    // The rows with this number, in table order.
    ResultSet browseNumber(const QString &number);
    // The rows of the symbol (every row when it is empty), in table order.
    ResultSet browseTicker(const QString &ticker);
    // Every row by symbol, table order among equals: what a seek searches.
    ResultSet browseForSeek();

    // The rows carrying this number (a sale's rows, or a dividend row), in table order.
    std::vector<SaleRow> withNumber(const QString &number);
    // The rows drawn on the lot with this number, in table order.
    std::vector<SaleRow> drawnOn(const QString &lotNumber);
    bool numberExists(const QString &number);
    // Whether a row of the symbol is drawn on the lot with this number.
    bool anyDrawnOn(const QString &lotNumber, const QString &ticker);
    // What the rows of the symbol drawn on the lot sold: in all, or up to and including the date.
    double soldFrom(const QString &lotNumber, const QString &ticker);
    double soldFromUpTo(const QString &lotNumber, const QString &ticker, QDate date);

    qint64 insert(const SaleRow &row);
    // The rows drawn on the lot numbered drawnFrom follow the lot as saved: its number, symbol,
    // price and purchase date, and each row its share of the lot's brokerage.
    void followLot(const QString &drawnFrom, const Lot &lot);
    // Every row with a symbol drawn on the lot gets these original acquisition values.
    void setOriginalValues(const QString &lotNumber, double kurs, QDate dato, double kurtasje);
    // Writes what the sale window edits in a dividend row (by rowid): number, symbol, quantity,
    // price, brokerage, date and type. Returns the fields written, as stored.
    QVariantHash updateDividendRow(const SaleRow &row);
    void remove(qint64 rowid);
    // Deletes every row carrying the number; returns how many there were.
    int removeNumber(const QString &number);
    // Every row of one symbol gets the other.
    void renameTicker(const QString &from, const QString &to);
    // Deletes the rows whose number, symbol, quantity, price and purchase price are all empty
    // texts.
    void removeBlank();

    // The rows of any symbol drawn on the lot with this number dated on or after the date, in
    // table order.
    std::vector<SaleRow> drawnOnFrom(const QString &lotNumber, QDate date);
    bool hasTicker(const QString &ticker);
    // The rows with a symbol whose type is one of `types` (an empty type is ""), by Ticker, Dato,
    // Transnummer, Transnummer_Kjøp and table order.
    std::vector<SaleRow> ofTypesBySymbol(const QStringList &types);
    // Writes each row (by rowid) as relinking leaves it: every field but the number, symbol and
    // date, which a row keeps when it is matched again. A row that names no lot is an unmatched
    // sale: it carries no purchase price and no purchase brokerage, so those are stored empty.
    void rematch(const std::vector<SaleRow> &rows);

private:
    Database &m_db;
};

class CashTable {
public:
    explicit CashTable(Database &db) : m_db(db) {}
    static QStringList statements();

    // Every entry (the seeded blank row left out) in table order.
    ResultSet browse();
    // The entry with this rowid; empty when there is none.
    ResultSet browseRow(qint64 rowid);
    // Every entry (the seeded blank row left out) by symbol, table order among equals: what a
    // seek searches.
    ResultSet browseForSeek();

    // The sum of the entries dated before the date; 0 when there are none.
    double balanceBefore(QDate date);
    // The first entry (table order) with the number whose type is like the pattern.
    std::optional<CashEntry> firstOfKind(const QString &typePattern, const QString &number);
    // The first entry (table order) with the number, whatever its type.
    std::optional<CashEntry> firstWithNumber(const QString &number);
    // The entries with the number whose type is one of these, in table order.
    std::vector<CashEntry> withNumber(const QString &number, const QStringList &types);

    qint64 insert(const CashEntry &entry);
    // Writes every field of the entry to its row (by rowid); returns them as stored.
    QVariantHash update(const CashEntry &entry);
    void remove(qint64 rowid);
    // Deletes the entries with the number whose type is one of these.
    void removeWithNumber(const QString &number, const QStringList &types);
    // Every entry of one symbol gets the other.
    void renameTicker(const QString &from, const QString &to);
    bool hasTicker(const QString &ticker);

private:
    Database &m_db;
};
