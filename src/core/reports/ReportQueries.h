#pragma once

#include "data/Database.h"

#include <QDate>
#include <QString>
#include <QVariantList>

// The reads of the reports: one query per report, set-based. Each joins what its rows need,
// so that no row computation goes back to the database.

// The tables a report reads its records from.
enum class RecordSource {
    Securities,  // Verdipapir2
    Lots,        // the lot fields the reports read, its security and what was sold from it up to a date
    SaleRows,    // the sale-row fields the reports read, with its security
    TaxSaleRows, // every sale-row field the share form reads, with the security's tax fields
    CashEntries, // Transaksjon with its security
    Trades,      // the KjøpOgSalg query
};

// The fields of the joined security, named apart from the record's own fields so that a
// criteria clause over the record's table stays unambiguous.
namespace joined {
inline const QString Beskrivelse = QStringLiteral("VpBeskrivelse");
inline const QString Kurs = QStringLiteral("VpKurs");
inline const QString Årskurs = QStringLiteral("VpÅrskurs");
inline const QString Fjor = QStringLiteral("VpFjor");
inline const QString Omregnet = QStringLiteral("VpOmregnet");
inline const QString Foretagsnummer = QStringLiteral("VpForetagsnummer");
inline const QString Aksjetype = QStringLiteral("VpAksjetype");
inline const QString Pålydende = QStringLiteral("VpPålydende");
// Whether the record has a security at all.
inline const QString Ticker = QStringLiteral("VpTicker");
// Lots only: the summed Antall of the sale rows drawn on the lot up to and including the date.
inline const QString Solgt = QStringLiteral("SolgtTilDato");
} // namespace joined

// The WHERE clause (beginning "WHERE (", written by the program or by the criteria with "?"
// for every value), its values in order, and the ORDER BY field list.
struct ReportSelection {
    QString where;
    QVariantList values;
    QString orderBy;
};

// The records of a report in order, read in one pass: the fields, and the values of every
// record in the order of the fields.
class ReportRecords {
public:
    explicit ReportRecords(QStringList fields);
    const QStringList &fields() const { return m_fields; }
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QVariant &value(int record, int position) const
    {
        return m_blocks.at(record / m_recordsPerBlock).at(record % m_recordsPerBlock * m_fields.size() + position);
    }
    // The value of the next field of the record being added; the first field starts a record.
    void append(QVariant read);

private:
    QStringList m_fields;
    int m_recordsPerBlock;
    // Blocks of whole records, small enough to come from memory the program holds already
    // rather than fresh pages of the system.
    QVector<QVector<QVariant>> m_blocks;
    int m_count = 0;
    qsizetype m_added = 0;
};

// soldUpTo is the date up to which Lots sums the sales.
ReportRecords ReadReportRecords(Database &db, RecordSource source, const ReportSelection &selection,
                                QDate soldUpTo = {});

// The tickers of lots that no security of the register carries, in ticker order.
QStringList TickersWithoutSecurity(Database &db);

// Dato_Start and Dato_Slutt of the settings record; invalid when missing.
struct StoredPeriod {
    QDate start;
    QDate end;
};
StoredPeriod ReadStoredReportPeriod(Database &db);
