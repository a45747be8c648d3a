// akelius
#include "Cli.h"
#include "ReportOptions.h"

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
        throw UsageError(kTaxSummaryCommandMessage);

    if (options.has(QStringLiteral("--tax-year")) && name != report::DetaljertTilSelvangivelse &&
        name != report::LatentResultat)
        throw UsageError(QStringLiteral("--tax-year gjelder bare skatterapportene"));
    answerTaxYearOption(context, options, name);
    // Lines without the investor's code would reach the tax program unmarked: without a code in
    // the settings, --code must give one (an empty one too). A code given goes before the
    // settings' code, for this export only.
    std::optional<QString> code;
    if (options.has(QStringLiteral("--code")))
        code = options.value(QStringLiteral("--code"));
    else if (ReadSettingsForm(session).AkeliusKode.isEmpty())
        throw Refusal(kAkeliusCodeQuestion.text + QStringLiteral(" (--code)"));

    session.CurrentReportName = name;
    session.AkeliusMode = true;
    const ReportGrid grid = LagRapport(session, ReportPeriodFromSettings(session), {}, code);
    if (grid.cancelled)
        return ExitRefused;
    if (grid.noRecords)
        err() << kNoRecordsMessage << Qt::endl;
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("akelius"), QStringLiteral("[--tax-year current|last|ÅR] [--code KODE] [--report NAVN]"),
     QStringLiteral("skriver Akelius.txt i mappen for Akelius' skatteprogram"), runAkelius},
};

} // namespace
