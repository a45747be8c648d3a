#include "transactions/Lots.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeSteps.h"

#include <cmath>

namespace {

using namespace db::Aksjekjøp;
namespace Salg = db::Aksjesalg;

const QString &kKursFormat = kFormatFourToEightDecimals;

QString notBlank()
{
    return NotBlankRow({Transnummer, Ticker, Antall, Kurs, Kurtasje, Rest, Dato});
}

QString orderOf(TradeSortOrder order)
{
    switch (order) {
    case TradeSortOrder::Ticker:
        return quoted(Ticker) + QStringLiteral(", ") + quoted(Dato) + QStringLiteral(", ") + quoted(Transnummer);
    case TradeSortOrder::Dato:
        return quoted(Dato) + QStringLiteral(", ") + quoted(Ticker);
    case TradeSortOrder::Transnummer:
        break;
    }
    return quoted(Transnummer);
}

// Whether a lot other than the row `ownRow` carries the number.
bool numberTaken(Database &db, const QString &number, qint64 ownRow)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND rowid <> ? LIMIT 1")
                          .arg(quoted(table), quoted(Transnummer)),
                      {number, ownRow})
                .isNull();
}

bool derivedType(const QString &type)
{
    return type == kTypeJustering || type == kTypeFusjon || type == kTypeFisjon;
}

// The sale rows drawn on the lot `drawnFrom` follow the lot as saved; returns what is left
// of antall after what they sold.
double carrySaleRows(Database &db, const QString &drawnFrom, const QString &number, const QString &ticker,
                     double antall, double kurs, double kurtasje, QDate dato)
{
    double rest = antall;
    // Rows with an empty lot number are not matched to any lot; a lot without a number has none.
    if (drawnFrom.isEmpty())
        return rest;
    const ResultSet sold = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                                        .arg(quoted(Salg::Antall), quoted(Salg::table), quoted(Salg::Transnummer_Kjøp)),
                                    {drawnFrom});
    for (int i = 0; i < sold.count(); ++i)
        rest -= NumberOrZero(sold.row(i).values.at(0));
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?1, %3 = ?2, %4 = ?3, %5 = %6 / ?4 * ?5, %7 = ?6 WHERE %3 = ?7")
                   .arg(quoted(Salg::table), quoted(Salg::Ticker), quoted(Salg::Transnummer_Kjøp),
                        quoted(Salg::Kjøpskurs), quoted(Salg::Kurtasje_Kjøp), quoted(Salg::Antall),
                        quoted(Salg::Dato_Kjøp)),
               {ticker, number, kurs, antall, kurtasje, DateToStore(dato), drawnFrom});
    return rest;
}

} // namespace

QString LotPriceAsLeft(double kurs, const Notation &n)
{
    return FormatNumber(kurs, kKursFormat, n);
}

LotForm NewLotForm()
{
    LotForm form;
    form.Type = kTypeKjøp;
    return form;
}

ResultSet LoadLots(Database &db, TradeSortOrder order)
{
    return db.openTable(table, notBlank(), {}, orderOf(order) + QStringLiteral(", rowid"));
}

ResultSet FindLot(Database &db, const QString &number)
{
    return db.openTable(table, quoted(Transnummer) + QStringLiteral(" = ?"), {number});
}

ResultSet ListLots(Database &db, const QString &ticker)
{
    if (ticker.isEmpty())
        return db.openTable(table);
    return db.openTable(table, quoted(Ticker) + QStringLiteral(" = ?"), {ticker});
}

bool LotNumberExists(Database &db, const QString &number)
{
    return numberTaken(db, number, 0);
}

LotForm ShownLot(const ResultSet &lots, const Session &session)
{
    const Notation &n = session.notation;
    const auto number = [&](const QString &field) { return NumberOrZero(lots.value(field), n); };
    LotForm form;
    form.Transnummer = TextOrEmpty(lots.value(Transnummer), n);
    form.Ticker = TextOrEmpty(lots.value(Ticker), n);
    form.Antall = GeneralNumber(number(Antall), n);
    form.Rest = lots.value(Rest).isNull() ? form.Antall : GeneralNumber(number(Rest), n);
    form.Kurs = FormatNumber(number(Kurs), kKursFormat, n);
    form.Kurtasje = FormatNumber(number(Kurtasje), kFormatStandard, n);
    form.Dato = DateText(StoredDate(lots.value(Dato)), n);
    form.Type = TextOrEmpty(lots.value(Type), n);
    if (form.Type.isEmpty())
        form.Type = kTypeKjøp;
    QStringList originals;
    if (!lots.value(OriginalKjøpskurs).isNull())
        originals << TextOrEmpty(lots.value(OriginalKjøpskurs), n);
    const QDate originalDate = StoredDate(lots.value(OriginalKjøpsdato));
    if (originalDate.isValid())
        originals << DateText(originalDate, n);
    if (!lots.value(OriginalKurtasje).isNull())
        originals << TextOrEmpty(lots.value(OriginalKurtasje), n);
    form.OriginalStr = originals.join(QStringLiteral(" / "));
    return form;
}

QString LotAmountText(const LotForm &form, const Session &session)
{
    const Notation &n = session.notation;
    return FormatNumber(NumberOrZero(form.Antall, n) * NumberOrZero(form.Kurs, n) + NumberOrZero(form.Kurtasje, n),
                        kFormatStandard, n);
}

QString OriginalText(const OriginalValues &values)
{
    return values.kurs + QStringLiteral(" / ") + values.dato + QStringLiteral(" / ") + values.kurtasje;
}

bool LotChanged(const LotForm &form, const ResultSet *lots, const Session &session)
{
    if (!lots || lots->bof() || lots->eof())
        return !form.Transnummer.isEmpty() || !form.Kurs.isEmpty() || !form.Ticker.isEmpty()
               || !form.Antall.isEmpty() || !form.Kurtasje.isEmpty() || !form.Dato.isEmpty();
    const Notation &n = session.notation;
    const auto differs = [&](const QString &shown, const QString &field, double tolerance) {
        return std::abs(NumberOrZero(shown, n) - NumberOrZero(lots->value(field), n)) > tolerance;
    };
    return TextOrEmpty(form.Transnummer, n) != TextOrEmpty(lots->value(Transnummer), n)
           || TextOrEmpty(form.Ticker, n) != TextOrEmpty(lots->value(Ticker), n) || differs(form.Rest, Rest, 1E-10)
           || differs(form.Kurs, Kurs, 1E-8) || differs(form.Antall, Antall, 1E-10)
           || differs(form.Kurtasje, Kurtasje, 0.01)
           || DateValueFromText(form.Dato, session.today(), n) != StoredDate(lots->value(Dato));
}

QString LockedLotField(const LotForm &form, LotField field, const Session &session)
{
    const Notation &n = session.notation;
    const bool dividend = form.Type == kTypeUtbytte;
    const bool restShown = !form.Rest.isEmpty();
    const double rest = NumberOrZero(form.Rest, n);
    const double antall = NumberOrZero(form.Antall, n);
    switch (field) {
    case LotField::Ticker:
    case LotField::Kurtasje:
    case LotField::Dato:
        return dividend ? kDividendLotMessage : QString();
    case LotField::Kurs:
        return dividend ? kDividendLotKursMessage : QString();
    case LotField::Antall:
        return dividend || (restShown && rest < antall) ? kSoldLotAntallMessage : QString();
    case LotField::TickerCombo:
        return restShown && rest != antall ? kSoldLotMessage : QString();
    }
    return {};
}

LotSaveResult SaveLot(Session &session, const LotForm &form, ResultSet *lots, bool askUser)
{
    const Notation &n = session.notation;
    Database &db = *session.MainDatabase;
    const bool isNew = !lots || lots->bof() || lots->eof();
    const QString number = TextOrEmpty(form.Transnummer, n);
    const QString ticker = form.Ticker.trimmed();
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    const double antall = NumberOrZero(form.Antall, n);
    const auto refuse = [](const QString &message, const QString &field) {
        LotSaveResult result;
        static_cast<TradeResult &>(result) = Refused(message, field);
        return result;
    };

    if (form.Transnummer.trimmed().isEmpty())
        return refuse(kLotTransnummerMissingMessage, Transnummer);
    if (!dato.isValid())
        return refuse(kLotDatoInvalidMessage, Dato);
    if (!(antall > 0))
        return refuse(kLotAntallMissingMessage, Antall);
    // A lot must name a registered security: every report looks its symbol up.
    if (ticker.isEmpty())
        return refuse(kLotTickerMissingMessage, Ticker);
    if (!SecurityExists(db, ticker))
        return refuse(kSymbolUnknownMessage, Ticker);
    if (const TradeResult numbers = CheckPriceAndBrokerage(form.Kurs, form.Kurtasje, n); !numbers.done())
        return refuse(numbers.message, numbers.field);
    const QString oldNumber = isNew ? QString() : TextOrEmpty(lots->value(Transnummer), n);
    // Two lots with one number would share each other's sale rows, so a renamed lot may not
    // take a number in use either.
    if (number != oldNumber && numberTaken(db, number, isNew ? 0 : lots->rowid()))
        return refuse(kTransnummerFinnesMessage, Transnummer);
    if (!isNew && askUser && session.prompter().ask(kSaveLot) != Answer::Yes) {
        LotSaveResult declined;
        declined.outcome = TradeOutcome::Declined;
        return declined;
    }

    const double kurs = NumberOrZero(form.Kurs, n);
    const double kurtasje = NumberOrZero(form.Kurtasje, n);
    const QString type = form.Type.isEmpty() ? kTypeKjøp : form.Type;
    QVariantHash values{{Transnummer, number}, {Kurs, kurs},         {Ticker, ticker},
                        {Antall, antall},      {Kurtasje, kurtasje}, {Dato, DateToStore(dato)},
                        {Type, type}};
    const OriginalValues &pending = form.pending;
    if (!pending.kurs.trimmed().isEmpty())
        values.insert(OriginalKjøpskurs, NumberOrZero(pending.kurs, n));
    const QDate originalDate = DateValueFromText(pending.dato, session.today(), n);
    if (originalDate.isValid())
        values.insert(OriginalKjøpsdato, IsoDate(originalDate));
    if (!pending.kurtasje.trimmed().isEmpty())
        values.insert(OriginalKurtasje, NumberOrZero(pending.kurtasje, n));

    LotSaveResult result;
    result.rest = antall;
    static_cast<TradeResult &>(result) = RunTradeCommand(session, [&] {
        // A new lot takes over sale rows that already name its number.
        const QString drawnFrom = isNew ? number : oldNumber;
        WriteStep(session, [&] {
            result.rest = carrySaleRows(db, drawnFrom, number, ticker, antall, kurs, kurtasje, dato);
        });
        // A lot cannot hold fewer shares than its sale rows have taken from it.
        if (result.rest < -1e-9)
            return Refused(kSoldLotAntallMessage, Antall);
        WriteStep(session, [&] {
            WritePurchaseCashEntry(db, number, oldNumber, ticker, dato, antall, kurs, kurtasje, type);
        });
        // The lot last, so that the window's set shows it only once nothing else can fail.
        WriteStep(session, [&] {
            values.insert(Rest, result.rest);
            if (isNew)
                db.openTable(table, QStringLiteral("0")).add(values);
            else
                lots->edit(values);
        });
        return TradeResult{};
    });
    return result;
}

bool AvsluttetKjøp(Session &session, const LotForm &form, ResultSet *lots, bool changed)
{
    if (!changed)
        return true;
    switch (session.prompter().ask(kLotChanged)) {
    case Answer::Yes: {
        const LotSaveResult saved = SaveLot(session, form, lots, false);
        if (!saved.message.isEmpty())
            session.prompter().inform(saved.message);
        return saved.done();
    }
    case Answer::No:
        return true;
    default:
        return false;
    }
}

TradeResult DeleteLot(Session &session, ResultSet &lots, bool askUser)
{
    if (askUser && session.prompter().ask(kDeleteLot) != Answer::Yes)
        return Declined();
    if (lots.bof() || lots.eof())
        return Declined();
    Database &db = *session.MainDatabase;
    const QString number = TextOrEmpty(lots.value(Transnummer));
    const QString ticker = TextOrEmpty(lots.value(Ticker));
    try {
        // The guards are read under the write lock, so no sale can slip in between.
        CommandScope transaction(db);
        if (!number.isEmpty()) {
            if (derivedType(TextOrEmpty(lots.value(Type)))) {
                const QVariant parent = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> '' LIMIT 1")
                                                      .arg(quoted(table), quoted(Transnummer), quoted(Ticker)),
                                                  {number.chopped(1)});
                if (!parent.isNull())
                    return Refused(kDerivedLotMessage);
            }
            const QVariant sale =
                db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ? LIMIT 1")
                              .arg(quoted(Salg::table), quoted(Salg::Transnummer_Kjøp), quoted(Salg::Ticker)),
                          {number, ticker});
            if (!sale.isNull())
                return Refused(kLotHasSaleMessage);
            // A lot without a number has no cash entry of its own.
            DeletePurchaseCashEntry(db, number);
        }
        lots.remove();
        transaction.commit();
    } catch (const DbError &) {
        return {TradeOutcome::Failed, kCannotDeleteLotMessage, {}};
    }
    return {};
}

bool AskOriginalValues(Session &session, const QString &lotNumber, const QString &shownType,
                       OriginalValues &pending, bool askUser)
{
    Prompter &prompter = session.prompter();
    if (askUser && !shownType.isEmpty() && shownType != kTypeKjøp
        && prompter.ask(kEventLot) != Answer::Yes)
        return false;
    // A price or brokerage that is no number stops here instead of being stored as 0.
    const auto notANumber = [&](const QString &text, const QString &message) {
        if (ReadsAsNumber(text, session.notation))
            return false;
        prompter.inform(message);
        return true;
    };
    const std::optional<QString> kurs = prompter.input(kOriginalKurs.withDefaultText(pending.kurs));
    if (!kurs || kurs->trimmed().isEmpty() || notANumber(*kurs, kKursNotNumberMessage))
        return false;
    pending.kurs = *kurs;
    const std::optional<QString> dato = prompter.input(kOriginalDato.withDefaultText(pending.dato));
    const QString datoText = dato ? DateFromText(*dato, session.today(), session.notation) : QString();
    if (datoText.isEmpty())
        return false;
    pending.dato = datoText;
    const std::optional<QString> kurtasje = prompter.input(kOriginalKurtasje.withDefaultText(pending.kurtasje));
    if (!kurtasje || kurtasje->trimmed().isEmpty() || notANumber(*kurtasje, kKurtasjeNotNumberMessage))
        return false;
    pending.kurtasje = *kurtasje;

    Database &db = *session.MainDatabase;
    CommandScope transaction(db);
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ? AND %6 <> ''")
                   .arg(quoted(Salg::table), quoted(Salg::OriginalKjøpskurs), quoted(Salg::OriginalKjøpsdato),
                        quoted(Salg::OriginalKurtasje), quoted(Salg::Transnummer_Kjøp), quoted(Salg::Ticker)),
               {NumberOrZero(pending.kurs, session.notation),
                IsoDate(DateValueFromText(pending.dato, session.today(), session.notation)),
                NumberOrZero(pending.kurtasje, session.notation), lotNumber});
    transaction.commit();
    return true;
}

double RestFromSales(Database &db, const QString &number, const QString &ticker, double antall)
{
    const double sold = NumberOrZero(db.scalar(QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                                   .arg(quoted(Salg::Antall), quoted(Salg::table),
                                                        quoted(Salg::Transnummer_Kjøp), quoted(Salg::Ticker)),
                                               {number, ticker}));
    const double rest = antall - sold;
    if (rest < 0.000001)
        return 0;
    if (antall - rest < 0.000001)
        return antall;
    return rest;
}

TradeSeekResult SeekLots(Session &session, const QString &answer)
{
    return SeekTradeRows(session, table, answer);
}

void RemoveBlankLots(Database &db)
{
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = '' AND %3 = '' AND %4 = '' AND %5 = ''")
                   .arg(quoted(table), quoted(Transnummer), quoted(Ticker), quoted(Antall), quoted(Kurs)));
}
