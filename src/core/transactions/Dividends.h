#pragma once

// Dividends: what the dividend window frmUtbytte and fyrval-cli's dividend and holding call,
// so that neither holds SQL or a rule of its own. A dividend is a sale row whose
// Transnummer_Kjøp is "Utbytte av aksjer" with a cash entry; paid in shares it is also a lot.
// Stored dividend rows are changed and deleted through the sale window (Sales.h).
//
// What the dividend window calls for what:
//   leaving Transnummer               CheckDividendNumber(db, text): the number to show ("|"
//                                     made "-") and the message that keeps the cursor there
//   leaving Ticker                    CheckDividendTicker(db, symbol); SecurityName (register) for Navn
//   TickerCombo                       TickersWithLots(db)
//   leaving Dato                      BeholdningFørDato(session, symbol, date) into Antall
//   leaving Antall or Kurs            DividendAmountText(form, session) for Beløp
//   "Utfør utbytte av aksjer"         UtførUtbytte(session, form); a refusal's field gets the cursor

#include "transactions/TradeRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class Session;
struct Notation;

inline const QString kDividendTransnummerMissingMessage = QStringLiteral("Du må fylle ut Transnummer");
inline const QString kDividendTickerMissingMessage = QStringLiteral("Du må fylle ut Ticker");
inline const QString kDividendAntallMissingMessage = QStringLiteral("Du må fylle ut Antall");
inline const QString kDividendKursMissingMessage = QStringLiteral("Du må fylle ut Kurs");
inline const QString kDividendDatoMissingMessage = QStringLiteral("Du må fylle ut Dato");
inline const QString kDividendDatoInvalidMessage = QStringLiteral("Dato må være en gyldig dato");
inline const QString kNumberUsedByLotMessage = QStringLiteral("Transnummeret eksisterer i et kjøp, bruk et annet");
inline const QString kNumberUsedBySaleMessage = QStringLiteral("Transnummeret eksisterer i et salg, bruk et annet");
inline const QString kTickerNotRegisteredMessage = QStringLiteral("Ticker er ikke registrert som verdipapir");
// A dividend is paid on shares held: a quantity of 0 or less pays nothing, or takes money back.
inline const QString kDividendAntallNotPositiveMessage = QStringLiteral("Antall må være større enn 0 for et utbytte");

// The dividend window's fields as texts, and the option "Kontant betaling".
struct DividendForm {
    QString Transnummer;
    QString Ticker;
    QString Dato;
    QString Antall;
    QString Kurs;  // the dividend per share
    bool kontant = true;  // Kontant ("Ja"); false is IkkeKontant ("Nei"): paid in shares
};

struct DividendNumberCheck {
    QString number;   // the text with its first "|" made "-"
    QString message;  // "" when no lot and no sale row carries the number (or it is empty)
};
DividendNumberCheck CheckDividendNumber(Database &db, const QString &text);

// "" for an empty or registered symbol, else kTickerNotRegisteredMessage.
QString CheckDividendTicker(Database &db, const QString &symbol);

// The symbols that have lots, sorted.
QStringList TickersWithLots(Database &db);

// BeholdningFørDato: the shares of the symbol held on the date: every lot bought before the
// date less what was sold out of it up to and including the date, rounded to a whole number
// (halves to even) after each lot in date order. 0 for an empty symbol or an invalid date.
qint64 BeholdningFørDato(Session &session, const QString &symbol, QDate date);

// The quantity of a dividend, in the dividend window or on a dividend row of the sale window:
// refused when it is no number (kAntallNotNumberMessage) or not above 0.
TradeResult CheckDividendAntall(const QString &antall, const Notation &n);

// Beløp: Antall × Kurs in "Standard".
QString DividendAmountText(const DividendForm &form, const Session &session);

// UtførUtbytte: checks the fields (each empty one, the number and the symbol as the fields'
// own checks do, a quantity or rate that is no number, a quantity of 0 or less
// (kDividendAntallNotPositiveMessage), a date that is none), then writes the
// dividend's sale row and cash entry, and the lot when paid in shares, in one transaction.
// Done carries "Posten ble lagt til som en salgspost" + " og som en kjøpspost." or ".".
TradeResult UtførUtbytte(Session &session, const DividendForm &form);
