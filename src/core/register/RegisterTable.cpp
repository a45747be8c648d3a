/*
 * Holds every SQL text the register gateway runs against Verdipapir2 and turns its rows into
 * Security records. Reads go through read(), which binds the parameters to a cached statement,
 * steps it to the end and builds one Security per row by column position, so kColumns, securityAt,
 * columns() and values() must keep one order. Writes bind values() to the numbered placeholders of
 * kInsert and kUpdate in that same order, and the update adds the rowid last.
 */
#include "register/RegisterTable.h"

#include "data/Columns.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace {

// The columns every read selects after rowid, in the order of RegisterTable::columns().
const QString kColumns = QStringLiteral(
    R"("TICKER", "BESKRIVELSE", "KURS", "ÅRSKURS", "FJOR", "OMREGNET", "PÅLYDENDE", "FORETAGSNUMMER", )"
    R"("AKSJETYPE", "RISKBELØP", "RISKDATO", "RiskHistorie", "KURSDATO", "LinkString", "LinkType", "SkattKode", )"
    R"("ISIN")");
const QString kSelect = QStringLiteral("SELECT rowid, ") + kColumns + QStringLiteral(R"( FROM "Verdipapir2")");
// The seeded blank row has every field null.
const QString kNotBlank = QStringLiteral(" WHERE COALESCE(") + kColumns + QStringLiteral(") IS NOT NULL");

const QString kListInTableOrder = kSelect + kNotBlank + QStringLiteral(" ORDER BY rowid");
// Alphabetical order is the program's own collation (data/NorwegianOrder.h).
const QString kListByTicker = kSelect + kNotBlank + QStringLiteral(R"( ORDER BY "TICKER" COLLATE NORWEGIAN, rowid)");
// No kNotBlank is needed here: the all-null row has a null TICKER, and "= ?" is never true for
// null.
const QString kWithTicker = kSelect + QStringLiteral(R"( WHERE "TICKER" = ? ORDER BY rowid)");
// ORDER BY rowid with LIMIT 1 makes find() return the earliest row with the symbol when several
// share it.
const QString kFind = kSelect + QStringLiteral(R"( WHERE "TICKER" = ? ORDER BY rowid LIMIT 1)");
const QString kAt = kSelect + QStringLiteral(" WHERE rowid = ?");
const QString kExists = QStringLiteral(R"(SELECT 1 FROM "Verdipapir2" WHERE "TICKER" = ? LIMIT 1)");
// "<> ''" drops empty symbols and, as a comparison with null is not true, null ones too.
const QString kTickers =
    QStringLiteral(R"(SELECT "TICKER" FROM "Verdipapir2" WHERE "TICKER" <> '' ORDER BY "TICKER" COLLATE NORWEGIAN)");
// ?1 to ?17 are bound from values(), whose order follows kColumns.
const QString kInsert = QStringLiteral(R"(INSERT INTO "Verdipapir2" ()") + kColumns +
                        QStringLiteral(") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                                       "?15, ?16, ?17)");
// The SET list repeats kColumns' order as ?1 to ?17 so that one values() list serves insert and
// update; ?18 is the rowid.
const QString kUpdate = QStringLiteral(
    R"(UPDATE "Verdipapir2" SET "TICKER" = ?1, "BESKRIVELSE" = ?2, "KURS" = ?3, "ÅRSKURS" = ?4, "FJOR" = ?5, )"
    R"("OMREGNET" = ?6, "PÅLYDENDE" = ?7, "FORETAGSNUMMER" = ?8, "AKSJETYPE" = ?9, "RISKBELØP" = ?10, )"
    R"("RISKDATO" = ?11, "RiskHistorie" = ?12, "KURSDATO" = ?13, "LinkString" = ?14, "LinkType" = ?15, )"
    R"("SkattKode" = ?16, "ISIN" = ?17 WHERE rowid = ?18)");
const QString kRemove = QStringLiteral(R"(DELETE FROM "Verdipapir2" WHERE rowid = ?)");
const QString kRenameTicker = QStringLiteral(R"(UPDATE "Verdipapir2" SET "TICKER" = ? WHERE rowid = ?)");
const QString kSetLink =
    QStringLiteral(R"(UPDATE "Verdipapir2" SET "LinkType" = ?, "LinkString" = ? WHERE rowid = ?)");

// A row selected as rowid followed by kColumns.
Security securityAt(const Statement &row)
{
    // Index 0 is the rowid, so each field's index is its place in kColumns plus one.
    Security s;
    s.rowid = row.value(0).toLongLong();
    s.TICKER = TextAt(row, 1);
    s.BESKRIVELSE = TextAt(row, 2);
    s.KURS = NumberAt(row, 3);
    s.ÅRSKURS = NumberAt(row, 4);
    s.FJOR = NumberAt(row, 5);
    s.OMREGNET = NumberAt(row, 6);
    s.PÅLYDENDE = NumberAt(row, 7);
    s.FORETAGSNUMMER = TextAt(row, 8);
    s.AKSJETYPE = TextAt(row, 9);
    s.RISKBELØP = NumberAt(row, 10);
    s.RISKDATO = DateAt(row, 11);
    s.RiskHistorie = TextAt(row, 12);
    s.KURSDATO = DateAt(row, 13);
    s.LinkString = TextAt(row, 14);
    s.LinkType = TextAt(row, 15);
    s.SkattKode = TextAt(row, 16);
    s.ISIN = TextAt(row, 17);
    return s;
}

} // namespace

const QStringList &RegisterTable::columns()
{
    using namespace db::Verdipapir2;
    // The order must match kColumns, because values() is bound to placeholders numbered in that
    // order.
    static const QStringList names = {TICKER,   BESKRIVELSE, KURS,         ÅRSKURS,  FJOR,       OMREGNET,
                                      PÅLYDENDE, FORETAGSNUMMER, AKSJETYPE, RISKBELØP, RISKDATO,  RiskHistorie,
                                      KURSDATO, LinkString,  LinkType,     SkattKode, ISIN};
    return names;
}

QVariantList RegisterTable::values(const Security &s)
{
    return {StoredText(s.TICKER),         StoredText(s.BESKRIVELSE), StoredNumber(s.KURS),
            StoredNumber(s.ÅRSKURS),      StoredNumber(s.FJOR),      StoredNumber(s.OMREGNET),
            StoredNumber(s.PÅLYDENDE),    StoredText(s.FORETAGSNUMMER), StoredText(s.AKSJETYPE),
            StoredNumber(s.RISKBELØP),    StoredDate(s.RISKDATO),    StoredText(s.RiskHistorie),
            StoredDate(s.KURSDATO),       StoredText(s.LinkString),  StoredText(s.LinkType),
            StoredText(s.SkattKode),      StoredText(s.ISIN)};
}

QStringList RegisterTable::statements()
{
    return {kListInTableOrder, kListByTicker, kWithTicker, kFind,   kAt,           kExists, kTickers,
            kInsert,           kUpdate,       kRemove,     kRenameTicker, kSetLink};
}

QVector<Security> RegisterTable::read(const QString &sql, const QVariantList &params)
{
    Statement &statement = m_db.cached(sql);
    statement.bindAll(params);
    QVector<Security> rows;
    // Stepping to the end closes the read, so no snapshot is held between commands.
    while (statement.step())
        rows.append(securityAt(statement));
    return rows;
}

QVector<Security> RegisterTable::list(RegisterOrder order)
{
    return read(order == RegisterOrder::Ticker ? kListByTicker : kListInTableOrder);
}

QVector<Security> RegisterTable::withTicker(const QString &ticker)
{
    return read(kWithTicker, {ticker});
}

std::optional<Security> RegisterTable::find(const QString &ticker)
{
    const QVector<Security> rows = read(kFind, {ticker});
    // kFind returns at most one row; an empty result means no row carries the symbol.
    return rows.isEmpty() ? std::nullopt : std::optional<Security>(rows.first());
}

std::optional<Security> RegisterTable::at(qint64 rowid)
{
    const QVector<Security> rows = read(kAt, {rowid});
    return rows.isEmpty() ? std::nullopt : std::optional<Security>(rows.first());
}

bool RegisterTable::exists(const QString &ticker)
{
    Statement &statement = m_db.cached(kExists);
    statement.bind(1, ticker);
    bool found = false;
    // LIMIT 1 lets this loop run at most once; it still steps until the statement is done, which
    // ends the read as read() does.
    while (statement.step())
        found = true;
    return found;
}

QStringList RegisterTable::tickers()
{
    Statement &statement = m_db.cached(kTickers);
    QStringList symbols;
    while (statement.step())
        symbols << statement.value(0).toString();
    return symbols;
}

qint64 RegisterTable::insert(const Security &security)
{
    m_db.cached(kInsert).bindAll(values(security)).run();
    // The rowid is read right after the insert runs; another insert on the same connection in
    // between would change it.
    return m_db.lastInsertRowid();
}

void RegisterTable::update(const Security &security)
{
    // bindAll fills ?1 to ?17 from values(), then the rowid goes to ?18 for the WHERE clause.
    m_db.cached(kUpdate).bindAll(values(security)).bind(18, security.rowid).run();
}

void RegisterTable::remove(qint64 rowid)
{
    m_db.cached(kRemove).bind(1, rowid).run();
}

void RegisterTable::renameTicker(qint64 rowid, const QString &ticker)
{
    // The list order matches the placeholders: the symbol first, then the rowid.
    m_db.cached(kRenameTicker).bindAll({ticker, rowid}).run();
}

void RegisterTable::setLink(qint64 rowid, const QString &linkType, const QString &linkString)
{
    // Type, text, rowid: the order of the three placeholders in kSetLink.
    m_db.cached(kSetLink).bindAll({linkType, linkString, rowid}).run();
}
