/*
 * Backs the dividend window's field checks and registers a dividend. The number, symbol and
 * quantity checks can each run on their own as a field is left, and UtførUtbytte repeats them
 * before writing, so a form that skipped a field is still checked. A dividend is written in one
 * trade command as a sale row marked with kUtbytteRad and a cash entry. When it is not paid in
 * cash, a lot with the same number, quantity and rate, without brokerage, is also written. The
 * holding before a date is rebuilt from the lots bought before it, less what was sold from them.
 */
#include "transactions/Dividends.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <cmath>

DividendNumberCheck CheckDividendNumber(Database &db, const QString &text)
{
    // The first "|" becomes "-" before any lookup, so the message concerns the number the window
    // will show; e.g. "A|1|2" is checked as "A-1|2".
    DividendNumberCheck check{ReplaceFirst(text, QStringLiteral("|"), QStringLiteral("-")), {}};
    // The number is stored without its trailing blanks, so that is the number to look for.
    const QString stored = TextOrEmpty(check.number);
    // An empty number is no conflict here; UtførUtbytte refuses it separately with the
    // missing-field message.
    if (stored.isEmpty())
        return check;
    // The lots are looked at before the sale rows, so a number used by both gets the lot message.
    if (LotTable(db).numberTaken(stored))
        check.message = kNumberUsedByLotMessage;
    else if (SaleRowTable(db).numberExists(stored))
        check.message = kNumberUsedBySaleMessage;
    return check;
}

QString CheckDividendTicker(Database &db, const QString &symbol)
{
    // An empty symbol passes so that leaving an empty field says nothing; the missing-symbol
    // message comes from UtførUtbytte.
    if (symbol.isEmpty() || SecurityExists(db, symbol))
        return {};
    return kTickerNotRegisteredMessage;
}

QStringList TickersWithLots(Database &db)
{
    return LotTable(db).tickers();
}

qint64 BeholdningFørDato(Session &session, const QString &symbol, QDate date)
{
    if (symbol.isEmpty() || !date.isValid())
        return 0;
    double held = 0;
    // Rounding after each lot differs from rounding once: lots leaving 10.5 and 0.5 give
    // nearbyint(10.5) = 10, then nearbyint(10 + 0.5) = 10, where the plain sum would be 11.
    for (const LotSoldByDate &lot : LotTable(*session.MainDatabase).boughtBefore(symbol, date)) {
        // The default rounding mode rounds halves to even.
        held = std::nearbyint(held + lot.antall - lot.sold);
    }
    return qint64(held);
}

TradeResult CheckDividendAntall(const QString &antall, const Notation &n)
{
    // Text that is no number gets its own message before its value is compared with 0.
    if (!ReadsAsNumber(antall, n))
        return Refused(kAntallNotNumberMessage, db::Handel::Antall);
    // Zero and negative quantities are refused alike, e.g. "0" and "-5".
    if (!(NumberOrZero(antall, n) > 0))
        return Refused(kDividendAntallNotPositiveMessage, db::Handel::Antall);
    return {};
}

QString DividendAmountText(const DividendForm &form, const Session &session)
{
    const Notation &n = session.notation;
    // E.g. Antall 100 and Kurs 2,5 give 250, formatted in "Standard".
    return FormatNumber(NumberOrZero(form.Antall, n) * NumberOrZero(form.Kurs, n), kFormatStandard, n);
}

TradeResult UtførUtbytte(Session &session, const DividendForm &form)
{
    const Notation &n = session.notation;
    Database &db = *session.MainDatabase;
    using namespace db::Handel;
    // The empty fields are tested in this order and the first one found is reported with its
    // field, so the window can put the cursor there.
    if (form.Transnummer.trimmed().isEmpty())
        return Refused(kDividendTransnummerMissingMessage, Transnummer);
    if (form.Ticker.trimmed().isEmpty())
        return Refused(kDividendTickerMissingMessage, Ticker);
    if (form.Antall.trimmed().isEmpty())
        return Refused(kDividendAntallMissingMessage, Antall);
    if (form.Kurs.trimmed().isEmpty())
        return Refused(kDividendKursMissingMessage, Kurs);
    if (form.Dato.trimmed().isEmpty())
        return Refused(kDividendDatoMissingMessage, Dato);
    // The checks made when the user leaves the fields hold for what is written, too.
    const DividendNumberCheck numberCheck = CheckDividendNumber(db, form.Transnummer);
    if (!numberCheck.message.isEmpty())
        return Refused(numberCheck.message, Transnummer);
    // The symbol is trimmed before it is checked, and that trimmed text is what is written.
    const QString ticker = form.Ticker.trimmed();
    const QString tickerMessage = CheckDividendTicker(db, ticker);
    if (!tickerMessage.isEmpty())
        return Refused(tickerMessage, Ticker);
    // A dividend is never written with a quantity, rate or date it does not have.
    if (const TradeResult quantity = CheckDividendAntall(form.Antall, n); !quantity.done())
        return quantity;
    if (!ReadsAsNumber(form.Kurs, n))
        return Refused(kKursNotNumberMessage, Kurs);
    // The date text is parsed relative to session.today(); a text that gives no valid date is
    // refused.
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    if (!dato.isValid())
        return Refused(kDividendDatoInvalidMessage, Dato);

    // The number written is the checked one, with "|" replaced, read the way stored numbers are
    // kept.
    const QString number = TextOrEmpty(numberCheck.number, n);
    const double antall = NumberOrZero(form.Antall, n);
    const double kurs = NumberOrZero(form.Kurs, n);
    // lotAdded is set only inside the lot's write step, so the message names the purchase row only
    // once its insert has run.
    bool lotAdded = false;
    return RunTradeCommand(session, [&] {
        WriteStep(session, [&] {
            SaleRow row;
            row.Transnummer = number;
            row.Ticker = ticker;
            row.Antall = antall;
            row.Kurs = kurs;
            row.Dato = dato;
            // The kUtbytteRad mark in Transnummer_Kjøp is what RealisesGain uses to keep dividend
            // rows out of gains; Dato_Kjøp takes the dividend's own date, as there is no purchase.
            row.Transnummer_Kjøp = kUtbytteRad;
            row.Dato_Kjøp = dato;
            row.Type = kTypeUtbytte;
            SaleRowTable(db).insert(row);
        });
        // The cash entry is antall × kurs whether the dividend is paid in cash or in shares.
        WriteStep(session, [&] { AddDividendCashEntry(db, number, ticker, dato, antall, kurs); });
        // A dividend in shares also becomes a lot: nothing is sold from it yet, so Rest equals
        // Antall, and Beløp is antall × kurs with no brokerage.
        if (!form.kontant)
            WriteStep(session, [&] {
                Lot lot;
                lot.Transnummer = number;
                lot.Ticker = ticker;
                lot.Antall = antall;
                lot.Kurs = kurs;
                lot.Dato = dato;
                lot.Rest = antall;
                lot.Beløp = antall * kurs;
                lot.Type = kTypeUtbytte;
                LotTable(db).insertWithoutBrokerage(lot);
                lotAdded = true;
            });
        return TradeResult{TradeOutcome::Done,
                           QStringLiteral("Posten ble lagt til som en salgspost")
                               + (lotAdded ? QStringLiteral(" og som en kjøpspost.") : QStringLiteral(".")),
                           {}};
    });
}
