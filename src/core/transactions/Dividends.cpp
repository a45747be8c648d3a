#include "transactions/Dividends.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeSteps.h"

#include <cmath>

namespace {

namespace Kjøp = db::Aksjekjøp;
namespace Salg = db::Aksjesalg;

bool numberIn(Database &db, const QString &table, const QString &number)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 <> '' AND %2 = ? LIMIT 1")
                          .arg(quoted(table), quoted(db::Handel::Transnummer)),
                      {number})
                .isNull();
}

} // namespace

DividendNumberCheck CheckDividendNumber(Database &db, const QString &text)
{
    DividendNumberCheck check{ReplaceFirst(text, QStringLiteral("|"), QStringLiteral("-")), {}};
    // The number is stored without its trailing blanks, so that is the number to look for.
    const QString stored = TextOrEmpty(check.number);
    if (stored.isEmpty())
        return check;
    if (numberIn(db, Kjøp::table, stored))
        check.message = kNumberUsedByLotMessage;
    else if (numberIn(db, Salg::table, stored))
        check.message = kNumberUsedBySaleMessage;
    return check;
}

QString CheckDividendTicker(Database &db, const QString &symbol)
{
    if (symbol.isEmpty() || SecurityExists(db, symbol))
        return {};
    return kTickerNotRegisteredMessage;
}

QStringList TickersWithLots(Database &db)
{
    const ResultSet rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> '' GROUP BY %1 ORDER BY %1")
                                        .arg(quoted(Kjøp::Ticker), quoted(Kjøp::table)));
    QStringList tickers;
    for (int i = 0; i < rows.count(); ++i)
        tickers << rows.row(i).values.at(0).toString();
    return tickers;
}

qint64 BeholdningFørDato(Session &session, const QString &symbol, QDate date)
{
    if (symbol.isEmpty() || !date.isValid())
        return 0;
    // Each lot bought before the date with what its sale rows of the symbol took up to and
    // including the date, in one query.
    const ResultSet lots = session.MainDatabase->query(
        QStringLiteral("SELECT k.%1, (SELECT total(s.%2) FROM %3 s WHERE s.%4 = k.%5 AND s.%6 <= ?2 AND s.%7 = ?1) "
                       "FROM %8 k WHERE k.%9 = ?1 AND k.%10 < ?2 ORDER BY k.%10, k.rowid")
            .arg(quoted(Kjøp::Antall), quoted(Salg::Antall), quoted(Salg::table), quoted(Salg::Transnummer_Kjøp),
                 quoted(Kjøp::Transnummer), quoted(Salg::Dato), quoted(Salg::Ticker), quoted(Kjøp::table),
                 quoted(Kjøp::Ticker), quoted(Kjøp::Dato)),
        {symbol, IsoDate(date)});
    double held = 0;
    for (int i = 0; i < lots.count(); ++i) {
        const QVector<QVariant> &lot = lots.row(i).values;
        // The default rounding mode rounds halves to even.
        held = std::nearbyint(held + NumberOrZero(lot.at(0)) - NumberOrZero(lot.at(1)));
    }
    return qint64(held);
}

QString DividendAmountText(const DividendForm &form, const Session &session)
{
    const Notation &n = session.notation;
    return FormatNumber(NumberOrZero(form.Antall, n) * NumberOrZero(form.Kurs, n), kFormatStandard, n);
}

TradeResult UtførUtbytte(Session &session, const DividendForm &form)
{
    const Notation &n = session.notation;
    Database &db = *session.MainDatabase;
    using namespace db::Handel;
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
    const QString ticker = form.Ticker.trimmed();
    const QString tickerMessage = CheckDividendTicker(db, ticker);
    if (!tickerMessage.isEmpty())
        return Refused(tickerMessage, Ticker);
    // A dividend is never written with a quantity, rate or date it does not have.
    if (!ReadsAsNumber(form.Antall, n))
        return Refused(kAntallNotNumberMessage, Antall);
    if (!ReadsAsNumber(form.Kurs, n))
        return Refused(kKursNotNumberMessage, Kurs);
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    if (!dato.isValid())
        return Refused(kDividendDatoInvalidMessage, Dato);

    const QString number = TextOrEmpty(numberCheck.number, n);
    const double antall = NumberOrZero(form.Antall, n);
    const double kurs = NumberOrZero(form.Kurs, n);
    bool lotAdded = false;
    return RunTradeCommand(session, [&] {
        WriteStep(session, [&] {
            db.openTable(Salg::table, QStringLiteral("0"))
                .add({{Transnummer, number},
                      {Ticker, ticker},
                      {Antall, antall},
                      {Kurs, kurs},
                      {Dato, IsoDate(dato)},
                      {Salg::Transnummer_Kjøp, kUtbytteRad},
                      {Salg::Kjøpskurs, 0.0},
                      {Salg::Kurtasje_Kjøp, 0.0},
                      {Salg::Dato_Kjøp, IsoDate(dato)},
                      {Type, kTypeUtbytte}});
        });
        WriteStep(session, [&] { AddDividendCashEntry(db, number, ticker, dato, antall, kurs); });
        if (!form.kontant)
            WriteStep(session, [&] {
                db.openTable(Kjøp::table, QStringLiteral("0"))
                    .add({{Transnummer, number},
                          {Ticker, ticker},
                          {Antall, antall},
                          {Kurs, kurs},
                          {Dato, IsoDate(dato)},
                          {Kjøp::Rest, antall},
                          {Beløp, antall * kurs},
                          {Type, kTypeUtbytte}});
                lotAdded = true;
            });
        return TradeResult{TradeOutcome::Done,
                           QStringLiteral("Posten ble lagt til som en salgspost")
                               + (lotAdded ? QStringLiteral(" og som en kjøpspost.") : QStringLiteral(".")),
                           {}};
    });
}
