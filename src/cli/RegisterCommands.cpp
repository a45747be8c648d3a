// security add | update | rename | delete | risk | find | list | link-all | update-from
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "register/DealerList.h"
#include "register/Links.h"
#include "register/Register.h"
#include "register/RiskHistory.h"

namespace {

// This usage text is shared by add and update, and lists the same options as fieldOptions.
const QString kOptionsUsage = QStringLiteral(
    "[--name T] [--price N] [--price-date D] [--year-price N] [--prev-year-price N] [--tax-value N] "
    "[--nominal N] [--orgnr T] [--isin T] [--type TEXT] [--risk-amount N] [--risk-date D] [--link-type T] "
    "[--link T]");

QString noRiskOnDateMessage(const QString &date)
{
    return QStringLiteral("Ingen RISK-beløp med datoen %1.").arg(date);
}

// A symbol as the Ticker field takes it: upper-cased, at most 15 characters.
QString tickerArgument(const QString &text)
{
    // CheckTickerField returns empty for an acceptable symbol. The text is checked as typed and
    // upper-cased only after that.
    const QString refusal = CheckTickerField(text);
    if (!refusal.isEmpty())
        throw Refusal(refusal);
    return text.toUpper();
}

// A number typed into a field: empty stays empty, otherwise the number as the field shows it.
QString numberField(CliContext &context, const QString &option, const QString &text)
{
    // A blank or whitespace-only value clears the field instead of being parsed.
    if (text.trimmed().isEmpty())
        return {};
    // The value is parsed, then written back in the portfolio's notation, so the field holds the
    // display form rather than the typed text.
    return GeneralNumber(parseNumber(option, text), context.session.notation);
}

// A date field after leaving it: the date's display text, or the text as typed when it is none.
// A date option as the window shows it once left; an empty one clears the field, and one that
// reads as no date is a usage error rather than a silent no-change.
QString dateField(CliContext &context, const QString &option, const QString &text)
{
    // A blank date option clears the field.
    if (text.trimmed().isEmpty())
        return {};
    // parseDate refuses text that is not a date, so an unreadable date never reaches the field.
    return DateText(parseDate(option, text, context.session), context.session.notation);
}

// The share type of --type: a text of the list or its tax code; another text is kept as
// typed and leaves the tax code as it was.
void chooseShareType(RegisterRecord &form, const QString &text)
{
    // The first type wins whose text matches exactly, or whose tax code matches ignoring case.
    for (const ShareType &type : ShareTypes()) {
        if (type.text == text || type.taxCode.compare(text, Qt::CaseInsensitive) == 0) {
            form.Aksjetype = type.text;
            form.SkattKode = type.taxCode;
            return;
        }
    }
    // When no type matches, SkattKode is left untouched and only the text changes.
    form.Aksjetype = text;
}

// Fills the form from the options as the user fills the window's fields, in screen order.
void applyOptions(CliContext &context, RegisterRecord &form, const Options &options)
{
    const Session &session = context.session;
    const auto given = [&](const char *option) { return options.has(QLatin1String(option)); };
    const auto value = [&](const char *option) { return options.value(QLatin1String(option)); };
    // A field is touched only when its option is given, so update keeps the stored values of the
    // options left out.
    const auto number = [&](const char *option, QString &field) {
        if (given(option))
            field = numberField(context, QLatin1String(option), value(option));
    };

    // The order matters. The name, orgnr and ISIN are set before --link-type reads them. --price
    // comes before --price-date, so an explicit date wins over one set by the price. --link-type
    // comes before --link, so an explicit link wins over the generated one.
    if (given("--name"))
        form.Beskrivelse = value("--name");
    if (given("--orgnr"))
        form.Foretagsnummer = value("--orgnr");
    if (given("--isin"))
        form.ISIN = value("--isin");
    if (given("--type"))
        chooseShareType(form, value("--type"));
    if (given("--price")) {
        // The old Kurs is kept before it is overwritten, so KursLeaveSetsKursDato can compare the
        // new price against the one on entry.
        const QString kursOnEntry = form.Kurs;
        form.Kurs = numberField(context, QStringLiteral("--price"), value("--price"));
        if (KursLeaveSetsKursDato(form.Kurs, kursOnEntry, form.KursDato, session))
            form.KursDato = DateFromText(session.today(), session.today(), session.notation);
    }
    if (given("--price-date"))
        form.KursDato = dateField(context, QStringLiteral("--price-date"), value("--price-date"));
    number("--year-price", form.Årskurs);
    number("--prev-year-price", form.Fjor);
    number("--tax-value", form.Omregnet);
    number("--nominal", form.Pålydende);
    number("--risk-amount", form.Riskbeløp);
    if (given("--risk-date"))
        form.Riskdato = dateField(context, QStringLiteral("--risk-date"), value("--risk-date"));
    if (given("--link-type")) {
        form.LinkType = value("--link-type");
        const LinkSubject subject{form.Ticker, form.Beskrivelse, form.ISIN, form.Foretagsnummer};
        // When LinkStringForChoice yields nothing, LinkString keeps whatever it held before.
        if (const auto link = LinkStringForChoice(*session.MainDatabase, form.LinkType, subject))
            form.LinkString = *link;
    }
    if (given("--link"))
        form.LinkString = value("--link");
}

const QStringList &fieldOptions()
{
    // These are the value-taking options accepted by both add and update.
    static const QStringList options = {"--name",      "--price",      "--price-date", "--year-price",
                                        "--prev-year-price", "--tax-value", "--nominal", "--orgnr",
                                        "--isin",      "--type",       "--risk-amount", "--risk-date",
                                        "--link-type", "--link"};
    return options;
}

// A save that did not go through ends the command: a rule's refusal exits 1, a storage failure 3.
void requireSaved(const SaveResult &result)
{
    switch (result.step) {
    case SaveStep::Saved:
        return;
    case SaveStep::Failed:
        // TextTooLong is reported as Failed, but it ends the command as a refusal, like a rule's
        // refusal, not as a storage error.
        if (result.failure == DbErrorKind::TextTooLong)
            throw Refusal(result.message);
        throw DbError(result.failure, result.message);
    default:
        throw Refusal(result.message);
    }
}

// The stored security, as a jump to its symbol shows it.
ResultSet storedSecurity(CliContext &context, const QString &ticker)
{
    // The ticker is validated and upper-cased before the lookup, and an empty result is refused.
    ResultSet records = FindSecurity(*context.session.MainDatabase, tickerArgument(ticker));
    if (records.isEmpty())
        throw Refusal(kSymbolMissingMessage);
    return records;
}

int addSecurity(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("security add");
    const Options options = readOptions(command, args, fieldOptions());
    // add starts from a fresh record and sets the Ticker before applyOptions runs, so the link
    // subject sees the new symbol.
    RegisterRecord form = NewRegisterRecord();
    form.Ticker = tickerArgument(oneWord(options, command, QStringLiteral("TICKER")));
    applyOptions(context, form, options);
    // nullptr means there are no stored records, so the form is saved as a new security.
    requireSaved(SaveSecurity(context.session, form, nullptr, false));
    return ExitDone;
}

int updateSecurity(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("security update");
    const Options options = readOptions(command, args, fieldOptions());
    // update reads the stored record first, so options left out keep their stored values. The
    // records are passed so the save rewrites that record.
    ResultSet records = storedSecurity(context, oneWord(options, command, QStringLiteral("TICKER")));
    RegisterRecord form = ReadRegisterRecord(records, context.session);
    applyOptions(context, form, options);
    requireSaved(SaveSecurity(context.session, form, &records, false));
    return ExitDone;
}

int renameSecurity(CliContext &context, const QStringList &args)
{
    // rename reads args directly, without readOptions. It needs exactly two words and a non-empty
    // new symbol. The old symbol is upper-cased and the new one is passed as typed.
    if (args.size() != 2 || args.at(1).isEmpty())
        throw UsageError(QStringLiteral("security rename trenger GAMMEL og NY"));
    const RenameResult result = RenameSecurity(context.session, args.at(0).toUpper(), args.at(1), false);
    // Renamed and Unchanged both succeed. HistoryFailed prints its message and fails. Failed is a
    // DbError. Refused and Declined fall through to a Refusal.
    switch (result.step) {
    case RenameStep::Renamed:
    case RenameStep::Unchanged:
        return ExitDone;
    case RenameStep::HistoryFailed:
        err() << result.message << Qt::endl;
        return ExitFailure;
    case RenameStep::Failed:
        throw DbError(DbErrorKind::Other, result.message);
    case RenameStep::Refused:
    case RenameStep::Declined:
        break;
    }
    throw Refusal(result.message);
}

int deleteSecurity(CliContext &context, const QStringList &args)
{
    if (args.size() != 1)
        throw UsageError(QStringLiteral("security delete trenger TICKER"));
    ResultSet records = storedSecurity(context, args.first());
    const DeleteResult result = DeleteSecurity(context.session, records, false);
    // When nothing is deleted, result.message becomes the Refusal.
    if (!result.deleted)
        throw Refusal(result.message);
    return ExitDone;
}

int securityRisk(CliContext &context, const QStringList &args)
{
    // add needs four words (TICKER add DATO BELØP), and delete needs three (TICKER delete DATO).
    // Any other shape is a usage error.
    const bool add = args.size() == 4 && args.at(1) == QLatin1String("add");
    const bool remove = args.size() == 3 && args.at(1) == QLatin1String("delete");
    if (!add && !remove)
        throw UsageError(QStringLiteral("security risk trenger TICKER add DATO BELØP eller TICKER delete DATO"));
    Session &session = context.session;
    ResultSet records = storedSecurity(context, args.first());
    RegisterRecord form = ReadRegisterRecord(records, session);
    RiskHistory history(form.RiskHistorie);
    if (add) {
        // "Sett inn RISK" takes what stands in Riskdato and Riskbeløp, and the save stores them too.
        // A date that reads as none stays as typed, and "Sett inn RISK" refuses it with its message.
        const QString typedDate = DateFromText(args.at(2), session.today(), session.notation);
        form.Riskdato = typedDate.isEmpty() ? args.at(2) : typedDate;
        // The amount is parsed like any number field, so a blank amount becomes an empty field.
        form.Riskbeløp = numberField(context, QStringLiteral("BELØP"), args.at(3));
        // insert returns an empty text on success, and any other text is its refusal.
        const QString refusal = history.insert(form.Riskdato, form.Riskbeløp, session.today(), session.notation);
        if (!refusal.isEmpty())
            throw Refusal(refusal);
    } else {
        // delete needs a real date, and every history line with that date is removed together.
        const QDate date = parseDate(QStringLiteral("DATO"), args.at(2), session);
        const QList<int> lines = history.linesDated(date);
        if (lines.isEmpty())
            throw Refusal(noRiskOnDateMessage(RiskHistory::entryText(date, 0).left(10)));
        history.removeLines(lines);
    }
    // Both branches write the history text back and then save the whole form, so both the risk
    // change and the fields set by add are stored through one save.
    form.RiskHistorie = history.text();
    requireSaved(SaveSecurity(session, form, &records, false));
    return ExitDone;
}

int findSecurity(CliContext &context, const QStringList &args)
{
    if (args.size() != 1)
        throw UsageError(QStringLiteral("security find trenger TEKST"));
    // SeekMatch::None is refused with the search's message. Any other match prints that message
    // and then one ticker per line.
    const SeekResult result = SeekRegister(*context.session.MainDatabase, args.first());
    if (result.match == SeekMatch::None)
        throw Refusal(result.message);
    out() << result.message << '\n';
    ResultSet rows = result.records;
    // The loop runs from the first row while next() finds more, so an empty result set prints only
    // the message.
    for (bool more = rows.first(); more; more = rows.next())
        out() << TextOrEmpty(rows.value(db::Verdipapir2::TICKER)) << '\n';
    out().flush();
    return ExitDone;
}

int listSecurities(CliContext &context, const QStringList &args)
{
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("security list tar ingen argumenter"));
    printListing(LoadRegister(*context.session.MainDatabase, false));
    return ExitDone;
}

int linkAll(CliContext &context, const QStringList &args)
{
    if (args.size() != 1)
        throw UsageError(QStringLiteral("security link-all trenger TYPE"));
    // ApplyLinkToAll is not checked for a result here; the command always exits as done.
    ApplyLinkToAll(*context.session.MainDatabase, args.first());
    return ExitDone;
}

int updateFromDealerList(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("security update-from");
    const Options options = readOptions(command, args, {}, {QStringLiteral("--add-new")});
    const QString path = oneWord(options, command, QStringLiteral("FIL"));
    // A missing file is refused before the register is touched.
    if (!FileExists(path))
        throw Refusal(QStringLiteral("Finner ikke filen %1.").arg(path));
    const DealerListResult result = UpdateRegisterFromDealerList(context.session, path, options.has(QStringLiteral("--add-new")));
    // A result that is not done exits with a failure and prints nothing more here.
    if (!result.done)
        return ExitFailure;
    // The message is trimmed and followed by a line with the counts of updated and added
    // securities.
    out() << result.message.trimmed() << '\n'
          << QStringLiteral("Oppdatert: %1, lagt til: %2").arg(result.updated).arg(result.added) << Qt::endl;
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("security add"), QStringLiteral("TICKER ") + kOptionsUsage,
     QStringLiteral("legger inn et nytt verdipapir som vinduet Vedlikehold Verdipapir lagrer en ny post"),
     addSecurity},
    {QStringLiteral("security update"), QStringLiteral("TICKER ") + kOptionsUsage,
     QStringLiteral("endrer et lagret verdipapir; felt uten valg beholder verdien"), updateSecurity},
    {QStringLiteral("security rename"), QStringLiteral("GAMMEL NY"),
     QStringLiteral("gir verdipapiret nytt symbol, også i kjøp, salg, transaksjoner og kurshistorikk"),
     renameSecurity},
    {QStringLiteral("security delete"), QStringLiteral("TICKER"),
     QStringLiteral("sletter verdipapiret; nektes så lenge det er registrert kjøp"), deleteSecurity},
    {QStringLiteral("security risk"), QStringLiteral("TICKER add DATO BELØP | TICKER delete DATO"),
     QStringLiteral("setter inn eller sletter et RISK-beløp og lagrer verdipapiret"), securityRisk},
    {QStringLiteral("security find"), QStringLiteral("TEKST"),
     QStringLiteral("søker etter symbol, deler av navn eller foretagsnummer"), findSecurity},
    {QStringLiteral("security list"), {}, QStringLiteral("viser verdipapirregisteret"), listSecurities, true},
    {QStringLiteral("security link-all"), QStringLiteral("TYPE"),
     QStringLiteral("gir alle verdipapirer linktypen og dens linktekst (Legg til alle poster)"), linkAll},
    {QStringLiteral("security update-from"), QStringLiteral("FIL [--add-new]"),
     QStringLiteral("oppdaterer verdipapirene fra forhandlerens liste (tabellen Aksjer); --add-new legger til "
                    "nye verdipapirer"),
     updateFromDealerList},
};

} // namespace
