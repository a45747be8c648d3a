/*
 * Backs the securities register window. It loads and browses the register as read-only ResultSets,
 * reads a form from the current row, detects unsaved edits, and saves, renames, deletes and
 * searches securities. kFields ties each form field to its column, its write rule and its Security
 * member, so reading a form and writing one use the same table. Writes go through RegisterTable
 * inside a Transaction or CommandScope; afterwards the window's ResultSet is told of the edit or
 * removal, or rebuilt. A rename also carries the symbol into lots, sales, cash entries, the action
 * journal and the link text, and records the price move for MovePendingPrices.
 */
#include "register/Register.h"

#include "data/Columns.h"
#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "data/TextMatch.h"
#include "prices/PriceTable.h"
#include "register/Links.h"
#include "register/PendingPriceMoves.h"
#include "register/RegisterTable.h"
#include "register/RenameJournal.h"
#include "settings/Session.h"
#include "transactions/TradeTables.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <variant>

namespace {

using namespace db::Verdipapir2;

inline const QString kChangeRecordQuestion = QStringLiteral("Vil du endre denne posten?");
inline const Question kChangeRecord{"register.change", QuestionKind::Confirmation, kChangeRecordQuestion};
inline const QString kDeleteQuestion = QStringLiteral("Vil du virkelig slette denne posten?");
inline const Question kDeleteRecord{"register.delete", QuestionKind::Confirmation, kDeleteQuestion};
inline const QString kRenameTitle = QStringLiteral("Endre Ticker");
inline const QString kSeekFoundSymbol = QStringLiteral("Søkeord finnes som symbol, velg se poster for å oppheve søk");
inline const QString kSeekFoundName = QStringLiteral("Søkeord funnet i navn, velg se poster for å oppheve søk");
inline const QString kSeekFoundCompanyNumber =
    QStringLiteral("Søkeord funnet i foretagsnummer, velg se poster for å oppheve søk");

QString symbolLockedMessage(const QString &symbol)
{
    return QStringLiteral("Du kan ikke bytte symbol på denne posten, det er registrert kjøp med tickeren ") + symbol +
           QLatin1Char('.');
}

QString deleteRefusedMessage(const QString &symbol)
{
    return QStringLiteral("Du kan ikke slette posten, det er registrert kjøp med tickeren ") + symbol +
           QLatin1Char('.');
}

// Callers pass the already trimmed, upper-case new symbol, so the question shows what will be
// stored.
Question renameQuestion(const QString &oldTicker, const QString &newTicker)
{
    return {"register.rename", QuestionKind::Confirmation,
            QStringLiteral("Vil du endre kode fra ") + oldTicker + QStringLiteral(" til ") + newTicker +
                QLatin1Char('?'),
            Buttons::YesNo, kRenameTitle};
}

QString notANumberMessage(const QString &label)
{
    return label + QStringLiteral(" må være et tall");
}

QString historyFailedMessage(const QString &oldTicker, const QString &newTicker, const QString &failure)
{
    return QStringLiteral("Verdipapiret har fått koden ") + newTicker +
           QStringLiteral(", men kurshistorikken kunne ikke flyttes fra ") + oldTicker + QStringLiteral(". ") + failure;
}

// How a field is written when the form is saved.
enum class Rule {
    Text,             // always, as TextOrEmpty of the field
    NumberIfFilled,   // NumberOrZero of the field when the field is not empty
    NumberIfNonZero,  // NumberOrZero of the field when that number is not 0
    DateIfDate,       // the date when the field holds one
    TrimmedIfFilled,  // the trimmed text when it is not empty
};

using TextField = QString Security::*;
using NumberField = std::optional<double> Security::*;
using DateField = QDate Security::*;

// column refers to a column-name constant of db::Verdipapir2. member is the form's text for that
// column.
struct Field {
    const QString &column;
    QString RegisterRecord::*member;
    Rule rule;
    // The security's field the rule writes: a text, number or date as the rule takes it.
    std::variant<TextField, NumberField, DateField> stored;
};

// The window's fields and their columns. The company number is stored as typed (trimmed):
// reading it as a number would silently drop a number written with blanks or letters.
const Field kFields[] = {
    {KURSDATO, &RegisterRecord::KursDato, Rule::DateIfDate, &Security::KURSDATO},
    {RiskHistorie, &RegisterRecord::RiskHistorie, Rule::Text, &Security::RiskHistorie},
    {TICKER, &RegisterRecord::Ticker, Rule::Text, &Security::TICKER},
    {BESKRIVELSE, &RegisterRecord::Beskrivelse, Rule::Text, &Security::BESKRIVELSE},
    {KURS, &RegisterRecord::Kurs, Rule::NumberIfFilled, &Security::KURS},
    {ÅRSKURS, &RegisterRecord::Årskurs, Rule::NumberIfFilled, &Security::ÅRSKURS},
    {FJOR, &RegisterRecord::Fjor, Rule::NumberIfFilled, &Security::FJOR},
    {OMREGNET, &RegisterRecord::Omregnet, Rule::NumberIfFilled, &Security::OMREGNET},
    {PÅLYDENDE, &RegisterRecord::Pålydende, Rule::NumberIfNonZero, &Security::PÅLYDENDE},
    {FORETAGSNUMMER, &RegisterRecord::Foretagsnummer, Rule::TrimmedIfFilled, &Security::FORETAGSNUMMER},
    {RISKBELØP, &RegisterRecord::Riskbeløp, Rule::NumberIfNonZero, &Security::RISKBELØP},
    {AKSJETYPE, &RegisterRecord::Aksjetype, Rule::Text, &Security::AKSJETYPE},
    {RISKDATO, &RegisterRecord::Riskdato, Rule::DateIfDate, &Security::RISKDATO},
    {LinkString, &RegisterRecord::LinkString, Rule::Text, &Security::LinkString},
    {LinkType, &RegisterRecord::LinkType, Rule::Text, &Security::LinkType},
    {SkattKode, &RegisterRecord::SkattKode, Rule::Text, &Security::SkattKode},
    {ISIN, &RegisterRecord::ISIN, Rule::Text, &Security::ISIN},
};

// Writes the form into the security; a field whose rule leaves its column unchanged keeps the
// security's value.
void writeForm(const RegisterRecord &form, const Session &session, Security &security)
{
    // Every field is visited in kFields order. Only the rule decides whether the security's value
    // is replaced.
    const Notation &n = session.notation;
    for (const Field &field : kFields) {
        const QString &text = form.*field.member;
        switch (field.rule) {
        case Rule::Text:
            // An empty field is stored as the empty text, not as a null field.
            security.*std::get<TextField>(field.stored) = NotNullText(TextOrEmpty(text, n));
            break;
        case Rule::NumberIfFilled:
            // An empty number field keeps the stored value. Text that is not a number would write
            // 0, which SaveSecurity stops earlier through fieldNotANumber.
            if (!text.isEmpty())
                security.*std::get<NumberField>(field.stored) = NumberOrZero(text, n);
            break;
        // Typing "0" or leaving the field empty both read as 0, so the stored face value or RISK
        // amount stays as it was.
        case Rule::NumberIfNonZero:
            if (const double number = NumberOrZero(text, n); number != 0)
                security.*std::get<NumberField>(field.stored) = number;
            break;
        case Rule::DateIfDate:
            // A text that reads as no date leaves the stored date as it was, so a date cannot be
            // cleared from the form.
            if (const QDate date = DateValueFromText(text, session.today(), n); date.isValid())
                security.*std::get<DateField>(field.stored) = date;
            break;
        case Rule::TrimmedIfFilled:
            // " 123 456 " is stored as "123 456"; a field of blanks keeps the stored company
            // number.
            if (const QString trimmed = text.trimmed(); !trimmed.isEmpty())
                security.*std::get<TextField>(field.stored) = trimmed;
            break;
        }
    }
}

// The first number field, by its label, whose text is no number, "" when all read. Saving such
// a text would store 0 in place of the value meant (a price typed "12.5" on a comma system).
QString fieldNotANumber(const RegisterRecord &form, const Notation &n)
{
    // The labels are the ones the window shows. The array order decides which field is reported
    // when several are wrong.
    const std::pair<QString RegisterRecord::*, QString> numberFields[] = {
        {&RegisterRecord::Kurs, QStringLiteral("Kurs")},
        {&RegisterRecord::Årskurs, QStringLiteral("Årskurs")},
        {&RegisterRecord::Fjor, QStringLiteral("Årskurs forrige år")},
        {&RegisterRecord::Omregnet, QStringLiteral("Ligningsverdi")},
        {&RegisterRecord::Pålydende, QStringLiteral("Pålydende")},
        {&RegisterRecord::Riskbeløp, QStringLiteral("Riskbeløp")},
    };
    for (const auto &[member, label] : numberFields) {
        const QString &text = form.*member;
        // An empty field passes: writeForm leaves it alone or reads it as 0.
        if (!text.isEmpty() && !ReadsAsNumber(text, n))
            return label;
    }
    return {};
}

// The current row's stored symbol, or "" when the column is null.
QString symbolOf(const ResultSet &records)
{
    return TextOrEmpty(records.value(TICKER));
}

bool hasCurrentRow(const ResultSet *records)
{
    // A null pointer, or a set positioned before its first or after its last row, counts as no
    // row. SaveSecurity then inserts instead of updating.
    return records && !records->bof() && !records->eof();
}

ResultSet::Row rowOf(const Security &security)
{
    return {security.rowid, RegisterTable::values(security)};
}

// The securities as the windows browse them: one row each, the fields named as the table's
// columns. The set is read-only; the register writes through RegisterTable.
ResultSet browsingSet(const QVector<Security> &securities)
{
    // Rows keep the securities' order and pair each rowid with the values in
    // RegisterTable::columns order.
    QVector<ResultSet::Row> rows;
    rows.reserve(securities.size());
    for (const Security &security : securities)
        rows.append(rowOf(security));
    return ResultSet(RegisterTable::columns(), std::move(rows));
}

// The fields of a security as a browsing set shows them.
QVariantHash shownFields(const Security &security)
{
    // Pairs names and values by index, so values must hold one entry per column.
    const QStringList &columns = RegisterTable::columns();
    const QVariantList values = RegisterTable::values(security);
    QVariantHash fields;
    for (int i = 0; i < columns.size(); ++i)
        fields.insert(columns.at(i), values.at(i));
    return fields;
}

} // namespace

const QVector<ShareType> &ShareTypes()
{
    // The order here is the order the share types are offered in. The texts are matched exactly by
    // TaxCodeOf.
    static const QVector<ShareType> types = {
        {QStringLiteral("Eiendom - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A1")},
        {QStringLiteral("Finans - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A2")},
        {QStringLiteral("Handel - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A3")},
        {QStringLiteral("Industri - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A4")},
        {QStringLiteral("IT og kommunikasjon - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A5")},
        {QStringLiteral("Media og forlagsvirksomhet - Norske aksjer/grunnfondsbevis registrert i VPS"),
         QStringLiteral("A6")},
        {QStringLiteral("Offshore - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A7")},
        {QStringLiteral("Shipping - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A8")},
        {QStringLiteral("Transport - Norske aksjer/grunnfondsbevis registrert i VPS"), QStringLiteral("A9")},
        {kDefaultShareType, QStringLiteral("A10")},
        {QStringLiteral("Norske aksjer/grunnfondsbevis ikke registrert i VPS"), QStringLiteral("B")},
        {QStringLiteral("Utenlandske aksjer"), QStringLiteral("C")},
        {QStringLiteral("Andeler i aksjefond registrert i VPS"), QStringLiteral("D")},
        {QStringLiteral("Andeler i obligasjonsfond registrert i VPS"), QStringLiteral("E")},
        {QStringLiteral("Andeler i aksjefond ikke registrert i VPS"), QStringLiteral("F")},
        {QStringLiteral("Andeler i obligasjonsfond ikke registrert i VPS"), QStringLiteral("G")},
        {QStringLiteral("Andeler utenlandske aksjefond"), QStringLiteral("H")},
        {QStringLiteral("Andeler utenlandske obligasjonsfond"), QStringLiteral("I")},
        {QStringLiteral("Opsjoner"), QStringLiteral("J")},
    };
    return types;
}

std::optional<QString> TaxCodeOf(const QString &shareType)
{
    // A share type typed freely, not taken from the list, has no tax code.
    for (const ShareType &type : ShareTypes())
        if (type.text == shareType)
            return type.taxCode;
    return std::nullopt;
}

RegisterRecord NewRegisterRecord()
{
    RegisterRecord form;
    // A new form differs from an empty one only in its share type. RegisterRecordChanged does not
    // look at the share type.
    form.Aksjetype = kDefaultShareType;
    return form;
}

ResultSet LoadRegister(Database &db, bool alphabetic)
{
    // Alphabetic browsing orders by symbol; otherwise the rows come in table order.
    return browsingSet(RegisterTable(db).list(alphabetic ? RegisterOrder::Ticker : RegisterOrder::Table));
}

ResultSet FindSecurity(Database &db, const QString &symbol)
{
    return browsingSet(RegisterTable(db).withTicker(symbol));
}

QStringList TickerList(Database &db)
{
    return RegisterTable(db).tickers();
}

bool SecurityExists(Database &db, const QString &symbol)
{
    return RegisterTable(db).exists(symbol);
}

QString SecurityName(Database &db, const QString &symbol)
{
    const std::optional<Security> security = RegisterTable(db).find(symbol);
    // A missing security and a security with an empty name both give "".
    return security ? security->BESKRIVELSE : QString();
}

bool TickerFinnes(Database &db, const QString &symbol)
{
    // An empty symbol is never looked up; otherwise the lots alone decide whether trades are
    // registered under it.
    if (symbol.isEmpty())
        return false;
    return LotTable(db).hasTicker(symbol);
}

RegisterRecord ReadRegisterRecord(const ResultSet &records, const Session &session)
{
    RegisterRecord form;
    for (const Field &field : kFields) {
        const QVariant value = records.value(field.column);
        // Date columns are read through DateFromText, so the form shows them in the session's
        // notation, the same way writeForm reads them back.
        form.*field.member = field.rule == Rule::DateIfDate ? DateFromText(value, session.today(), session.notation)
                                                            : TextOrEmpty(value, session.notation);
    }
    return form;
}

bool RegisterRecordChanged(const RegisterRecord &form, const ResultSet *records, const Session &session)
{
    // With no browsing set, the form counts as changed only if one of these eight fields has text.
    // A fresh NewRegisterRecord, whose only filled field is the share type, reports no change.
    if (!records) {
        for (const QString *text : {&form.Ticker, &form.Beskrivelse, &form.Kurs, &form.Årskurs, &form.Fjor,
                                    &form.Pålydende, &form.Foretagsnummer, &form.KursDato})
            if (!text->isEmpty())
                return true;
        return false;
    }
    // A set with no current row has nothing to compare against.
    if (!hasCurrentRow(records))
        return false;
    const Notation &n = session.notation;
    try {
        const auto textDiffers = [&](const QString &column, const QString &text) {
            return TextOrEmpty(records->value(column), n) != TextOrEmpty(text, n);
        };
        // Both sides are read as numbers, so "12,50" typed on a comma system equals a stored 12.5.
        // Year price last year is compared with no tolerance.
        const auto numberDiffers = [&](const QString &column, const QString &text, double tolerance) {
            return std::fabs(NumberOrZero(records->value(column), n) - NumberOrZero(text, n)) > tolerance;
        };
        // A side that reads as no date does not count. An unreadable or cleared date is no change,
        // matching DateIfDate, which would not write it.
        const auto dateDiffers = [&](const QString &column, const QString &text) {
            const QString stored = DateFromText(records->value(column), session.today(), n);
            const QString typed = DateFromText(text, session.today(), n);
            return !stored.isEmpty() && !typed.isEmpty() && stored != typed;
        };
        // The share type, tax code and ISIN are not compared, so edits to only those report no
        // change.
        return textDiffers(RiskHistorie, form.RiskHistorie) || textDiffers(TICKER, form.Ticker) ||
               textDiffers(BESKRIVELSE, form.Beskrivelse) || textDiffers(FORETAGSNUMMER, form.Foretagsnummer) ||
               textDiffers(LinkString, form.LinkString) || textDiffers(LinkType, form.LinkType) ||
               numberDiffers(KURS, form.Kurs, 1e-10) || numberDiffers(ÅRSKURS, form.Årskurs, 1e-10) ||
               numberDiffers(OMREGNET, form.Omregnet, 1e-10) || numberDiffers(PÅLYDENDE, form.Pålydende, 1e-10) ||
               numberDiffers(RISKBELØP, form.Riskbeløp, 1e-10) || numberDiffers(FJOR, form.Fjor, 0) ||
               dateDiffers(RISKDATO, form.Riskdato) || dateDiffers(KURSDATO, form.KursDato);
    } catch (const DbError &) {
        // A read failure reports no change rather than prompting to save.
        return false;
    }
}

QString SymbolFromField(const QString &text)
{
    // " nhy " becomes "NHY", the form in which symbols are stored and matched.
    return text.trimmed().toUpper();
}

QString CheckTickerField(const QString &text)
{
    // The length is measured after trimming, so surrounding blanks do not count.
    return SymbolFromField(text).size() > kMaxTickerLength ? kMaxTickerMessage : QString();
}

QString TaxValueFromYearPrice(const QString &årskurs, double share, const Session &session)
{
    // A share of 0.8 and a year price "100" give 80, written by GeneralNumber in the session's
    // notation. An empty year price gives 0.
    return GeneralNumber(share * NumberOrZero(årskurs, session.notation), session.notation);
}

bool KursLeaveSetsKursDato(const QString &kurs, const QString &kursOnEntry, const QString &kursDato,
                           const Session &session)
{
    // The prices are compared after formatting to four decimals, so "12.5" and "12.50000" are
    // equal. An empty date is filled even when the price did not change.
    return Format(kurs, kFormatFourDecimals, session.notation) !=
               Format(kursOnEntry, kFormatFourDecimals, session.notation) ||
           kursDato.isEmpty();
}

SaveResult SaveSecurity(Session &session, const RegisterRecord &form, ResultSet *records, bool askUser)
{
    SaveResult result;
    // A symbol of blanks only would be stored as an empty symbol, a security nobody can name.
    const QString symbol = SymbolFromField(form.Ticker);
    if (symbol.isEmpty()) {
        result.step = SaveStep::EmptySymbol;
        result.message = kEmptyTickerMessage;
        return result;
    }
    // This runs before any transaction, so a badly typed number stops the save without touching
    // the file.
    if (const QString label = fieldNotANumber(form, session.notation); !label.isEmpty()) {
        result.step = SaveStep::NotANumber;
        result.message = notANumberMessage(label);
        return result;
    }
    // The insert path stores the normalised symbol, not the text as typed.
    RegisterRecord saved = form;
    saved.Ticker = symbol;
    Database &db = *session.MainDatabase;
    try {
        Transaction transaction(db);
        RegisterTable securities(db);
        if (!hasCurrentRow(records)) {
            // Returning here ends the transaction uncommitted; nothing has been written yet.
            if (securities.exists(symbol)) {
                result.step = SaveStep::Duplicate;
                result.message = kDuplicateTickerMessage;
                return result;
            }
            Security security;
            writeForm(saved, session, security);
            result.rowid = securities.insert(security);
            transaction.commit();
        } else {
            // The question is asked with the transaction already open.
            if (askUser && session.prompter().ask(kChangeRecord) != Answer::Yes) {
                result.step = SaveStep::Declined;
                return result;
            }
            // Only the rename carries a new symbol into the lots, sales, cash entries and prices;
            // written here it would leave them under a symbol no security has.
            const QString stored = symbolOf(*records);
            // An update never changes the symbol. A differing typed symbol is reported in
            // storedTicker, and the save goes on under the stored one unless trades lock it.
            saved.Ticker = stored;
            if (SymbolFromField(stored) != symbol) {
                result.storedTicker = stored;
                if (TickerFinnes(db, stored)) {
                    result.step = SaveStep::SymbolLocked;
                    result.message = symbolLockedMessage(stored);
                    return result;
                }
            }
            // Fields the form leaves alone keep what is stored now. A row deleted meanwhile is
            // not brought back: the update then writes nothing.
            const qint64 rowid = records->rowid();
            Security security;
            security.rowid = rowid;
            if (std::optional<Security> current = securities.at(rowid))
                security = std::move(*current);
            writeForm(saved, session, security);
            securities.update(security);
            transaction.commit();
            // The browsing set takes the written values in place, without reloading the register.
            records->showEdited(shownFields(security));
            result.rowid = rowid;
        }
    } catch (const DbError &error) {
        // A failure clears rowid and storedTicker, so the caller sees no half-done result.
        result.step = SaveStep::Failed;
        result.failure = error.kind();
        result.message = kCannotSaveMessage + QLatin1Char(' ') + error.message();
        result.rowid = 0;
        result.storedTicker.clear();
    }
    return result;
}

RenameResult RenameSecurity(Session &session, const QString &oldTicker, const QString &newTicker, bool askUser)
{
    RenameResult result;
    // Records the step and message and returns a copy of the result for the caller to return.
    const auto refuse = [&](RenameStep step, const QString &message) {
        result.step = step;
        result.message = message;
        return result;
    };
    // Lots, sales and cash entries must carry the symbol exactly as the register does.
    const QString newSymbol = SymbolFromField(newTicker);
    // The length check runs on the normalised symbol before it is compared with the old one.
    if (const QString refusal = CheckTickerField(newSymbol); !refusal.isEmpty())
        return refuse(RenameStep::Refused, refusal);
    // Old "NHY" and typed " nhy " normalise to the same symbol: nothing is done and the default
    // result comes back. The same happens when there is no old symbol.
    if (oldTicker.isEmpty() || newSymbol == oldTicker)
        return result;
    // An empty symbol passes the length check, so it is refused here.
    if (newSymbol.isEmpty())
        return refuse(RenameStep::Refused, kEmptyRenameMessage);
    Database &db = *session.MainDatabase;
    RegisterTable securities(db);
    Security renamed;
    std::optional<QString> link;
    // Checked before asking, and again under the write lock, where another program may have
    // renamed or registered a symbol meanwhile.
    const auto check = [&]() -> std::optional<QString> {
        if (securities.exists(newSymbol))
            return kTickerExistsMessage;
        const std::optional<Security> found = securities.find(oldTicker);
        if (!found)
            return kSymbolMissingMessage;
        renamed = *found;
        return std::nullopt;
    };
    try {
        if (const std::optional<QString> refusal = check())
            return refuse(RenameStep::Refused, *refusal);
        // The question is asked before the CommandScope opens, so no lock is held while the user
        // answers.
        if (askUser && session.prompter().ask(renameQuestion(oldTicker, newSymbol)) != Answer::Yes)
            return refuse(RenameStep::Declined, {});

        CommandScope transaction(db);
        if (const std::optional<QString> refusal = check())
            return refuse(RenameStep::Refused, *refusal);
        // The trade tables are renamed before the register row. All of it commits together or not
        // at all.
        LotTable(db).renameTicker(oldTicker, newSymbol);
        SaleRowTable(db).renameTicker(oldTicker, newSymbol);
        CashTable(db).renameTicker(oldTicker, newSymbol);
        securities.renameTicker(renamed.rowid, newSymbol);
        // A link text composed from the old symbol would go on fetching the old security's prices.
        link = RenamedLinkString(renamed.LinkType, newSymbol);
        // A user-defined or unknown type keeps the text its user wrote.
        if (link)
            securities.setLink(renamed.rowid, renamed.LinkType, *link);
        // An action made before the rename stays listed and can still be undone.
        RenameInActionJournal(db, oldTicker, newSymbol, renamed.rowid);
        // The price history follows from this record, also when the program ends first.
        PendingPriceMoveTable(db).add(oldTicker, newSymbol);
        transaction.commit();
    } catch (const DbError &error) {
        return refuse(RenameStep::Failed, error.message());
    }
    // From here on the rename is committed, whatever happens to the price history.
    result.step = RenameStep::Renamed;
    result.linkString = link;

    // The price history lives in its own file and follows once the portfolio is consistent.
    try {
        // This moves every recorded entry, including ones left by earlier interrupted renames, not
        // only this one.
        MovePendingPrices(session);
    } catch (const DbError &error) {
        result.step = RenameStep::HistoryFailed;
        result.message = historyFailedMessage(oldTicker, newSymbol, error.message());
    }

    try {
        // Reloaded in table order and positioned on the renamed row by its rowid, which a rename
        // does not change.
        ResultSet records = LoadRegister(db, false);
        records.findFirst([&](const ResultSet &rows) { return rows.rowid() == renamed.rowid; });
        result.records = std::move(records);
    } catch (const DbError &) {
        // The rename stands; the window then shows the register when it is next browsed.
    }
    return result;
}

DeleteResult DeleteSecurity(Session &session, ResultSet &records, bool askUser)
{
    DeleteResult result;
    // The question comes before the row check, so with no current row the user is asked and
    // nothing happens.
    if (askUser && session.prompter().ask(kDeleteRecord) != Answer::Yes)
        return result;
    if (!hasCurrentRow(&records))
        return result;
    Database &db = *session.MainDatabase;
    const QString symbol = symbolOf(records);
    // The lot check and the removal run in the same transaction; returning on refusal leaves it
    // uncommitted.
    Transaction transaction(db);
    if (TickerFinnes(db, symbol)) {
        result.message = deleteRefusedMessage(symbol);
        return result;
    }
    RegisterTable(db).remove(records.rowid());
    transaction.commit();
    // The browsing set drops the row itself, with no reload.
    records.showRemoved();
    result.deleted = true;
    return result;
}

SeekResult SeekRegister(Database &db, const QString &text)
{
    // Both the sought text and each field are uppercased, so every criterion ignores case.
    const QString sought = text.toUpper();
    const QVector<Security> all = RegisterTable(db).list(RegisterOrder::Ticker);
    const QRegularExpression pattern = WildcardPattern(QLatin1Char('*') + sought + QLatin1Char('*'));

    // A null field matches no criterion, as in the register's queries.
    const auto fieldMatches = [&](const QString &field) {
        return !field.isNull() && pattern.match(field.toUpper()).hasMatch();
    };
    // The criteria are tried in priority order: the exact symbol, then the name containing the
    // text, then the company number containing it.
    const std::function<bool(const Security &)> criteria[] = {
        [&](const Security &s) { return !s.TICKER.isNull() && s.TICKER.toUpper() == sought; },
        [&](const Security &s) { return fieldMatches(s.BESKRIVELSE); },
        [&](const Security &s) { return fieldMatches(s.FORETAGSNUMMER); },
    };
    const SeekMatch matches[] = {SeekMatch::Symbol, SeekMatch::Name, SeekMatch::CompanyNumber};
    const QString messages[] = {kSeekFoundSymbol, kSeekFoundName, kSeekFoundCompanyNumber};

    SeekResult result;
    // The first criterion with any match decides the result. Seeking "nhy" where a security has
    // symbol "NHY" returns only that one, even if names also contain "NHY". An empty text matches
    // only an empty non-null symbol; failing that, it matches every non-null name.
    for (int c = 0; c < 3; ++c) {
        QVector<Security> found;
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(found), criteria[c]);
        if (found.isEmpty())
            continue;
        result.match = matches[c];
        result.message = messages[c];
        result.records = browsingSet(found);
        return result;
    }
    // With no match, only the message is set; match and records keep their defaults.
    result.message = kSymbolMissingMessage;
    return result;
}
