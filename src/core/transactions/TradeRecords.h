#pragma once

// The records of purchases, sales and dividends, and what every trade command reports back.
// A lot is a row of Aksjekjøp; a sale row is a row of Aksjesalg (one per lot a sale draws on,
// or one per dividend); both are read and written through the gateways of TradeTables.h, which
// the functions of Lots.h, Sales.h and Dividends.h call.

#include "data/Database.h"
#include "data/Gains.h"
#include "data/Prompter.h"
#include "data/RowTypes.h"

#include <QDate>
#include <QString>
#include <optional>

// A lot: a row of Aksjekjøp. Numbers that may be stored as null and whose null is kept when
// they are copied (the original acquisition values) are optional; the others read null as 0.
struct Lot {
    qint64 rowid = 0;
    QString Transnummer;
    QString Ticker;
    double Antall = 0;
    double Kurs = 0;
    double Kurtasje = 0;
    std::optional<double> Beløp;
    double Rest = 0;
    QDate Dato;
    QString Type;
    std::optional<double> OriginalKjøpskurs;
    QDate OriginalKjøpsdato;
    std::optional<double> OriginalKurtasje;
    QString Referanse;
    QString ImportKode;
};

// A sale row: a row of Aksjesalg, one per lot a sale draws on, or one per dividend.
struct SaleRow {
    qint64 rowid = 0;
    QString Transnummer;
    QString Ticker;
    double Antall = 0;
    double Kurs = 0;
    std::optional<double> Kurtasje;  // a dividend row carries none unless one is typed
    std::optional<double> Beløp;
    QString Transnummer_Kjøp;
    double Kjøpskurs = 0;
    double Kurtasje_Kjøp = 0;
    QDate Dato;
    QDate Dato_Kjøp;
    QString Type;
    std::optional<double> OriginalKjøpskurs;
    QDate OriginalKjøpsdato;
    std::optional<double> OriginalKurtasje;
    QString Referanse;
    QString ImportKode;
};

// A cash entry: a row of Transaksjon with a signed amount.
struct CashEntry {
    qint64 rowid = 0;
    QString Transnummer;
    QString Ticker;
    QDate Dato;
    double Beløp = 0;
    QString TransType;
};

// A sale as the user orders it: its totals, read from the sale window's fields or given on
// the command line.
struct SaleOrder {
    QString number;
    QString ticker;
    QDate dato;
    double antall = 0;
    double kurs = 0;
    double kurtasje = 0;
};

// Shared texts of the purchase and sale windows.
inline const QString kTransnummerFinnesMessage =
    QStringLiteral("Valgte transnummer finnes i databasen. Velg et annet transnummer før du lagrer.");
inline const QString kTradeSeekPrompt =
    QStringLiteral("Velg Transnummer / Ticker / Antall / Kurs / Dato å søke etter: ");
inline const Question kTradeSeek{.id = "trade.seek", .kind = QuestionKind::Input, .text = kTradeSeekPrompt};
// A quantity, price or brokerage typed as something that is no number is refused rather than
// stored as 0: "12.5" in a Norwegian form would otherwise buy or sell at price 0.
inline const QString kAntallNotNumberMessage = QStringLiteral("Antall må være et tall");
inline const QString kKursNotNumberMessage = QStringLiteral("Kurs må være et tall");
inline const QString kKurtasjeNotNumberMessage = QStringLiteral("Kurtasje må være et tall");
// Prefix of a refusal of a new lot or sale, as the windows show it.
inline const QString kKanIkkeLagrePrefix = QStringLiteral("Kan ikke lagre posten. ");

enum class TradeOutcome {
    Done,      // written (and committed)
    Refused,   // a rule refused the command; nothing written
    Stopped,   // a sale stopped while executing, with its own message (shown as it is); nothing written
    Declined,  // the user answered No (or Cancel) to a question; nothing written
    Aborted,   // a storage failure was answered Abort; everything rolled back
    Failed,    // a storage failure reported by a message of its own; everything rolled back
};

struct TradeResult {
    TradeOutcome outcome = TradeOutcome::Done;
    // Refused, Stopped and Failed: the text to show. Done: a closing message to show, when the
    // window shows one ("Det er generert 2 salgsposter for salget.").
    QString message;
    // Refused: the window's field the cursor goes to, when the rule names one.
    QString field;

    bool done() const { return outcome == TradeOutcome::Done; }
};

// The orders the purchase and sale windows browse in (their sort options).
enum class TradeSortOrder { Transnummer, Ticker, Dato };

// The outcome of a seek: the matches (writable, empty when none) and the message to show when
// none matched.
struct TradeSeekResult {
    ResultSet rows;
    QString message;
};

// A sale row's and a lot's figures as the gain functions take them.
inline SaleGainFigures GainFigures(const SaleRow &row)
{
    return {row.Type,      row.Transnummer_Kjøp,        row.Antall,        row.Kurs,
            row.Kjøpskurs, row.Kurtasje.value_or(0), row.Kurtasje_Kjøp, row.OriginalKurtasje.value_or(0)};
}
inline LotCostFigures CostFigures(const Lot &lot)
{
    return {lot.Antall, lot.Kurs, lot.Kurtasje};
}
