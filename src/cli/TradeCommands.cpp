// buy, lot update, lot delete, lots, sell, sale change, sale delete, sales, holding, dividend
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "register/Register.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/Lots.h"
#include "transactions/Sales.h"

#include <QHash>

namespace {

// The options of a command: "--name value" pairs, flags, the LOT=QTY pairs of --take in the
// order given, and the words before the first option.
struct Options {
    QHash<QString, QString> values;
    QStringList takes;
    QStringList words;

    bool has(const QString &name) const { return values.contains(name); }
    QString value(const QString &name) const { return values.value(name); }
};

Options readOptions(const QString &command, const QStringList &args, const QStringList &withValue,
                    const QStringList &flags = {}, bool takes = false)
{
    Options options;
    int i = 0;
    for (; i < args.size() && !args.at(i).startsWith(QLatin1String("--")); ++i)
        options.words << args.at(i);
    for (; i < args.size(); ++i) {
        const QString &option = args.at(i);
        if (takes && option == QLatin1String("--take")) {
            // One or more LOT=QTY after each --take.
            const int first = i + 1;
            while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                options.takes << args.at(++i);
            if (i < first)
                throw UsageError(QStringLiteral("--take mangler LOT=ANTALL"));
        } else if (flags.contains(option)) {
            options.values.insert(option, {});
        } else if (withValue.contains(option)) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 mangler verdi").arg(option));
            options.values.insert(option, args.at(++i));
        } else {
            throw UsageError(QStringLiteral("Ukjent valg for %1: %2").arg(command, option));
        }
    }
    return options;
}

void require(const Options &options, const QString &command, const QStringList &names)
{
    for (const QString &name : names)
        if (!options.has(name))
            throw UsageError(QStringLiteral("%1 trenger %2").arg(command, name));
}

QString oneWord(const Options &options, const QString &command, const QString &what)
{
    if (options.words.size() != 1)
        throw UsageError(QStringLiteral("%1 trenger %2").arg(command, what));
    return options.words.first();
}

// Values typed into a field: numbers and dates as the window shows them after leaving it.
QString typedNumber(CliContext &context, const QString &option, const QString &text)
{
    return GeneralNumber(parseNumber(option, text), context.session.notation);
}

QString numberText(CliContext &context, const Options &options, const QString &name)
{
    return typedNumber(context, name, options.value(name));
}

// Leaving the field, the windows show a brokerage in "Standard" (whole øre) and the purchase
// window a price in "0.0000####"; that shown figure is what they store.
const QString kBrokerageFormat = QStringLiteral("Standard");
const QString kLotPriceFormat = QStringLiteral("0.0000####");

QString formattedNumber(CliContext &context, const Options &options, const QString &name, const QString &format)
{
    return FormatNumber(parseNumber(name, options.value(name)), format, context.session.notation);
}

QString dateText(CliContext &context, const Options &options, const QString &name)
{
    return DateText(parseDate(name, options.value(name), context.session), context.session.notation);
}

// The brokerage the windows fill in when the field is left empty with quantity and price set.
QString computedBrokerage(CliContext &context, const QString &antall, const QString &kurs)
{
    const Notation &n = context.session.notation;
    const std::optional<qint32> whole = AntallForKurtasje(NumberOrZero(antall, n));
    return whole ? BeregnKurtasje(context.session, *whole, NumberOrZero(kurs, n)) : QString();
}

// The exit status of a trade command, its message where the window shows one.
int finish(const TradeResult &result, bool newRecord = false)
{
    switch (result.outcome) {
    case TradeOutcome::Done:
        if (!result.message.isEmpty())
            out() << result.message << Qt::endl;
        return ExitDone;
    case TradeOutcome::Refused:
        throw Refusal(newRecord ? kKanIkkeLagrePrefix + result.message : result.message);
    case TradeOutcome::Stopped:
        throw Refusal(result.message);
    case TradeOutcome::Declined:
        // The warning that was answered No is on stderr already.
        return ExitRefused;
    case TradeOutcome::Aborted:
        // So is the failure that was answered Abort.
        return ExitFailure;
    case TradeOutcome::Failed:
        err() << result.message << Qt::endl;
        return ExitFailure;
    }
    return ExitFailure;
}

QString noMatch(const QString &number)
{
    return QStringLiteral("Det finnes ingen poster som inneholder ") + number + QLatin1Char('.');
}

// ---------------------------------------------------------------- purchases

int buy(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("buy");
    const Options options =
        readOptions(command, args, {"--trans", "--ticker", "--date", "--qty", "--price", "--brokerage"});
    require(options, command, {"--trans", "--ticker", "--date", "--qty", "--price"});
    Session &session = context.session;
    LotForm form = NewLotForm();
    form.Transnummer = options.value(QStringLiteral("--trans"));
    form.Ticker = options.value(QStringLiteral("--ticker")).toUpper();
    if (!SecurityExists(*session.MainDatabase, form.Ticker))
        throw Refusal(kSymbolUnknownMessage);
    form.Dato = dateText(context, options, QStringLiteral("--date"));
    form.Antall = numberText(context, options, QStringLiteral("--qty"));
    form.Kurs = formattedNumber(context, options, QStringLiteral("--price"), kLotPriceFormat);
    form.Kurtasje = options.has(QStringLiteral("--brokerage"))
                        ? formattedNumber(context, options, QStringLiteral("--brokerage"), kBrokerageFormat)
                        : computedBrokerage(context, form.Antall, form.Kurs);
    return finish(SaveLot(session, form, nullptr, false), true);
}

// Applies an option to a field of the shown lot as the window does when the user enters the
// field, types the value and leaves it.
void typeIntoLot(CliContext &context, const Options &options, LotForm &form, const QString &name, LotField field,
                 QString &target, const QString &format = {})
{
    if (!options.has(name))
        return;
    const QString locked = LockedLotField(form, field, context.session);
    if (!locked.isEmpty())
        throw Refusal(locked);
    target = name == QLatin1String("--date") ? dateText(context, options, name)
                                              : formattedNumber(context, options, name, format);
}

int updateLot(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("lot update");
    const Options options = readOptions(
        command, args, {"--trans", "--ticker", "--date", "--qty", "--price", "--brokerage", "--original"});
    const QString number = oneWord(options, command, QStringLiteral("TRANS"));
    Session &session = context.session;
    Database &db = *session.MainDatabase;
    Transaction transaction(db);
    ResultSet lots = FindLot(db, number);
    if (lots.isEmpty())
        throw Refusal(noMatch(number));
    LotForm form = ShownLot(lots, session);

    if (options.has(QStringLiteral("--trans")))
        form.Transnummer = options.value(QStringLiteral("--trans"));
    if (options.has(QStringLiteral("--ticker"))) {
        const QString locked = LockedLotField(form, LotField::Ticker, session);
        if (!locked.isEmpty())
            throw Refusal(locked);
        const QString ticker = options.value(QStringLiteral("--ticker")).toUpper();
        if (ticker != form.Ticker && !SecurityExists(db, ticker))
            throw Refusal(kSymbolUnknownMessage);
        form.Ticker = ticker;
    }
    if (options.has(QStringLiteral("--qty"))) {
        const QString locked = LockedLotField(form, LotField::Antall, session);
        if (!locked.isEmpty())
            throw Refusal(locked);
        // An unsold lot's Rest is computed again when it is saved.
        form.Rest.clear();
        form.Antall = numberText(context, options, QStringLiteral("--qty"));
    }
    typeIntoLot(context, options, form, QStringLiteral("--price"), LotField::Kurs, form.Kurs, kLotPriceFormat);
    typeIntoLot(context, options, form, QStringLiteral("--brokerage"), LotField::Kurtasje, form.Kurtasje,
                kBrokerageFormat);
    typeIntoLot(context, options, form, QStringLiteral("--date"), LotField::Dato, form.Dato);

    if (options.has(QStringLiteral("--original"))) {
        const QStringList parts = options.value(QStringLiteral("--original")).split(QLatin1Char('/'));
        if (parts.size() != 3)
            throw UsageError(QStringLiteral("--original trenger KURS/DATO/KURTASJE"));
        // The three input boxes take the three parts.
        const QString option = QStringLiteral("--original");
        parseDate(option, parts[1], session);
        context.prompter.inputValues = {{kOriginalKurs.id, typedNumber(context, option, parts[0])},
                                        {kOriginalDato.id, parts[1]},
                                        {kOriginalKurtasje.id, typedNumber(context, option, parts[2])}};
        if (!AskOriginalValues(session, number, form.Type, form.pending, false))
            throw UsageError(QStringLiteral("--original trenger KURS/DATO/KURTASJE"));
    }
    const int status = finish(SaveLot(session, form, &lots, false));
    if (status == ExitDone)
        transaction.commit();
    return status;
}

int deleteLot(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("lot delete");
    const QString number = oneWord(readOptions(command, args, {}), command, QStringLiteral("TRANS"));
    ResultSet lots = FindLot(*context.session.MainDatabase, number);
    if (lots.isEmpty())
        throw Refusal(noMatch(number));
    return finish(DeleteLot(context.session, lots, false));
}

int listLots(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("lots"), args, {"--ticker"});
    printListing(ListLots(*context.session.MainDatabase, options.value(QStringLiteral("--ticker")).toUpper()));
    return ExitDone;
}

// ---------------------------------------------------------------- sales

// The sale window after its fields are typed: the list for the quantity, the brokerage the
// window fills in, and each --take typed into its lot's "Solgt" cell in order.
LotList allocate(CliContext &context, const Options &options, SaleForm &form, bool quantityTyped)
{
    Session &session = context.session;
    const Notation &n = session.notation;
    double antall = NumberOrZero(form.Antall, n);
    LotList list = VisKjøpsliste(*session.MainDatabase, form.Ticker, antall);
    if (quantityTyped && MoreShares(antall, SumLotList(list).rest))
        throw Refusal(kMaxAntallMessage);
    const auto fillBrokerage = [&] {
        if (antall != 0 && form.Kurtasje.isEmpty() && !form.Kurs.isEmpty())
            form.Kurtasje = computedBrokerage(context, form.Antall, form.Kurs);
    };
    fillBrokerage();
    for (const QString &take : options.takes) {
        const int equals = int(take.indexOf(QLatin1Char('=')));
        if (equals <= 0)
            throw UsageError(QStringLiteral("Forventet LOT=ANTALL etter --take: %1").arg(take));
        const QString lot = take.left(equals);
        const double value = parseNumber(QStringLiteral("--take"), take.mid(equals + 1));
        std::size_t row = 0;
        while (row < list.size() && list[row].Transnummer != lot)
            ++row;
        if (row == list.size())
            throw Refusal(QStringLiteral("Kjøpet %1 er ikke blant de åpne kjøpene av %2.").arg(lot, form.Ticker));
        if (!HandAllocationAccepts(list[row], value))
            throw Refusal(HandAllocationPrompt(list[row], n));
        HandAllocation hand = AllocateByHand(std::move(list), row, value, antall);
        list = std::move(hand.list);
        antall = hand.antall;
        form.Antall = GeneralNumber(antall, n);
        fillBrokerage();
    }
    return list;
}

int sell(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("sell");
    const Options options =
        readOptions(command, args, {"--trans", "--ticker", "--date", "--qty", "--price", "--brokerage"}, {}, true);
    require(options, command, {"--trans", "--ticker", "--date", "--qty", "--price"});
    Session &session = context.session;
    SaleForm form;
    form.Transnummer = options.value(QStringLiteral("--trans"));
    form.Ticker = options.value(QStringLiteral("--ticker")).toUpper();
    if (!TickerFinnes(*session.MainDatabase, form.Ticker))
        throw Refusal(kNoLotsForTickerMessage);
    form.Dato = dateText(context, options, QStringLiteral("--date"));
    form.Kurs = numberText(context, options, QStringLiteral("--price"));
    form.Antall = numberText(context, options, QStringLiteral("--qty"));
    if (options.has(QStringLiteral("--brokerage")))
        form.Kurtasje = formattedNumber(context, options, QStringLiteral("--brokerage"), kBrokerageFormat);
    const LotList list = allocate(context, options, form, true);
    return finish(LagreSalg(session, form, list, nullptr, true, {}, false), true);
}

int changeSale(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("sale change");
    const Options options =
        readOptions(command, args, {"--trans", "--date", "--qty", "--price", "--brokerage"}, {}, true);
    const QString number = oneWord(options, command, QStringLiteral("TRANS"));
    Session &session = context.session;
    Database &db = *session.MainDatabase;
    // Opening for change, the changes and the new execution: one command.
    Transaction transaction(db);
    ResultSet rows = FindSaleRows(db, number);
    if (rows.isEmpty())
        throw Refusal(noMatch(number));
    const SaleForm shown = ShownSaleRow(rows, session);
    const bool dividend = IsDividendRow(shown);
    SaleForm form = shown;
    if (!dividend) {
        const HalfSaleResult half = SettTilHalvSalg(session, shown, &rows);
        if (!half.done())
            return finish(half);
        form = half.form;
    } else if (!options.takes.isEmpty()) {
        throw UsageError(QStringLiteral("--take gjelder ikke en utbyttepost"));
    }
    if (options.has(QStringLiteral("--trans")))
        form.Transnummer = options.value(QStringLiteral("--trans"));
    if (options.has(QStringLiteral("--date")))
        form.Dato = dateText(context, options, QStringLiteral("--date"));
    if (options.has(QStringLiteral("--price")))
        form.Kurs = numberText(context, options, QStringLiteral("--price"));
    if (options.has(QStringLiteral("--qty")))
        form.Antall = numberText(context, options, QStringLiteral("--qty"));
    if (options.has(QStringLiteral("--brokerage")))
        form.Kurtasje = formattedNumber(context, options, QStringLiteral("--brokerage"), kBrokerageFormat);

    const LotList list = dividend ? LotList() : allocate(context, options, form, options.has(QStringLiteral("--qty")));
    const int status = finish(LagreSalg(session, form, list, dividend ? &rows : nullptr, false, number, false));
    if (status == ExitDone)
        transaction.commit();
    return status;
}

int deleteSale(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("sale delete");
    const QString number = oneWord(readOptions(command, args, {}), command, QStringLiteral("TRANS"));
    Session &session = context.session;
    ResultSet rows = FindSaleRows(*session.MainDatabase, number);
    if (rows.isEmpty())
        throw Refusal(noMatch(number));
    const SaleForm shown = ShownSaleRow(rows, session);
    if (IsDividendRow(shown))
        return DeleteDividendRow(session, rows) ? ExitDone : ExitRefused;
    return finish(SettTilHalvSalg(session, shown, &rows));
}

int listSales(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("sales"), args, {"--ticker"});
    printListing(ListSales(*context.session.MainDatabase, options.value(QStringLiteral("--ticker")).toUpper()));
    return ExitDone;
}

// ---------------------------------------------------------------- dividends

int holding(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("holding"), args, {});
    if (options.words.size() != 2)
        throw UsageError(QStringLiteral("holding trenger TICKER DATO"));
    const QDate date = parseDate(QStringLiteral("DATO"), options.words.at(1), context.session);
    out() << BeholdningFørDato(context.session, options.words.at(0).toUpper(), date) << Qt::endl;
    return ExitDone;
}

int dividend(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("dividend");
    const Options options =
        readOptions(command, args, {"--trans", "--ticker", "--date", "--per-share", "--qty"}, {"--in-shares"});
    require(options, command, {"--trans", "--ticker", "--date", "--per-share"});
    Session &session = context.session;
    Database &db = *session.MainDatabase;
    DividendForm form;
    const DividendNumberCheck number = CheckDividendNumber(db, options.value(QStringLiteral("--trans")));
    if (!number.message.isEmpty())
        throw Refusal(number.message);
    form.Transnummer = number.number;
    form.Ticker = options.value(QStringLiteral("--ticker")).toUpper();
    const QString tickerMessage = CheckDividendTicker(db, form.Ticker);
    if (!tickerMessage.isEmpty())
        throw Refusal(tickerMessage);
    const QDate date = parseDate(QStringLiteral("--date"), options.value(QStringLiteral("--date")), session);
    form.Dato = DateText(date, session.notation);
    // Leaving the date fills in the holding on that date.
    form.Antall = options.has(QStringLiteral("--qty")) ? numberText(context, options, QStringLiteral("--qty"))
                                                       : QString::number(BeholdningFørDato(session, form.Ticker, date));
    form.Kurs = numberText(context, options, QStringLiteral("--per-share"));
    form.kontant = !options.has(QStringLiteral("--in-shares"));
    return finish(UtførUtbytte(session, form));
}

const RegisterCommands registered{
    {QStringLiteral("buy"), QStringLiteral("--trans T --ticker X --date D --qty N --price P [--brokerage B]"),
     QStringLiteral("registrerer et kjøp som vinduet Kjøp av aksjer lagrer en ny post"), buy},
    {QStringLiteral("lot update"),
     QStringLiteral("TRANS [--trans NY] [--ticker X] [--date D] [--qty N] [--price P] [--brokerage B] "
                    "[--original KURS/DATO/KURTASJE]"),
     QStringLiteral("endrer et kjøp; salgene av det og kontantposten følger med"), updateLot},
    {QStringLiteral("lot delete"), QStringLiteral("TRANS"), QStringLiteral("sletter et kjøp uten salg"), deleteLot},
    {QStringLiteral("lots"), QStringLiteral("[--ticker X]"), QStringLiteral("viser kjøpene"), listLots},
    {QStringLiteral("sell"),
     QStringLiteral("--trans T --ticker X --date D --qty N --price P [--brokerage B] [--take KJØP=ANTALL ...]"),
     QStringLiteral("selger fra kjøpene, først inn først ut eller som --take fordeler"), sell},
    {QStringLiteral("sale change"),
     QStringLiteral("TRANS [--trans NY] [--date D] [--qty N] [--price P] [--brokerage B] [--take KJØP=ANTALL ...]"),
     QStringLiteral("åpner et salg for endring, endrer det og utfører det på nytt"), changeSale},
    {QStringLiteral("sale delete"), QStringLiteral("TRANS"),
     QStringLiteral("fjerner et salg (kjøpene får antallet tilbake) eller en utbyttepost"), deleteSale},
    {QStringLiteral("sales"), QStringLiteral("[--ticker X]"), QStringLiteral("viser salgspostene"), listSales},
    {QStringLiteral("holding"), QStringLiteral("TICKER DATO"), QStringLiteral("viser beholdningen på datoen"),
     holding},
    {QStringLiteral("dividend"), QStringLiteral("--trans T --ticker X --date D --per-share K [--qty N] [--in-shares]"),
     QStringLiteral("registrerer utbytte, kontant eller i aksjer"), dividend},
};

} // namespace
