/*
 * Reads and writes the rows that tie lots (Aksjekjøp), sale rows (Aksjesalg) and cash entries
 * (Transaksjon) to an import code, all through statements cached on m_db. A list of transaction
 * numbers is bound as a single compact JSON array and unpacked in SQL with json_each, so one
 * statement takes any count of numbers. statements() names every SQL text used here.
 */
#include "exchange/ImportedRows.h"

#include "data/Columns.h"
#include "data/Database.h"
#include "transactions/CashLedger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

const QString kLotsOfCode = QStringLiteral(
    R"(SELECT rowid, "Transnummer", "Ticker", "Referanse" FROM "Aksjekjøp" WHERE "ImportKode" = ? ORDER BY rowid)");
const QString kSaleRowsOfCode = QStringLiteral(
    R"(SELECT rowid, "Transnummer", "Ticker", "Referanse" FROM "Aksjesalg" WHERE "ImportKode" = ? ORDER BY rowid)");
// "IS NOT ?2" also matches rows whose ImportKode is NULL, which "<>" would skip, so rows from no
// import count as other imports too; UNION returns each number once across both tables.
const QString kNumbersOfOthers = QStringLiteral(
    R"(SELECT "Transnummer" FROM "Aksjekjøp" WHERE "Transnummer" IN (SELECT value FROM json_each(?1)) )"
    R"(AND "ImportKode" IS NOT ?2 )"
    R"(UNION SELECT "Transnummer" FROM "Aksjesalg" WHERE "Transnummer" IN (SELECT value FROM json_each(?1)) )"
    R"(AND "ImportKode" IS NOT ?2)");
const QString kUpdateImportedLot = QStringLiteral(
    R"(UPDATE "Aksjekjøp" SET "Transnummer" = ?, "Referanse" = ?, "ImportKode" = ?, "Ticker" = ?, "Dato" = ?, )"
    R"("Antall" = ?, "Rest" = ?, "Kurs" = ?, "Beløp" = ?, "Kurtasje" = ?, "Type" = ? WHERE rowid = ?)");
// Trimming before DISTINCT merges codes that differ only by surrounding spaces; a NULL code gives
// NULL in the comparison and is left out like an empty one.
const QString kImportCodes = QStringLiteral(
    R"(SELECT DISTINCT trim("ImportKode") AS code FROM (SELECT "ImportKode" FROM "Aksjesalg" )"
    R"(UNION ALL SELECT "ImportKode" FROM "Aksjekjøp") WHERE trim("ImportKode") <> '' ORDER BY code)");
// The third column is 1 when TransType matches the purchase pattern (?2), else 0; an entry
// matching both patterns is counted as a purchase.
const QString kCashEntriesOf = QStringLiteral(
    R"(SELECT rowid, "Transnummer", "TransType" LIKE ?2 FROM "Transaksjon" )"
    R"(WHERE "Transnummer" IN (SELECT value FROM json_each(?1)) AND ("TransType" LIKE ?2 OR "TransType" LIKE ?3) )"
    R"(ORDER BY rowid)");

// For example, "A1" and "B2" become ["A1","B2"], ready for json_each.
QString jsonTexts(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Only rowid, Transnummer, Ticker and Referanse are read; ImportKode is set to the code the WHERE
// matched on, and every other field keeps its default.
template <typename Row>
std::vector<Row> readImported(Database &db, const QString &sql, const QString &code)
{
    Statement &statement = db.cached(sql);
    statement.bind(1, code);
    std::vector<Row> rows;
    while (statement.step()) {
        Row row;
        row.rowid = statement.value(0).toLongLong();
        row.Transnummer = TextAt(statement, 1);
        row.Ticker = TextAt(statement, 2);
        row.Referanse = TextAt(statement, 3);
        row.ImportKode = code;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

QStringList ImportedRows::statements()
{
    return {kLotsOfCode, kSaleRowsOfCode, kNumbersOfOthers, kUpdateImportedLot, kImportCodes, kCashEntriesOf};
}

std::vector<Lot> ImportedRows::lotsOf(const QString &code)
{
    return readImported<Lot>(m_db, kLotsOfCode, code);
}

std::vector<SaleRow> ImportedRows::saleRowsOf(const QString &code)
{
    return readImported<SaleRow>(m_db, kSaleRowsOfCode, code);
}

QSet<QString> ImportedRows::numbersOfOthers(const QStringList &numbers, const QString &code)
{
    Statement &statement = m_db.cached(kNumbersOfOthers);
    statement.bindAll({jsonTexts(numbers), code});
    QSet<QString> used;
    while (statement.step())
        used.insert(statement.value(0).toString());
    return used;
}

// The row is found by lot.rowid, so the lot must come from a stored row; the bind order follows
// the SET list.
void ImportedRows::updateLot(const Lot &lot)
{
    m_db.cached(kUpdateImportedLot)
        .bindAll({StoredText(lot.Transnummer), StoredText(lot.Referanse), StoredText(lot.ImportKode),
                  StoredText(lot.Ticker), StoredDate(lot.Dato), lot.Antall, lot.Rest, lot.Kurs,
                  StoredNumber(lot.Beløp), lot.Kurtasje, StoredText(lot.Type), lot.rowid})
        .run();
}

QStringList ImportedRows::codes()
{
    Statement &statement = m_db.cached(kImportCodes);
    QStringList codes;
    while (statement.step())
        codes << statement.value(0).toString();
    return codes;
}

ImportedRows::CashRowids ImportedRows::cashEntriesOf(const QStringList &numbers)
{
    Statement &statement = m_db.cached(kCashEntriesOf);
    statement.bindAll({jsonTexts(numbers), kKjøpEntryPattern, kSalgEntryPattern});
    CashRowids found;
    // Each rowid is filed under its Transnummer in the purchase or sale map, keeping rowid order
    // within a number.
    while (statement.step()) {
        const qint64 rowid = statement.value(0).toLongLong();
        const QString number = statement.value(1).toString();
        (statement.value(2).toInt() != 0 ? found.purchase : found.sale)[number].push_back(rowid);
    }
    return found;
}
