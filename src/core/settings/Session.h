#pragma once

#include "data/Database.h"
#include "data/Notation.h"
#include "data/Prompter.h"
#include "reports/Criteria.h"
#include "reports/TaxSummary.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

// The fonts the current printer offers; the core cannot ask a printer itself.
struct PrinterFonts {
    QStringList families;
    QString currentFamily;
};

// The process-wide state of the system, owned by one object: the program creates one,
// every test its own in a temporary folder.
class Session {
public:
    Session(QString programFolder, Prompter &prompter);
    ~Session();

    Prompter &prompter() const { return *m_prompter; }

    // The date the system takes as today; fixed by tests and by --today.
    QDate today() const;
    void setToday(QDate fixedDate) { m_fixedToday = fixedDate; }
    // "Now" of the reports: a fixed today stands at noon, so figures do not drift through the day.
    QDateTime now() const
    {
        return m_fixedToday.isValid() ? QDateTime(m_fixedToday, QTime(12, 0)) : QDateTime::currentDateTime();
    }

    // Paths of the two database files in the portfolio folder.
    QString mainDatabasePath() const;
    QString historyDatabasePath() const;

    QString ProgramFolder;
    std::unique_ptr<Database> MainDatabase;
    std::unique_ptr<Database> HistoryDatabase;  // null while HISTORY.MDB is absent

    // How numbers and dates are written and read; Norwegian by default.
    Notation notation = Notation::norwegian();
    QString DateDisplayFormat;
    bool DecimalComma = true;

    // Derived from the settings record by LoadSettings.
    QString RateFormat;
    QString AmountFormat;
    QString PrintFont;
    qint16 PrintPerPage = 0;
    bool SplitWords = true;
    bool AutoLinkOnImport = true;

    // Report state.
    QString CurrentReportName;
    bool AkeliusMode = false;
    bool NewReportRequested = false;
    bool TaxYearIsCurrent = true;
    QDate TaxYearStart;
    QDate TaxYearEnd;
    // What the tax reports hand to the tax summary.
    TaxHandover Handover;

    // The kept report criteria: the choices of the criteria window's last "&OK" (or of
    // --criteria), which every report turns into its SQL when it is generated.
    ReportCriteria Criteria;
    bool CriteriaDone = false;  // "&OK" has been pressed at least once

    // The one break flag: Prompter::letEventsRun sets it, the long work that stops clears it.
    bool BreakRequested = false;

    // Set by the windows to the printer's fonts; without a printer, none.
    std::function<PrinterFonts()> printerFonts = [] { return PrinterFonts{{}, QStringLiteral("Times New Roman")}; };

private:
    Prompter *m_prompter;
    QDate m_fixedToday;
};
