/*
 * Keeps the cash ledger in step with trades and serves the cash window. The purchase, sale and
 * dividend writers find a trade's own entry through CashTable by transaction number and a type
 * pattern, remove the entry under the old number when the number changed, and then update or
 * insert inside one transaction. The window functions load, show, compare, check, save, delete and
 * seek entries, converting between stored values and the texts the window shows in the session's
 * notation. ExpandAmountShortcut turns a trailing H, T or M into hundreds, thousands or millions
 * by moving digits.
 */
#include "transactions/CashLedger.h"

#include "data/Columns.h"
#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "data/TextMatch.h"
#include "settings/Session.h"
#include "transactions/TradeTables.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

using namespace db::Transaksjon;

// Removes only the first matching entry; any others with the same number and kind stay.
void deleteFirst(Database &db, const QString &typePattern, const QString &number)
{
    CashTable cash(db);
    if (const std::optional<CashEntry> entry = cash.firstOfKind(typePattern, number))
        cash.remove(entry->rowid);
}

// Changes the entry `found`, or adds one when nothing was found.
void writeFirst(Database &db, const std::optional<CashEntry> &found, const QString &number, const QString &ticker,
                QDate date, double beløp, const QString &transType)
{
    CashEntry entry;
    entry.Transnummer = NotNullText(number);
    entry.Ticker = NotNullText(ticker);
    entry.Dato = date;
    entry.Beløp = beløp;
    entry.TransType = transType;
    CashTable cash(db);
    // A found entry lends its rowid, so the row is changed in place rather than added a second
    // time.
    if (found) {
        entry.rowid = found->rowid;
        cash.update(entry);
    } else {
        cash.insert(entry);
    }
}

bool numberChanged(const QString &number, const QString &oldNumber)
{
    // An empty old number means there is nothing to move: old "A1" with new "A2" is a change,
    // while an empty old number with "A2" is not.
    return !oldNumber.isEmpty() && oldNumber != number;
}

QString withoutTrailingBlanks(const QString &text)
{
    return TextOrEmpty(text);
}

// Leading blanks, an optional sign, digits and one decimal mark ("." or the notation's) as the
// numeric part of the text, blanks between them skipped. Returns the sign and the digits
// around the decimal mark.
struct LeadingNumber {
    bool negative = false;
    QString whole;
    QString fraction;
};

// The scan stops at the first character that is not a blank, a sign, an ASCII digit or the first
// decimal mark, and a sign counts only before every other non-blank. With a comma as the mark, "
// -1 2,5x" gives negative, whole "12" and fraction "5".
LeadingNumber leadingNumber(const QString &text, const Notation &n)
{
    LeadingNumber number;
    bool signAllowed = true;
    bool inFraction = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            continue;
        if (signAllowed && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            number.negative = c == QLatin1Char('-');
        } else if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? number.fraction : number.whole) += c;
        } else if ((c == QLatin1Char('.') || c == n.decimalMark) && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
        signAllowed = false;
    }
    return number;
}

} // namespace

double BalanseFørDato(Database &db, const QVariant &date, const Session &session)
{
    QDate before = DateValueFromText(date, session.today(), session.notation);
    // Without a date every entry counts: the first day of year 9999 lies after them all.
    if (!before.isValid())
        before = QDate(9999, 1, 1);
    return CashTable(db).balanceBefore(before);
}

QString BeregnKurtasje(Session &session, qint32 antall, double kurs)
{
    using namespace db::FasteData;
    // Without an open database no brokerage is suggested, and the field is left empty.
    if (!session.MainDatabase)
        return {};
    QVariant prosent, gebyr, minimum;
    // Settings that cannot be read count as empty.
    try {
        ResultSet settings = session.MainDatabase->openTable(db::FasteData::table);
        if (settings.first()) {
            const auto read = [&](const QString &field) {
                return settings.hasField(field) ? settings.value(field) : QVariant();
            };
            prosent = read(Kurtasje_Prosent);
            gebyr = read(VPS_Gebyr);
            minimum = read(Min_Kurtasje);
        }
    } catch (const DbError &) {
    }
    const Notation &n = session.notation;
    // Both the percentage and the fee must hold text; otherwise only the minimum is offered.
    const bool defined = !TextOrEmpty(prosent, n).isEmpty() && !TextOrEmpty(gebyr, n).isEmpty();
    if (defined) {
        // For example, 100 shares at 50 with 0.05 % and a fee of 25 gives 5000 × 0.05 / 100 + 25 =
        // 27.5, which is shown unless the minimum is 27.5 or more.
        const double computed = antall * kurs * NumberOrZero(prosent, n) / 100 + NumberOrZero(gebyr, n);
        if (computed > NumberOrZero(minimum, n))
            return Format(computed, kFormatStandard, n);
    }
    // Also reached when the computed value only equals the minimum, so a tie shows the minimum.
    return Format(minimum, kFormatStandard, n);
}

QString ComputedBrokerage(Session &session, double antall, double kurs)
{
    // A quantity outside the qint32 range gives no brokerage text at all rather than a wrapped
    // count.
    const std::optional<qint32> whole = AntallForKurtasje(antall);
    return whole ? BeregnKurtasje(session, *whole, kurs) : QString();
}

QString BrokerageAsLeft(double kurtasje, const Notation &n)
{
    return FormatNumber(kurtasje, kFormatStandard, n);
}

double BrokerageValueAsLeft(double kurtasje)
{
    const Notation &n = Notation::norwegian();
    // Gives the number the brokerage field holds after showing it in the Standard format, with the
    // notation fixed to Norwegian whatever the session uses.
    return NumberOrZero(BrokerageAsLeft(kurtasje, n), n);
}

std::optional<qint32> AntallForKurtasje(double antall)
{
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(antall);
    // The negated test also refuses NaN, whose comparisons are all false; under halves-to-even,
    // 2.5 becomes 2 and 3.5 becomes 4.
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(rounded);
}

void WritePurchaseCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                            QDate date, double antall, double kurs, double kurtasje, const QString &lotType)
{
    // These lot types leave the ledger untouched, including any entry already stored under the old
    // or the new number.
    if (kLotTypesWithoutCash.contains(lotType))
        return;
    // Removing under the old number and writing under the new one are committed together in one
    // transaction.
    Transaction transaction(db);
    if (numberChanged(number, oldNumber))
        deleteFirst(db, kKjøpEntryPattern, oldNumber);
    // A purchase draws cash: 100 at 50 with 27.5 brokerage stores -5027.5.
    writeFirst(db, CashTable(db).firstOfKind(kKjøpEntryPattern, number), number, ticker, date,
               -(antall * kurs + kurtasje), kKjøpAvAksjer);
    transaction.commit();
}

void DeletePurchaseCashEntry(Database &db, const QString &number)
{
    deleteFirst(db, kKjøpEntryPattern, number);
}

void WriteSaleCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                        QDate date, double antall, double kurs, double kurtasje)
{
    Transaction transaction(db);
    if (numberChanged(number, oldNumber))
        deleteFirst(db, kSalgEntryPattern, oldNumber);
    // A sale brings in cash less brokerage: 100 at 60 with 30 brokerage stores 5970.
    writeFirst(db, CashTable(db).firstOfKind(kSalgEntryPattern, number), number, ticker, date,
               antall * kurs - kurtasje, kSalgAvAksjer);
    transaction.commit();
}

void DeleteSaleCashEntries(Database &db, const QString &number)
{
    // Both the sale and the dividend type are passed, so entries of either kind under the number
    // are removed, not only the sale's own.
    CashTable(db).removeWithNumber(number, {kSalgAvAksjer, kUtbytteAvAksjer});
}

void AddDividendCashEntry(Database &db, const QString &number, const QString &ticker, QDate date, double antall,
                          double kurs)
{
    // Always inserts, with no lookup and no transaction, so two calls give two entries.
    writeFirst(db, std::nullopt, number, ticker, date, antall * kurs, kUtbytteAvAksjer);
}

void WriteDividendRowCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                               QDate date, double antall, double kurs, double kurtasje)
{
    Transaction transaction(db);
    if (numberChanged(number, oldNumber))
        deleteFirst(db, kUtbytteEntryPattern, oldNumber);
    // The dividend's number is its own (purchases and sales may not use it), so the entry is
    // found by the number alone.
    writeFirst(db, CashTable(db).firstWithNumber(number), number, ticker, date, antall * kurs - kurtasje,
               kUtbytteAvAksjer);
    transaction.commit();
}

// ---------------------------------------------------------------- The cash window

ResultSet LoadCashEntries(Database &db)
{
    return CashTable(db).browse();
}

ResultSet LoadCashEntry(Database &db, qint64 rowid)
{
    return CashTable(db).browseRow(rowid);
}

CashEntryForm ShownCashEntry(const ResultSet &entries, const Session &session)
{
    const Notation &n = session.notation;
    CashEntryForm form;
    form.Transnummer = TextOrEmpty(entries.value(Transnummer), n);
    form.Ticker = TextOrEmpty(entries.value(Ticker), n);
    form.Dato = DateFromText(entries.value(Dato), session.today(), n);
    form.Beløp = Format(entries.value(Beløp), kFormatStandard, n);
    form.TransType = TextOrEmpty(entries.value(TransType), n);
    // An entry without a type shows as kEkstraordinærEndring, the same type SaveCashEntry stores
    // for an empty one.
    if (form.TransType.isEmpty())
        form.TransType = kEkstraordinærEndring;
    return form;
}

bool CashEntryChanged(const CashEntryForm &form, const ResultSet *current, const Session &session)
{
    // With no current row the form is a new entry, and it counts as changed as soon as any field
    // holds text.
    if (!current || current->bof() || current->eof())
        return !form.Transnummer.isEmpty() || !form.Ticker.isEmpty() || !form.TransType.isEmpty()
               || !form.Beløp.isEmpty() || !form.Dato.isEmpty();
    const Notation &n = session.notation;
    const QString storedType = TextOrEmpty(current->value(TransType), n);
    // The amount is compared as the window shows it, so that an amount with more decimals
    // than "Standard" shows does not count as changed by being shown.
    const double shownAmount = NumberOrZero(Format(current->value(Beløp), kFormatStandard, n), n);
    // Trailing blanks of number and ticker are ignored, dates are compared as parsed days, and a
    // form type of kEkstraordinærEndring never counts as changed, which covers the stored empty
    // type that ShownCashEntry shows that way.
    return withoutTrailingBlanks(form.Transnummer) != TextOrEmpty(current->value(Transnummer), n)
           || withoutTrailingBlanks(form.Ticker) != TextOrEmpty(current->value(Ticker), n)
           || (form.TransType != storedType && form.TransType != kEkstraordinærEndring)
           || NumberOrZero(form.Beløp, n) != shownAmount
           || DateValueFromText(form.Dato, session.today(), n)
                  != DateValueFromText(current->value(Dato), session.today(), n);
}

QString CheckCashEntry(const CashEntryForm &form, const Session &session)
{
    // The first refusal wins, tested in the order number, date, amount; an amount of 0 and an
    // amount that is no number refuse alike.
    if (form.Transnummer.trimmed().isEmpty())
        return kTransnummerMissingMessage;
    if (!DateValueFromText(form.Dato, session.today(), session.notation).isValid())
        return kDatoInvalidMessage;
    if (NumberOrZero(form.Beløp, session.notation) == 0)
        return kBeløpMissingMessage;
    return {};
}

QString AutomaticTypeMessage(const QString &transType)
{
    return QStringLiteral("Kontantposter med typen «%1» skrives bare av kjøp, salg og utbytte.").arg(transType);
}

QString SaveCashEntry(Session &session, const CashEntryForm &form, ResultSet *current, bool askUser)
{
    const QString refusal = CheckCashEntry(form, session);
    if (!refusal.isEmpty())
        return refusal;
    // No set, or a set positioned before the first or after the last row, means the form holds a
    // new entry.
    const bool isNew = !current || current->bof() || current->eof();
    // The ledger finds a trade's own entry by the start of its type; a manual one must not pass
    // for it.
    if (isNew)
        for (const QString &automatic : {kKjøpAvAksjer, kSalgAvAksjer, kUtbytteAvAksjer})
            if (form.TransType.trimmed().startsWith(automatic.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive))
                return AutomaticTypeMessage(form.TransType.trimmed());
    // A No returns the empty text, the same as success, with nothing written.
    if (!isNew && askUser && session.prompter().ask(kEditCashEntry) != Answer::Yes)
        return {};

    const Notation &n = session.notation;
    const QString type = form.TransType.trimmed().isEmpty() ? kEkstraordinærEndring : form.TransType;
    double beløp = NumberOrZero(form.Beløp, n);
    // An amount left as the window shows it keeps the decimals "Standard" does not show.
    if (!isNew && beløp == NumberOrZero(Format(current->value(Beløp), kFormatStandard, n), n))
        beløp = NumberOrZero(current->value(Beløp), n);
    CashEntry entry;
    entry.rowid = isNew ? 0 : current->rowid();
    entry.Transnummer = NotNullText(withoutTrailingBlanks(form.Transnummer));
    entry.Ticker = NotNullText(form.Ticker);
    entry.TransType = type;
    entry.Beløp = beløp;
    entry.Dato = DateValueFromText(form.Dato, session.today(), n);
    Database &db = *session.MainDatabase;
    // Insert or update commits in one scope; the window's set is updated afterwards from the
    // values that update reports as written.
    CommandScope transaction(db);
    QVariantHash written;
    if (isNew)
        CashTable(db).insert(entry);
    else
        written = CashTable(db).update(entry);
    transaction.commit();
    if (!isNew)
        current->showEdited(written);
    return {};
}

bool DeleteCashEntry(Session &session, ResultSet &entries, bool askUser)
{
    // The question comes before the position check, so with no current row a Yes still deletes
    // nothing and returns false.
    if (askUser && session.prompter().ask(kDeleteCashEntry) != Answer::Yes)
        return false;
    if (entries.bof() || entries.eof())
        return false;
    Database &db = *session.MainDatabase;
    CommandScope transaction(db);
    CashTable(db).remove(entries.rowid());
    transaction.commit();
    entries.showRemoved();
    return true;
}

CashSeekResult SeekCashEntries(Session &session, const QString &answer)
{
    // The answer is upper-cased once and each stored value before matching, so the seek ignores
    // case.
    const QString s = answer.toUpper();
    const Notation &n = session.notation;
    // One read of the ledger in the seek's order; the criteria are tried on it in turn.
    const ResultSet all = CashTable(*session.MainDatabase).browseForSeek();
    // Column positions are looked up once by name for the row tests below.
    const int transnummer = int(all.fields().indexOf(Transnummer));
    const int ticker = int(all.fields().indexOf(Ticker));
    const int dato = int(all.fields().indexOf(Dato));
    const int transType = int(all.fields().indexOf(TransType));

    const auto like = [](const QRegularExpression &pattern, int column) {
        return [pattern, column](const ResultSet::Row &row) {
            const QVariant &value = row.values.at(column);
            return !value.isNull() && pattern.match(value.toString().toUpper()).hasMatch();
        };
    };
    // Criteria are tried in order, and the first that finds any row wins: number, ticker, exact
    // date, then the type.
    std::vector<std::function<bool(const ResultSet::Row &)>> criteria{
        like(WildcardPattern(s), transnummer),
        like(WildcardPattern(s), ticker),
    };
    // A text that is no date finds no entry by date.
    const QDate date = DateValueFromText(s, session.today(), n);
    if (date.isValid())
        criteria.push_back([iso = IsoDate(date), dato](const ResultSet::Row &row) {
            // The stored date must equal the parsed day's ISO text exactly.
            return row.values.at(dato).toString() == iso;
        });
    // Only the type test wraps the text in "*" on both sides, so it matches anywhere in the type,
    // while number and ticker use the answer's own wildcards.
    criteria.push_back(like(WildcardPattern(QLatin1Char('*') + withoutTrailingBlanks(s) + QLatin1Char('*')), transType));

    for (const auto &matches : criteria) {
        ResultSet found = all.filtered(matches);
        if (!found.isEmpty())
            return {std::move(found), {}};
    }
    // Nothing found: an empty set on the same table, with the message.
    return {all.filtered([](const ResultSet::Row &) { return false; }),
            QStringLiteral("Det finnes ingen poster som inneholder ") + s + QLatin1Char('.')};
}

QString ExpandAmountShortcut(const QString &text, const Notation &n)
{
    if (text.isEmpty())
        return text;
    // Only the last character picks the factor, H, T or M in either case; any other ending returns
    // the text unchanged.
    const QChar last = text.back().toUpper();
    const int shift = last == QLatin1Char('H') ? 2 : last == QLatin1Char('T') ? 3 : last == QLatin1Char('M') ? 6 : 0;
    if (shift == 0)
        return text;
    // Moving the decimal mark in the digits keeps the result exact (1.1H is 110, not 110.00000000000001).
    LeadingNumber number = leadingNumber(text.chopped(1), n);
    // Pads the fraction with zeros up to the shift, then moves that many digits into the whole
    // part: "1,1H" gives "110" with no fraction, and "12,345T" gives "12345".
    number.fraction = number.fraction.leftJustified(shift, QLatin1Char('0'));
    QString whole = number.whole + number.fraction.left(shift);
    QString fraction = number.fraction.mid(shift);
    // Leading zeros go but one digit stays, so "0,05H" becomes "005" and then "5", and a bare "H"
    // gives "0".
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString result = whole + (fraction.isEmpty() ? QString() : n.decimalMark + fraction);
    // Zero is returned without a sign, so "-0H" gives "0" and not "-0".
    if (result == QLatin1String("0"))
        return result;
    return number.negative ? QLatin1Char('-') + result : result;
}

bool IsAutomaticCashEntry(const QString &transType)
{
    // An exact match against the three automatic types, unlike the first-word test SaveCashEntry
    // applies to new entries.
    return transType == kKjøpAvAksjer || transType == kSalgAvAksjer || transType == kUtbytteAvAksjer;
}
