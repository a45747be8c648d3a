/*
 * Builds the SQL for each record source, runs it with a report's selection and keeps the result in
 * ReportRecords, a block store filled value by value in one pass. selectText gives the SELECT with
 * its security join and, for lots, the sale join. The caller's WHERE and ORDER BY follow, and
 * storedOrder adds a rowid tie-break. For Lots the sale join's "?" stands before the WHERE clause,
 * so its date is bound ahead of the selection's values. Two small reads serve report setup: the
 * lot tickers with no security, and the stored report period.
 */
#include "reports/ReportQueries.h"

#include "data/Conversions.h"

namespace {

// One security per ticker, the first one stored, as a find-first gives it: with min(rowid) the
// other columns of an aggregate come from that row. %1 names the fields a source needs, %2 the
// table joined.
const QString kSecurityJoin = QStringLiteral(
    R"( LEFT JOIN (SELECT min(rowid) AS "VpRad", "TICKER" AS "VpTicker", %1 FROM "Verdipapir2" GROUP BY "TICKER") )"
    R"(AS "Vp" ON "Vp"."VpTicker" = %2."Ticker" )");
const QString kSecurityName = QStringLiteral(R"("BESKRIVELSE" AS "VpBeskrivelse")");
const QString kSecurityPrices = QStringLiteral(
    R"("BESKRIVELSE" AS "VpBeskrivelse", "KURS" AS "VpKurs", "ÅRSKURS" AS "VpÅrskurs", "FJOR" AS "VpFjor", )"
    R"("OMREGNET" AS "VpOmregnet")");
const QString kSecurityTaxFields = QStringLiteral(
    R"("BESKRIVELSE" AS "VpBeskrivelse", "FORETAGSNUMMER" AS "VpForetagsnummer", "AKSJETYPE" AS "VpAksjetype", )"
    R"("PÅLYDENDE" AS "VpPålydende")");

// Every kind of sale row counts: sales and the closing rows of corporate actions.
const QString kSoldJoin = QStringLiteral(
    R"(LEFT JOIN (SELECT "Transnummer_Kjøp" AS "SolgtFra", "Ticker" AS "SolgtTicker", )"
    R"(total("Antall") AS "SolgtTilDato" FROM "Aksjesalg" WHERE "Dato" <= ? AND "Antall" IS NOT NULL )"
    R"(GROUP BY "Transnummer_Kjøp", "Ticker") AS "Solgt" )"
    R"(ON "Solgt"."SolgtFra" = "Aksjekjøp"."Transnummer" AND "Solgt"."SolgtTicker" = "Aksjekjøp"."Ticker" )");

// Only the Lots text carries a "?" of its own, inside the sale join; the other sources take all
// their values from the selection.
QString selectText(RecordSource source)
{
    switch (source) {
    case RecordSource::Securities:
        return QStringLiteral(R"(SELECT * FROM "Verdipapir2" )");
    case RecordSource::Lots:
        return QStringLiteral(R"(SELECT "Aksjekjøp"."Ticker", "Aksjekjøp"."Dato", "Aksjekjøp"."Antall", )"
                              R"("Aksjekjøp"."Kurs", "Aksjekjøp"."Kurtasje", "Aksjekjøp"."Rest", )"
                              R"("Vp"."VpBeskrivelse", "Vp"."VpKurs", "Vp"."VpÅrskurs", "Vp"."VpFjor", )"
                              R"("Vp"."VpOmregnet", "Solgt"."SolgtTilDato" FROM "Aksjekjøp")") +
               kSecurityJoin.arg(kSecurityPrices, QStringLiteral(R"("Aksjekjøp")")) + kSoldJoin;
    case RecordSource::SaleRows:
        return QStringLiteral(R"(SELECT "Aksjesalg"."Transnummer", "Aksjesalg"."Ticker", "Aksjesalg"."Dato", )"
                              R"("Aksjesalg"."Antall", "Aksjesalg"."Kurs", "Aksjesalg"."Kurtasje", )"
                              R"("Aksjesalg"."Transnummer_Kjøp", "Aksjesalg"."Kjøpskurs", "Aksjesalg"."Kurtasje_Kjøp", )"
                              R"("Aksjesalg"."Dato_Kjøp", "Aksjesalg"."OriginalKurtasje", "Vp"."VpBeskrivelse" FROM "Aksjesalg")") +
               kSecurityJoin.arg(kSecurityName, QStringLiteral(R"("Aksjesalg")"));
    case RecordSource::TaxSaleRows:
        return QStringLiteral(R"(SELECT "Aksjesalg".*, "Vp"."VpTicker", "Vp"."VpBeskrivelse", "Vp"."VpForetagsnummer", )"
                              R"("Vp"."VpAksjetype", "Vp"."VpPålydende" FROM "Aksjesalg")") +
               kSecurityJoin.arg(kSecurityTaxFields, QStringLiteral(R"("Aksjesalg")"));
    case RecordSource::CashEntries:
        return QStringLiteral(R"(SELECT "Transaksjon".*, "Vp"."VpTicker", "Vp"."VpBeskrivelse" FROM "Transaksjon")") +
               kSecurityJoin.arg(kSecurityName, QStringLiteral(R"("Transaksjon")"));
    case RecordSource::Trades:
        return QStringLiteral(R"(SELECT * FROM "KjøpOgSalg" )");
    }
    return {};
}

// Rows that tie on the order keep the order they were stored in.
QString storedOrder(RecordSource source)
{
    switch (source) {
    case RecordSource::Securities:
        return QStringLiteral(R"(, "Verdipapir2".rowid)");
    case RecordSource::Lots:
        return QStringLiteral(R"(, "Aksjekjøp".rowid)");
    case RecordSource::SaleRows:
    case RecordSource::TaxSaleRows:
        return QStringLiteral(R"(, "Aksjesalg".rowid)");
    case RecordSource::CashEntries:
        return QStringLiteral(R"(, "Transaksjon".rowid)");
    // The trade query gets no rowid tie-break, so rows that tie keep whatever order that query
    // yields.
    case RecordSource::Trades:
        return {};
    }
    return {};
}

} // namespace

// m_fields is declared before m_recordsPerBlock, so it is already filled when the division reads
// its size. Ten fields give 1024 / 10 = 102 records, or 1020 values, per block. Over 1024 fields
// still gives one record per block.
ReportRecords::ReportRecords(QStringList fields)
    : m_fields(std::move(fields)), m_recordsPerBlock(std::max(1, 1024 / int(std::max<qsizetype>(1, m_fields.size()))))
{
}

void ReportRecords::append(QVariant read)
{
    const qsizetype fields = m_fields.size();
    // m_added counts every value so far, and its remainder by the field count is the value's place
    // in the record. Place 0 opens a record, so m_count already includes the record being filled.
    const int position = int(m_added % fields);
    if (position == 0)
        ++m_count;
    // The records come in the order of their securities, so that a text mostly repeats the one
    // above it; the two then share one copy.
    if (m_count > 1 && read.typeId() == QMetaType::QString) {
        const QVariant &above = value(m_count - 2, position);
        if (above.typeId() == QMetaType::QString && above.toString() == read.toString())
            read = above;
    }
    // A block opens only when the values so far fill whole blocks. A block therefore always holds
    // whole records, and value() finds a record by division alone.
    const qsizetype blockValues = m_recordsPerBlock * fields;
    if (m_added % blockValues == 0) {
        m_blocks.append(QVector<QVariant>());
        m_blocks.last().reserve(blockValues);
    }
    m_blocks.last().append(std::move(read));
    ++m_added;
}

ReportRecords ReadReportRecords(Database &db, RecordSource source, const ReportSelection &selection, QDate soldUpTo)
{
    QVariantList values;
    if (source == RecordSource::Lots)
        values << IsoDate(soldUpTo.isValid() ? soldUpTo : QDate(9999, 12, 31));
    values << selection.values;
    const QString sql =
        selectText(source) + selection.where + QStringLiteral(" ORDER BY ") + selection.orderBy + storedOrder(source);
    Statement statement(db, sql);
    statement.bindAll(values);

    // The columns are read after the first step, when "*" has been expanded.
    bool more = statement.step();
    QStringList fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        fields << statement.columnName(i);
    // The field list is taken even when there is no row, so an empty result still knows its
    // fields.
    ReportRecords records(fields);
    // The loop starts on the row the first step already reached. Stepping again before reading
    // would lose that row.
    for (; more; more = statement.step())
        for (int i = 0; i < fields.size(); ++i)
            records.append(statement.value(i));
    return records;
}

QStringList TickersWithoutSecurity(Database &db)
{
    // The subquery leaves out NULL tickers, because NOT IN against a set holding NULL matches
    // nothing. Lots with an empty ticker are not reported.
    const ResultSet rows = db.query(QStringLiteral(
        R"(SELECT DISTINCT "Ticker" FROM "Aksjekjøp" WHERE "Ticker" <> '' AND "Ticker" NOT IN )"
        R"((SELECT "TICKER" FROM "Verdipapir2" WHERE "TICKER" IS NOT NULL) ORDER BY "Ticker")"));
    QStringList tickers;
    for (int i = 0; i < rows.count(); ++i)
        tickers << rows.row(i).values.value(0).toString();
    return tickers;
}

StoredPeriod ReadStoredReportPeriod(Database &db)
{
    const ResultSet rows =
        db.query(QStringLiteral(R"(SELECT "Dato_Start", "Dato_Slutt" FROM "FasteData" ORDER BY rowid LIMIT 1)"));
    if (rows.isEmpty())
        return {};
    const auto date = [](const QVariant &value) { return DateFromIso(value.toString()); };
    return {date(rows.row(0).values.value(0)), date(rows.row(0).values.value(1))};
}
