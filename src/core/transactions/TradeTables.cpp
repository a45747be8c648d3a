#include "transactions/TradeTables.h"

#include "data/Conversions.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// ---------------------------------------------------------------- reading and binding

QVariant dateValue(QDate date)
{
    return date.isValid() ? QVariant(IsoDate(date)) : QVariant();
}

QVariant optionalValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

double number(const Statement &row, int column)
{
    return NumberOrZero(row.value(column));
}

std::optional<double> optionalNumber(const Statement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return NumberOrZero(row.value(column));
}

QDate date(const Statement &row, int column)
{
    return DateValueFromText(row.value(column), QDate());
}

QString text(const Statement &row, int column)
{
    return row.isNull(column) ? QString() : row.value(column).toString();
}

// Row ids or texts as one bound parameter, read back with json_each: one query for any count.
QString jsonArray(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// ---------------------------------------------------------------- Aksjekjøp

const QString kLotColumns = QStringLiteral(
    R"(rowid, "Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Rest", "Dato", "Type", )"
    R"("OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode")");

const QString kOpenLots = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" WHERE "Rest" > 0 AND "Ticker" = ? )"
                                         R"(ORDER BY "Dato", rowid)")
                              .arg(kLotColumns);
const QString kLotsByRowid = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" )"
                                            R"(WHERE rowid IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                 .arg(kLotColumns);
const QString kLotsByNumber = QStringLiteral(R"(SELECT %1 FROM "Aksjekjøp" )"
                                             R"(WHERE "Transnummer" IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                  .arg(kLotColumns);
const QString kSetRest = QStringLiteral(R"(UPDATE "Aksjekjøp" SET "Rest" = ? WHERE rowid = ?)");
const QString kInsertLot = QStringLiteral(
    R"(INSERT INTO "Aksjekjøp" ("Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Rest", "Dato", )"
    R"("Type", "OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");

Lot readLot(const Statement &row)
{
    Lot lot;
    lot.rowid = row.value(0).toLongLong();
    lot.Transnummer = text(row, 1);
    lot.Ticker = text(row, 2);
    lot.Antall = number(row, 3);
    lot.Kurs = number(row, 4);
    lot.Kurtasje = number(row, 5);
    lot.Beløp = optionalNumber(row, 6);
    lot.Rest = number(row, 7);
    lot.Dato = date(row, 8);
    lot.Type = text(row, 9);
    lot.OriginalKjøpskurs = optionalNumber(row, 10);
    lot.OriginalKjøpsdato = date(row, 11);
    lot.OriginalKurtasje = optionalNumber(row, 12);
    lot.Referanse = text(row, 13);
    lot.ImportKode = text(row, 14);
    return lot;
}

std::vector<Lot> readLots(Statement &statement)
{
    std::vector<Lot> lots;
    while (statement.step())
        lots.push_back(readLot(statement));
    return lots;
}

// ---------------------------------------------------------------- Aksjesalg

const QString kSaleRowColumns = QStringLiteral(
    R"(rowid, "Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", "Transnummer_Kjøp", "Kjøpskurs", )"
    R"("Kurtasje_Kjøp", "Dato", "Dato_Kjøp", "Type", "OriginalKjøpskurs", "OriginalKjøpsdato", "OriginalKurtasje", )"
    R"("Referanse", "ImportKode")");

const QString kRowsWithNumber =
    QStringLiteral(R"(SELECT %1 FROM "Aksjesalg" WHERE "Transnummer" = ? ORDER BY rowid)").arg(kSaleRowColumns);
const QString kSaleNumberExists = QStringLiteral(R"(SELECT 1 FROM "Aksjesalg" WHERE "Transnummer" = ? LIMIT 1)");
const QString kInsertSaleRow = QStringLiteral(
    R"(INSERT INTO "Aksjesalg" ("Transnummer", "Ticker", "Antall", "Kurs", "Kurtasje", "Beløp", )"
    R"("Transnummer_Kjøp", "Kjøpskurs", "Kurtasje_Kjøp", "Dato", "Dato_Kjøp", "Type", "OriginalKjøpskurs", )"
    R"("OriginalKjøpsdato", "OriginalKurtasje", "Referanse", "ImportKode") )"
    R"(VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
const QString kRemoveNumber = QStringLiteral(R"(DELETE FROM "Aksjesalg" WHERE "Transnummer" = ?)");

SaleRow readSaleRow(const Statement &row)
{
    SaleRow sale;
    sale.rowid = row.value(0).toLongLong();
    sale.Transnummer = text(row, 1);
    sale.Ticker = text(row, 2);
    sale.Antall = number(row, 3);
    sale.Kurs = number(row, 4);
    sale.Kurtasje = optionalNumber(row, 5);
    sale.Beløp = optionalNumber(row, 6);
    sale.Transnummer_Kjøp = text(row, 7);
    sale.Kjøpskurs = number(row, 8);
    sale.Kurtasje_Kjøp = number(row, 9);
    sale.Dato = date(row, 10);
    sale.Dato_Kjøp = date(row, 11);
    sale.Type = text(row, 12);
    sale.OriginalKjøpskurs = optionalNumber(row, 13);
    sale.OriginalKjøpsdato = date(row, 14);
    sale.OriginalKurtasje = optionalNumber(row, 15);
    sale.Referanse = text(row, 16);
    sale.ImportKode = text(row, 17);
    return sale;
}

// ---------------------------------------------------------------- Transaksjon

const QString kCashColumns = QStringLiteral(R"(rowid, "Transnummer", "Ticker", "Dato", "Beløp", "TransType")");
const QString kFirstOfKind = QStringLiteral(R"(SELECT %1 FROM "Transaksjon" WHERE "TransType" LIKE ? || '%' )"
                                            R"(AND "Transnummer" = ? ORDER BY rowid LIMIT 1)")
                                 .arg(kCashColumns);
const QString kCashWithNumber = QStringLiteral(R"(SELECT %1 FROM "Transaksjon" WHERE "Transnummer" = ? )"
                                               R"(AND "TransType" IN (SELECT value FROM json_each(?)) ORDER BY rowid)")
                                    .arg(kCashColumns);
const QString kInsertCash = QStringLiteral(
    R"(INSERT INTO "Transaksjon" ("Transnummer", "Ticker", "Dato", "Beløp", "TransType") VALUES (?, ?, ?, ?, ?))");
const QString kUpdateCash = QStringLiteral(R"(UPDATE "Transaksjon" SET "Transnummer" = ?, "Ticker" = ?, "Dato" = ?, )"
                                           R"("Beløp" = ?, "TransType" = ? WHERE rowid = ?)");
const QString kRemoveCash = QStringLiteral(R"(DELETE FROM "Transaksjon" WHERE rowid = ?)");

CashEntry readCashEntry(const Statement &row)
{
    CashEntry entry;
    entry.rowid = row.value(0).toLongLong();
    entry.Transnummer = text(row, 1);
    entry.Ticker = text(row, 2);
    entry.Dato = date(row, 3);
    entry.Beløp = number(row, 4);
    entry.TransType = text(row, 5);
    return entry;
}

} // namespace

// ---------------------------------------------------------------- LotTable

QStringList LotTable::statements()
{
    return {kOpenLots, kLotsByRowid, kLotsByNumber, kSetRest, kInsertLot};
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

void LotTable::setRest(qint64 rowid, double rest)
{
    m_db.cached(kSetRest).bindAll({rest, rowid}).run();
}

qint64 LotTable::insert(const Lot &lot)
{
    m_db.cached(kInsertLot)
        .bindAll({textValue(lot.Transnummer), textValue(lot.Ticker), lot.Antall, lot.Kurs, lot.Kurtasje,
                  optionalValue(lot.Beløp), lot.Rest, dateValue(lot.Dato), textValue(lot.Type),
                  optionalValue(lot.OriginalKjøpskurs), dateValue(lot.OriginalKjøpsdato),
                  optionalValue(lot.OriginalKurtasje), textValue(lot.Referanse), textValue(lot.ImportKode)})
        .run();
    return m_db.lastInsertRowid();
}

// ---------------------------------------------------------------- SaleRowTable

QStringList SaleRowTable::statements()
{
    return {kRowsWithNumber, kSaleNumberExists, kInsertSaleRow, kRemoveNumber};
}

std::vector<SaleRow> SaleRowTable::withNumber(const QString &number)
{
    Statement &statement = m_db.cached(kRowsWithNumber);
    statement.bind(1, number);
    std::vector<SaleRow> rows;
    while (statement.step())
        rows.push_back(readSaleRow(statement));
    return rows;
}

bool SaleRowTable::numberExists(const QString &number)
{
    Statement &statement = m_db.cached(kSaleNumberExists);
    statement.bind(1, number);
    const bool exists = statement.step();
    statement.reset();
    return exists;
}

qint64 SaleRowTable::insert(const SaleRow &row)
{
    m_db.cached(kInsertSaleRow)
        .bindAll({textValue(row.Transnummer), textValue(row.Ticker), row.Antall, row.Kurs, optionalValue(row.Kurtasje),
                  optionalValue(row.Beløp), textValue(row.Transnummer_Kjøp), row.Kjøpskurs, row.Kurtasje_Kjøp,
                  dateValue(row.Dato), dateValue(row.Dato_Kjøp), textValue(row.Type),
                  optionalValue(row.OriginalKjøpskurs), dateValue(row.OriginalKjøpsdato),
                  optionalValue(row.OriginalKurtasje), textValue(row.Referanse), textValue(row.ImportKode)})
        .run();
    return m_db.lastInsertRowid();
}

int SaleRowTable::removeNumber(const QString &number)
{
    m_db.cached(kRemoveNumber).bindAll({number}).run();
    return m_db.changes();
}

// ---------------------------------------------------------------- CashTable

QStringList CashTable::statements()
{
    return {kFirstOfKind, kCashWithNumber, kInsertCash, kUpdateCash, kRemoveCash};
}

std::optional<CashEntry> CashTable::firstOfKind(const QString &typePrefix, const QString &number)
{
    Statement &statement = m_db.cached(kFirstOfKind);
    statement.bindAll({typePrefix, number});
    std::optional<CashEntry> entry;
    if (statement.step())
        entry = readCashEntry(statement);
    statement.reset();
    return entry;
}

std::vector<CashEntry> CashTable::withNumber(const QString &number, const QStringList &types)
{
    Statement &statement = m_db.cached(kCashWithNumber);
    statement.bindAll({number, jsonArray(QJsonArray::fromStringList(types))});
    std::vector<CashEntry> entries;
    while (statement.step())
        entries.push_back(readCashEntry(statement));
    return entries;
}

qint64 CashTable::insert(const CashEntry &entry)
{
    m_db.cached(kInsertCash)
        .bindAll({textValue(entry.Transnummer), textValue(entry.Ticker), dateValue(entry.Dato), entry.Beløp,
                  textValue(entry.TransType)})
        .run();
    return m_db.lastInsertRowid();
}

void CashTable::update(const CashEntry &entry)
{
    m_db.cached(kUpdateCash)
        .bindAll({textValue(entry.Transnummer), textValue(entry.Ticker), dateValue(entry.Dato), entry.Beløp,
                  textValue(entry.TransType), entry.rowid})
        .run();
}

void CashTable::remove(qint64 rowid)
{
    m_db.cached(kRemoveCash).bindAll({rowid}).run();
}
