// action adjust, action merge, action demerge, action bonus, action list, action undo
#include "Cli.h"

#include "data/Conversions.h"
#include "lots/ActionExecution.h"
#include "register/Register.h"
#include "transactions/Dividends.h"

namespace {

// A symbol typed into Ticker(i): upper-cased and checked against the register on leaving the field.
QString registeredTicker(CliContext &context, const QString &typed)
{
    // Upper-casing before the lookup makes "abc" and "ABC" the same symbol in both the check and
    // the form.
    const QString ticker = typed.toUpper();
    if (!SecurityExists(*context.session.MainDatabase, ticker))
        throw Refusal(kTickerNotRegisteredMessage);
    return ticker;
}

// The form of an action with its symbols (the words), date and factors typed in.
ActionForm typedForm(CliContext &context, const Options &options, const QString &command, ActionKind kind,
                     int tickers)
{
    // For example, action merge given one word fails with "action merge trenger TICKER1 TICKER2"
    // before any option is checked.
    if (options.words.size() != tickers)
        throw UsageError(QStringLiteral("%1 trenger %2").arg(command, tickers == 2 ? QStringLiteral("TICKER1 TICKER2")
                                                                                      : QStringLiteral("TICKER")));
    require(options, command, {"--date", "--factor"});
    const Notation &n = context.session.notation;
    ActionForm form;
    form.kind = kind;
    // An unknown first symbol throws a Refusal before the second symbol is looked up.
    form.Ticker1 = registeredTicker(context, options.words.at(0));
    if (tickers == 2)
        form.Ticker2 = registeredTicker(context, options.words.at(1));
    // The date is parsed against the session and then written back as text in the session's
    // notation, because the form holds its fields as typed text.
    form.Dato = DateText(parseDate(QStringLiteral("--date"), options.value(QStringLiteral("--date")), context.session), n);
    // "2:1" gives two factors, while "2" or "2:1:3" is a usage error; an empty side such as "2:"
    // fails in parseNumber.
    const QStringList factors = options.value(QStringLiteral("--factor")).split(QLatin1Char(':'));
    if (factors.size() != 2)
        throw UsageError(QStringLiteral("--factor trenger F1:F2"));
    // Each factor is parsed first, so unreadable text is refused here, and then it is formatted in
    // the session's notation for the form.
    form.Faktor1 = GeneralNumber(parseNumber(QStringLiteral("--factor"), factors.at(0)), n);
    form.Faktor2 = GeneralNumber(parseNumber(QStringLiteral("--factor"), factors.at(1)), n);
    return form;
}

int execute(CliContext &context, const ActionForm &form)
{
    // The notices are shown only when the action is done, but every result, done or not, goes to
    // FinishTrade for the exit status.
    const ActionResult result = UtførHendelse(context.session, form);
    if (result.done())
        for (const QString &notice : result.notices)
            context.prompter.inform(notice);
    return FinishTrade(context, result);
}

int adjust(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action adjust");
    const Options options = readOptions(command, args, {"--date", "--factor"});
    return execute(context, typedForm(context, options, command, ActionKind::Justering, 1));
}

int merge(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action merge");
    const Options options = readOptions(command, args, {"--date", "--factor", "--new"});
    // typedForm runs before --new is required, so a missing symbol, date or factor is reported
    // ahead of a missing --new.
    ActionForm form = typedForm(context, options, command, ActionKind::Fusjon, 2);
    require(options, command, {"--new"});
    form.NyTicker1 = options.value(QStringLiteral("--new")).toUpper();
    return execute(context, form);
}

int demerge(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action demerge");
    const Options options = readOptions(command, args, {"--date", "--factor", "--new1", "--new2"});
    ActionForm form = typedForm(context, options, command, ActionKind::Fisjon, 1);
    require(options, command, {"--new1", "--new2"});
    form.NyTicker1 = options.value(QStringLiteral("--new1")).toUpper();
    form.NyTicker2 = options.value(QStringLiteral("--new2")).toUpper();
    return execute(context, form);
}

int bonus(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action bonus");
    const Options options = readOptions(command, args, {"--date", "--factor", "--new"});
    ActionForm form = typedForm(context, options, command, ActionKind::Fondsemisjon, 1);
    // Here --new is optional; when it is absent, value() returns an empty string, so NyTicker1
    // stays empty.
    form.NyTicker1 = options.value(QStringLiteral("--new")).toUpper();
    return execute(context, form);
}

int list(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action list");
    // An empty option list means that any option is refused as unknown, and refuseWords rejects
    // any word.
    refuseWords(readOptions(command, args, {}), command);
    out() << "Ticker\tDato\tType" << Qt::endl;
    for (const ActionEvent &event : Hendelser(*context.session.MainDatabase))
        out() << rawValue(event.Ticker) << '\t' << IsoDate(event.Dato) << '\t' << rawValue(event.Type) << Qt::endl;
    return ExitDone;
}

int undo(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("action undo");
    const Options options = readOptions(command, args, {});
    // The three words are the ticker, date and type exactly as action list prints them.
    if (options.words.size() != 3)
        throw UsageError(QStringLiteral("action undo trenger TICKER DATO TYPE"));
    Session &session = context.session;
    const QDate date = parseDate(QStringLiteral("DATO"), options.words.at(1), session);
    const std::optional<ActionEvent> event =
        FinnHendelse(*session.MainDatabase, options.words.at(0).toUpper(), date, options.words.at(2));
    if (!event)
        throw Refusal(kHendelseFinnesIkkeMessage);
    return FinishTrade(context, AngreHendelse(session, *event));
}

// The list command's fifth field sets printsData, so its messages go to stderr and stay out of the
// listing.
const RegisterCommands registered{
    {QStringLiteral("action adjust"), QStringLiteral("TICKER --date D --factor F1:F2"),
     QStringLiteral("justerer (splitter) alle kjøp av symbolet før datoen: F1 gamle aksjer gir F2 nye"), adjust},
    {QStringLiteral("action merge"), QStringLiteral("TICKER1 TICKER2 --date D --factor F1:F2 --new NY"),
     QStringLiteral("fusjonerer to symboler til NY: hver aksje gir F1 (TICKER1) eller F2 (TICKER2) nye"), merge},
    {QStringLiteral("action demerge"), QStringLiteral("TICKER --date D --factor F1:F2 --new1 NY1 --new2 NY2"),
     QStringLiteral("fisjonerer et symbol i NY1 og NY2"), demerge},
    {QStringLiteral("action bonus"), QStringLiteral("TICKER --date D --factor F1:F2 [--new NY]"),
     QStringLiteral("fondsemisjon: F1 gamle aksjer gir F2 nye (i NY når gitt)"), bonus},
    {QStringLiteral("action list"), QString(), QStringLiteral("viser hendelsene som kan angres"), list, true},
    {QStringLiteral("action undo"), QStringLiteral("TICKER DATO TYPE"),
     QStringLiteral("angrer en hendelse (de tre verdiene fra action list)"), undo},
};

} // namespace
