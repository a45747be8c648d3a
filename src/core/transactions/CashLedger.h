#pragma once

// The cash ledger: its balance, the brokerage rule, the entries that purchases, sales and
// dividends write, and the operations of the cash window.
//
// What the cash window (frmTransaksjon) calls, so that it holds no SQL:
// - ViewRecords: LoadCashEntries; an empty set shows kNoCashEntriesMessage.
// - UpdateCurrentRecord: ShownCashEntry for the fields, BalanseFørDato of an empty date in
//   "Standard" for Balanse (also on activation, after a save and on NewRecord).
// - RecordChanged: CashEntryChanged.
// - LagreRecord: SaveCashEntry (null current in new-record mode); it asks its own question.
// - DeleteRecord: DeleteCashEntry on the window's set, then shows the neighbouring entry.
// - SeekRecord: asks kCashSeekPrompt, then SeekCashEntries; a non-empty message is shown.
// - Beløp as typed: ExpandAmountShortcut.
// - Leaving Dato or Ticker of a shown entry: IsAutomaticCashEntry of the stored type decides
//   whether kDatoProtectedMessage / kTickerProtectedMessage is shown and the stored value put back.
// - Navn and the drop-down TickerCombo: SecurityName and TickerList of register/Register.h.

#include "data/Database.h"
#include "data/Notation.h"
#include "transactions/TradeRecords.h"
#include "data/Prompter.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Session;

// Kinds of cash entries. The first three are written automatically by purchases, sales and
// dividends; code that looks for them matches by prefix ("Kjøp", "Salg", "Utbytte").
inline const QString kKjøpAvAksjer = QStringLiteral("Kjøp av aksjer");
inline const QString kSalgAvAksjer = QStringLiteral("Salg av aksjer");
inline const QString kUtbytteAvAksjer = QStringLiteral("Utbytte av aksjer");
inline const QString kEkstraordinærEndring = QStringLiteral("Ekstraordinær endring");
// LIKE patterns that find the automatic entries by the start of their type.
inline const QString kKjøpEntryPattern = QStringLiteral("Kjøp%");
inline const QString kSalgEntryPattern = QStringLiteral("Salg%");
inline const QString kUtbytteEntryPattern = QStringLiteral("Utbytte%");

// The lot types that moved no money (a dividend in shares and the corporate actions): their
// lots have no purchase entry.
inline const QStringList kLotTypesWithoutCash = {kTypeUtbytte, kTypeFisjon, kTypeFusjon, kTypeEmisjon,
                                                 kTypeJustering};

// The sum of all cash entries dated strictly before the date; an empty or invalid date
// counts every entry (every one dated before the year 9999). 0 when there are none.
double BalanseFørDato(Database &db, const QVariant &date, const Session &session);

// The brokerage for a trade as the settings give it, formatted "Standard"; the stored minimum
// when the computed value does not exceed it; "" when that minimum is empty.
QString BeregnKurtasje(Session &session, qint32 antall, double kurs);

// The brokerage the trade windows fill in when Kurtasje is left empty with a quantity and a
// price: BeregnKurtasje of the quantity as a whole number; "" when the quantity is out of range.
QString ComputedBrokerage(Session &session, double antall, double kurs);

// A brokerage as the trade windows keep it once the field is left: "Standard", whole øre.
QString BrokerageAsLeft(double kurtasje, const Notation &n);
// The figure of that text: the brokerage rounded to whole øre as the field shows it.
double BrokerageValueAsLeft(double kurtasje);

// A quantity as BeregnKurtasje takes it: rounded to the nearest whole number, halves to even;
// nullopt outside the 32-bit range.
std::optional<qint32> AntallForKurtasje(double antall);

// The automatic cash entries. Each runs inside the caller's transaction; none asks anything.

// A purchase saved: its "Kjøp av aksjer" entry is written (moved from oldNumber when the
// lot's number changed). Lots made by dividends in shares and corporate actions
// ("Utbytte", "Fisjon", "Fusjon", "Emisjon", "Justering") write none.
void WritePurchaseCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                            QDate date, double antall, double kurs, double kurtasje, const QString &lotType);
// A purchase deleted: its entry goes too.
void DeletePurchaseCashEntry(Database &db, const QString &number);
// A sale executed: one "Salg av aksjer" entry with the sale's totals (moved from oldNumber
// when a changed sale got a new number).
void WriteSaleCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                        QDate date, double antall, double kurs, double kurtasje);
// A sale opened for change: every sale and dividend entry with its number is removed.
void DeleteSaleCashEntries(Database &db, const QString &number);
// A dividend registered (in cash or in shares): a new "Utbytte av aksjer" entry of antall × kurs.
void AddDividendCashEntry(Database &db, const QString &number, const QString &ticker, QDate date, double antall,
                          double kurs);
// A dividend row changed in the sales window: its entry becomes antall × kurs − kurtasje.
void WriteDividendRowCashEntry(Database &db, const QString &number, const QString &oldNumber, const QString &ticker,
                               QDate date, double antall, double kurs, double kurtasje);

// ---------------------------------------------------------------- The cash window

inline const QString kTransnummerMissingMessage =
    QStringLiteral("Du må fylle ut Transnummer-feltet for å lagre transaksjonen");
inline const QString kDatoInvalidMessage = QStringLiteral("Du må ha lovlig dato i Dato-feltet for å lagre transaksjonen");
inline const QString kBeløpMissingMessage = QStringLiteral("Du må fylle ut Beløp-feltet for å lagre transaksjonen");
inline const QString kEditCashEntryQuestion = QStringLiteral("Er du sikker på at du vil editere posten?");
inline const Question kEditCashEntry{"cash.edit", QuestionKind::Confirmation, kEditCashEntryQuestion};
inline const QString kDeleteCashEntryQuestion = QStringLiteral("Vil du virkelig slette denne posten?");
inline const Question kDeleteCashEntry{"cash.delete", QuestionKind::Confirmation, kDeleteCashEntryQuestion};
inline const QString kNoCashEntriesMessage = QStringLiteral("Det er ingen transaksjoner registrert i databasen.");
inline const QString kCashSeekPrompt = QStringLiteral("Velg Transnummer / Ticker / Dato / Trans Type å søke etter: ");
inline const Question kCashSeek{.id = "cash.seek", .kind = QuestionKind::Input, .text = kCashSeekPrompt};
inline const QString kDatoProtectedMessage =
    QStringLiteral("Kan ikke endre Dato, siden posten stammer fra kjøp/salg/utbytte");
inline const QString kTickerProtectedMessage =
    QStringLiteral("Kan ikke endre Ticker, siden posten stammer fra kjøp/salg/utbytte");

// A manual entry may not take a type the ledger reads as a purchase's, sale's or dividend's
// own entry (one starting "Kjøp", "Salg" or "Utbytte").
QString AutomaticTypeMessage(const QString &transType);

// The cash window's fields as texts, the way the user sees them.
struct CashEntryForm {
    QString Transnummer;
    QString Ticker;
    QString Dato;
    QString Beløp;
    QString TransType;  // read only in the window; empty for a new entry
};

// Every entry of the ledger in table order (the seeded empty row left out), writable.
ResultSet LoadCashEntries(Database &db);
// The entry with that rowid, or an empty set.
ResultSet LoadCashEntry(Database &db, qint64 rowid);

// The current entry of the set as the window shows it: null fields empty, an empty type as
// "Ekstraordinær endring", Beløp in "Standard", Dato as a date text.
CashEntryForm ShownCashEntry(const ResultSet &entries, const Session &session);

// Whether the form differs from the current entry of `current`, or, without one, whether
// anything was typed.
bool CashEntryChanged(const CashEntryForm &form, const ResultSet *current, const Session &session);

// The manual entry's checks in their order: the message, or "" when it may be saved.
QString CheckCashEntry(const CashEntryForm &form, const Session &session);

// Saves the form: without `current` as a new entry ("Ekstraordinær endring" when no type is
// shown; refused with AutomaticTypeMessage for a type only trades write), else into the current entry of `current` (asking kEditCashEntryQuestion first when
// askUser; No writes nothing). Returns "" or the message of the check that refused it.
// Storage failures throw DbError and write nothing.
QString SaveCashEntry(Session &session, const CashEntryForm &form, ResultSet *current, bool askUser);

// Deletes the current entry of the set (asking kDeleteCashEntryQuestion first when askUser).
// True when it was deleted; the set's position then names the entry that followed it.
bool DeleteCashEntry(Session &session, ResultSet &entries, bool askUser);

struct CashSeekResult {
    ResultSet entries;  // the matches ordered by Ticker, writable; empty when none
    QString message;    // "" when something was found
};

// The seek on the answer S (upper-cased): the first of these criteria that finds an entry
// gives the set: Transnummer like S, Ticker like S, Dato on the date S, TransType containing S
// (trailing blanks removed). "*" and "?" are wildcards; letters compare without regard to case.
CashSeekResult SeekCashEntries(Session &session, const QString &answer);

// The amount shortcut of Beløp: a text ending in "H", "T" or "M" (either case) becomes its
// leading number ("." or the notation's decimal mark) times 100, 1000 or 1000000; other texts
// are returned as they are. "2t" gives "2000", "1.5M" and "1,5M" give "1500000".
QString ExpandAmountShortcut(const QString &text, const Notation &n = Notation::norwegian());

// Whether an entry of this stored type was written by a purchase, a sale or a dividend, so
// that its date and symbol are kept as they are in the cash window.
bool IsAutomaticCashEntry(const QString &transType);
