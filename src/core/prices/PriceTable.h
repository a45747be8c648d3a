#pragma once

// The price history: the History table of HISTORY.MDB, at most one rate per symbol and date
// (its key PrimaryKey), and the one gateway that reads and writes it.

#include "data/Database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>
#include <span>

// One row of History. The program writes Symbol, RateDate and Rate; Module and Volume come with
// rows from elsewhere (a null Module is a null QString, apart from the empty text). A row
// without a rate reads as rate 0.
struct PriceRow {
    QString Symbol;
    QDate RateDate;
    double Rate = 0;
    QString Module;
    std::optional<double> Volume;
};

// A rate to store: the symbol's rate on the date.
struct PriceToSave {
    QString symbol;
    QDate date;
    double rate = 0;

    bool operator==(const PriceToSave &) const = default;
};

class PriceTable {
public:
    // The gateway works on the history file (Session::HistoryDatabase).
    explicit PriceTable(Database &history) : m_db(history) {}

    // The rate of the symbol on the date: the stored row gets it (keeping its Module and
    // Volume), else a new row is added.
    void setRate(const QString &symbol, QDate date, double rate);
    std::optional<PriceRow> find(const QString &symbol, QDate date);
    // Deletes the symbol's price of that date; false when there was none.
    bool remove(const QString &symbol, QDate date);
    // The symbol's prices, oldest first.
    QVector<PriceRow> prices(const QString &symbol);
    // Moves every price of one symbol to another; returns the rows moved. A date both symbols
    // have a price for is refused by the key (DbError DuplicateKey) and nothing moves.
    int renameSymbol(const QString &from, const QString &to);

    // The same as setRate in one prepared statement, for saves of many rows: the key
    // (Symbol, RateDate) is unique, so the stored row takes the rate and keeps its other fields.
    void storeRate(const QString &symbol, QDate date, double rate);
    // Stores the rates as storeRate would, one after the other, many to a statement. On a failure
    // (DbError) the rates of the statements before the failing one are stored; storing the same
    // rates again gives the same rows.
    void storeRates(std::span<const PriceToSave> prices);

    // Lets the connection keep in memory the pages that writing this many rows touches, so
    // that a large save does not read them back from the file again and again; 0 rows goes
    // back to the cache every connection keeps.
    void holdPagesFor(qsizetype rows);

    // The views of the price window. The last row of a symbol is its row with the highest rowid,
    // the one stored last; each of these gives at most one row per symbol.
    QVector<PriceRow> lastOfEachSymbol();
    QVector<PriceRow> lastOfEachSymbolOn(QDate date);
    QVector<PriceRow> lastOfSymbolOn(const QString &symbol, QDate date);
    // Among the rows whose Module is the module text; a row without a module counts as "".
    QVector<PriceRow> lastOfEachSymbolWithModule(const QString &module);
    // The symbol's prices, newest first.
    QVector<PriceRow> newestFirst(const QString &symbol);

    // The stored rows with every field, in table order: those of the symbol and of the date when
    // given, and with lastOnly only each symbol's last row among them.
    ResultSet listing(const QString &symbol, QDate date, bool lastOnly);

    // Every SQL text the gateway runs.
    static QStringList statements();

private:
    QVector<PriceRow> read(const QString &sql, const QVariantList &params);
    const QVariant &storedDate(QDate date);

    Database &m_db;
    // The stored form of the dates a save writes, which repeat over many rows.
    QHash<QDate, QVariant> m_storedDates;
};
