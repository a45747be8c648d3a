// prices download, prices fetch
#include "Cli.h"
#include "PriceSave.h"

#include "prices/LinkPrices.h"
#include "prices/LinkTransport.h"
#include "prices/PriceSheet.h"
#include "prices/WebQuotes.h"

namespace {

const QString kAllSymbols = QStringLiteral("--all-symbols");
const QString kUrl = QStringLiteral("--url");
const QString kOut = QStringLiteral("--out");

// "Lagre Kurser på fil" of the quote window: the page at the stored address (or --url) cleaned
// into the price file (the stored one, or --out).
int download(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices download");
    const Options options = readOptions(command, args, {kUrl, kOut});
    refuseWords(options, command);
    Session &session = context.session;
    const FileFormat format = ReadFileFormat(*session.MainDatabase);
    const QString address = options.has(kUrl) ? options.value(kUrl) : WebQuoteStartAddress(format);
    QString priceFile = options.value(kOut);
    if (priceFile.isEmpty())
        priceFile = format.Ratefile.trimmed();
    if (priceFile.isEmpty())
        priceFile = WebQuoteDefaultPriceFile(session.ProgramFolder);
    const QString failure = SaveWebQuotes(context.prompter, address, priceFile, WebQuoteRawFile(session.ProgramFolder),
                                          WebQuoteSources::from(format));
    if (!failure.isEmpty()) {
        err() << failure << Qt::endl;
        return ExitFailure;
    }
    return ExitDone;
}

// "Fra DDE-link" followed by "Lagre kurser": today's rate of each symbol through its link,
// saved to the price history and, unless --no-register, to the register.
int fetch(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices fetch");
    const Options options = readOptions(command, args, {}, {kNoRegisterOption, kAllSymbols});
    Session &session = context.session;
    if (!session.HistoryDatabase)
        throw Refusal(QStringLiteral("Kursdatabasen HISTORY.MDB finnes ikke i porteføljemappen."));
    QStringList symbols;
    for (const QString &word : options.words)
        symbols << word.toUpper();
    if (symbols.isEmpty())
        symbols = SymbolList(*session.MainDatabase,
                             options.has(kAllSymbols) ? SymbolSource::Register : SymbolSource::Holdings);

    StandardLinkTransports transports;
    const LinkPriceRun run = FetchLinkPrices(session, transports, symbols);
    if (!run.failure.isEmpty()) {
        err() << run.failure << Qt::endl;
        return ExitFailure;
    }
    // A run stopped at a failed link's question saves nothing, as a warning's No does.
    if (run.stopped)
        return ExitRefused;

    return SavePriceSheet(context, SheetRowsFromPriceFile(run.rows, session.notation), options);
}

const RegisterCommands registered{
    {QStringLiteral("prices download"), QStringLiteral("[--url ADRESSE] [--out FIL]"),
     QStringLiteral("henter kurssiden, tar vare på den i porteføljemappen og skriver kursfilen"), download},
    {QStringLiteral("prices fetch"), QStringLiteral("[SYMBOL ...] [--no-register] [--all-symbols]"),
     QStringLiteral("henter dagens kurs for hvert symbol gjennom lenken i verdipapirregisteret og lagrer kursene"),
     fetch},
};

} // namespace
