#pragma once

#include "data/Prompter.h"
#include "reports/TaxReport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

class Session;

// The reports of the report menu and the one the pipeline puts in place of "Latent Resultat"
// when the tax year is last year.
namespace report {
inline const QString Verdipapirer = QStringLiteral("Verdipapirer");
inline const QString Aksjeoversikt = QStringLiteral("Aksjeoversikt");
inline const QString UrealisertGevinst = QStringLiteral("Urealisert Gevinst");
inline const QString RealisertGevinst = QStringLiteral("Realisert Gevinst");
inline const QString Transaksjoner = QStringLiteral("Transaksjoner");
inline const QString Utbytte = QStringLiteral("Utbytte");
inline const QString DetaljertTilSelvangivelse = QStringLiteral("Detaljert til Selvangivelse");
inline const QString LatentResultat = QStringLiteral("Latent Resultat");
inline const QString Skatteoppsummering = QStringLiteral("Skatteoppsummering");
inline const QString KjøpSalgsListe = QStringLiteral("Kjøp/Salgs Liste");
inline const QString LatentResultatIfjor = QStringLiteral("Latent Resultat, ifjor");
} // namespace report

// ReportTable: the ten reports of the report menu, items 0 to 9 in menu order.
const QStringList &ReportTable();

inline const QString kNoRecordsMessage = QStringLiteral("Ingen poster funnet for rapport");

// The tax-year question of "Latent Resultat" and "Detaljert til Selvangivelse".
inline const Question kTaxYearQuestion{QStringLiteral("report.taxYear"), QuestionKind::Input,
                                       QStringLiteral("Hvilket år vil du kjøre skatte-rapport for (i år eller ifjor)?"),
                                       Buttons::Ok, QStringLiteral("Angi År")};
// An answer that names no year; %1 the answer, %2 this year.
inline const QString kNotATaxYearMessage = QStringLiteral("«%1» er ikke et årstall fra 1900 til %2.");
// "Latent Resultat" of another year; %1 this year, %2 last year.
inline const QString kLatentResultYearMessage =
    QStringLiteral("Latent resultat kan bare beregnes for i år (%1) og ifjor (%2): registeret har bare kursene "
                   "ved utgangen av de to siste årene.");

// Esc during a report.
inline const Question kCancelReportQuestion{QStringLiteral("report.cancel"), QuestionKind::Confirmation,
                                            QStringLiteral("Vil du avbryte rapportgenereringen ?"), Buttons::YesNo,
                                            QStringLiteral("ESC trykket")};

// The year an answer to the tax-year question names: a whole year from 1900 up to this year,
// or "i år" and "ifjor" ("i fjor") as the question offers them; nullopt for any other text.
std::optional<int> TaxYearOfAnswer(const QString &answer, QDate today);
// Why the report cannot be built for the tax year, or empty. "Latent Resultat" values the lots
// at the year-end prices the register keeps, which are those of last year and the year before.
QString TaxYearProblem(int year, const QString &reportName, QDate today);
// AskTaxYear: asks the tax-year question for CurrentReportName and takes the year answered:
// sets TaxYearStart, TaxYearEnd and TaxYearIsCurrent, and for "Latent Resultat" of last year
// makes CurrentReportName "Latent Resultat, ifjor". False, with the tax year left as it was,
// when the box is cancelled or the answer names no year the report can be built for (the
// message says why).
bool AskTaxYear(Session &session);
// Sets the tax year to this year or the one before, as the report-year dialog does.
void SetTaxYear(Session &session, bool current);

// The request of a report by name, as the activation of the report window takes it: an empty
// name is "Realisert Gevinst"; the reports of a tax year ask for it. The figures handed to the
// tax summary are cleared. False when the tax-year question was cancelled or refused: nothing
// is requested then.
bool RequestReport(Session &session, const QString &name);

// Whether the pipeline builds the report as a grid (every report of the menu but the tax summary).
bool IsBuiltReport(const QString &name);

// Which ends of the report period a report reads; the tax reports read the tax year instead.
struct PeriodEnds {
    bool start = false;
    bool end = false;
};
PeriodEnds PeriodEndsOf(const QString &name);
// Whether the kept criteria can filter and sort the report.
bool TakesCriteria(const QString &name);

// The two questions "Urealisert Gevinst" asks about a lot's security that the register lacks.
Question NewSecurityNameQuestion(const QString &ticker);
Question NewSecurityPriceQuestion(const QString &ticker);
// Saves that security with the name and price given, as the register window saves a new one;
// the register's message, or empty when it was saved.
QString RegisterMissingSecurity(Session &session, const QString &ticker, const QString &name, double price);

// The two patterns of "Kjøp/Salgs Liste" ("*" and "?" as wildcards); blank applies no filter.
struct TradeListFilter {
    QString tickerPattern;
    QString transPattern;
};

// The report period; an invalid date leaves that end of the period open.
struct ReportPeriod {
    QDate start;
    QDate end;
};
// The period saved in the settings record, which the report window uses.
ReportPeriod ReportPeriodFromSettings(Session &session);

// The cells of the row being built and what its computation tells the row placement.
inline constexpr int kRowCellCount = 16;
struct RowBuffer {
    std::array<QString, kRowCellCount> RowCells;
    std::array<QString, kRowCellCount> PreviousRow;
    bool ContinuesGroup = false;
    double RowQuantity = 0;
};

// A report as its window shows it: row 0 holds the column titles, then the data rows, the
// empty row of the per-record reports and the totals row; every row has one text per column.
struct ReportGrid {
    QString name;
    QVector<QStringList> rows;
    QVector<bool> rightAligned;  // per column
    bool noRecords = false;      // the record source was empty: only the title row
    ReportPeriod shownPeriod;    // the dates of the period labels
    QString selection;           // Utvalg: the WHERE clause without "WHERE (" and its final ")"
    bool complete = false;       // the generation ran to its end; one stopped with Esc has no totals
    bool cancelled = false;      // a question before the generation was cancelled: nothing was built
    int firstDataRow = 0;        // the records' rows are [firstDataRow, dataRowsEnd)
    int dataRowsEnd = 0;
    int totalsRow = -1;          // -1: the report has none (or was stopped)
    // "Detaljert til Selvangivelse": the line of each data row, row 1 first (TaxLineOfRow).
    QVector<TaxLine> taxLines;
};

// LagRapport: generates the report CurrentReportName names over the period, both ends included.
// Reads, never writes, except that "Urealisert Gevinst" first registers a lot's missing security
// through two input boxes. Progress goes to the prompter; a break the user confirms ends it
// without totals. With AkeliusMode set it first asks what the report window's activation would
// ask (the tax year of the tax reports) and the Akelius code, unless akeliusCode gives the code
// (which then goes before the settings' code), and writes the finished report to Akelius.txt;
// a cancelled question builds and writes nothing and ends the export mode.
ReportGrid LagRapport(Session &session, const ReportPeriod &period, const TradeListFilter &tradeList = {},
                      const std::optional<QString> &akeliusCode = {});
