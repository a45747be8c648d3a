// buy, lot update, lot delete, lots, sell, sale change, sale delete, sales, holding, dividend
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "register/Register.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/Lots.h"
#include "lots/SaleExecution.h"

namespace {

// Values typed into a field: numbers and dates as the window shows them after leaving it.
QString typedNumber(CliContext &context, const QString &option, const QString &text)
{
    // Parsing, then formatting again in the session's notation, stores the text the window would
    // show once the field is left.
    return GeneralNumber(parseNumber(option, text), context.session.notation);
}

QString numberText(CliContext &context, const Options &options, const QString &name)
{
    return typedNumber(context, name, options.value(name));
}

// What a window keeps in a field once it is left (BrokerageAsLeft, LotPriceAsLeft): the figure
// it stores.
using AsLeft = QString (*)(double, const Notation &);

// The rule, for example LotPriceAsLeft, decides the stored text in place of the plain formatting
// of typedNumber.
QString leftAs(CliContext &context, const Options &options, const QString &name, AsLeft rule)
{
    return rule(parseNumber(name, options.value(name)), context.session.notation);
}

QString dateText(CliContext &context, const Options &options, const QString &name)
{
    return DateText(parseDate(name, options.value(name), context.session), context.session.notation);
}

// The brokerage the windows fill in when the field is left empty with quantity and price set.
QString computedBrokerage(CliContext &context, const QString &antall, const QString &kurs)
{
    // The quantity and price arrive as stored texts, so they are read back as numbers in the
    // session's notation before the brokerage is computed.
    const Notation &n = context.session.notation;
    return ComputedBrokerage(context.session, NumberOrZero(antall, n), NumberOrZero(kurs, n));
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
    // Every option but --brokerage must be given.
    require(options, command, {"--trans", "--ticker", "--date", "--qty", "--price"});
    Session &session = context.session;
    LotForm form = NewLotForm();
    form.Transnummer = options.value(QStringLiteral("--trans"));
    // The ticker is uppercased before the register check, so "abc" is looked up as "ABC".
    form.Ticker = options.value(QStringLiteral("--ticker")).toUpper();
    if (!SecurityExists(*session.MainDatabase, form.Ticker))
        throw Refusal(kSymbolUnknownMessage);
    form.Dato = dateText(context, options, QStringLiteral("--date"));
    form.Antall = numberText(context, options, QStringLiteral("--qty"));
    form.Kurs = leftAs(context, options, QStringLiteral("--price"), LotPriceAsLeft);
    // Quantity and price must already be in the form: without --brokerage, the brokerage is
    // computed from their stored texts.
    form.Kurtasje = options.has(QStringLiteral("--brokerage"))
                        ? leftAs(context, options, QStringLiteral("--brokerage"), BrokerageAsLeft)
                        : computedBrokerage(context, form.Antall, form.Kurs);
    return FinishTrade(context, SaveLot(session, form, nullptr, false), kKanIkkeLagrePrefix);
}

// Applies an option to a field of the shown lot as the window does when the user enters the
// field, types the value and leaves it.
void typeIntoLot(CliContext &context, const Options &options, LotForm &form, const QString &name, LotField field,
                 QString &target, AsLeft rule = nullptr)
{
    // An option that is not given leaves its field as shown. A locked field refuses the whole
    // command before anything is saved.
    if (!options.has(name))
        return;
    const QString locked = LockedLotField(form, field, context.session);
    if (!locked.isEmpty())
        throw Refusal(locked);
    // Any option other than --date goes through leftAs, so each such call must pass a rule.
    target = name == QLatin1String("--date") ? dateText(context, options, name)
                                              : leftAs(context, options, name, rule);
}

int updateLot(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("lot update");
    const Options options = readOptions(
        command, args, {"--trans", "--ticker", "--date", "--qty", "--price", "--brokerage", "--original"});
    // The TRANS word picks the lot to change; --trans gives it a new number.
    const QString number = oneWord(options, command, QStringLiteral("TRANS"));
    Session &session = context.session;
    Database &db = *session.MainDatabase;
    ResultSet lots = FindLot(db, number);
    if (lots.isEmpty())
        throw Refusal(noMatch(number));
    LotForm form = ShownLot(lots, session);

    // The transaction number is not checked for a lock, unlike the other fields.
    if (options.has(QStringLiteral("--trans")))
        form.Transnummer = options.value(QStringLiteral("--trans"));
    if (options.has(QStringLiteral("--ticker"))) {
        const QString locked = LockedLotField(form, LotField::Ticker, session);
        if (!locked.isEmpty())
            throw Refusal(locked);
        const QString ticker = options.value(QStringLiteral("--ticker")).toUpper();
        // The register check runs only when the ticker changes, so giving the lot's own ticker
        // again always passes.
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
    // The fields are checked in order (price, brokerage, date), so the first locked one names the
    // refusal.
    typeIntoLot(context, options, form, QStringLiteral("--price"), LotField::Kurs, form.Kurs, LotPriceAsLeft);
    typeIntoLot(context, options, form, QStringLiteral("--brokerage"), LotField::Kurtasje, form.Kurtasje,
                BrokerageAsLeft);
    typeIntoLot(context, options, form, QStringLiteral("--date"), LotField::Dato, form.Dato);

    if (options.has(QStringLiteral("--original"))) {
        const QStringList parts = options.value(QStringLiteral("--original")).split(QLatin1Char('/'));
        if (parts.size() != 3)
            throw UsageError(QStringLiteral("--original trenger KURS/DATO/KURTASJE"));
        // The three input boxes take the three parts.
        const QString option = QStringLiteral("--original");
        // The date is parsed only to refuse a bad one early; the input box gets the text as typed.
        parseDate(option, parts[1], session);
        // The assignment replaces every answer the prompter held with the three answers, keyed by
        // the ids of the questions AskOriginalValues asks.
        context.prompter.inputValues = {{kOriginalKurs.id, typedNumber(context, option, parts[0])},
                                        {kOriginalDato.id, parts[1]},
                                        {kOriginalKurtasje.id, typedNumber(context, option, parts[2])}};
        // If the answers do not carry the question through, the usage is given again.
        if (!AskOriginalValues(session, number, form.Type, form.pending, false))
            throw UsageError(QStringLiteral("--original trenger KURS/DATO/KURTASJE"));
    }
    return FinishTrade(context, SaveLot(session, form, &lots, false));
}

int deleteLot(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("lot delete");
    // The command takes no options, only the lot's number.
    const QString number = oneWord(readOptions(command, args, {}), command, QStringLiteral("TRANS"));
    ResultSet lots = FindLot(*context.session.MainDatabase, number);
    if (lots.isEmpty())
        throw Refusal(noMatch(number));
    return FinishTrade(context, DeleteLot(context.session, lots, false));
}

int listLots(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("lots"), args, {"--ticker"});
    // The ticker filter is uppercased, as when a lot is bought.
    printListing(ListLots(*context.session.MainDatabase, options.value(QStringLiteral("--ticker")).toUpper()));
    return ExitDone;
}

// ---------------------------------------------------------------- sales

// A sale as typed into the sale window: its totals, the brokerage empty until one is typed or
// the window fills it in.
struct TypedSale {
    // The sale's number, ticker, date, price and quantity; its brokerage is set from kurtasje once
    // allocation ends.
    SaleOrder order;
    // Empty means no brokerage has been typed or filled in yet. A value, even 0, stops the window
    // from computing one.
    std::optional<double> kurtasje;
};

// The sale window after its fields are typed: the list for the quantity and date, the brokerage the
// window fills in, and each --take typed into its lot's "Solgt" cell in order.
LotList allocate(CliContext &context, const Options &options, TypedSale &sale, bool quantityTyped,
                 const QString &openSale = {})
{
    Session &session = context.session;
    const Notation &n = session.notation;
    SaleOrder &order = sale.order;
    // openSale is empty for a new sale. For a change, it is the number of the sale being replaced.
    LotList list = VisKjøpsliste(*session.MainDatabase, order.ticker, order.antall, openSale, order.dato);
    // Only a typed quantity is checked against the lots' total rest. A changed sale without --qty
    // skips the check.
    if (quantityTyped && MoreShares(order.antall, SumLotList(list).rest))
        throw Refusal(kMaxAntallMessage);
    const auto fillBrokerage = [&] {
        // Once a brokerage is set, it is never replaced, so a typed --brokerage survives every
        // take. A quantity of 0 leaves it unset.
        if (order.antall == 0 || sale.kurtasje)
            return;
        const QString computed = ComputedBrokerage(session, order.antall, order.kurs);
        if (!computed.isEmpty())
            sale.kurtasje = NumberOrZero(computed, n);
    };
    // The brokerage is filled in for the typed quantity before any take can change it.
    fillBrokerage();
    for (const QString &take : options.takes) {
        const int equals = int(take.indexOf(QLatin1Char('=')));
        // A take without '=' or with an empty lot number is a usage error.
        if (equals <= 0)
            throw UsageError(QStringLiteral("Forventet LOT=ANTALL etter --take: %1").arg(take));
        const QString lot = take.left(equals);
        const double value = parseNumber(QStringLiteral("--take"), take.mid(equals + 1));
        std::size_t row = 0;
        // Lots are matched by transaction number in list order; a number not in the list refuses
        // the sale with that lot and ticker named.
        while (row < list.size() && list[row].Transnummer != lot)
            ++row;
        if (row == list.size())
            throw Refusal(QStringLiteral("Kjøpet %1 er ikke blant de åpne kjøpene av %2.").arg(lot, order.ticker));
        // A nullopt from TypeIntoSolgt means the window would ask about the cell instead, so its
        // prompt becomes the refusal.
        std::optional<HandAllocation> hand = TypeIntoSolgt(list, row, value, order.antall);
        if (!hand)
            throw Refusal(HandAllocationPrompt(list[row], n));
        list = std::move(hand->list);
        // A take can change the sale's quantity. With --qty 0 and --take L=100, the quantity
        // becomes whatever TypeIntoSolgt returns, and only then is the brokerage computed.
        order.antall = hand->antall;
        fillBrokerage();
    }
    // A brokerage still unset after every take is saved as 0.
    order.kurtasje = sale.kurtasje.value_or(0);
    return list;
}

// The values of the sale options given, as the sale window keeps them once typed.
void typeSaleOptions(CliContext &context, const Options &options, TypedSale &sale)
{
    Session &session = context.session;
    // Only the options given are typed, so a changed sale keeps the values it was opened with for
    // the rest.
    if (options.has(QStringLiteral("--trans")))
        sale.order.number = TextOrEmpty(options.value(QStringLiteral("--trans")), session.notation);
    if (options.has(QStringLiteral("--date")))
        sale.order.dato = parseDate(QStringLiteral("--date"), options.value(QStringLiteral("--date")), session);
    if (options.has(QStringLiteral("--price")))
        sale.order.kurs = parseNumber(QStringLiteral("--price"), options.value(QStringLiteral("--price")));
    if (options.has(QStringLiteral("--qty")))
        sale.order.antall = parseNumber(QStringLiteral("--qty"), options.value(QStringLiteral("--qty")));
    // A typed brokerage is set, even when 0, so fillBrokerage leaves it alone.
    if (options.has(QStringLiteral("--brokerage")))
        sale.kurtasje = BrokerageValueAsLeft(
            parseNumber(QStringLiteral("--brokerage"), options.value(QStringLiteral("--brokerage"))));
}

int sell(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("sell");
    const Options options =
        readOptions(command, args, {"--trans", "--ticker", "--date", "--qty", "--price", "--brokerage"}, {}, true);
    require(options, command, {"--trans", "--ticker", "--date", "--qty", "--price"});
    Session &session = context.session;
    TypedSale sale;
    sale.order.ticker = options.value(QStringLiteral("--ticker")).toUpper();
    // A ticker with no lots is refused before any field is typed.
    if (!TickerFinnes(*session.MainDatabase, sale.order.ticker))
        throw Refusal(kNoLotsForTickerMessage);
    typeSaleOptions(context, options, sale);
    // The quantity is always typed here, since --qty is required.
    const LotList list = allocate(context, options, sale, true);
    return FinishTrade(context, SaveSale(session, sale.order, list, {}), kKanIkkeLagrePrefix);
}

int changeSale(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("sale change");
    const Options options =
        readOptions(command, args, {"--trans", "--date", "--qty", "--price", "--brokerage"}, {}, true);
    const QString number = oneWord(options, command, QStringLiteral("TRANS"));
    Session &session = context.session;
    ResultSet rows = FindSaleRows(*session.MainDatabase, number);
    if (rows.isEmpty())
        throw Refusal(noMatch(number));
    const SaleForm shown = ShownSaleRow(rows, session);
    // Sale rows are opened and executed again; dividend rows are edited as plain fields further
    // down.
    if (!IsDividendRow(shown)) {
        const OpenedSale opened = OpenSaleForChange(session, shown);
        // Opening may stop the change before anything is typed; its outcome then ends the command.
        if (!opened.done())
            return FinishTrade(context, opened);
        TypedSale sale;
        sale.order = ReadSaleForm(opened.form, session);
        // Starting from the stored brokerage keeps it through allocation unless --brokerage
        // replaces it.
        sale.kurtasje = sale.order.kurtasje;
        typeSaleOptions(context, options, sale);
        // The sale is replaced in one write: the lots are listed as if it were undone.
        const LotList list = allocate(context, options, sale, options.has(QStringLiteral("--qty")), number);
        return FinishTrade(context, SaveSale(session, sale.order, list, number));
    }
    // Dividend rows have no lots, so --take is refused.
    if (!options.takes.isEmpty())
        throw UsageError(QStringLiteral("--take gjelder ikke en utbyttepost"));
    // The dividend row's fields take the options as texts formatted like the window's: price and
    // quantity through numberText, brokerage through BrokerageAsLeft.
    SaleForm form = shown;
    if (options.has(QStringLiteral("--trans")))
        form.Transnummer = options.value(QStringLiteral("--trans"));
    if (options.has(QStringLiteral("--date")))
        form.Dato = dateText(context, options, QStringLiteral("--date"));
    if (options.has(QStringLiteral("--price")))
        form.Kurs = numberText(context, options, QStringLiteral("--price"));
    if (options.has(QStringLiteral("--qty")))
        form.Antall = numberText(context, options, QStringLiteral("--qty"));
    if (options.has(QStringLiteral("--brokerage")))
        form.Kurtasje = leftAs(context, options, QStringLiteral("--brokerage"), BrokerageAsLeft);
    return FinishTrade(context, LagreSalg(session, form, {}, &rows, false, number, false));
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
    // A dividend row is deleted on its own, and its result gives the exit status without
    // FinishTrade.
    if (IsDividendRow(shown))
        return DeleteDividendRow(session, rows) ? ExitDone : ExitRefused;
    return FinishTrade(context, DeleteSale(session, number));
}

int listSales(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("sales"), args, {"--ticker"});
    // As with lots, the ticker filter is uppercased.
    printListing(ListSales(*context.session.MainDatabase, options.value(QStringLiteral("--ticker")).toUpper()));
    return ExitDone;
}

// ---------------------------------------------------------------- dividends

int holding(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("holding"), args, {});
    // The two words are TICKER and DATO in that order; the ticker is uppercased before the holding
    // on the date is printed.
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
    // --qty and --in-shares may be left out; the other options are required.
    require(options, command, {"--trans", "--ticker", "--date", "--per-share"});
    Session &session = context.session;
    Database &db = *session.MainDatabase;
    DividendForm form;
    const DividendNumberCheck number = CheckDividendNumber(db, options.value(QStringLiteral("--trans")));
    if (!number.message.isEmpty())
        throw Refusal(number.message);
    // The form takes the number as CheckDividendNumber returns it, not the raw option text.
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
    // A dividend is paid in cash unless --in-shares is given.
    form.kontant = !options.has(QStringLiteral("--in-shares"));
    return FinishTrade(context, UtførUtbytte(session, form));
}

const RegisterCommands registered{
    {QStringLiteral("buy"), QStringLiteral("--trans T --ticker X --date D --qty N --price P [--brokerage B]"),
     QStringLiteral("registrerer et kjøp som vinduet Kjøp av aksjer lagrer en ny post"), buy},
    {QStringLiteral("lot update"),
     QStringLiteral("TRANS [--trans NY] [--ticker X] [--date D] [--qty N] [--price P] [--brokerage B] "
                    "[--original KURS/DATO/KURTASJE]"),
     QStringLiteral("endrer et kjøp; salgene av det og kontantposten følger med"), updateLot},
    {QStringLiteral("lot delete"), QStringLiteral("TRANS"), QStringLiteral("sletter et kjøp uten salg"), deleteLot},
    {QStringLiteral("lots"), QStringLiteral("[--ticker X]"), QStringLiteral("viser kjøpene"), listLots, true},
    {QStringLiteral("sell"),
     QStringLiteral("--trans T --ticker X --date D --qty N --price P [--brokerage B] [--take KJØP=ANTALL ...]"),
     QStringLiteral("selger fra kjøpene, først inn først ut eller som --take fordeler"), sell},
    {QStringLiteral("sale change"),
     QStringLiteral("TRANS [--trans NY] [--date D] [--qty N] [--price P] [--brokerage B] [--take KJØP=ANTALL ...]"),
     QStringLiteral("åpner et salg for endring, endrer det og utfører det på nytt"), changeSale},
    {QStringLiteral("sale delete"), QStringLiteral("TRANS"),
     QStringLiteral("fjerner et salg (kjøpene får antallet tilbake) eller en utbyttepost"), deleteSale},
    {QStringLiteral("sales"), QStringLiteral("[--ticker X]"), QStringLiteral("viser salgspostene"), listSales, true},
    {QStringLiteral("holding"), QStringLiteral("TICKER DATO"), QStringLiteral("viser beholdningen på datoen"),
     holding, true},
    {QStringLiteral("dividend"), QStringLiteral("--trans T --ticker X --date D --per-share K [--qty N] [--in-shares]"),
     QStringLiteral("registrerer utbytte, kontant eller i aksjer"), dividend},
};

} // namespace
