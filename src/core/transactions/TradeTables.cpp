/*
 * Reads and writes the Aksjekjøp, Aksjesalg and Transaksjon tables for the trade commands. Every
 * query is a constant SQL text. A method fetches that text's cached statement from the database,
 * binds its parameters, then either runs it or reads its rows through a reader that maps column
 * positions to the fields of Lot, SaleRow or CashEntry. A list of row ids, numbers or types is
 * sent as one JSON text and expanded in SQL with json_each. The browse methods return writable
 * sets on their table, and the update methods return the values they wrote, keyed by field name.
 */
#include "transactions/TradeTables.h"

#include "data/Columns.h"
#include "data/Schema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// ---------------------------------------------------------------- shared readers

// Row ids or texts as one bound parameter, read back with json_each: one query for any count.
QString jsonArray(const QJsonArray &array)
{
    // The compact form keeps the bound text short, for example [3,7,12] or ["K1","K2"].
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A null or non-number cell reads as 0.
double numberOrZeroAt(const Statement &row, int column)
{
    return NumberAt(row, column).value_or(0);
}

// A browsing set: the statement's rows, writable on their table.
ResultSet browseSet(Database &db, const QString &sql, const QString &table, const QVariantList &params = {})
{
    // The cached statement is shared by every call with the same SQL, so the parameters are bound
    // again on each call.
    Statement &statement = db.cached(sql);
    statement.bindAll(params);
    return db.rows(statement, table);
}

bool anyRow(Database &db, const QString &sql, const QVariantList &params)
{
    Statement &statement = db.cached(sql);
    statement.bindAll(params);
    // Only the first row is looked at. The reset readies the shared cached statement for the next
    // call with the same SQL.
    const bool found = statement.step();
    statement.reset();
    return found;
}

// The number in the first column of a query that gives one row (a total).
double total(Database &db, const QString &sql, const QVariantList &params)
{
    Statement &statement = db.cached(sql);
    statement.bindAll(params);
    // No row, or a null first column, gives 0. For example, Sum over no rows is NULL, while
    // total() over no rows is already 0.0.
    const double sum = statement.step() ? numberOrZeroAt(statement, 0) : 0;
    statement.reset();
    return sum;
}

// The values a write bound, by the field each went to: what a browsing set shows of the row.
QVariantHash byField(const QStringList &fields, const QVariantList &values)
{
    // Fields and values are paired by position, so values must be at least as long as fields.
    QVariantHash written;
    for (int i = 0; i < fields.size(); ++i)
        written.insert(fields.at(i), values.at(i));
    return written;
}

// Every row the statement gives, each read by `read`.
template <typename Read>
auto readAll(Statement &statement, Read read)
{
    // The element type is whatever read returns, so one helper serves lots, sale rows, cash
    // entries and pairs.
    std::vector<decltype(read(statement))> rows;
    while (statement.step())
        rows.push_back(read(statement));
    return rows;
}

QStringList texts(Database &db, const QString &sql)
{
    Statement &statement = db.cached(sql);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

// ---------------------------------------------------------------- Aksjekjøp

const QString kLotColumns = QStringLiteral(
    R"(rowid, "Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Rest", "Dato", "Type", )"
    R"("OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode")");

// rowid comes first, ahead of every stored column, in each browsing set built on this text.
const QString kBrowseLots = QStringLiteral(R"(SELECT rowid, * FROM "Aksjekjøp")");
// A row is hidden only when all seven listed columns are NULL. Beløp, Type and the original values
// are not looked at.
const QString kLotNotBlank = QStringLiteral(
    R"( WHERE NOT ("Transnummer" IS NULL AND "Ticker" IS NULL AND "Antall" IS NULL AND "Kurs" IS NULL )"
    R"(AND "Kurtasje" IS NULL AND "Rest" IS NULL AND "Dato" IS NULL))");
const QString kLotsByTransnummer = kBrowseLots + kLotNotBlank + QStringLiteral(R"( ORDER BY "Transnummer", rowid)");
const QString kLotsByTicker =
    kBrowseLots + kLotNotBlank + QStringLiteral(R"( ORDER BY "Ticker", "Dato", "Transnummer", rowid)");
const QString kLotsByDato = kBrowseLots + kLotNotBlank + QStringLiteral(R"( ORDER BY "Dato", "Ticker", rowid)");
// Has no blank-row filter, so a blank row with a matching number would still show.
const QString kLotsWithNumber = kBrowseLots + QStringLiteral(R"( WHERE "Transnummer" = ? ORDER BY rowid)");
const QString kLotsWithTicker = kBrowseLots + QStringLiteral(R"( WHERE "Ticker" = ? ORDER BY rowid)");
// Has no blank-row filter. browseTicker uses it when the ticker is empty, which shows blank rows
// too.
const QString kEveryLot = kBrowseLots + QStringLiteral(" ORDER BY rowid");
// The Ticker order is the order SeekTradeRows keeps in the set it returns.
const QString kLotsForSeek = kBrowseLots + QStringLiteral(R"( ORDER BY "Ticker", rowid)");

// Returns lots with something left, oldest date first and rowid breaking ties on the same date.
// Lots whose Rest is NULL are left out, because NULL > 0 is not true.
const QString kOpenLots = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" WHERE "Rest" > 0 AND "Ticker" = ? )"
                                         R"(ORDER BY "Dato", rowid)")
                              .arg(kLotColumns);
// json_each turns the one bound JSON array into the IN list, so the same statement works for any
// count of ids.
const QString kLotsByRowid = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" )"
                                            R"(WHERE rowid IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                 .arg(kLotColumns);
const QString kLotsByNumber = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" )"
                                             R"(WHERE "Transnummer" IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                  .arg(kLotColumns);
// For each lot of ticker ?1 bought strictly before date ?2, gives its Antall and what rows of the
// same ticker sold from it on or before ?2. For example, a lot of 100 with sales of 30 on
// 2020-02-01 and 20 on 2020-04-01 gives (100, 30) for 2020-03-01.
const QString kBoughtBefore = QStringLiteral(
    R"(SELECT k."Antall", (SELECT total(s."Antall") FROM "Aksjesalg" s WHERE s."Transnummer_Kjøp" = k."Transnummer" )"
    R"(AND s."Dato" <= ?2 AND s."Ticker" = ?1) )"
    R"(FROM "Aksjekjøp" k WHERE k."Ticker" = ?1 AND k."Dato" < ?2 ORDER BY k."Dato", k.rowid)");
// The second parameter excludes one rowid, so a lot being edited does not clash with its own
// number.
const QString kLotNumberTaken =
    QStringLiteral(R"(SELECT 1 FROM "Aksjekjøp" WHERE "Transnummer" = ? AND rowid <> ? LIMIT 1)");
// A NULL Ticker fails this test as well as an empty one, because NULL <> '' is not true.
const QString kLotNumberWithSymbol =
    QStringLiteral(R"(SELECT 1 FROM "Aksjekjøp" WHERE "Transnummer" = ? AND "Ticker" <> '' LIMIT 1)");
const QString kLotHasTicker = QStringLiteral(R"(SELECT 1 FROM "Aksjekjøp" WHERE "Ticker" = ? LIMIT 1)");
// GROUP BY gives each ticker once. The NORWEGIAN collation must be defined on the connection, or
// SQLite rejects the query.
const QString kLotTickers = QStringLiteral(
    R"(SELECT "Ticker" FROM "Aksjekjøp" WHERE "Ticker" <> '' GROUP BY "Ticker" ORDER BY "Ticker" COLLATE NORWEGIAN)");
const QString kOpenLotTickers = QStringLiteral(
    R"(SELECT "Ticker" FROM "Aksjekjøp" WHERE "Rest" > 0 AND "Ticker" IS NOT NULL GROUP BY "Ticker" )"
    R"(ORDER BY "Ticker" COLLATE NORWEGIAN)");

// Shared by setRest and restoreRest. The second binds a QVariant, so it can also write NULL back.
const QString kSetRest = QStringLiteral(R"(UPDATE "Aksjekjøp" SET "Rest" = ? WHERE rowid = ?)");
// The fourteen columns are in the same order as the values insertLot binds.
const QString kInsertLot = QStringLiteral(
    R"(INSERT INTO "Aksjekjøp" ("Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Rest", "Dato", )"
    R"("Type", "OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
// The COALESCE on ?9 to ?11 keeps the stored original values when NULL is bound, so this update
// never clears them. Beløp, Referanse and ImportKode are not touched.
const QString kUpdateLotAsTyped = QStringLiteral(
    R"(UPDATE "Aksjekjøp" SET "Transnummer" = ?1, "Ticker" = ?2, "Antall" = ?3, "Kurs" = ?4, "Kurtasje" = ?5, )"
    R"("Dato" = ?6, "Type" = ?7, "Rest" = ?8, "OriginalKjøpskurs" = COALESCE(?9, "OriginalKjøpskurs"), )"
    R"("OriginalKjøpsdato" = COALESCE(?10, "OriginalKjøpsdato"), )"
    R"("OriginalKurtasje" = COALESCE(?11, "OriginalKurtasje") WHERE rowid = ?12)");
const QString kRemoveLot = QStringLiteral(R"(DELETE FROM "Aksjekjøp" WHERE rowid = ?)");
// ?1 is the old ticker and ?2 the new one, matching the bindAll order {from, to}.
const QString kRenameLotTicker = QStringLiteral(R"(UPDATE "Aksjekjøp" SET "Ticker" = ?2 WHERE "Ticker" = ?1)");
// Compares with empty text, not NULL. Only rows whose four columns hold '' are deleted, while rows
// of NULLs stay.
const QString kRemoveBlankLots = QStringLiteral(
    R"(DELETE FROM "Aksjekjøp" WHERE "Transnummer" = '' AND "Ticker" = '' AND "Antall" = '' AND "Kurs" = '')");

// The date test is strict, so lots bought on the date itself are not included.
const QString kLotsBoughtBefore =
    QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" WHERE "Ticker" = ? AND "Dato" < ? ORDER BY "Dato", rowid)")
        .arg(kLotColumns);
const QString kLotsOfEvent = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" WHERE "Ticker" = ? AND "Dato" = ? )"
                                            R"(AND "Type" = ? ORDER BY rowid)")
                                 .arg(kLotColumns);
// Each ticker and date pair that has lots of the type is given once.
const QString kLotEventsOfType = QStringLiteral(R"(SELECT "Ticker", "Dato" FROM "Aksjekjøp" WHERE "Type" = ? )"
                                                R"(GROUP BY "Ticker", "Dato" ORDER BY "Ticker", "Dato")");

// The column indexes follow kLotColumns. Beløp and the original price and brokerage stay optional,
// so their NULL survives a copy, while the other numbers read NULL as 0.
Lot readLot(const Statement &row)
{
    Lot lot;
    lot.rowid = row.value(0).toLongLong();
    lot.Transnummer = TextAt(row, 1);
    lot.Ticker = TextAt(row, 2);
    lot.Antall = numberOrZeroAt(row, 3);
    lot.Kurs = numberOrZeroAt(row, 4);
    lot.Kurtasje = numberOrZeroAt(row, 5);
    lot.Beløp = NumberAt(row, 6);
    lot.Rest = numberOrZeroAt(row, 7);
    lot.Dato = DateAt(row, 8);
    lot.Type = TextAt(row, 9);
    lot.OriginalKjøpskurs = NumberAt(row, 10);
    lot.OriginalKjøpsdato = DateAt(row, 11);
    lot.OriginalKurtasje = NumberAt(row, 12);
    lot.Referanse = TextAt(row, 13);
    lot.ImportKode = TextAt(row, 14);
    return lot;
}

std::vector<Lot> readLots(Statement &statement)
{
    return readAll(statement, readLot);
}

// Brokerage is passed on its own so that insertWithoutBrokerage can store NULL. The rowid is read
// right after the insert runs.
qint64 insertLot(Database &db, const Lot &lot, const QVariant &kurtasje)
{
    db.cached(kInsertLot)
        .bindAll({StoredText(lot.Transnummer), StoredText(lot.Ticker), lot.Antall, lot.Kurs, kurtasje,
                  StoredNumber(lot.Beløp), lot.Rest, StoredDate(lot.Dato), StoredText(lot.Type),
                  StoredNumber(lot.OriginalKjøpskurs), StoredDate(lot.OriginalKjøpsdato),
                  StoredNumber(lot.OriginalKurtasje), StoredText(lot.Referanse), StoredText(lot.ImportKode)})
        .run();
    return db.lastInsertRowid();
}

// ---------------------------------------------------------------- Aksjesalg

const QString kSaleRowColumns = QStringLiteral(
    R"(rowid, "Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Transnummer_Kjøp", "Kjøpskurs", )"
    R"("Kurtasje_Kjøp", "Dato", "Dato_Kjøp", "Type", "OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", )"
    R"("Referanse", "ImportKode")");

const QString kBrowseSaleRows = QStringLiteral(R"(SELECT rowid, * FROM "Aksjesalg")");
// Like the lot filter, but Transnummer_Kjøp takes the place of Rest in the all-NULL test.
const QString kSaleRowNotBlank = QStringLiteral(
    R"( WHERE NOT ("Transnummer" IS NULL AND "Ticker" IS NULL AND "Antall" IS NULL AND "Kurs" IS NULL )"
    R"(AND "Kurtasje" IS NULL AND "Dato" IS NULL AND "Transnummer_Kjøp" IS NULL))");
const QString kSaleRowsByTransnummer =
    kBrowseSaleRows + kSaleRowNotBlank + QStringLiteral(R"( ORDER BY "Transnummer", rowid)");
const QString kSaleRowsByTicker =
    kBrowseSaleRows + kSaleRowNotBlank + QStringLiteral(R"( ORDER BY "Ticker", "Transnummer", "Dato", rowid)");
const QString kSaleRowsByDato =
    kBrowseSaleRows + kSaleRowNotBlank + QStringLiteral(R"( ORDER BY "Dato", "Ticker", "Transnummer", rowid)");
const QString kBrowseSaleNumber = kBrowseSaleRows + QStringLiteral(R"( WHERE "Transnummer" = ? ORDER BY rowid)");
const QString kSaleRowsWithTicker = kBrowseSaleRows + QStringLiteral(R"( WHERE "Ticker" = ? ORDER BY rowid)");
const QString kEverySaleRow = kBrowseSaleRows + QStringLiteral(" ORDER BY rowid");
const QString kSaleRowsForSeek = kBrowseSaleRows + QStringLiteral(R"( ORDER BY "Ticker", rowid)");

const QString kRowsWithNumber =
    QStringLiteral(R"(SELECT %1 FROM "Aksjesalg" WHERE "Transnummer" = ? ORDER BY rowid)").arg(kSaleRowColumns);
const QString kRowsDrawnOn =
    QStringLiteral(R"(SELECT %1 FROM "Aksjesalg" WHERE "Transnummer_Kjøp" = ? ORDER BY rowid)").arg(kSaleRowColumns);
const QString kSaleNumberExists = QStringLiteral(R"(SELECT 1 FROM "Aksjesalg" WHERE "Transnummer" = ? LIMIT 1)");
// The ticker must match too, so the same lot number under another symbol does not count.
const QString kAnyDrawnOn =
    QStringLiteral(R"(SELECT 1 FROM "Aksjesalg" WHERE "Transnummer_Kjøp" = ? AND "Ticker" = ? LIMIT 1)");
// total() gives 0.0 when no row is drawn on the lot.
const QString kSoldFrom =
    QStringLiteral(R"(SELECT total("Antall") FROM "Aksjesalg" WHERE "Transnummer_Kjøp" = ? AND "Ticker" = ?)");
// The date is inclusive. The parameter order is lot number, date, ticker, as soldFromUpTo binds
// them.
const QString kSoldFromUpTo = QStringLiteral(
    R"(SELECT total("Antall") FROM "Aksjesalg" WHERE "Transnummer_Kjøp" = ? AND "Dato" <= ? AND "Ticker" = ?)");

const QString kInsertSaleRow = QStringLiteral(
    R"(INSERT INTO "Aksjesalg" ("Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", )"
    R"("Transnummer_Kjøp", "Kjøpskurs", "Kurtasje_Kjøp", "Dato", "Dato_Kjøp", "Type", "OriginalKjøpskurs", )"
    R"("OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
// Moves every sale row drawn on lot ?7 onto the lot given, and gives each row its share of that
// lot's brokerage. For example, a row of 50 from a lot of 200 with brokerage 100 gets 50 / 200 *
// 100 = 25. A lot Antall of 0 gives NULL, which is SQLite's result for division by zero.
const QString kFollowLot = QStringLiteral(
    R"(UPDATE "Aksjesalg" SET "Ticker" = ?1, "Transnummer_Kjøp" = ?2, "Kjøpskurs" = ?3, )"
    R"("Kurtasje_Kjøp" = "Antall" / ?4 * ?5, "Dato_Kjøp" = ?6 WHERE "Transnummer_Kjøp" = ?7)");
// Rows with an empty or NULL Ticker keep their original values.
const QString kSetOriginalValues = QStringLiteral(
    R"(UPDATE "Aksjesalg" SET "OriginalKjøpskurs" = ?, "OriginalKjøpsdato" = ?, "OriginalKurtasje" = ? )"
    R"(WHERE "Transnummer_Kjøp" = ? AND "Ticker" <> '')");
// Positional parameters: the seven values come first and the rowid is bound last, as the eighth.
const QString kUpdateDividendRow = QStringLiteral(
    R"(UPDATE "Aksjesalg" SET "Transnummer" = ?, "Ticker" = ?, "Antall" = ?, "Kurs" = ?, "Kurtasje" = ?, )"
    R"("Dato" = ?, "Type" = ? WHERE rowid = ?)");
const QString kRemoveSaleRow = QStringLiteral(R"(DELETE FROM "Aksjesalg" WHERE rowid = ?)");
// Deletes every row of a sale number, one row for each lot the sale drew on.
const QString kRemoveNumber = QStringLiteral(R"(DELETE FROM "Aksjesalg" WHERE "Transnummer" = ?)");
const QString kRenameSaleTicker = QStringLiteral(R"(UPDATE "Aksjesalg" SET "Ticker" = ?2 WHERE "Ticker" = ?1)");
// Uses the same empty-text test as kRemoveBlankLots, here also on Kjøpskurs. Rows of NULLs stay.
const QString kRemoveBlankSaleRows =
    QStringLiteral(R"(DELETE FROM "Aksjesalg" WHERE "Transnummer" = '' AND "Ticker" = '' AND "Antall" = '' )"
                   R"(AND "Kurs" = '' AND "Kjøpskurs" = '')");

// Includes rows on the date itself. Unlike kAnyDrawnOn, it does not filter on ticker.
const QString kRowsDrawnOnFrom =
    QStringLiteral(R"(SELECT %1 FROM "Aksjesalg" WHERE "Transnummer_Kjøp" = ? AND "Dato" >= ? ORDER BY rowid)")
        .arg(kSaleRowColumns);
const QString kSaleHasTicker = QStringLiteral(R"(SELECT 1 FROM "Aksjesalg" WHERE "Ticker" = ? LIMIT 1)");

// The column indexes follow kSaleRowColumns. Kurtasje stays optional so that a dividend row
// without brokerage keeps its NULL.
SaleRow readSaleRow(const Statement &row)
{
    SaleRow sale;
    sale.rowid = row.value(0).toLongLong();
    sale.Transnummer = TextAt(row, 1);
    sale.Ticker = TextAt(row, 2);
    sale.Antall = numberOrZeroAt(row, 3);
    sale.Kurs = numberOrZeroAt(row, 4);
    sale.Kurtasje = NumberAt(row, 5);
    sale.Beløp = NumberAt(row, 6);
    sale.Transnummer_Kjøp = TextAt(row, 7);
    sale.Kjøpskurs = numberOrZeroAt(row, 8);
    sale.Kurtasje_Kjøp = numberOrZeroAt(row, 9);
    sale.Dato = DateAt(row, 10);
    sale.Dato_Kjøp = DateAt(row, 11);
    sale.Type = TextAt(row, 12);
    sale.OriginalKjøpskurs = NumberAt(row, 13);
    sale.OriginalKjøpsdato = DateAt(row, 14);
    sale.OriginalKurtasje = NumberAt(row, 15);
    sale.Referanse = TextAt(row, 16);
    sale.ImportKode = TextAt(row, 17);
    return sale;
}

std::vector<SaleRow> readSaleRows(Statement &statement)
{
    return readAll(statement, readSaleRow);
}

// ---------------------------------------------------------------- Transaksjon

const QString kCashColumns = QStringLiteral(R"(rowid, "Transnummer", "Ticker", "Dato", "Beløp", "TransType")");

const QString kBrowseCash = QStringLiteral(R"(SELECT rowid, * FROM "Transaksjon")");
const QString kCashNotBlank = QStringLiteral(R"( WHERE NOT ("Transnummer" IS NULL AND "Ticker" IS NULL )"
                                             R"(AND "Dato" IS NULL AND "Beløp" IS NULL AND "TransType" IS NULL))");
const QString kEveryCashEntry = kBrowseCash + kCashNotBlank + QStringLiteral(" ORDER BY rowid");
// Has no blank-row filter, so a blank entry can still be opened by its rowid.
const QString kCashEntryAt = kBrowseCash + QStringLiteral(" WHERE rowid = ? ORDER BY rowid");
const QString kCashForSeek = kBrowseCash + kCashNotBlank + QStringLiteral(R"( ORDER BY "Ticker", rowid)");

// Only entries strictly before the date count. Sum over no rows is NULL, which total() turns into
// 0.
const QString kBalanceBefore = QStringLiteral(R"(SELECT Sum("Beløp") FROM "Transaksjon" WHERE "Dato" < ?)");
// LIKE lets the type pattern hold % and _, and SQLite's LIKE ignores case for ASCII letters.
const QString kFirstOfKind = QStringLiteral(R"(SELECT %1 FROM "Transaksjon" WHERE "TransType" LIKE ? )"
                                            R"(AND "Transnummer" = ? ORDER BY rowid LIMIT 1)")
                                 .arg(kCashColumns);
const QString kFirstWithNumber =
    QStringLiteral(R"(SELECT %1 FROM "Transaksjon" WHERE "Transnummer" = ? ORDER BY rowid LIMIT 1)")
        .arg(kCashColumns);
const QString kCashWithNumber = QStringLiteral(R"(SELECT %1 FROM "Transaksjon" WHERE "Transnummer" = ? )"
                                               R"(AND "TransType" IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                    .arg(kCashColumns);
const QString kInsertCash = QStringLiteral(
    R"(INSERT INTO "Transaksjon" ("Transnummer", "Ticker", "Dato", "Beløp", "TransType") VALUES (?, ?, ?, ?, ?))");
const QString kUpdateCash = QStringLiteral(R"(UPDATE "Transaksjon" SET "Transnummer" = ?, "Ticker" = ?, "Dato" = ?, )"
                                           R"("Beløp" = ?, "TransType" = ? WHERE rowid = ?)");
const QString kRemoveCash = QStringLiteral(R"(DELETE FROM "Transaksjon" WHERE rowid = ?)");
const QString kRemoveCashWithNumber =
    QStringLiteral(R"(DELETE FROM "Transaksjon" WHERE "Transnummer" = ? )"
                   R"(AND "TransType" IN (SELECT value FROM json_each(?)))");
const QString kRenameCashTicker = QStringLiteral(R"(UPDATE "Transaksjon" SET "Ticker" = ?2 WHERE "Ticker" = ?1)");

const QString kCashHasTicker = QStringLiteral(R"(SELECT 1 FROM "Transaksjon" WHERE "Ticker" = ? LIMIT 1)");

// A NULL Beløp reads as 0.
CashEntry readCashEntry(const Statement &row)
{
    CashEntry entry;
    entry.rowid = row.value(0).toLongLong();
    entry.Transnummer = TextAt(row, 1);
    entry.Ticker = TextAt(row, 2);
    entry.Dato = DateAt(row, 3);
    entry.Beløp = numberOrZeroAt(row, 4);
    entry.TransType = TextAt(row, 5);
    return entry;
}

// Gives at most the first row, and nullopt when the query finds none.
std::optional<CashEntry> firstEntry(Database &db, const QString &sql, const QVariantList &params)
{
    Statement &statement = db.cached(sql);
    statement.bindAll(params);
    std::optional<CashEntry> entry;
    if (statement.step())
        entry = readCashEntry(statement);
    statement.reset();
    return entry;
}

// ---------------------------------------------------------------- relinking and the remainder check

// A lot's fields (as kLotColumns, on the alias k), whether its Rest is stored and what the rows
// of its symbol drawn on it sold; the rows counted are those whose type is not in the JSON list ?1.
const QString kLotsWithSold = QStringLiteral(
    R"(SELECT k.rowid, k."Transnummer", k."Ticker", k."Antall", k."Kurs", k."Kurtasje", k."Beløp", k."Rest", )"
    R"(k."Dato", k."Type", k."OriginalKjøpskurs", k."OriginalKjøpsdato", k."OriginalKurtasje", k."Referanse", )"
    R"(k."ImportKode", k."Rest" IS NOT NULL, ifnull(s.sold, 0) FROM "Aksjekjøp" k LEFT JOIN )"
    R"((SELECT "Transnummer_Kjøp" AS lot, "Ticker" AS symbol, total("Antall") AS sold FROM "Aksjesalg" )"
    R"(WHERE "Transnummer_Kjøp" <> '' AND ifnull("Type", '') NOT IN (SELECT value FROM json_each(?1)) )"
    R"(GROUP BY "Transnummer_Kjøp", "Ticker") s ON s.lot = k."Transnummer" AND s.symbol = k."Ticker" )"
    R"(WHERE k."Ticker" <> '')");
// Column 15 tells whether the lot's Rest is stored, and column 16 is what the sale rows of its
// number and symbol sold, or 0 when none did.
const QString kEveryLotWithSold = kLotsWithSold + QStringLiteral(" ORDER BY k.rowid");
// Lists lots with no Rest, or whose Rest differs from Antall minus sold by more than ?2. With
// Antall 100 and sold 30, a Rest of 70.0000001 passes a tolerance of 1e-6, while a Rest of 60 is
// listed.
const QString kRestMismatches = kLotsWithSold + QStringLiteral(
    R"( AND (k."Rest" IS NULL OR abs(k."Rest" - (ifnull(k."Antall", 0) - ifnull(s.sold, 0))) > ?2) ORDER BY k.rowid)");

// ifnull makes a NULL Type compare as '', so an empty text in the list picks up rows with no type.
const QString kSaleRowsOfTypesBySymbol =
    QStringLiteral(R"(SELECT %1 FROM "Aksjesalg" WHERE "Ticker" <> '' )"
                   R"(AND ifnull("Type", '') IN (SELECT value FROM json_each(?)) )"
                   R"(ORDER BY "Ticker", "Dato", "Transnummer", "Transnummer_Kjøp", rowid)")
        .arg(kSaleRowColumns);
// Rewrites every column except Transnummer, Ticker and Dato, which therefore stay as stored.
const QString kRematchSaleRow = QStringLiteral(
    R"(UPDATE "Aksjesalg" SET "Antall" = ?, "Kurs" = ?, "Kurtasje" = ?, "Beløp" = ?, "Transnummer_Kjøp" = ?, )"
    R"("Kjøpskurs" = ?, "Kurtasje_Kjøp" = ?, "Dato_Kjøp" = ?, "Type" = ?, "OriginalKjøpskurs" = ?, )"
    R"("OriginalKjøpsdato" = ?, "OriginalKurtasje" = ?, "Referanse" = ?, "ImportKode" = ? WHERE rowid = ?)");

// Columns 0 to 14 read as a lot because kLotsWithSold selects them in kLotColumns order.
std::vector<LotWithSold> readLotsWithSold(Statement &statement)
{
    return readAll(statement, [](const Statement &row) {
        return LotWithSold{readLot(row), row.value(15).toBool(), numberOrZeroAt(row, 16)};
    });
}

} // namespace

// ---------------------------------------------------------------- LotTable

QStringList LotTable::statements()
{
    // Lists every Aksjekjøp statement the methods below fetch with cached.
    return {kLotsByTransnummer, kLotsByTicker,     kLotsByDato,      kLotsWithNumber,      kLotsWithTicker,
            kEveryLot,          kLotsForSeek,      kOpenLots,        kLotsByRowid,         kLotsByNumber,
            kBoughtBefore,      kLotNumberTaken,   kLotNumberWithSymbol, kLotHasTicker,    kLotTickers,
            kOpenLotTickers,    kSetRest,          kInsertLot,       kUpdateLotAsTyped,    kRemoveLot,
            kRenameLotTicker,   kRemoveBlankLots,  kLotsBoughtBefore, kLotsOfEvent,         kLotEventsOfType,
            kEveryLotWithSold,  kRestMismatches};
}

ResultSet LotTable::browse(TradeSortOrder order)
{
    // The Transnummer case falls through to the return after the switch, which also catches any
    // value outside the enum.
    switch (order) {
    case TradeSortOrder::Ticker:
        return browseSet(m_db, kLotsByTicker, db::Aksjekjøp::table);
    case TradeSortOrder::Dato:
        return browseSet(m_db, kLotsByDato, db::Aksjekjøp::table);
    case TradeSortOrder::Transnummer:
        break;
    }
    return browseSet(m_db, kLotsByTransnummer, db::Aksjekjøp::table);
}

ResultSet LotTable::browseNumber(const QString &number)
{
    return browseSet(m_db, kLotsWithNumber, db::Aksjekjøp::table, {number});
}

ResultSet LotTable::browseTicker(const QString &ticker)
{
    // An empty ticker shows every lot, blank rows included.
    if (ticker.isEmpty())
        return browseSet(m_db, kEveryLot, db::Aksjekjøp::table);
    return browseSet(m_db, kLotsWithTicker, db::Aksjekjøp::table, {ticker});
}

ResultSet LotTable::browseForSeek()
{
    return browseSet(m_db, kLotsForSeek, db::Aksjekjøp::table);
}

std::vector<Lot> LotTable::openLots(const QString &ticker)
{
    Statement &statement = m_db.cached(kOpenLots);
    statement.bind(1, ticker);
    return readLots(statement);
}

std::vector<Lot> LotTable::byRowids(const std::vector<qint64> &rowids)
{
    QJsonArray array;
    // The ids go in as doubles because JSON numbers are doubles. They stay exact up to 2^53.
    for (const qint64 rowid : rowids)
        array.append(double(rowid));
    Statement &statement = m_db.cached(kLotsByRowid);
    statement.bind(1, jsonArray(array));
    return readLots(statement);
}

std::vector<Lot> LotTable::byNumbers(const QStringList &numbers)
{
    Statement &statement = m_db.cached(kLotsByNumber);
    statement.bind(1, jsonArray(QJsonArray::fromStringList(numbers)));
    return readLots(statement);
}

std::vector<LotSoldByDate> LotTable::boughtBefore(const QString &ticker, QDate date)
{
    Statement &statement = m_db.cached(kBoughtBefore);
    // The ticker fills ?1 and the date ?2, and the query uses each of them twice.
    statement.bindAll({ticker, StoredDate(date)});
    return readAll(statement, [](const Statement &row) {
        return LotSoldByDate{numberOrZeroAt(row, 0), numberOrZeroAt(row, 1)};
    });
}

bool LotTable::numberTaken(const QString &number, qint64 exceptRowid)
{
    // Pass the rowid of the lot being edited, so the lot's own number is not counted as taken.
    return anyRow(m_db, kLotNumberTaken, {number, exceptRowid});
}

bool LotTable::numberTakenWithSymbol(const QString &number)
{
    return anyRow(m_db, kLotNumberWithSymbol, {number});
}

bool LotTable::hasTicker(const QString &ticker)
{
    return anyRow(m_db, kLotHasTicker, {ticker});
}

QStringList LotTable::tickers()
{
    return texts(m_db, kLotTickers);
}

QStringList LotTable::tickersWithOpenLots()
{
    return texts(m_db, kOpenLotTickers);
}

void LotTable::setRest(qint64 rowid, double rest)
{
    m_db.cached(kSetRest).bindAll({rest, rowid}).run();
}

qint64 LotTable::insert(const Lot &lot)
{
    // The lot's own brokerage is stored, and it reads 0 when it was NULL.
    return insertLot(m_db, lot, lot.Kurtasje);
}

qint64 LotTable::insertWithoutBrokerage(const Lot &lot)
{
    return insertLot(m_db, lot, QVariant());
}

// The eight typed values fill ?1 to ?8 and the three originals ?9 to ?11, and then the rowid is
// bound to ?12.
QVariantHash LotTable::updateAsTyped(const Lot &lot)
{
    using namespace db::Aksjekjøp;
    const QVariantList typed = {StoredText(lot.Transnummer), StoredText(lot.Ticker), lot.Antall, lot.Kurs,
                                lot.Kurtasje, StoredDate(lot.Dato), StoredText(lot.Type), lot.Rest};
    const QVariantList originals = {StoredNumber(lot.OriginalKjøpskurs), StoredDate(lot.OriginalKjøpsdato),
                                    StoredNumber(lot.OriginalKurtasje)};
    m_db.cached(kUpdateLotAsTyped).bindAll(typed + originals).bind(12, lot.rowid).run();

    QVariantHash written = byField({Transnummer, Ticker, Antall, Kurs, Kurtasje, Dato, Type, Rest}, typed);
    const QStringList originalFields = {OriginalKjøpskurs, OriginalKjøpsdato, OriginalKurtasje};
    // A NULL original is left out of the hash, because the COALESCE kept the stored value and that
    // value is not known here.
    for (int i = 0; i < originalFields.size(); ++i)
        if (!originals.at(i).isNull())
            written.insert(originalFields.at(i), originals.at(i));
    return written;
}

void LotTable::remove(qint64 rowid)
{
    m_db.cached(kRemoveLot).bindAll({rowid}).run();
}

void LotTable::renameTicker(const QString &from, const QString &to)
{
    m_db.cached(kRenameLotTicker).bindAll({from, to}).run();
}

void LotTable::removeBlank()
{
    // Leaves rows of NULLs in place, as the query compares only with empty text.
    m_db.cached(kRemoveBlankLots).run();
}

std::vector<Lot> LotTable::boughtBeforeLots(const QString &ticker, QDate date)
{
    Statement &statement = m_db.cached(kLotsBoughtBefore);
    statement.bindAll({ticker, StoredDate(date)});
    return readLots(statement);
}

void LotTable::restoreRest(qint64 rowid, const QVariant &stored)
{
    // Takes a QVariant, so that a Rest that was NULL can be written back as NULL.
    m_db.cached(kSetRest).bindAll({stored, rowid}).run();
}

std::vector<Lot> LotTable::ofEvent(const QString &ticker, QDate date, const QString &type)
{
    Statement &statement = m_db.cached(kLotsOfEvent);
    statement.bindAll({ticker, StoredDate(date), type});
    return readLots(statement);
}

std::vector<std::pair<QString, QDate>> LotTable::eventsOfType(const QString &type)
{
    Statement &statement = m_db.cached(kLotEventsOfType);
    statement.bindAll({type});
    return readAll(statement, [](const Statement &row) { return std::pair{TextAt(row, 0), DateAt(row, 1)}; });
}

std::vector<LotWithSold> LotTable::withSold(const QStringList &leftOutTypes)
{
    Statement &statement = m_db.cached(kEveryLotWithSold);
    // Sale rows whose type is in leftOutTypes are not counted as sold.
    statement.bind(1, jsonArray(QJsonArray::fromStringList(leftOutTypes)));
    return readLotsWithSold(statement);
}

std::vector<LotWithSold> LotTable::restMismatches(double tolerance)
{
    Statement &statement = m_db.cached(kRestMismatches);
    // The empty JSON list means that no type is left out, so every sale row counts.
    statement.bindAll({jsonArray(QJsonArray()), tolerance});
    return readLotsWithSold(statement);
}

// ---------------------------------------------------------------- SaleRowTable

QStringList SaleRowTable::statements()
{
    return {kSaleRowsByTransnummer, kSaleRowsByTicker, kSaleRowsByDato,    kBrowseSaleNumber,  kSaleRowsWithTicker,
            kEverySaleRow,          kSaleRowsForSeek,  kRowsWithNumber,    kRowsDrawnOn,       kSaleNumberExists,
            kAnyDrawnOn,            kSoldFrom,         kSoldFromUpTo,      kInsertSaleRow,     kFollowLot,
            kSetOriginalValues,     kUpdateDividendRow, kRemoveSaleRow,    kRemoveNumber,      kRenameSaleTicker,
            kRemoveBlankSaleRows, kRowsDrawnOnFrom, kSaleHasTicker,
            kSaleRowsOfTypesBySymbol, kRematchSaleRow};
}

ResultSet SaleRowTable::browse(TradeSortOrder order)
{
    switch (order) {
    case TradeSortOrder::Ticker:
        return browseSet(m_db, kSaleRowsByTicker, db::Aksjesalg::table);
    case TradeSortOrder::Dato:
        return browseSet(m_db, kSaleRowsByDato, db::Aksjesalg::table);
    case TradeSortOrder::Transnummer:
        break;
    }
    // The same fallback as LotTable::browse, for Transnummer and for any value outside the enum.
    return browseSet(m_db, kSaleRowsByTransnummer, db::Aksjesalg::table);
}

ResultSet SaleRowTable::browseNumber(const QString &number)
{
    return browseSet(m_db, kBrowseSaleNumber, db::Aksjesalg::table, {number});
}

ResultSet SaleRowTable::browseTicker(const QString &ticker)
{
    if (ticker.isEmpty())
        return browseSet(m_db, kEverySaleRow, db::Aksjesalg::table);
    return browseSet(m_db, kSaleRowsWithTicker, db::Aksjesalg::table, {ticker});
}

ResultSet SaleRowTable::browseForSeek()
{
    return browseSet(m_db, kSaleRowsForSeek, db::Aksjesalg::table);
}

std::vector<SaleRow> SaleRowTable::withNumber(const QString &number)
{
    Statement &statement = m_db.cached(kRowsWithNumber);
    statement.bind(1, number);
    return readSaleRows(statement);
}

std::vector<SaleRow> SaleRowTable::drawnOn(const QString &lotNumber)
{
    Statement &statement = m_db.cached(kRowsDrawnOn);
    statement.bind(1, lotNumber);
    return readSaleRows(statement);
}

bool SaleRowTable::numberExists(const QString &number)
{
    return anyRow(m_db, kSaleNumberExists, {number});
}

bool SaleRowTable::anyDrawnOn(const QString &lotNumber, const QString &ticker)
{
    return anyRow(m_db, kAnyDrawnOn, {lotNumber, ticker});
}

double SaleRowTable::soldFrom(const QString &lotNumber, const QString &ticker)
{
    return total(m_db, kSoldFrom, {lotNumber, ticker});
}

double SaleRowTable::soldFromUpTo(const QString &lotNumber, const QString &ticker, QDate date)
{
    // Binds in the order the query takes them: lot number, date, ticker.
    return total(m_db, kSoldFromUpTo, {lotNumber, StoredDate(date), ticker});
}

qint64 SaleRowTable::insert(const SaleRow &row)
{
    // The seventeen values follow the column list of kInsertSaleRow. A Kurtasje that is nullopt is
    // stored as NULL.
    m_db.cached(kInsertSaleRow)
        .bindAll({StoredText(row.Transnummer), StoredText(row.Ticker), row.Antall, row.Kurs,
                  StoredNumber(row.Kurtasje), StoredNumber(row.Beløp), StoredText(row.Transnummer_Kjøp), row.Kjøpskurs,
                  row.Kurtasje_Kjøp, StoredDate(row.Dato), StoredDate(row.Dato_Kjøp), StoredText(row.Type),
                  StoredNumber(row.OriginalKjøpskurs), StoredDate(row.OriginalKjøpsdato),
                  StoredNumber(row.OriginalKurtasje), StoredText(row.Referanse), StoredText(row.ImportKode)})
        .run();
    return m_db.lastInsertRowid();
}

void SaleRowTable::followLot(const QString &drawnFrom, const Lot &lot)
{
    // The values fill ?1 to ?7 in order. The lot's Antall (?4) and Kurtasje (?5) split the
    // brokerage by each row's Antall, and drawnFrom (?7) selects the rows to move.
    m_db.cached(kFollowLot)
        .bindAll({StoredText(lot.Ticker), StoredText(lot.Transnummer), lot.Kurs, lot.Antall, lot.Kurtasje,
                  StoredDate(lot.Dato), drawnFrom})
        .run();
}

void SaleRowTable::setOriginalValues(const QString &lotNumber, double kurs, QDate dato, double kurtasje)
{
    // Only rows drawn on lotNumber that have a non-empty Ticker are changed.
    m_db.cached(kSetOriginalValues).bindAll({kurs, StoredDate(dato), kurtasje, lotNumber}).run();
}

QVariantHash SaleRowTable::updateDividendRow(const SaleRow &row)
{
    using namespace db::Aksjesalg;
    const QVariantList values = {StoredText(row.Transnummer), StoredText(row.Ticker), row.Antall,  row.Kurs,
                                 StoredNumber(row.Kurtasje),  StoredDate(row.Dato),   StoredText(row.Type)};
    m_db.cached(kUpdateDividendRow).bindAll(values).bind(8, row.rowid).run();
    // The hash holds only the seven fields written. The other columns of the row are not touched.
    return byField({Transnummer, Ticker, Antall, Kurs, Kurtasje, Dato, Type}, values);
}

void SaleRowTable::remove(qint64 rowid)
{
    m_db.cached(kRemoveSaleRow).bindAll({rowid}).run();
}

int SaleRowTable::removeNumber(const QString &number)
{
    m_db.cached(kRemoveNumber).bindAll({number}).run();
    // changes() is read right after the delete, so it counts the rows this call removed, and 0
    // when the number had none.
    return m_db.changes();
}

void SaleRowTable::renameTicker(const QString &from, const QString &to)
{
    m_db.cached(kRenameSaleTicker).bindAll({from, to}).run();
}

void SaleRowTable::removeBlank()
{
    m_db.cached(kRemoveBlankSaleRows).run();
}

std::vector<SaleRow> SaleRowTable::drawnOnFrom(const QString &lotNumber, QDate date)
{
    Statement &statement = m_db.cached(kRowsDrawnOnFrom);
    statement.bindAll({lotNumber, StoredDate(date)});
    return readSaleRows(statement);
}

bool SaleRowTable::hasTicker(const QString &ticker)
{
    return anyRow(m_db, kSaleHasTicker, {ticker});
}

std::vector<SaleRow> SaleRowTable::ofTypesBySymbol(const QStringList &types)
{
    Statement &statement = m_db.cached(kSaleRowsOfTypesBySymbol);
    statement.bind(1, jsonArray(QJsonArray::fromStringList(types)));
    return readSaleRows(statement);
}

// Updates the rows one by one with one shared statement, keeping each row's Transnummer, Ticker
// and Dato.
void SaleRowTable::rematch(const std::vector<SaleRow> &rows)
{
    Statement &statement = m_db.cached(kRematchSaleRow);
    for (const SaleRow &row : rows) {
        const bool namesLot = !row.Transnummer_Kjøp.isEmpty();
        // The reset lets the shared statement run again for the next row.
        statement.reset();
        // A row with no lot number gets NULL in Kjøpskurs and Kurtasje_Kjøp rather than the 0 read
        // from the row.
        statement
            .bindAll({row.Antall, row.Kurs, StoredNumber(row.Kurtasje), StoredNumber(row.Beløp),
                      StoredText(row.Transnummer_Kjøp), namesLot ? QVariant(row.Kjøpskurs) : QVariant(),
                      namesLot ? QVariant(row.Kurtasje_Kjøp) : QVariant(), StoredDate(row.Dato_Kjøp),
                      StoredText(row.Type), StoredNumber(row.OriginalKjøpskurs), StoredDate(row.OriginalKjøpsdato),
                      StoredNumber(row.OriginalKurtasje), StoredText(row.Referanse), StoredText(row.ImportKode),
                      row.rowid})
            .run();
    }
}

// ---------------------------------------------------------------- CashTable

QStringList CashTable::statements()
{
    // Lists every Transaksjon statement the methods below fetch with cached.
    return {kEveryCashEntry, kCashEntryAt, kCashForSeek, kBalanceBefore, kFirstOfKind,          kFirstWithNumber,
            kCashWithNumber, kInsertCash,  kUpdateCash,  kRemoveCash,    kRemoveCashWithNumber, kRenameCashTicker,
            kCashHasTicker};
}

ResultSet CashTable::browse()
{
    return browseSet(m_db, kEveryCashEntry, db::Transaksjon::table);
}

ResultSet CashTable::browseRow(qint64 rowid)
{
    return browseSet(m_db, kCashEntryAt, db::Transaksjon::table, {rowid});
}

ResultSet CashTable::browseForSeek()
{
    return browseSet(m_db, kCashForSeek, db::Transaksjon::table);
}

double CashTable::balanceBefore(QDate date)
{
    // A date with no entries before it gives a balance of 0.
    return total(m_db, kBalanceBefore, {StoredDate(date)});
}

std::optional<CashEntry> CashTable::firstOfKind(const QString &typePattern, const QString &number)
{
    return firstEntry(m_db, kFirstOfKind, {typePattern, number});
}

std::optional<CashEntry> CashTable::firstWithNumber(const QString &number)
{
    return firstEntry(m_db, kFirstWithNumber, {number});
}

std::vector<CashEntry> CashTable::withNumber(const QString &number, const QStringList &types)
{
    Statement &statement = m_db.cached(kCashWithNumber);
    // Only entries whose TransType is in the list are returned. Other entries with the same number
    // are skipped.
    statement.bindAll({number, jsonArray(QJsonArray::fromStringList(types))});
    return readAll(statement, readCashEntry);
}

qint64 CashTable::insert(const CashEntry &entry)
{
    m_db.cached(kInsertCash)
        .bindAll({StoredText(entry.Transnummer), StoredText(entry.Ticker), StoredDate(entry.Dato), entry.Beløp,
                  StoredText(entry.TransType)})
        .run();
    return m_db.lastInsertRowid();
}

QVariantHash CashTable::update(const CashEntry &entry)
{
    using namespace db::Transaksjon;
    const QVariantList values = {StoredText(entry.Transnummer), StoredText(entry.Ticker), StoredDate(entry.Dato),
                                 entry.Beløp, StoredText(entry.TransType)};
    // The five values come first and the rowid is bound last, as the sixth.
    m_db.cached(kUpdateCash).bindAll(values).bind(6, entry.rowid).run();
    return byField({Transnummer, Ticker, Dato, Beløp, TransType}, values);
}

void CashTable::remove(qint64 rowid)
{
    m_db.cached(kRemoveCash).bindAll({rowid}).run();
}

void CashTable::removeWithNumber(const QString &number, const QStringList &types)
{
    // Only entries of the listed types are removed. Entries with the same number and another type
    // stay.
    m_db.cached(kRemoveCashWithNumber).bindAll({number, jsonArray(QJsonArray::fromStringList(types))}).run();
}

void CashTable::renameTicker(const QString &from, const QString &to)
{
    m_db.cached(kRenameCashTicker).bindAll({from, to}).run();
}

bool CashTable::hasTicker(const QString &ticker)
{
    return anyRow(m_db, kCashHasTicker, {ticker});
}
