#pragma once

// The securities register Verdipapir2: its row type and the one gateway that reads and writes
// the table. The rules of the register (Register.h, Links.h) work on these records.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

class Database;

// One row of Verdipapir2. A null field reads as a null QString, an empty optional or an
// invalid date, and is written back as null: an empty text and no text are kept apart.
struct Security {
    qint64 rowid = 0;
    QString TICKER;
    QString BESKRIVELSE;
    std::optional<double> KURS;
    std::optional<double> ÅRSKURS;
    std::optional<double> FJOR;
    std::optional<double> OMREGNET;
    std::optional<double> PÅLYDENDE;
    QString FORETAGSNUMMER;
    QString AKSJETYPE;
    std::optional<double> RISKBELØP;
    QDate RISKDATO;
    QString RiskHistorie;
    QDate KURSDATO;
    QString LinkString;
    QString LinkType;
    QString SkattKode;
    QString ISIN;
};

// The orders the register is browsed in: table order, or alphabetically by symbol (rows with
// the same symbol in table order).
enum class RegisterOrder { Table, Ticker };

class RegisterTable {
public:
    explicit RegisterTable(Database &db) : m_db(db) {}

    // Every security, in the given order. The all-null row a new portfolio is seeded with is
    // no security and is left out.
    QVector<Security> list(RegisterOrder order);
    // The rows with this symbol, in table order.
    QVector<Security> withTicker(const QString &ticker);
    // The first row with this symbol in table order.
    std::optional<Security> find(const QString &ticker);
    std::optional<Security> at(qint64 rowid);
    bool exists(const QString &ticker);
    // All non-empty symbols, in alphabetical order.
    QStringList tickers();

    // Adds the security as a new row; returns its rowid.
    qint64 insert(const Security &security);
    // Writes every field of the security to its row (by rowid).
    void update(const Security &security);
    void remove(qint64 rowid);
    // Gives one row a new symbol; every other field stays.
    void renameTicker(qint64 rowid, const QString &ticker);
    // Gives one row a link type and link text; every other field stays.
    void setLink(qint64 rowid, const QString &linkType, const QString &linkString);

    // The field names in the order values() gives them: the table's columns.
    static const QStringList &columns();
    // The fields as stored: texts, doubles, ISO dates, null where the field is null.
    static QVariantList values(const Security &security);

    // Every SQL text the gateway runs.
    static QStringList statements();

private:
    QVector<Security> read(const QString &sql, const QVariantList &params = {});

    Database &m_db;
};
