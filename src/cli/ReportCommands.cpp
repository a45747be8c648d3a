// report
#include "Cli.h"
#include "PdfOutput.h"

#include "printing/GridPrinter.h"
#include "printing/PrintRules.h"
#include "reports/Criteria.h"
#include "reports/Reports.h"
#include "reports/frmRapport.h"
#include "shell/frmMain.h"

#include <QFile>
#include <QLayout>

namespace {

// The criteria file's choices kept in the session for this run, as the criteria window keeps
// them. A line the window would refuse is a refusal with its line number.
void useCriteriaFile(Session &session, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError(QStringLiteral("--criteria: kan ikke lese filen %1: %2").arg(path, file.errorString()));
    try {
        session.Criteria = ReadCriteriaText(QString::fromUtf8(file.readAll()), session.today(), session.notation);
    } catch (const CriteriaError &error) {
        throw Refusal(error.problem().message);
    }
    session.CriteriaDone = true;
}

constexpr int kPrintedWindowHeight = 700;

// --pdf: what printing the report window would print, in the orientation "&Automatisk" gives.
// The window is built offscreen around the grid, as wide as the paper, so that its header
// prints at the sizes it has on screen, and printed through the same printing.
void writeReportPdf(Session &session, const ReportGrid &grid, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdfFile(printer, path);
    const std::optional<QPageLayout::Orientation> orientation =
        PrintOrientation(OrientationRule::Automatic, int(grid.rows.value(0).size()));
    printer.setPageOrientation(orientation.value_or(QPageLayout::Portrait));

    frmMain main(session);
    frmRapport window(main);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    const double twipsPerPixel = kTwipsPerInch / window.logicalDpiX();
    window.resize(int(GridPageSize(printer).width() / twipsPerPixel), kPrintedWindowHeight);
    window.show();
    window.showReport(grid);
    window.layout()->activate();
    window.printReport(printer, orientation);
}

int runReport(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("report");
    const Options options =
        readOptions(command, args, {"--from", "--to", "--tax-year", "--ticker", "--trans", "--criteria", "--pdf"},
                    {"--explain"});
    const QString name = oneWord(options, command, QStringLiteral("NAVN"));
    Session &session = context.session;
    if (!ReportTable().contains(name))
        throw UsageError(QStringLiteral("Ukjent rapport: %1. Rapportene er: %2")
                             .arg(name, ReportTable().join(QStringLiteral(", "))));
    if (!IsBuiltReport(name))
        throw Refusal(kTaxReportLaterMessage.arg(name));

    const bool tradeList = name == report::KjøpSalgsListe;
    for (const QString &option : {QStringLiteral("--ticker"), QStringLiteral("--trans")})
        if (options.has(option) && !tradeList)
            throw UsageError(QStringLiteral("%1 gjelder bare rapporten «%2»").arg(option, report::KjøpSalgsListe));
    if (options.has(QStringLiteral("--explain")) && name != report::DetaljertTilSelvangivelse)
        throw UsageError(
            QStringLiteral("--explain gjelder bare rapporten «%1»").arg(report::DetaljertTilSelvangivelse));
    if (options.has(QStringLiteral("--tax-year"))) {
        if (name != report::LatentResultat && name != report::DetaljertTilSelvangivelse)
            throw UsageError(QStringLiteral("--tax-year gjelder bare rapportene «%1» og «%2»")
                                 .arg(report::LatentResultat, report::DetaljertTilSelvangivelse));
        const QString which = options.value(QStringLiteral("--tax-year"));
        if (which != QStringLiteral("current") && which != QStringLiteral("last"))
            throw UsageError(QStringLiteral("--tax-year tar current eller last"));
        const int year = session.today().year() - (which == QStringLiteral("last") ? 1 : 0);
        context.prompter.inputValues[kTaxYearQuestion.id] = QString::number(year);
    }

    // The period of this run only; the settings keep theirs.
    ReportPeriod period = ReportPeriodFromSettings(session);
    if (options.has(QStringLiteral("--from")))
        period.start = parseDate(QStringLiteral("--from"), options.value(QStringLiteral("--from")), session);
    if (options.has(QStringLiteral("--to")))
        period.end = parseDate(QStringLiteral("--to"), options.value(QStringLiteral("--to")), session);

    if (options.has(QStringLiteral("--criteria")))
        useCriteriaFile(session, options.value(QStringLiteral("--criteria")));
    RequestReport(session, name);
    const ReportGrid grid = LagRapport(session, period,
                                       {options.value(QStringLiteral("--ticker")), options.value(QStringLiteral("--trans"))});
    for (const QStringList &row : grid.rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << rawValue(cell);
        out() << cells.join(QLatin1Char('\t')) << '\n';
    }
    // After the grid, each line of the share form with how its amounts came about.
    if (options.has(QStringLiteral("--explain")))
        for (int row = 1; const TaxLine *line = TaxLineOfRow(grid, row); ++row)
            out() << '\n' << QStringLiteral("Linje %1: ").arg(row) << TaxLineExplanation(*line, session.notation);
    out().flush();
    if (grid.noRecords)
        err() << kNoRecordsMessage << Qt::endl;
    if (options.has(QStringLiteral("--pdf")))
        writeReportPdf(session, grid, options.value(QStringLiteral("--pdf")));
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("report"),
     QStringLiteral("NAVN [--from D] [--to D] [--tax-year current|last] [--ticker MØNSTER] [--trans MØNSTER] "
                    "[--criteria FIL] [--pdf FIL] [--explain]"),
     QStringLiteral("viser rapporten som rapportvinduet viser den, med tabulator mellom cellene; --pdf skriver "
                    "også utskriften av den til en PDF-fil"), runReport, true},
};

} // namespace
