// tax-summary
#include "Cli.h"
#include "PdfOutput.h"

#include "printing/PrintPage.h"
#include "reports/Reports.h"
#include "reports/TaxSummary.h"
#include "reports/frmSkatt.h"
#include "shell/frmMain.h"

#include <QLayout>

namespace {

// --pdf: what "&Skriv ut" of the summary form prints, the form built offscreen at its own size.
void writeSummaryPdf(Session &session, const TaxSummaryFigures &figures, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdfFile(printer, path);

    frmMain main(session);
    frmSkatt window(main);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(window.sizeHint());
    window.show();
    window.showFigures(figures);
    window.layout()->activate();
    window.printForm(printer);
}

int runTaxSummary(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("tax-summary");
    const Options options = readOptions(command, args, {"--tax-year", "--pdf"});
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
    if (options.has(QStringLiteral("--pdf")))
        writeSummaryPdf(session, figures, options.value(QStringLiteral("--pdf")));
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("tax-summary"), QStringLiteral("[--tax-year current|last] [--pdf FIL]"),
     QStringLiteral("viser skatteoppsummeringens tall, ledetekst og verdi med tabulator imellom; --pdf skriver "
                    "også utskriften av skjemaet til en PDF-fil"), runTaxSummary,
     true},
};

} // namespace
