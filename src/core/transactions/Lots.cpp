/*
 * Backs the purchase window. It turns a stored lot into form texts, tells whether the form was
 * changed, which fields a lot's type or sales lock, and what brokerage to fill in. It also saves,
 * deletes and seeks lots. Saving checks the form and the other rows, may ask, and then, inside one
 * trade command, checks the other rows again. It then moves the sale rows drawn on the lot, writes
 * the purchase cash entry, and writes the lot last with the rest its sales leave.
 * AskOriginalValues collects a lot's original price, date and brokerage and stores them through
 * the sale rows of that number.
 */
#include "transactions/Lots.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <cmath>

namespace {

using namespace db::Aksjekjøp;

// ShownLot and LotPriceAsLeft share this format, so a price left in the field and one loaded from
// storage read alike.
const QString &kKursFormat = kFormatFourToEightDecimals;

// Only these three of the action types get the derived-lot check in DeleteLot.
bool derivedType(const QString &type)
{
    return type == kTypeJustering || type == kTypeFusjon || type == kTypeFisjon;
}

// The sale rows drawn on the lot `drawnFrom` follow the lot as saved; returns what is left
// of its quantity after what they sold.
double carrySaleRows(Database &db, const QString &drawnFrom, const Lot &lot)
{
    // The rest starts at the quantity saved and each row drawn on the old number lowers it; e.g. a
    // lot of 100 with rows of 30 and 50 leaves 20, and SaveLot refuses a negative result.
    double rest = lot.Antall;
    // Rows with an empty lot number are not matched to any lot; a lot without a number has none.
    if (drawnFrom.isEmpty())
        return rest;
    SaleRowTable rows(db);
    for (const SaleRow &row : rows.drawnOn(drawnFrom))
        rest -= row.Antall;
    // The rows are summed before followLot moves them, so the rest counts the rows that belonged
    // to the lot under drawnFrom.
    rows.followLot(drawnFrom, lot);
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
    // A new form starts as an ordinary purchase, the type that ShownLot and SaveLot also fall back
    // to when it is empty.
    form.Type = kTypeKjøp;
    return form;
}

ResultSet LoadLots(Database &db, TradeSortOrder order)
{
    return LotTable(db).browse(order);
}

ResultSet FindLot(Database &db, const QString &number)
{
    return LotTable(db).browseNumber(number);
}

ResultSet ListLots(Database &db, const QString &ticker)
{
    return LotTable(db).browseTicker(ticker);
}

bool LotNumberExists(Database &db, const QString &number)
{
    return LotTable(db).numberTaken(number);
}

LotForm ShownLot(const ResultSet &lots, const Session &session)
{
    const Notation &n = session.notation;
    const auto number = [&](const QString &field) { return NumberOrZero(lots.value(field), n); };
    LotForm form;
    form.Transnummer = TextOrEmpty(lots.value(Transnummer), n);
    form.Ticker = TextOrEmpty(lots.value(Ticker), n);
    form.Antall = GeneralNumber(number(Antall), n);
    // A lot with no stored Rest shows its whole quantity as the rest, as if nothing had been sold
    // from it.
    form.Rest = lots.value(Rest).isNull() ? form.Antall : GeneralNumber(number(Rest), n);
    form.Kurs = FormatNumber(number(Kurs), kKursFormat, n);
    form.Kurtasje = FormatNumber(number(Kurtasje), kFormatStandard, n);
    form.Dato = DateText(StoredDate(lots.value(Dato)), n);
    form.Type = TextOrEmpty(lots.value(Type), n);
    if (form.Type.isEmpty())
        form.Type = kTypeKjøp;
    // Each original value is shown only when stored, joined with " / "; e.g. a price and a date
    // without a brokerage give two parts.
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
    // Without a current lot, the form counts as changed as soon as any of these fields holds text;
    // Rest and Type are not looked at.
    if (!lots || lots->bof() || lots->eof())
        return !form.Transnummer.isEmpty() || !form.Kurs.isEmpty() || !form.Ticker.isEmpty()
               || !form.Antall.isEmpty() || !form.Kurtasje.isEmpty() || !form.Dato.isEmpty();
    const Notation &n = session.notation;
    // Numbers compare within a tolerance, so a shown text rounded by its format does not read as a
    // change: brokerage within 0.01, price within 1E-8, quantities within 1E-10.
    const auto differs = [&](const QString &shown, const QString &field, double tolerance) {
        return std::abs(NumberOrZero(shown, n) - NumberOrZero(lots->value(field), n)) > tolerance;
    };
    // Dates compare as dates, so two texts for the same day are no change.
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
    // A lot counts as sold from only when a rest is shown and it is below the quantity; e.g.
    // Antall 100 with Rest 60 locks Ticker and Antall, while an empty Rest locks neither.
    const bool sold = restShown && rest < antall;
    switch (field) {
    case LotField::Ticker:
        if (dividend)
            return kDividendLotMessage;
        return sold ? kSoldLotTickerMessage : QString();
    case LotField::Kurtasje:
    case LotField::Dato:
        return dividend ? kDividendLotMessage : QString();
    case LotField::Kurs:
        return dividend ? kDividendLotKursMessage : QString();
    case LotField::Antall:
        return dividend || sold ? kSoldLotAntallMessage : QString();
    case LotField::TickerCombo:
        // The combo is locked on any difference between rest and quantity, including a rest above
        // the quantity.
        return restShown && rest != antall ? kSoldLotMessage : QString();
    }
    return {};
}

std::optional<QString> BrokerageToFill(Session &session, const QString &antall, const QString &kurs,
                                       const QString &kurtasje, bool kurtasjeComputed)
{
    // Nothing is filled in until both quantity and price hold text.
    if (antall.trimmed().isEmpty() || kurs.trimmed().isEmpty())
        return std::nullopt;
    // A brokerage the user typed is kept; a brokerage computed earlier is replaced by a fresh
    // computation.
    if (!kurtasje.trimmed().isEmpty() && !kurtasjeComputed)
        return std::nullopt;
    const Notation &n = session.notation;
    return ComputedBrokerage(session, NumberOrZero(antall, n), NumberOrZero(kurs, n));
}

LotSaveResult SaveLot(Session &session, const LotForm &form, ResultSet *lots, bool askUser)
{
    const Notation &n = session.notation;
    Database &db = *session.MainDatabase;
    // A missing set, or one positioned before the first row or after the last, means the form is
    // saved as a new lot.
    const bool isNew = !lots || lots->bof() || lots->eof();
    const QString number = TextOrEmpty(form.Transnummer, n);
    const QString ticker = form.Ticker.trimmed();
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    const double antall = NumberOrZero(form.Antall, n);
    // refuse puts Refused into the TradeResult part of a LotSaveResult and leaves its other
    // members default-constructed.
    const auto refuse = [](const QString &message, const QString &field) {
        LotSaveResult result;
        static_cast<TradeResult &>(result) = Refused(message, field);
        return result;
    };

    if (form.Transnummer.trimmed().isEmpty())
        return refuse(kLotTransnummerMissingMessage, Transnummer);
    if (!dato.isValid())
        return refuse(kLotDatoInvalidMessage, Dato);
    // Any quantity not above 0 gets the missing-quantity message.
    if (!(antall > 0))
        return refuse(kLotAntallMissingMessage, Antall);
    // A lot must name a registered security: every report looks its symbol up.
    if (ticker.isEmpty())
        return refuse(kLotTickerMissingMessage, Ticker);
    // The old number and symbol come from the stored row rather than the form, so a rename or a
    // symbol change shows up as a difference from the form.
    const QString oldNumber = isNew ? QString() : TextOrEmpty(lots->value(Transnummer), n);
    const QString oldTicker = isNew ? QString() : TextOrEmpty(lots->value(Ticker), n).trimmed();
    // The lot's own rowid goes with the number to numberTaken, so the check can tell the lot's own
    // row from another; a new lot passes 0.
    const qint64 ownRow = isNew ? 0 : lots->rowid();
    // The checks against other rows: made before asking, and again under the write lock, where
    // another program may have registered the number meanwhile.
    const auto otherRows = [&]() -> TradeResult {
        if (!SecurityExists(db, ticker))
            return Refused(kSymbolUnknownMessage, Ticker);
        // Two lots with one number would share each other's sale rows, so a renamed lot may
        // not take a number in use either.
        if (number != oldNumber && LotTable(db).numberTaken(number, ownRow))
            return Refused(kTransnummerFinnesMessage, Transnummer);
        // The sale rows follow the lot's symbol: a sale would be split across two symbols.
        if (!isNew && ticker != oldTicker && !oldNumber.isEmpty() && !SaleRowTable(db).drawnOn(oldNumber).empty())
            return Refused(kSoldLotTickerMessage, Ticker);
        return {};
    };
    // The row checks and the price and brokerage checks all come before the question, so the user
    // is not asked about a form these checks refuse.
    if (const TradeResult rows = otherRows(); !rows.done())
        return refuse(rows.message, rows.field);
    if (const TradeResult numbers = CheckPriceAndBrokerage(form.Kurs, form.Kurtasje, n); !numbers.done())
        return refuse(numbers.message, numbers.field);
    // Only a change to an existing lot is confirmed; a new lot is saved without asking, and an
    // answer other than Yes returns Declined with nothing written.
    if (!isNew && askUser && session.prompter().ask(kSaveLot) != Answer::Yes) {
        LotSaveResult declined;
        declined.outcome = TradeOutcome::Declined;
        return declined;
    }

    Lot lot;
    lot.rowid = ownRow;
    lot.Transnummer = number;
    lot.Ticker = ticker;
    lot.Antall = antall;
    lot.Kurs = NumberOrZero(form.Kurs, n);
    lot.Kurtasje = NumberOrZero(form.Kurtasje, n);
    lot.Dato = dato;
    lot.Type = form.Type.isEmpty() ? kTypeKjøp : form.Type;
    const OriginalValues &pending = form.pending;
    // pending holds what AskOriginalValues collected; an empty price or brokerage leaves that
    // field of the lot unset.
    if (!pending.kurs.trimmed().isEmpty())
        lot.OriginalKjøpskurs = NumberOrZero(pending.kurs, n);
    lot.OriginalKjøpsdato = DateValueFromText(pending.dato, session.today(), n);
    if (!pending.kurtasje.trimmed().isEmpty())
        lot.OriginalKurtasje = NumberOrZero(pending.kurtasje, n);

    LotSaveResult result;
    // The rest starts at the quantity, so a refusal by the repeated row check reports the full
    // quantity.
    result.rest = antall;
    QVariantHash written;
    static_cast<TradeResult &>(result) = RunTradeCommand(session, [&] {
        if (const TradeResult rows = otherRows(); !rows.done())
            return rows;
        // A new lot takes over sale rows that already name its number.
        const QString drawnFrom = isNew ? number : oldNumber;
        WriteStep(session, [&] { result.rest = carrySaleRows(db, drawnFrom, lot); });
        // A lot cannot hold fewer shares than its sale rows have taken from it.
        if (result.rest < -1e-9)
            return Refused(kSoldLotAntallMessage, Antall);
        WriteStep(session, [&] {
            WritePurchaseCashEntry(db, number, oldNumber, ticker, dato, antall, lot.Kurs, lot.Kurtasje, lot.Type);
        });
        // The lot last, once nothing else can fail.
        WriteStep(session, [&] {
            // The stored Rest comes from the counted sale rows, not from the Rest the form shows.
            lot.Rest = result.rest;
            if (isNew)
                LotTable(db).insert(lot);
            else
                written = LotTable(db).updateAsTyped(lot);
        });
        return TradeResult{};
    });
    // The set shows the written values only after the command succeeded, and only for an existing
    // lot.
    if (result.done() && !isNew)
        lots->showEdited(written);
    return result;
}

// Unchanged, or answered No, the window may be left; Yes saves without a second question and
// allows leaving only when the save is done; any other answer keeps the window open.
bool AvsluttetKjøp(Session &session, const LotForm &form, ResultSet *lots, bool changed)
{
    if (!changed)
        return true;
    switch (session.prompter().ask(kLotChanged)) {
    case Answer::Yes: {
        const LotSaveResult saved = SaveLot(session, form, lots, false);
        // A refusal's message is shown here, because the caller is told only true or false.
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
    const QString type = TextOrEmpty(lots.value(Type));
    try {
        // The guards are read under the write lock, so no sale can slip in between.
        CommandScope transaction(db);
        LotTable lotTable(db);
        // A lot of an action type is refused rather than deleted; for a derived type, the number
        // less its last character is looked up, e.g. "123F" looks for "123".
        if (kActionTypes.contains(type)) {
            if (derivedType(type) && !number.isEmpty() && lotTable.numberTakenWithSymbol(number.chopped(1)))
                return Refused(kDerivedLotMessage);
            return Refused(kActionLotMessage.arg(type));
        }
        if (!number.isEmpty()) {
            // Sale rows are matched by number and symbol; a lot with sales keeps both its cash
            // entry and its row.
            if (SaleRowTable(db).anyDrawnOn(number, ticker))
                return Refused(kLotHasSaleMessage);
            // A lot without a number has no cash entry of its own.
            DeletePurchaseCashEntry(db, number);
        }
        // The lot is removed by rowid, so a lot without a number can be deleted too.
        lotTable.remove(lots.rowid());
        transaction.commit();
    } catch (const DbError &) {
        return {TradeOutcome::Failed, kCannotDeleteLotMessage, {}};
    }
    lots.showRemoved();
    return {};
}

bool AskOriginalValues(Session &session, const QString &lotNumber, const QString &shownType,
                       OriginalValues &pending, bool askUser)
{
    Prompter &prompter = session.prompter();
    // Confirmation is asked only for a lot shown with a type other than Kjøp; an empty type asks
    // nothing.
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
    // Each answer goes into pending once accepted, so values accepted before a cancel become the
    // defaults of the next attempt; a cancel or an empty answer stops without writing.
    const std::optional<QString> kurs = prompter.input(kOriginalKurs.withDefaultText(pending.kurs));
    if (!kurs || kurs->trimmed().isEmpty() || notANumber(*kurs, kKursNotNumberMessage))
        return false;
    pending.kurs = *kurs;
    const std::optional<QString> dato = prompter.input(kOriginalDato.withDefaultText(pending.dato));
    // The date answer is turned into a date text; a cancel, or an answer that gives no date text,
    // stops.
    const QString datoText = dato ? DateFromText(*dato, session.today(), session.notation) : QString();
    if (datoText.isEmpty())
        return false;
    pending.dato = datoText;
    const std::optional<QString> kurtasje = prompter.input(kOriginalKurtasje.withDefaultText(pending.kurtasje));
    if (!kurtasje || kurtasje->trimmed().isEmpty() || notANumber(*kurtasje, kKurtasjeNotNumberMessage))
        return false;
    pending.kurtasje = *kurtasje;

    Database &db = *session.MainDatabase;
    // The three values are written through setOriginalValues for the lot number in one
    // transaction; the lot's own row is not changed here.
    CommandScope transaction(db);
    SaleRowTable(db).setOriginalValues(lotNumber, NumberOrZero(pending.kurs, session.notation),
                                       DateValueFromText(pending.dato, session.today(), session.notation),
                                       NumberOrZero(pending.kurtasje, session.notation));
    transaction.commit();
    return true;
}

double RestFromSales(Database &db, const QString &number, const QString &ticker, double antall)
{
    const double rest = antall - SaleRowTable(db).soldFrom(number, ticker);
    // Results near either end snap: a rest below 0.000001, negatives included, gives 0, and one
    // within 0.000001 of the quantity gives the whole quantity; e.g. 100 − 99.9999995 gives 0.
    if (rest < 0.000001)
        return 0;
    if (antall - rest < 0.000001)
        return antall;
    return rest;
}

TradeSeekResult SeekLots(Session &session, const QString &answer)
{
    // The lots' seek set goes through the same SeekTradeRows the trade windows use.
    return SeekTradeRows(session, LotTable(*session.MainDatabase).browseForSeek(), answer);
}

void RemoveBlankLots(Database &db)
{
    LotTable(db).removeBlank();
}
