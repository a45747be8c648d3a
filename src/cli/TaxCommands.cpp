// tax-summary
#include "Cli.h"
#include "PdfOutput.h"
#include "ReportOptions.h"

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
    // The tax-year question, asked for the latent result first, takes the year the option names;
    // without it, this year, its default.
    answerTaxYearOption(context, options, report::LatentResultat);
    const TaxSummaryFigures figures = LagSkatteoppsummering(session);
    if (figures.cancelled)
        return ExitRefused;
    for (const TaxSummaryLine &line : TaxSummaryLines(figures, session.notation))
        out() << line.label << '\t' << line.value << '\n';
    out().flush();
    if (options.has(QStringLiteral("--pdf")))
        writeSummaryPdf(session, figures, options.value(QStringLiteral("--pdf")));
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("tax-summary"), QStringLiteral("[--tax-year current|last|ÅR] [--pdf FIL]"),
     QStringLiteral("viser skatteoppsummeringens tall, ledetekst og verdi med tabulator imellom; --pdf skriver "
                    "også utskriften av skjemaet til en PDF-fil"), runTaxSummary,
     true},
};

} // namespace
