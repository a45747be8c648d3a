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

// The records of a report in order. soldUpTo is the date up to which Lots sums the sales.
ResultSet ReadReportRecords(Database &db, RecordSource source, const ReportSelection &selection,
                            QDate soldUpTo = {});

// The tickers of lots that no security of the register carries, in ticker order.
QStringList TickersWithoutSecurity(Database &db);

// Dato_Start and Dato_Slutt of the settings record; invalid when missing.
struct StoredPeriod {
    QDate start;
    QDate end;
};
StoredPeriod ReadStoredReportPeriod(Database &db);
