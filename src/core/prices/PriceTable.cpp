/*
 * Keeps the SQL for the History price table as fixed texts and runs each one through the
 * database's cached prepared statements, with every value bound as a parameter. Reads go through
 * read, which steps a statement to its end and builds a PriceRow from each row by column position.
 * setRate tries an update first and inserts only when no row changed, while storeRate and
 * storeRates use one upsert on (Symbol, RateDate). storeRates packs fixed-size batches into one
 * multi-row statement and hands the remainder to storeRate, and both share a per-table cache of
 * stored date values. statements lists every SQL text the table runs, including each shape of the
 * listing query.
 */
#include "prices/PriceTable.h"

#include "data/Columns.h"
#include "data/Database.h"
#include "data/PageCache.h"

#include <algorithm>

namespace {

// The column order here is the order priceAt reads by position (0 Symbol to 4 Volume), so every
// query built on kSelect must keep it.
const QString kSelect = QStringLiteral(R"(SELECT "Symbol", "RateDate", "Rate", "Module", "Volume" FROM "History")");
const QString kFind = kSelect + QStringLiteral(R"( WHERE "Symbol" = ? AND "RateDate" = ?)");
const QString kPrices = kSelect + QStringLiteral(R"( WHERE "Symbol" = ? ORDER BY "RateDate")");
// Numbered parameters let one list {symbol, date, rate} bind both this update and kInsertRate,
// even though the rate comes first in this text.
const QString kUpdateRate =
    QStringLiteral(R"(UPDATE "History" SET "Rate" = ?3 WHERE "Symbol" = ?1 AND "RateDate" = ?2)");
const QString kInsertRate =
    QStringLiteral(R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate") VALUES (?1, ?2, ?3))");
const QString kRemove = QStringLiteral(R"(DELETE FROM "History" WHERE "Symbol" = ? AND "RateDate" = ?)");
// The ON CONFLICT target needs a unique key on exactly (Symbol, RateDate); only Rate is
// overwritten, so Module and Volume of a stored row stay.
const QString kStoreRate = QStringLiteral(
    R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate") VALUES (?1, ?2, ?3) )"
    R"(ON CONFLICT ("Symbol", "RateDate") DO UPDATE SET "Rate" = excluded."Rate")");
// Rows of a save written by one statement: few enough for any SQLite's limit of parameters,
// many enough that a statement's own cost is spread thin.
constexpr qsizetype kRatesPerStatement = 100;
// Built once: with 100 rows the statement holds 300 placeholders, which storeRates binds as
// symbol, date, rate for each row in turn.
const QString kStoreRates = [] {
    QStringList rows;
    for (qsizetype i = 0; i < kRatesPerStatement; ++i)
        rows << QStringLiteral("(?, ?, ?)");
    return QStringLiteral(R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate") VALUES %1 )"
                          R"(ON CONFLICT ("Symbol", "RateDate") DO UPDATE SET "Rate" = excluded."Rate")")
        .arg(rows.join(QStringLiteral(", ")));
}();
// Last() of a group is its last row in table order: the highest rowid.
const QString kLastOfEach =
    kSelect + QStringLiteral(R"( WHERE rowid IN (SELECT MAX(rowid) FROM "History" GROUP BY "Symbol"))");
// The date filter comes before the grouping, so each symbol's row is its highest rowid among that
// date's rows, not its last row overall.
const QString kLastOfEachOn = kSelect + QStringLiteral(R"( WHERE rowid IN (SELECT MAX(rowid) FROM "History" )"
                                                       R"(WHERE "RateDate" = ?1 GROUP BY "Symbol"))");
// No GROUP BY is needed: one MAX over the rows of one symbol and date yields at most one row.
const QString kLastOfSymbolOn = kSelect + QStringLiteral(R"( WHERE rowid IN (SELECT MAX(rowid) FROM "History" )"
                                                         R"(WHERE "Symbol" = ?1 AND "RateDate" = ?2))");
// coalesce makes a null Module compare equal to the empty text, so passing "" selects the rows
// without a module.
const QString kLastOfEachWithModule =
    kSelect + QStringLiteral(R"( WHERE rowid IN (SELECT MAX(rowid) FROM "History" )"
                             R"(WHERE coalesce("Module", '') = ?1 GROUP BY "Symbol"))");
const QString kNewestFirst = kSelect + QStringLiteral(R"( WHERE "Symbol" = ? ORDER BY "RateDate" DESC)");
// Ends in WHERE because listingSql always appends at least kNotBlank.
const QString kListAll = QStringLiteral(R"(SELECT * FROM "History" WHERE )");
// Opens a subquery that kListLastEnd closes, so the listing's conditions choose which rows compete
// for each symbol's highest rowid.
const QString kListLast =
    QStringLiteral(R"(SELECT * FROM "History" WHERE rowid IN (SELECT MAX(rowid) FROM "History" WHERE )");
const QString kListLastEnd = QStringLiteral(R"( GROUP BY "Symbol"))");
const QString kListOrder = QStringLiteral(" ORDER BY rowid");
const QString kSymbolIs = QStringLiteral(R"("Symbol" = ?)");
const QString kDateIs = QStringLiteral(R"("RateDate" = ?)");
// The blank row a new history file may be seeded with is no price.
const QString kNotBlank = QStringLiteral(R"(NOT ("Symbol" IS NULL AND "RateDate" IS NULL AND "Rate" IS NULL))");
const QString kRenameSymbol = QStringLiteral(R"(UPDATE "History" SET "Symbol" = ?2 WHERE "Symbol" = ?1)");

// A row selected as kSelect names its columns.
PriceRow priceAt(const Statement &row)
{
    PriceRow price;
    price.Symbol = TextAt(row, 0);
    price.RateDate = DateAt(row, 1);
    price.Rate = row.value(2).toDouble();
    price.Module = TextAt(row, 3);
    price.Volume = NumberAt(row, 4);
    return price;
}

// The listing's SQL: fixed conditions, each value a bound parameter.
QString listingSql(const QString &symbol, QDate date, bool lastOnly)
{
    // kNotBlank is always present, so the WHERE is never empty. For example, symbol "S" with an
    // invalid date gives NOT (...) AND "Symbol" = ?, and with lastOnly that condition sits inside
    // the subquery.
    QStringList conditions = {kNotBlank};
    if (!symbol.isEmpty())
        conditions << kSymbolIs;
    if (date.isValid())
        conditions << kDateIs;
    const QString where = conditions.join(QStringLiteral(" AND "));
    // The ORDER BY rowid is applied to the outer query in both shapes.
    return (lastOnly ? kListLast + where + kListLastEnd : kListAll + where) + kListOrder;
}

} // namespace

QStringList PriceTable::statements()
{
    QStringList listings;
    // Eight shapes, 2×2×2. The sample symbol and date only make the text take its non-empty and
    // valid branches, because listingSql never puts values into the SQL.
    for (const bool lastOnly : {false, true})
        for (const QString &symbol : {QString(), QStringLiteral("S")})
            for (const QDate date : {QDate(), QDate(2000, 1, 1)})
                listings << listingSql(symbol, date, lastOnly);
    return listings + QStringList{kFind,        kPrices,         kUpdateRate,           kInsertRate,  kRemove,
            kStoreRate,   kStoreRates,     kLastOfEach,     kLastOfEachOn,         kLastOfSymbolOn,
            kLastOfEachWithModule,         kNewestFirst,          kRenameSymbol};
}

QVector<PriceRow> PriceTable::read(const QString &sql, const QVariantList &params)
{
    // The statement comes from the database's cache by SQL text, so the parameters are rebound on
    // each call.
    Statement &statement = m_db.cached(sql);
    statement.bindAll(params);
    QVector<PriceRow> rows;
    // Stepping to the end closes the read, so no snapshot is held between commands.
    while (statement.step())
        rows.append(priceAt(statement));
    return rows;
}

void PriceTable::setRate(const QString &symbol, QDate date, double rate)
{
    // The same three values serve both statements, so a date is converted only once per call.
    const QVariantList params = {symbol, StoredDate(date), rate};
    m_db.cached(kUpdateRate).bindAll(params).run();
    // changes() counts the rows of the last statement. Zero means no row holds this symbol and
    // date, and only then is a row inserted.
    if (m_db.changes() == 0)
        m_db.cached(kInsertRate).bindAll(params).run();
}

std::optional<PriceRow> PriceTable::find(const QString &symbol, QDate date)
{
    const QVector<PriceRow> rows = read(kFind, {symbol, StoredDate(date)});
    // The (Symbol, RateDate) key allows at most one match, so taking the first row loses nothing.
    return rows.isEmpty() ? std::nullopt : std::optional<PriceRow>(rows.first());
}

bool PriceTable::remove(const QString &symbol, QDate date)
{
    m_db.cached(kRemove).bindAll({symbol, StoredDate(date)}).run();
    // True only when the delete removed at least one row.
    return m_db.changes() > 0;
}

QVector<PriceRow> PriceTable::prices(const QString &symbol)
{
    return read(kPrices, {symbol});
}

int PriceTable::renameSymbol(const QString &from, const QString &to)
{
    m_db.cached(kRenameSymbol).bindAll({from, to}).run();
    // The count is of rows changed by the rename.
    return m_db.changes();
}

void PriceTable::storeRate(const QString &symbol, QDate date, double rate)
{
    // Takes the cached stored date where setRate converts each time, because a save repeats the
    // same dates over many rows.
    m_db.cached(kStoreRate).bindAll({symbol, storedDate(date), rate}).run();
}

const QVariant &PriceTable::storedDate(QDate date)
{
    // Each new date adds an entry, and no member of the class removes one, so the cache grows with
    // the distinct dates stored through this table.
    auto stored = m_storedDates.constFind(date);
    if (stored == m_storedDates.constEnd())
        stored = m_storedDates.insert(date, StoredDate(date));
    return *stored;
}

void PriceTable::storeRates(std::span<const PriceToSave> prices)
{
    // For example, 250 prices run two batch statements (prices 0–99 and 100–199), and the last 50
    // go one by one through storeRate.
    while (prices.size() >= size_t(kRatesPerStatement)) {
        Statement &statement = m_db.cached(kStoreRates);
        // Parameters count from 1, three to a row: row k of a batch binds 3k+1 to 3k+3.
        int parameter = 0;
        for (const PriceToSave &price : prices.first(kRatesPerStatement)) {
            statement.bind(++parameter, price.symbol);
            statement.bind(++parameter, storedDate(price.date));
            statement.bind(++parameter, price.rate);
        }
        statement.run();
        // Moves the view past the batch just run, so a later failure leaves the earlier batches
        // already written.
        prices = prices.subspan(kRatesPerStatement);
    }
    for (const PriceToSave &price : prices)
        storeRate(price.symbol, price.date, price.rate);
}

QVector<PriceRow> PriceTable::lastOfEachSymbol()
{
    return read(kLastOfEach, {});
}

QVector<PriceRow> PriceTable::lastOfEachSymbolOn(QDate date)
{
    // StoredDate gives the date the form RateDate is stored in, so the comparison matches stored
    // rows.
    return read(kLastOfEachOn, {StoredDate(date)});
}

QVector<PriceRow> PriceTable::lastOfSymbolOn(const QString &symbol, QDate date)
{
    return read(kLastOfSymbolOn, {symbol, StoredDate(date)});
}

QVector<PriceRow> PriceTable::lastOfEachSymbolWithModule(const QString &module)
{
    return read(kLastOfEachWithModule, {module});
}

QVector<PriceRow> PriceTable::newestFirst(const QString &symbol)
{
    return read(kNewestFirst, {symbol});
}

ResultSet PriceTable::listing(const QString &symbol, QDate date, bool lastOnly)
{
    QVariantList params;
    // The parameters must follow the order in which listingSql adds conditions: symbol first, then
    // date.
    if (!symbol.isEmpty())
        params << symbol;
    if (date.isValid())
        params << StoredDate(date);
    // Unlike read, this returns the database's ResultSet with every column (SELECT *) rather than
    // PriceRows.
    return m_db.query(listingSql(symbol, date, lastOnly), params);
}

void PriceTable::holdPagesFor(qsizetype rows)
{
    // Some 100 bytes of table and index per row, and never less than every connection keeps.
    const qint64 kibibytes = std::max<qint64>(kPageCacheKibibytes, rows / 10);
    // A negative cache_size makes SQLite read the size in kibibytes rather than in pages.
    m_db.execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kibibytes));
}
