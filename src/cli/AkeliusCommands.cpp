// akelius
#include "Cli.h"

#include "reports/Akelius.h"
#include "reports/Reports.h"
#include "settings/Settings.h"

namespace {

// Writes the report to Akelius.txt as the main window's "Eksport til Akelius" does: the tax
// detail report, or with --report the report the report window would build while the export
// mode stays set.
int runAkelius(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("akelius");
    const Options options = readOptions(command, args, {"--tax-year", "--code", "--report"});
    refuseWords(options, command);
    Session &session = context.session;
    const QString name = options.has(QStringLiteral("--report")) ? options.value(QStringLiteral("--report"))
                                                                 : report::DetaljertTilSelvangivelse;
    if (!ReportTable().contains(name))
        throw UsageError(QStringLiteral("Ukjent rapport: %1. Rapportene er: %2")
                             .arg(name, ReportTable().join(QStringLiteral(", "))));
    if (!IsBuiltReport(name))
        throw Refusal(kTaxReportLaterMessage.arg(name));

    const bool taxReport = name == report::DetaljertTilSelvangivelse || name == report::LatentResultat;
    if (options.has(QStringLiteral("--tax-year"))) {
        if (!taxReport)
            throw UsageError(QStringLiteral("--tax-year gjelder bare skatterapportene"));
        const QString which = options.value(QStringLiteral("--tax-year"));
        if (which != QStringLiteral("current") && which != QStringLiteral("last"))
            throw UsageError(QStringLiteral("--tax-year tar current eller last"));
        const int year = session.today().year() - (which == QStringLiteral("last") ? 1 : 0);
        context.prompter.inputValues[kTaxYearQuestion.id] = QString::number(year);
    }
    // Lines without the investor's code would reach the tax program unmarked: without a code in
    // the settings, --code must give one (an empty one too).
    if (options.has(QStringLiteral("--code")))
        context.prompter.inputValues[kAkeliusCodeQuestion.id] = options.value(QStringLiteral("--code"));
    else if (ReadSettingsForm(session).AkeliusKode.isEmpty())
        throw Refusal(kAkeliusCodeQuestion.text + QStringLiteral(" (--code)"));

    session.CurrentReportName = name;
    session.AkeliusMode = true;
    const ReportGrid grid = LagRapport(session, ReportPeriodFromSettings(session));
    if (grid.noRecords)
        err() << kNoRecordsMessage << Qt::endl;
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("akelius"), QStringLiteral("[--tax-year current|last] [--code KODE] [--report NAVN]"),
     QStringLiteral("skriver Akelius.txt i mappen for Akelius' skatteprogram"), runAkelius},
};

} // namespace
