// prices set, prices delete, prices list, prices import, prices import-db
#include "Cli.h"
#include "PriceSave.h"

#include "data/Conversions.h"
#include "prices/PriceFiles.h"
#include "prices/PriceSheet.h"
#include "prices/PriceTable.h"

namespace {

// This is a flag with no value. It switches the symbol list from the holdings to the whole
// register.
const QString kAllSymbols = QStringLiteral("--all-symbols");
const QString kNoLayoutMessage =
    QStringLiteral("Filformatet velger ikke noe oppsett for kursfiler (Filformat...), så ingen linjer i filen er lest.");

// Some commands call this only for its check, so a missing HISTORY.MDB refuses the command before
// any other work.
Database &historyDatabase(const Session &session)
{
    if (!session.HistoryDatabase)
        throw Refusal(QStringLiteral("Kursdatabasen HISTORY.MDB finnes ikke i porteføljemappen."));
    return *session.HistoryDatabase;
}

// The words the command takes before its options, exactly `count` of them.
QStringList words(const Options &options, const QString &command, const QString &usage, int count)
{
    // The count must be exact: "prices set" given only two words is refused with its usage text.
    if (options.words.size() != count)
        throw UsageError(QStringLiteral("%1 trenger %2").arg(command, usage));
    return options.words;
}

int setPrice(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices set");
    // --no-register is passed as a flag, the fourth argument, so it takes no value.
    const Options options = readOptions(command, args, {}, {kNoRegisterOption});
    const QStringList values = words(options, command, QStringLiteral("SYMBOL DATO KURS"), 3);
    Session &session = context.session;
    // The date and the rate are both parsed before anything is saved. The row is then rebuilt as
    // date text and rate text in the portfolio's notation, followed by the symbol as typed.
    const QDate date = parseDate(QStringLiteral("DATO"), values.at(1), session);
    const double rate = parseNumber(QStringLiteral("KURS"), values.at(2));
    return SavePriceSheet(context, {{DateText(date, session.notation), GeneralNumber(rate, session.notation), values.at(0)}},
                options);
}

int deletePrice(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices delete");
    const QStringList values = words(readOptions(command, args, {}), command, QStringLiteral("SYMBOL DATO"), 2);
    Session &session = context.session;
    // The history database is checked before the date is parsed, so a missing database is reported
    // rather than a bad date.
    historyDatabase(session);
    const QDate date = parseDate(QStringLiteral("DATO"), values.at(1), session);
    const QString dateText = DateText(date, session.notation);
    // The rate is left empty; only the date text and the symbol identify the stored rate. A false
    // result means no rate matched.
    if (!DeleteStoredRate(session, {dateText, {}, values.at(0)}))
        throw Refusal(QStringLiteral("Det finnes ingen kurs for %1 den %2.").arg(values.at(0).toUpper(), dateText));
    return ExitDone;
}

int listPrices(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices list");
    const Options options = readOptions(command, args, {QStringLiteral("--date")}, {QStringLiteral("--last")});
    // At most one symbol word is allowed; none means every symbol.
    if (options.words.size() > 1)
        throw UsageError(QStringLiteral("%1 tar høyst ett symbol").arg(command));
    Session &session = context.session;
    // When --date is absent, the date stays a null QDate and goes to listing that way.
    QDate date;
    if (options.has(QStringLiteral("--date")))
        date = parseDate(QStringLiteral("--date"), options.value(QStringLiteral("--date")), session);
    // The symbol is upper-cased before the listing. An empty QString stands for no symbol filter.
    const QString symbol = options.words.isEmpty() ? QString() : options.words.first().toUpper();
    printListing(PriceTable(historyDatabase(session)).listing(symbol, date, options.has(QStringLiteral("--last"))));
    return ExitDone;
}

int importFile(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices import");
    const Options options = readOptions(command, args, {}, {kNoRegisterOption, kAllSymbols});
    const QString path = oneWord(options, command, QStringLiteral("FIL"));
    Session &session = context.session;
    QString error;
    // The error comes back through the out-parameter. Any non-empty error ends the command as a
    // storage DbError prefixed with the path.
    const QStringList lines = ReadPriceFileLines(path, &error);
    if (!error.isEmpty())
        throw DbError(DbErrorKind::Storage, QStringLiteral("%1: %2").arg(path, error));
    Database &portfolio = *session.MainDatabase;
    // The symbol list is passed to ReadPriceFile; it comes from the register with --all-symbols,
    // and otherwise from the holdings.
    const QStringList symbols =
        SymbolList(portfolio, options.has(kAllSymbols) ? SymbolSource::Register : SymbolSource::Holdings);
    const FileFormat format = ReadFileFormat(portfolio);
    // A file format with no layout is only a warning on stderr. The command still goes on and
    // saves whatever rows ReadPriceFile returns.
    if (LayoutOf(format) == PriceFileLayout::None)
        err() << kNoLayoutMessage << Qt::endl;
    // Every row is dated session.today(), since the file itself is read as today's prices.
    const QVector<PriceFileRow> rows = ReadPriceFile(lines, format, session.today(), symbols);
    return SavePriceSheet(context, SheetRowsFromPriceFile(rows, session.notation), options);
}

int importDatabase(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("prices import-db");
    const Options options = readOptions(command, args, {}, {kNoRegisterOption});
    const QString path = oneWord(options, command, QStringLiteral("FIL"));
    Session &session = context.session;
    const PriceDatabaseImport import = ImportPriceDatabase(path, {}, session.today(), session.notation);
    // NotFound and OldAccessFile are refusals. ReadFailed is a DbError of kind Other. Only
    // Problem::None goes on to save.
    switch (import.problem) {
    case PriceDatabaseImport::Problem::None:
        break;
    case PriceDatabaseImport::Problem::NotFound:
    case PriceDatabaseImport::Problem::OldAccessFile:
        throw Refusal(import.message);
    case PriceDatabaseImport::Problem::ReadFailed:
        // Nothing is saved from a file that could not be read to its end.
        throw DbError(DbErrorKind::Other, import.message);
    }
    return SavePriceSheet(context, import.rows, options);
}

const RegisterCommands registered{
    {QStringLiteral("prices set"), QStringLiteral("SYMBOL DATO KURS [--no-register]"),
     QStringLiteral("lagrer kursen for symbolet på datoen, og i verdipapirregisteret (uten med --no-register)"),
     setPrice},
    {QStringLiteral("prices delete"), QStringLiteral("SYMBOL DATO"),
     QStringLiteral("sletter den lagrede kursen for symbolet på datoen"), deletePrice},
    {QStringLiteral("prices list"), QStringLiteral("[SYMBOL] [--date D] [--last]"),
     QStringLiteral("viser kurshistorikken (for symbolet, for datoen; med --last bare siste kurs for hvert symbol)"),
     listPrices, true},
    {QStringLiteral("prices import"), QStringLiteral("FIL [--no-register] [--all-symbols]"),
     QStringLiteral("leser en kursfil etter filformatet, datert i dag, og lagrer kursene"), importFile},
    {QStringLiteral("prices import-db"), QStringLiteral("FIL [--no-register]"),
     QStringLiteral("leser kurshistorikken i en annen kursdatabase og lagrer kursene"), importDatabase},
};

} // namespace

int SavePriceSheet(CliContext &context, const QVector<PriceSheetRow> &sheet, const Options &options)
{
    // The history database is checked before saving, for every caller, so no save starts without
    // it.
    historyDatabase(context.session);
    // Without --no-register, each rate is written to the register as well as to the history.
    const RegisterUpdate update =
        options.has(kNoRegisterOption) ? RegisterUpdate::HistoryOnly : RegisterUpdate::WithRegister;
    const PriceSaveResult result = SaveRecords(context.session, sheet, update);
    // An aborted save has shown its failure already, and nothing is written.
    if (result.outcome == PriceSaveResult::Outcome::Aborted)
        return ExitFailure;
    // The history has been written by this point, so the command exits with a failure and asks for
    // a rerun instead of undoing anything.
    if (!result.registerFailure.isEmpty()) {
        err() << result.registerFailure << '\n'
              << QStringLiteral("Kursene er lagret i kurshistorikken, men ikke i verdipapirregisteret. Kjør kommandoen "
                                "på nytt.")
              << Qt::endl;
        return ExitFailure;
    }
    return ExitDone;
}
