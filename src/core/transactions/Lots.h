#pragma once

// Purchases as lots: every read and write of the purchase window frmKjøp and of fyrval-cli's
// buy, lot update, lot delete and lots, so that neither holds SQL or a rule of its own.
//
// What the purchase window calls for what:
//   opening, "Se poster", a sort option     LoadLots(db, order)
//   showing a lot (UpdateCurrentRecord)     ShownLot(lots, session); LotAmountText for Beløp
//   "Ny post" (NewRecord)                   NewLotForm()
//   RecordChanged                           LotChanged(form, lots, session)
//   "Lagre" (SaveRecord / LagreRecord)      SaveLot(session, form, lots-or-null, askUser);
//                                           a new lot's refusal is shown after kKanIkkeLagrePrefix
//   "Endre" pressed again (AvsluttetRecord) AvsluttetKjøp(session, form, lots, changed)
//   "Slette" (DeleteRecord)                 DeleteLot(session, lots, true)
//   "Søk post" (SeekRecord)                 kTradeSeekPrompt, then SeekLots(session, answer)
//   FindTransNr                             LotNumberExists(db, number)
//   entering a field / choosing a symbol    LockedLotField(form, field, session)
//   leaving Ticker                          kSymbolUnknownMessage when SecurityExists (register) fails
//   knappOriginal                           AskOriginalValues(session, number, type, pending, true);
//                                           OriginalText(pending) for OriginalStr
//   a click on Rest                         RestFromSales(db, number, ticker, antall)
//   closing                                 RemoveBlankLots(db)
//   Beregn / MaxBeløp                       BalanseFørDato (CashLedger.h)
//   leaving Antall or Kurs                  BrokerageToFill(session, antall, kurs, kurtasje, computed)

#include "data/Database.h"
#include "data/Prompter.h"
#include "transactions/TradeRecords.h"

#include <QString>
#include <optional>

class Session;
struct Notation;

inline const QString kLotTransnummerMissingMessage =
    QStringLiteral("Du må fylle ut Transnummer-feltet for å lagre kjøpet");
inline const QString kLotDatoInvalidMessage = QStringLiteral("Du må ha lovlig dato i Dato-feltet for å lagre kjøpet");
inline const QString kLotAntallMissingMessage = QStringLiteral("Du må fylle ut Antall-feltet for å lagre kjøpet");
inline const QString kLotTickerMissingMessage = QStringLiteral("Du må fylle ut Ticker-feltet for å lagre kjøpet");
inline const QString kSymbolUnknownMessage = QStringLiteral(
    "Valgte symbol eksisterer ikke. Registrer symbolet i verdipapir registeret før du lagrer kjøpet.");
inline const QString kSaveLotQuestion = QStringLiteral("Er du sikker på at du vil lagre endringer?");
inline const Question kSaveLot{"lot.save", QuestionKind::Confirmation, kSaveLotQuestion};
inline const QString kLotChangedQuestion = QStringLiteral("Posten er endret. \nVil du lagre endringer?");
inline const Question kLotChanged{"lot.changed", QuestionKind::Choice, kLotChangedQuestion, Buttons::YesNoCancel};
inline const QString kDeleteLotQuestion = QStringLiteral("Vil du virkelig slette posten?");
inline const Question kDeleteLot{"lot.delete", QuestionKind::Confirmation, kDeleteLotQuestion, Buttons::YesNoCancel};
inline const QString kDerivedLotMessage = QStringLiteral(
    "Posten er en Fisjon/Fusjon/Justering post, og kan ikke slettes pga Restbalanse på kjøp. Slett kjøpsposten "
    "som posten ble derivert fra først. Kjøpsposten som må slettes har det samme Transnummer som denne posten, "
    "bortsett fra det siste tegnet.");
// A lot a corporate action made carries shares its closing row took out of the old lot: only the
// action's undo takes it away. %1 is the action's type.
inline const QString kActionLotMessage =
    QStringLiteral("Kjøpsposten er en del av en aksjehendelse (%1) og kan ikke slettes. "
                   "Angre hendelsen med «Angre Splitt / Fusjon».");
inline const QString kLotHasSaleMessage =
    QStringLiteral("Kjøpet har et salg, og kan ikke slettes. Slett salget først.");
inline const QString kCannotDeleteLotMessage = QStringLiteral("Kan ikke slette posten.");
inline const QString kNoLotsMessage = QStringLiteral("Det er ingen kjøp registrert i databasen.");
inline const QString kDividendLotMessage = QStringLiteral("Denne posten er en utbytte post og kan ikke endres.");
inline const QString kDividendLotKursMessage = QStringLiteral("Dette er en utbytte post og kan ikke endres.");
inline const QString kSoldLotAntallMessage = QStringLiteral("Denne posten er solgt og antallet kan ikke endres.");
inline const QString kSoldLotMessage = QStringLiteral("Denne posten er solgt og kan ikke endres.");
inline const QString kSoldLotTickerMessage = QStringLiteral("Denne posten er solgt og symbolet kan ikke endres.");
inline const QString kEventLotQuestion = QStringLiteral(
    "Posten du prøver å endre er en hendelsespost (en tildelt post fra splitt/fisjon etc.). Er du sikker på at "
    "du vil endre de originale verdiene for denne transaksjonen?");
inline const QString kEventLotTitle = QStringLiteral("Endre Hendelsespost");
inline const Question kEventLot{"lot.eventLot", QuestionKind::Warning, kEventLotQuestion, Buttons::YesNo,
                                kEventLotTitle};
inline const QString kOriginalTitle = QStringLiteral("Originale Verdier");
inline const QString kOriginalKursPrompt = QStringLiteral("Original Kurs for Kjøpet");
inline const QString kOriginalDatoPrompt = QStringLiteral("Original Kjøpsdato for Kjøpet");
inline const QString kOriginalKurtasjePrompt = QStringLiteral("Original Kurtasje for Kjøpet");
inline const Question kOriginalKurs{
    .id = "lot.originalKurs", .kind = QuestionKind::Input, .text = kOriginalKursPrompt, .title = kOriginalTitle};
inline const Question kOriginalDato{
    .id = "lot.originalDato", .kind = QuestionKind::Input, .text = kOriginalDatoPrompt, .title = kOriginalTitle};
inline const Question kOriginalKurtasje{.id = "lot.originalKurtasje",
                                        .kind = QuestionKind::Input,
                                        .text = kOriginalKurtasjePrompt,
                                        .title = kOriginalTitle};

// The original acquisition values typed with "Sett Originale verdier for Kjøp" and not yet
// saved (VentendeOriginalverdier): price, purchase date (a date text) and brokerage.
struct OriginalValues {
    QString kurs;
    QString dato;
    QString kurtasje;
    bool isEmpty() const { return kurs.isEmpty() && dato.isEmpty() && kurtasje.isEmpty(); }
};

// The purchase window's fields as texts, as they stand on screen.
struct LotForm {
    QString Transnummer;
    QString Ticker;
    QString Antall;
    QString Kurs;
    QString Kurtasje;
    QString Dato;
    QString Rest;        // read only; emptied while the quantity of an unsold lot is typed
    QString Type;        // TypeKjøp, read only: "Kjøp" for a new lot
    QString OriginalStr; // read only
    OriginalValues pending;
};

// An empty form for a new lot: type "Kjøp".
LotForm NewLotForm();

// Every lot (the seeded blank row left out), writable, in the order of the sort option:
// Transnummer; Ticker, Dato, Transnummer; or Dato, Ticker.
ResultSet LoadLots(Database &db, TradeSortOrder order);
// The first lot with this number, as fyrval-cli opens a lot by its number; empty when none.
ResultSet FindLot(Database &db, const QString &number);
// Lots of the symbol (every lot when empty) in table order, for listings.
ResultSet ListLots(Database &db, const QString &ticker);
// FindTransNr: whether a lot carries this number.
bool LotNumberExists(Database &db, const QString &number);

// The current lot of the set as the window shows it: an empty type as "Kjøp", Kurtasje in
// "Standard", Kurs as "0.0000####", Dato as a date text, an empty Rest as Antall, empty
// numbers as 0, OriginalStr from the stored original values; nothing pending.
LotForm ShownLot(const ResultSet &lots, const Session &session);
// A lot's price as the purchase window keeps it once the field is left: "0.0000####".
QString LotPriceAsLeft(double kurs, const Notation &n);
// Beløp: Antall × Kurs + Kurtasje in "Standard".
QString LotAmountText(const LotForm &form, const Session &session);
// OriginalStr of pending values: price / date / brokerage.
QString OriginalText(const OriginalValues &values);

// RecordChanged: without a current lot, whether any of Transnummer, Kurs, Ticker, Antall,
// Kurtasje, Dato holds text; else whether the number or the symbol differ, Rest, Kurs, Antall
// or Kurtasje differ from the stored values by more than 1E-10, 1E-8, 1E-10, 0.01, or the dates
// differ.
bool LotChanged(const LotForm &form, const ResultSet *lots, const Session &session);

// The fields whose entering the window checks, and choosing a symbol from TickerCombo.
enum class LotField { Ticker, TickerCombo, Antall, Kurs, Kurtasje, Dato };
// The message when the user enters the field of the shown lot (or chooses a symbol for it)
// and it may not be changed: any field but the quantity of a dividend lot; the quantity of a
// lot whose shown Rest is less than Antall; the symbol of a lot whose shown Rest differs
// from Antall. "" when it may be changed.
QString LockedLotField(const LotForm &form, LotField field, const Session &session);

// Leaving Antall or Kurs in a trade window: the brokerage the settings give for the quantity and
// price typed (ComputedBrokerage), to put into Kurtasje when the field is empty or still holds a
// brokerage computed this way (kurtasjeComputed), so that it follows a price or quantity typed
// after it. Nothing when the user typed the brokerage himself, or the quantity or the price is
// missing.
std::optional<QString> BrokerageToFill(Session &session, const QString &antall, const QString &kurs,
                                       const QString &kurtasje, bool kurtasjeComputed);

struct LotSaveResult : TradeResult {
    double rest = 0;  // Done: the Rest written, for the Rest field
};

// LagreRecord: saves the form as a new lot (lots null or without a current row) or into the
// current lot of `lots`. Refuses an empty number, an invalid date, a quantity not above 0,
// an empty or unregistered symbol, a number another lot carries, and a new symbol for a lot
// that sale rows draw on (kSoldLotTickerMessage). A stored lot is changed
// only after kSaveLotQuestion when askUser. The sale rows drawn on the lot follow its number,
// symbol, price, date and apportioned brokerage; Rest = Antall − what they sold; the pending
// original values are written; the lot's cash entry is written or moved. One transaction.
LotSaveResult SaveLot(Session &session, const LotForm &form, ResultSet *lots, bool askUser);

// AvsluttetRecord, finishing edit mode: when the lot was changed, asks kLotChangedQuestion
// (Yes/No/Cancel); Yes saves it without asking again and shows a refusal. False keeps the
// window in edit mode (Cancel, or a save that did not go through).
bool AvsluttetKjøp(Session &session, const LotForm &form, ResultSet *lots, bool changed);

// DeleteRecord: deletes the current lot of the set with its cash entry, after
// kDeleteLotQuestion when askUser. Refused for every lot a corporate action made (Justering,
// Fusjon, Fisjon, Emisjon), whatever its number: with kDerivedLotMessage for a split or merger's
// lot whose parent lot (the number without its last character) still exists, else with
// kActionLotMessage; and for a lot that sale rows draw on. A dividend's lot may be deleted: its
// sale row names no lot. Storage failures give Failed with kCannotDeleteLotMessage.
// When done, the set's position names the lot that followed the deleted one.
TradeResult DeleteLot(Session &session, ResultSet &lots, bool askUser);

// knappOriginal: asks the three original values (pre-filled with the pending ones; the date
// is normalised), after kEventLotQuestion for a lot that is no ordinary purchase when askUser.
// An empty answer or a cancel stops at once, keeping the values given before it pending. When
// all three are given, the sale rows drawn on the lot numbered lotNumber get them at once
// (the lot itself gets them when it is saved) and the result is true.
bool AskOriginalValues(Session &session, const QString &lotNumber, const QString &shownType,
                       OriginalValues &pending, bool askUser);

// A click on Rest: Antall less what the sale rows of the symbol drawn on the lot sold; shown
// as 0 below 0.000001 and as Antall when it differs from Antall by less than that.
double RestFromSales(Database &db, const QString &number, const QString &ticker, double antall);

TradeSeekResult SeekLots(Session &session, const QString &answer);

// On closing: lots whose number, symbol, quantity and price are all empty texts are removed.
void RemoveBlankLots(Database &db);
