// tax-summary
#include "Cli.h"

#include "reports/Reports.h"
#include "reports/TaxSummary.h"

namespace {

int runTaxSummary(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("tax-summary");
    const Options options = readOptions(command, args, {"--tax-year"});
    refuseWords(options, command);
    Session &session = context.session;
    // The tax-year question takes the year the option names; without it, this year, its default.
    if (options.has(QStringLiteral("--tax-year"))) {
        const QString which = options.value(QStringLiteral("--tax-year"));
        if (which != QStringLiteral("current") && which != QStringLiteral("last"))
            throw UsageError(QStringLiteral("--tax-year tar current eller last"));
        const int year = session.today().year() - (which == QStringLiteral("last") ? 1 : 0);
        context.prompter.inputValues[kTaxYearQuestion.id] = QString::number(year);
    }
    const TaxSummaryFigures figures = LagSkatteoppsummering(session);
    for (const TaxSummaryLine &line : TaxSummaryLines(figures, session.notation))
        out() << line.label << '\t' << line.value << '\n';
    out().flush();
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("tax-summary"), QStringLiteral("[--tax-year current|last]"),
     QStringLiteral("viser skatteoppsummeringens tall, ledetekst og verdi med tabulator imellom"), runTaxSummary,
     true},
};

} // namespace
