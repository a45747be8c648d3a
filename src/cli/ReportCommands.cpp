// report
#include "Cli.h"
#include "PdfOutput.h"
#include "ReportOptions.h"

#include "printing/GridPrinter.h"
#include "printing/PrintRules.h"
#include "reports/Criteria.h"
#include "reports/ReportQueries.h"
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

// The TICKER=VALUE pairs of every use of the option, taken out of the arguments (the option
// may be repeated, once per ticker).
std::map<QString, QString> takeTickerPairs(QStringList &args, const QString &option)
{
    std::map<QString, QString> pairs;
    for (qsizetype i = 0; i < args.size();) {
        if (args.at(i) != option) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("%1 mangler TICKER=VERDI").arg(option));
        const QString pair = args.at(i + 1);
        const QString ticker = pair.section(QLatin1Char('='), 0, 0).trimmed();
        if (ticker.isEmpty() || !pair.contains(QLatin1Char('=')))
            throw UsageError(QStringLiteral("Ugyldig %1: %2 (TICKER=VERDI)").arg(option, pair));
        if (pairs.count(ticker))
            throw UsageError(QStringLiteral("%1 er gitt to ganger for %2").arg(option, ticker));
        pairs[ticker] = pair.section(QLatin1Char('='), 1);
        args.remove(i, 2);
    }
    return pairs;
}

// "Urealisert Gevinst" asks the name and the price of each lot's security that the register
// lacks. Their defaults, an empty name and the price 0, would show a loss of everything, so each
// must come from an option; the securities are registered only once every answer is there.
void registerMissingSecurities(Session &session, const std::map<QString, QString> &names,
                               const std::map<QString, QString> &prices)
{
    const QString nameOption = QStringLiteral("--security-name");
    const QString priceOption = QStringLiteral("--security-price");
    const QStringList missing = TickersWithoutSecurity(*session.MainDatabase);
    for (const auto &[option, given] : {std::pair{nameOption, &names}, std::pair{priceOption, &prices}})
        for (const auto &[ticker, value] : *given)
            if (!missing.contains(ticker))
                throw Refusal(
                    QStringLiteral("%1 %2: ingen kjøp mangler verdipapiret %2 i registeret").arg(option, ticker));
    std::map<QString, double> typedPrices;
    for (const QString &ticker : missing) {
        if (!names.count(ticker))
            throw Refusal(NewSecurityNameQuestion(ticker).text +
                          QStringLiteral(" (%1 %2=NAVN)").arg(nameOption, ticker));
        if (!prices.count(ticker))
            throw Refusal(NewSecurityPriceQuestion(ticker).text +
                          QStringLiteral(" (%1 %2=KURS)").arg(priceOption, ticker));
        typedPrices[ticker] = parseNumber(priceOption, prices.at(ticker));
    }
    for (const QString &ticker : missing) {
        const QString message = RegisterMissingSecurity(session, ticker, names.at(ticker), typedPrices.at(ticker));
        if (!message.isEmpty())
            throw Refusal(message);
    }
}

// An option the report has no use for is refused, so that it is never silently ignored.
void refuseOptionsTheReportDoesNotTake(const Options &options, const QString &name)
{
    const auto refuse = [&](const QString &option, bool takes, const QString &message) {
        if (options.has(option) && !takes)
            throw UsageError(message);
    };
    const bool taxYearReport = name == report::LatentResultat || name == report::DetaljertTilSelvangivelse;
    const PeriodEnds ends = PeriodEndsOf(name);
    for (const auto &[option, takes] : {std::pair{QStringLiteral("--from"), ends.start},
                                        std::pair{QStringLiteral("--to"), ends.end}}) {
        const QString notTaken = QStringLiteral("%1 gjelder ikke rapporten «%2»").arg(option, name);
        refuse(option, takes,
               taxYearReport ? notTaken + QStringLiteral(", som gjelder skatteåret (--tax-year)") : notTaken);
    }
    refuse(QStringLiteral("--criteria"), TakesCriteria(name),
           QStringLiteral("--criteria gjelder ikke rapporten «%1»").arg(name) +
               (name == report::KjøpSalgsListe ? QStringLiteral(", som tar --ticker og --trans") : QString()));
    for (const QString &option : {QStringLiteral("--ticker"), QStringLiteral("--trans")})
        refuse(option, name == report::KjøpSalgsListe,
               QStringLiteral("%1 gjelder bare rapporten «%2»").arg(option, report::KjøpSalgsListe));
    refuse(QStringLiteral("--explain"), name == report::DetaljertTilSelvangivelse,
           QStringLiteral("--explain gjelder bare rapporten «%1»").arg(report::DetaljertTilSelvangivelse));
    refuse(QStringLiteral("--tax-year"), taxYearReport,
           QStringLiteral("--tax-year gjelder bare rapportene «%1» og «%2»")
               .arg(report::LatentResultat, report::DetaljertTilSelvangivelse));
}

int runReport(CliContext &context, const QStringList &arguments)
{
    const QString command = QStringLiteral("report");
    QStringList args = arguments;
    const std::map<QString, QString> securityNames = takeTickerPairs(args, QStringLiteral("--security-name"));
    const std::map<QString, QString> securityPrices = takeTickerPairs(args, QStringLiteral("--security-price"));
    const Options options =
        readOptions(command, args, {"--from", "--to", "--tax-year", "--ticker", "--trans", "--criteria", "--pdf"},
                    {"--explain"});
    const QString name = oneWord(options, command, QStringLiteral("NAVN"));
    Session &session = context.session;
    if (!ReportTable().contains(name))
        throw UsageError(QStringLiteral("Ukjent rapport: %1. Rapportene er: %2")
                             .arg(name, ReportTable().join(QStringLiteral(", "))));
    if (!IsBuiltReport(name))
        throw UsageError(kTaxSummaryCommandMessage);
    refuseOptionsTheReportDoesNotTake(options, name);
    if ((!securityNames.empty() || !securityPrices.empty()) && name != report::UrealisertGevinst)
        throw UsageError(QStringLiteral("--security-name og --security-price gjelder bare rapporten «%1»")
                             .arg(report::UrealisertGevinst));

    // The period of this run only; the settings keep theirs.
    ReportPeriod period = ReportPeriodFromSettings(session);
    if (options.has(QStringLiteral("--from")))
        period.start = parseDate(QStringLiteral("--from"), options.value(QStringLiteral("--from")), session);
    if (options.has(QStringLiteral("--to")))
        period.end = parseDate(QStringLiteral("--to"), options.value(QStringLiteral("--to")), session);

    answerTaxYearOption(context, options, name);
    if (options.has(QStringLiteral("--criteria")))
        useCriteriaFile(session, options.value(QStringLiteral("--criteria")));
    if (name == report::UrealisertGevinst)
        registerMissingSecurities(session, securityNames, securityPrices);
    if (!RequestReport(session, name))
        return ExitRefused;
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
     QStringLiteral("NAVN [--from D] [--to D] [--tax-year current|last|ÅR] [--ticker MØNSTER] [--trans MØNSTER] "
                    "[--criteria FIL] [--security-name TICKER=NAVN ...] [--security-price TICKER=KURS ...] "
                    "[--pdf FIL] [--explain]"),
     QStringLiteral("viser rapporten som rapportvinduet viser den, med tabulator mellom cellene; --pdf skriver "
                    "også utskriften av den til en PDF-fil"), runReport, true},
};

} // namespace
