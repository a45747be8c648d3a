/*
 * Reads the single settings row of the main database into the session and into the settings
 * window, and writes the window back. Every reader goes through settingsRow, which turns a closed
 * database, an empty table or a read failure into no row, so callers simply skip their work.
 * LoadSettings copies stored fields into session values. SaveSettingsForm checks the precisions,
 * writes inside one transaction, then calls LoadSettings so the session follows what was stored. A
 * field the table lacks is reported with kFieldAddedMessage instead of failing the read or write.
 */
#include "settings/Settings.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "settings/Session.h"

#include <optional>

namespace {

using namespace db::FasteData;

// The first row of the settings table, or nullopt when there is none or it cannot be read.
std::optional<ResultSet> settingsRow(Session &session)
{
    // With no open database there is no row, so LoadSettings may run before the file is opened
    // without throwing.
    if (!session.MainDatabase)
        return std::nullopt;
    try {
        ResultSet rows = session.MainDatabase->openTable(table);
        // Only the first row counts; the set is returned positioned on it, and any further rows
        // are ignored.
        if (!rows.first())
            return std::nullopt;
        return rows;
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// A field of the settings row; a field the table lacks tells the user once and reads as nullopt.
std::optional<QVariant> readField(Session &session, const ResultSet &row, const QString &field)
{
    // Each missing field informs on its own, so a row lacking three read fields shows the message
    // three times in one load.
    if (!row.hasField(field)) {
        session.prompter().inform(kFieldAddedMessage);
        return std::nullopt;
    }
    return row.value(field);
}

} // namespace

void LoadSettings(Session &session)
{
    // The criteria window offers "Select" again after every load of the settings.
    session.Criteria.select = true;
    const std::optional<ResultSet> row = settingsRow(session);
    // Without a row, every derived value keeps what it held, PrintFont included, and the
    // default-font step below is skipped.
    if (!row)
        return;

    // Font and lines per page are reset first, so a missing field leaves them empty and zero; the
    // precisions and flags instead keep their earlier values.
    session.PrintFont.clear();
    session.PrintPerPage = 0;
    if (const auto font = readField(session, *row, UtskriftFont))
        session.PrintFont = TextOrEmpty(*font);
    if (const auto perPage = readField(session, *row, UtskriftPrSide))
        session.PrintPerPage = PrintPerPageOfStored(*perPage, session.notation);

    if (const auto precision = readField(session, *row, KursPresisjon))
        session.RateFormat = PrecisionFormatOfStored(*precision, session.notation);
    if (const auto precision = readField(session, *row, BeløpPresisjon))
        session.AmountFormat = PrecisionFormatOfStored(*precision, session.notation);

    if (const auto split = readField(session, *row, DelOrd))
        session.SplitWords = FlagOfStored(*split);
    if (const auto autoLink = readField(session, *row, AutomatiskSalg))
        session.AutoLinkOnImport = FlagOfStored(*autoLink);

    // An empty stored font, or a missing font field, is chosen by DefaultPrintFont from the
    // printer's families and current family; the session's default printerFonts offers no families
    // and a current family of Times New Roman.
    if (session.PrintFont.isEmpty()) {
        const PrinterFonts fonts = session.printerFonts();
        session.PrintFont = DefaultPrintFont(fonts.families, session.PrintFont, fonts.currentFamily);
    }
}

SettingsForm ReadSettingsForm(Session &session)
{
    // The values the window shows when there is no row: a bitmap file filter for the logo and
    // kDefaultPrecision, 2, for both precisions.
    SettingsForm form;
    form.FirmaLogo = QStringLiteral("*.bmp");
    form.KursPresisjon = QString::number(kDefaultPrecision);
    form.BeløpPresisjon = QString::number(kDefaultPrecision);
    const std::optional<ResultSet> row = settingsRow(session);
    if (!row)
        return form;

    // A field the table lacks is passed over: the control keeps what a null field shows.
    const auto field = [&](const QString &name) { return row->hasField(name) ? row->value(name) : QVariant(); };
    const auto text = [&](const QString &name) { return TextOrEmpty(field(name)); };
    // A null stored number shows `whenNull`; any other value goes through NumberOrZero and
    // GeneralNumber in the session's notation.
    const auto number = [&](const QString &name, const QString &whenNull) {
        const QVariant value = field(name);
        return value.isNull() ? whenNull : GeneralNumber(NumberOrZero(value, session.notation), session.notation);
    };
    const auto date = [&](const QString &name) { return DateFromText(field(name), session.today(), session.notation); };
    const auto flag = [&](const QString &name) { return FlagOfStored(field(name)); };

    form.Firmanavn = text(Firmanavn);
    // The logo keeps its *.bmp filter only when the stored value is null; a stored empty text
    // replaces it with an empty box.
    if (!field(Firmalogo).isNull())
        form.FirmaLogo = text(Firmalogo);
    form.Min_Kurtasje = number(Min_Kurtasje, {});
    form.VPS_Gebyr = number(VPS_Gebyr, {});
    form.Kurtasje_Prosent = number(Kurtasje_Prosent, {});
    form.Start_Dato = date(Dato_Start);
    form.Slutt_Dato = date(Dato_Slutt);
    form.InntektProsent = number(InntektProsent, {});
    form.FormueProsent = number(FormueProsent, {});
    form.AkeliusKode = text(AkeliusKode);
    // Both precisions fall back to the same default as the window shows without a row, so a null
    // field still shows 2.
    form.KursPresisjon = number(KursPresisjon, QString::number(kDefaultPrecision));
    form.BeløpPresisjon = number(BeløpPresisjon, QString::number(kDefaultPrecision));
    form.DelOrd = flag(DelOrd);
    form.AutomatiskSalg = flag(AutomatiskSalg);
    form.UtskriftFont = text(UtskriftFont);
    return form;
}

QString SaveSettingsForm(Session &session, const SettingsForm &form)
{
    // Returned as a refusal text rather than thrown, like the other messages the window shows.
    if (!session.MainDatabase)
        return QStringLiteral("Databasen er ikke åpen.");
    Database &db = *session.MainDatabase;
    // An empty precision is stored as the 2 decimals the window shows for it: a null one would
    // give amounts without decimals behind a window that says 2.
    const auto precision = [&](const QString &typed) -> std::optional<QVariant> {
        if (typed.trimmed().isEmpty())
            return double(kDefaultPrecision);
        // A precision that is no number refuses the whole form before anything is written; the
        // empty case above never reaches this test.
        if (!ReadsAsNumber(typed, session.notation))
            return std::nullopt;
        return NumberOrZero(typed, session.notation);
    };
    const auto ratePrecision = precision(form.KursPresisjon);
    const auto amountPrecision = precision(form.BeløpPresisjon);
    if (!ratePrecision || !amountPrecision)
        return QStringLiteral("Antall desimaler må være et tall.");

    // The other number fields go through NumberOrZero, so a text that is no number is stored as 0
    // instead of refused; only the precisions are checked.
    QVector<QPair<QString, QVariant>> values = {
        {Firmanavn, TextOrEmpty(form.Firmanavn)},
        {Firmalogo, TextOrEmpty(form.FirmaLogo)},
        {Min_Kurtasje, NumberOrZero(form.Min_Kurtasje, session.notation)},
        {VPS_Gebyr, NumberOrZero(form.VPS_Gebyr, session.notation)},
        {Kurtasje_Prosent, NumberOrZero(form.Kurtasje_Prosent, session.notation)},
        {InntektProsent, NumberOrZero(form.InntektProsent, session.notation)},
        {FormueProsent, NumberOrZero(form.FormueProsent, session.notation)},
        {UtskriftFont, TextOrEmpty(form.UtskriftFont)},
        {AkeliusKode, form.AkeliusKode},
        {KursPresisjon, *ratePrecision},
        {BeløpPresisjon, *amountPrecision},
        {DelOrd, form.DelOrd},
        {AutomatiskSalg, form.AutomatiskSalg},
    };
    // An empty (or unreadable) date field keeps the stored date.
    const auto addDate = [&](const QString &field, const QString &typed) {
        const QDate date = DateValueFromText(typed, session.today(), session.notation);
        if (date.isValid())
            values.append({field, IsoDate(date)});
    };
    addDate(Dato_Start, form.Start_Dato);
    addDate(Dato_Slutt, form.Slutt_Dato);

    // The message about a missing field waits until the write is over.
    bool fieldMissing = false;
    try {
        // The add and the edit share one transaction, which is committed only after the edit
        // succeeds.
        CommandScope transaction(db);
        ResultSet row = db.openTable(table);
        // An empty table gets a fresh row first, so saving also creates the settings record.
        if (!row.first())
            row.add({});
        QVariantHash present;
        // Fields the table lacks are left out of the edit instead of failing it, and the other
        // fields are still written.
        for (const auto &[field, value] : values) {
            if (row.hasField(field))
                present.insert(field, value);
            else
                fieldMissing = true;
        }
        row.edit(present);
        transaction.commit();
    } catch (const DbError &error) {
        // Only a text too long for its field becomes a refusal message; every other storage
        // failure propagates to the caller.
        if (error.kind() != DbErrorKind::TextTooLong)
            throw;
        return error.message();
    }
    if (fieldMissing)
        session.prompter().inform(kFieldAddedMessage);
    // Reloads so the session's formats, font and flags follow the saved values at once; this also
    // sets Criteria.select again.
    LoadSettings(session);
    return {};
}
