// cash add, cash delete, cash list, cash balance, brokerage
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "transactions/CashLedger.h"

namespace {

// Cash commands take options only.
Options readCashOptions(const QString &command, const QStringList &args, const QStringList &withValue,
                        const QStringList &flags = {})
{
    // Every cash command refuses a word before its options, just as it refuses an unknown option.
    const Options options = readOptions(command, args, withValue, flags);
    refuseWords(options, command);
    return options;
}

int addEntry(CliContext &context, const QStringList &args)
{
    const Options options =
        readCashOptions(QStringLiteral("cash add"), args, {"--trans", "--date", "--amount", "--ticker", "--type"});
    Session &session = context.session;
    // The form as the window holds it after the user has typed and left each field.
    CashEntryForm form;
    // A missing option gives an empty string, and the empty field is left for SaveCashEntry's own
    // checks to refuse.
    form.Transnummer = options.value(QStringLiteral("--trans"));
    form.Ticker = options.value(QStringLiteral("--ticker")).toUpper();
    form.Dato = options.value(QStringLiteral("--date"));
    form.TransType = options.value(QStringLiteral("--type"));
    const QString amount = options.value(QStringLiteral("--amount"));
    // A blank amount leaves Beløp at its default; other text must parse as a number and is then
    // formatted in the session's notation, as the window would show it.
    if (!amount.trimmed().isEmpty())
        form.Beløp = GeneralNumber(parseNumber(QStringLiteral("--amount"), amount), session.notation);
    // An empty refusal text means the entry was saved, and any other text becomes the Refusal.
    const QString refusal = SaveCashEntry(session, form, nullptr, false);
    if (!refusal.isEmpty())
        throw Refusal(refusal);
    return ExitDone;
}

int deleteEntry(CliContext &context, const QStringList &args)
{
    const Options options = readCashOptions(QStringLiteral("cash delete"), args, {"--rowid"});
    bool ok = false;
    // A missing --rowid or text such as "12a" leaves ok false and gives a usage error.
    const qint64 rowid = options.value(QStringLiteral("--rowid")).toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("cash delete trenger --rowid N"));
    ResultSet entry = LoadCashEntry(*context.session.MainDatabase, rowid);
    // A rowid that matches no entry, so that the delete returns false, is refused with the rowid
    // it was given.
    if (!DeleteCashEntry(context.session, entry, false))
        throw Refusal(QStringLiteral("Det finnes ingen kontantpost med rowid %1.").arg(rowid));
    return ExitDone;
}

int listEntries(CliContext &context, const QStringList &args)
{
    // In this command --rowid is a flag, whereas cash delete needs it with a value.
    const Options options = readCashOptions(QStringLiteral("cash list"), args, {}, {"--rowid"});
    const ResultSet entries = LoadCashEntries(*context.session.MainDatabase);
    if (!options.has(QStringLiteral("--rowid"))) {
        printListing(entries);
        return ExitDone;
    }
    // The row ids in front, for cash delete.
    QVector<ResultSet::Row> rows;
    // Each row gets its rowid as a new first value, and the header gets a matching "rowid" first
    // field, so the columns stay aligned.
    for (int i = 0; i < entries.count(); ++i) {
        ResultSet::Row row = entries.row(i);
        row.values.prepend(row.rowid);
        rows.append(row);
    }
    printListing(ResultSet(QStringList{QStringLiteral("rowid")} + entries.fields(), rows));
    return ExitDone;
}

int balance(CliContext &context, const QStringList &args)
{
    const Options options = readCashOptions(QStringLiteral("cash balance"), args, {"--before"});
    Session &session = context.session;
    // An empty date counts every entry, as BalanseFørDato does.
    QVariant before;
    const QString beforeText = options.value(QStringLiteral("--before"));
    if (!beforeText.trimmed().isEmpty())
        before = parseDate(QStringLiteral("--before"), beforeText, session);
    out() << Format(BalanseFørDato(*session.MainDatabase, before, session), kFormatStandard, session.notation)
          << Qt::endl;
    return ExitDone;
}

int brokerage(CliContext &context, const QStringList &args)
{
    const Options options = readCashOptions(QStringLiteral("brokerage"), args, {"--qty", "--price"});
    // Both options are checked first, because value() on a missing option returns an empty string,
    // which parseNumber would report as an unreadable number.
    if (!options.has(QStringLiteral("--qty")) || !options.has(QStringLiteral("--price")))
        throw UsageError(QStringLiteral("brokerage trenger --qty N og --price P"));
    const QString qtyText = options.value(QStringLiteral("--qty"));
    // A number parsed from --qty is refused with the text as typed when AntallForKurtasje gives no
    // count for it.
    const std::optional<qint32> antall = AntallForKurtasje(parseNumber(QStringLiteral("--qty"), qtyText));
    if (!antall)
        throw UsageError(QStringLiteral("Ugyldig tall for --qty: %1").arg(qtyText));
    const double kurs = parseNumber(QStringLiteral("--price"), options.value(QStringLiteral("--price")));
    out() << BeregnKurtasje(context.session, *antall, kurs) << Qt::endl;
    return ExitDone;
}

// The list, balance and brokerage commands are marked printsData, so their stdout holds only the
// listing or the figure.
const RegisterCommands registered{
    {QStringLiteral("cash add"), QStringLiteral("--trans T --date D --amount N [--ticker X] [--type TEKST]"),
     QStringLiteral("registrerer en kontantpost med kontrollene i vinduet Aksje transaksjoner"), addEntry},
    {QStringLiteral("cash delete"), QStringLiteral("--rowid N"), QStringLiteral("sletter en kontantpost"),
     deleteEntry},
    {QStringLiteral("cash list"), QStringLiteral("[--rowid]"),
     QStringLiteral("viser kontantpostene (med --rowid først i hver linje)"), listEntries, true},
    {QStringLiteral("cash balance"), QStringLiteral("[--before D]"),
     QStringLiteral("viser saldoen av postene før datoen (uten dato: alle poster)"), balance, true},
    {QStringLiteral("brokerage"), QStringLiteral("--qty N --price P"),
     QStringLiteral("viser kurtasjen for en handel etter faste data"), brokerage, true},
};

} // namespace
