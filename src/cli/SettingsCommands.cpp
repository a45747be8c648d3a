// init, settings, settings set
#include "Cli.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "settings/Settings.h"

namespace {

using namespace db::FasteData;

// Takes no arguments and does no work of its own; a stray argument is a usage error, otherwise the
// command ends with ExitDone.
int init(CliContext &, const QStringList &args)
{
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("init tar ingen argumenter"));
    // Starting the session has created whatever was missing.
    return ExitDone;
}

// Spells a flag as the words the settings listing prints for SplitWords and AutoLinkOnImport.
QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

int showSettings(CliContext &context, const QStringList &args)
{
    if (!args.isEmpty())
        throw UsageError(QStringLiteral("settings tar ingen argumenter"));
    Session &session = context.session;
    ResultSet row = session.MainDatabase->openTable(table);
    // Each column of the stored settings table is printed with its value from the first row; when
    // first() finds no row, every value is empty but the column names are still listed.
    for (int i = 0; i < row.fields().size(); ++i)
        out() << row.fields().at(i) << '\t' << (row.first() ? rawValue(row.row(0).values.at(i)) : QString()) << '\n';
    // After the stored columns come the session's own values, one TAB-separated pair per line;
    // Qt::endl flushes the output.
    out() << "RateFormat\t" << session.RateFormat << '\n'
          << "AmountFormat\t" << session.AmountFormat << '\n'
          << "PrintFont\t" << session.PrintFont << '\n'
          << "SplitWords\t" << flagText(session.SplitWords) << '\n'
          << "AutoLinkOnImport\t" << flagText(session.AutoLinkOnImport) << Qt::endl;
    return ExitDone;
}

bool parseFlag(const QString &field, const QString &text)
{
    // Trimming and lowercasing make " JA" and "Yes" match. "-1" also counts as true. Anything
    // else, the empty string included, is a usage error naming the field.
    const QString word = text.trimmed().toLower();
    if (QStringList{"1", "ja", "yes", "true", "sann", "-1"}.contains(word))
        return true;
    if (QStringList{"0", "nei", "no", "false", "usann"}.contains(word))
        return false;
    throw UsageError(QStringLiteral("Ugyldig ja/nei-verdi for %1: %2").arg(field, text));
}

// Applies one FIELD=VALUE to the form as the settings window does when the user types the
// value and leaves the field.
void assign(CliContext &context, SettingsForm &form, const QString &assignment)
{
    const int equals = int(assignment.indexOf(QLatin1Char('=')));
    // indexOf gives -1 when there is no '=' and 0 for "=5", so both a missing '=' and an empty
    // field name are refused. Only the first '=' splits, so "Firmanavn=A=B" sets "A=B".
    if (equals <= 0)
        throw UsageError(QStringLiteral("Forventet FELT=VERDI: %1").arg(assignment));
    const QString field = assignment.left(equals).trimmed();
    const QString value = assignment.mid(equals + 1);
    const Notation &notation = context.session.notation;
    // Field names match without regard to case, so "firmanavn=X" sets Firmanavn.
    const auto is = [&](const QString &name) { return field.compare(name, Qt::CaseInsensitive) == 0; };

    // Number fields: the leave rule's message refuses the command.
    const auto number = [&](QString &target, bool emptyIsZero) {
        // For the percent fields (emptyIsZero false), an empty value clears the field. For the
        // brokerage and fee fields, an empty value becomes 0 and still goes through the field's
        // rule.
        if (value.trimmed().isEmpty() && !emptyIsZero) {
            target.clear();
            return;
        }
        const double parsed = value.trimmed().isEmpty() ? 0 : parseNumber(field, value);
        const QString message = SettingsFieldMessage(field, parsed);
        // The refusal leaves setSettings before SaveSettingsForm, so no assignment of the command
        // is saved.
        if (!message.isEmpty())
            throw Refusal(message);
        target = GeneralNumber(parsed, notation);
    };
    const auto date = [&](QString &target) {
        // An empty date clears the field. Any other value must parse as a date and is stored as
        // the text DateFromText gives.
        target = value.trimmed().isEmpty()
                     ? QString()
                     : DateFromText(parseDate(field, value, context.session), context.session.today(), notation);
    };
    // Precision fields have no empty case: an empty value fails parseNumber.
    const auto precision = [&](QString &target) { target = GeneralNumber(parseNumber(field, value), notation); };

    // Start_Dato and Slutt_Dato are accepted besides the schema's names for the two date fields;
    // any other name is a usage error.
    if (is(Firmanavn))
        form.Firmanavn = value;
    else if (is(Firmalogo))
        form.FirmaLogo = value;
    else if (is(Min_Kurtasje))
        number(form.Min_Kurtasje, true);
    else if (is(VPS_Gebyr))
        number(form.VPS_Gebyr, true);
    else if (is(Kurtasje_Prosent))
        number(form.Kurtasje_Prosent, true);
    else if (is(InntektProsent))
        number(form.InntektProsent, false);
    else if (is(FormueProsent))
        number(form.FormueProsent, false);
    else if (is(Dato_Start) || is(QStringLiteral("Start_Dato")))
        date(form.Start_Dato);
    else if (is(Dato_Slutt) || is(QStringLiteral("Slutt_Dato")))
        date(form.Slutt_Dato);
    else if (is(AkeliusKode))
        form.AkeliusKode = value;
    else if (is(KursPresisjon))
        precision(form.KursPresisjon);
    else if (is(BeløpPresisjon))
        precision(form.BeløpPresisjon);
    else if (is(DelOrd))
        form.DelOrd = parseFlag(field, value);
    else if (is(AutomatiskSalg))
        form.AutomatiskSalg = parseFlag(field, value);
    else if (is(UtskriftFont))
        form.UtskriftFont = value;
    else
        throw UsageError(QStringLiteral("Ukjent felt: %1").arg(field));
}

int setSettings(CliContext &context, const QStringList &args)
{
    if (args.isEmpty())
        throw UsageError(QStringLiteral("settings set trenger FELT=VERDI"));
    // Assignments apply in the order given to the stored settings, so a field assigned twice keeps
    // the later value.
    SettingsForm form = ReadSettingsForm(context.session);
    // A date field the command does not set keeps the stored date, as an empty field does.
    form.Start_Dato.clear();
    form.Slutt_Dato.clear();
    for (const QString &assignment : args)
        assign(context, form, assignment);
    // A non-empty text from SaveSettingsForm is the reason the settings are not saved and becomes
    // the command's refusal.
    const QString refusal = SaveSettingsForm(context.session, form);
    if (!refusal.isEmpty())
        throw Refusal(refusal);
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("init"), {}, QStringLiteral("oppretter AKSJE.MDB og HISTORY.MDB i mappen når de mangler"), init},
    {QStringLiteral("settings"), {}, QStringLiteral("viser faste data og verdiene som avledes av dem"), showSettings, true},
    {QStringLiteral("settings set"), QStringLiteral("FELT=VERDI ..."),
     QStringLiteral("endrer faste data med reglene i vinduet Faste data"), setSettings},
};

} // namespace
