#pragma once

// Sales matched to lots: every read and write of the sale window frmSalg and of fyrval-cli's
// sell, sale change, sale delete and sales, so that neither holds SQL or a rule of its own.
//
// What the sale window calls for what:
//   opening, "Se poster", a sort option     LoadSales(db, order); empty: kNoSalesMessage
//   showing a row (UpdateCurrentRecord)     ShownSaleRow(rows, session); an unmatched row
//                                           (IsMatched false) with a symbol builds the list
//   RecordChanged                           SaleChanged(form, shown-or-null, session)
//   TickerCombo                             TickersWithOpenLots(db)
//   leaving Ticker                          TickerFinnes (register), else kNoLotsForTickerMessage;
//                                           SecurityName / FindSecurity (register) for Navn and Kurs
//   the lot list Liste                      kBuildingListStatus; the list, its sums, clicks and
//                                           Snittkost: lots/SaleExecution.h, lots/LotAllocation.h
//   leaving Antall                          kMaxAntallMessage when Antall > SumLotList(list).rest
//   OKSale                                  OKSale(form, session)
//   "Lagre", "Endre", finishing, "Slette"   lots/SaleExecution.h; a new sale's refusal (Refused) is
//                                           shown after kKanIkkeLagrePrefix; any other message (the
//                                           count of rows, or why the sale Stopped) as it is
//   "Slette" on a dividend row              DeleteDividendRow(session, rows)
//   "Søk post" (SeekRecord)                 kTradeSeekPrompt, then SeekSales(session, answer)
//   FindTransNr                             SaleNumberExists(db, number)
//   closing                                 RemoveBlankSales(db)
//   Beregn / MaxBeløp                       BalanseFørDato (CashLedger.h)
//   leaving Antall or Kurs                  BrokerageToFill (Lots.h); none on a dividend row

#include "data/Database.h"
#include "data/Prompter.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Session;

inline const QString kSaleTransnummerMissingMessage =
    QStringLiteral("Du må fylle ut Transnummer-feltet for å lagre salget");
inline const QString kSaleDatoInvalidMessage = QStringLiteral("Du må ha lovlig verdi i Dato feltet på salget");
inline const QString kSaleAntallMissingMessage = QStringLiteral("Du må fylle ut Antall feltet for å lagre salget");
inline const QString kSaleTickerMissingMessage = QStringLiteral("Du må fylle ut Symbol feltet for å lagre salget");
inline const QString kSaveSaleQuestion = QStringLiteral("Er du sikker på at du vil lagre posten?");
inline const Question kSaveSale{"sale.save", QuestionKind::Confirmation, kSaveSaleQuestion};
inline const QString kIncompleteSaleQuestion =
    QStringLiteral("Incomplete recordset, do you want to continue editing this record (if you press No, the "
                   "changes will be cancelled)?");
inline const QString kIncompleteSaleTitle = QStringLiteral("Incomplete recordset");
inline const Question kIncompleteSale{"sale.incomplete", QuestionKind::Choice, kIncompleteSaleQuestion,
                                      Buttons::YesNo, kIncompleteSaleTitle};
inline const QString kSellingStatus = QStringLiteral("Selger Aksjer...");
inline const QString kUpdatingSaleStatus = QStringLiteral("Oppdaterer Aksjer...");
inline const QString kBuildingListStatus = QStringLiteral("Henter opp kjøpsposter for Ticker...");
inline const QString kLotGoneMessage =
    QStringLiteral("Et eller fler av kjøpene i listen har blitt slettet eller har endret transnummer.");
inline const QString kLotDateChangedMessage = QStringLiteral("Et eller fler av kjøpene har endret kjøps dato.");
inline const QString kLotAntallChangedMessage = QStringLiteral("Et eller flere av kjøpene i listen har endret Antall.");
inline const QString kLotRestChangedMessage = QStringLiteral("Et eller flere av kjøpene i listen har endret Rest.");
inline const QString kLotKursChangedMessage = QStringLiteral("Et eller flere av kjøpene i listen har endret Kurs.");
inline const QString kLotKurtasjeChangedMessage =
    QStringLiteral("Et eller flere av kjøpene i listen har endret Kurtasje.");
inline const QString kLaterActionLotMessage =
    QStringLiteral("Et eller flere av kjøpene i listen er laget av en aksjehendelse etter salgsdatoen.");
inline const QString kSaleStoppedLine = QStringLiteral("Salget er stoppet, og kjøps listen vil oppdateres.");
inline const QString kLaterLotQuestion =
    QStringLiteral("Advarsel : Et eller flere av kjøpene i listen har kjøps dato etter handle dato.\n"
                   "Vil du fremdeles utføre salget?");
inline const QString kLaterLotTitle = QStringLiteral("Execute Sale");
inline const Question kLaterLot{"sale.laterLot", QuestionKind::Warning, kLaterLotQuestion, Buttons::YesNo,
                                kLaterLotTitle};
inline const QString kMaxAntallMessage = QStringLiteral("Kan ikke selge mer enn max antall!");
inline const QString kNoLotsForTickerMessage = QStringLiteral("Det er ingen kjøp med ticker");
inline const QString kNoSalesMessage = QStringLiteral("Det er ingen salg registrert i databasen.");
inline const QString kFinishSaleQuestion = QStringLiteral("Posten er endret. \nVil du lagre posten?");
inline const QString kFinishSaleTitle = QStringLiteral("Avslutte Salg");
inline const Question kFinishSale{"sale.finish", QuestionKind::Choice, kFinishSaleQuestion, Buttons::YesNoCancel,
                                  kFinishSaleTitle};
inline const QString kNewSaleChangedQuestion = QStringLiteral("Posten er endret, vil du lagre endringen?");
inline const Question kNewSaleChanged{"sale.newChanged", QuestionKind::Choice, kNewSaleChangedQuestion,
                                      Buttons::YesNoCancel};
inline const QString kDagensInViewModeMessage =
    QStringLiteral("Du må klikke på edit-knappen for å endre dato for kjøpet.");

// "Det er generert " + count + " salgsposter for salget."
QString GeneratedRowsMessage(int count);

// The sale window's fields and labels as texts, as they stand on screen.
struct SaleForm {
    QString Transnummer;
    QString Ticker;
    QString Antall;
    QString Kurs;
    QString Kurtasje;
    QString Dato;
    // Read only: the row's amount and the frame "Kjøp Informasjon".
    QString Beløp;
    QString Transnummer_Kjøp;
    QString Kjøpekurs;
    QString Kurtasje_Kjøp;
    QString Dato_Kjøp;
    QString TypeSalg = kTypeSalg;
};

// Every sale row (the seeded blank row left out), writable, in the order of the sort option:
// Transnummer; Ticker, Transnummer, Dato; or Dato, Ticker, Transnummer.
ResultSet LoadSales(Database &db, TradeSortOrder order);
// The rows of one sale (or the dividend row) with this number, in table order.
ResultSet FindSaleRows(Database &db, const QString &number);
// Sale rows of the symbol (every row when empty) in table order, for listings.
ResultSet ListSales(Database &db, const QString &ticker);
// FindTransNr: whether a sale row carries this number.
bool SaleNumberExists(Database &db, const QString &number);
// The symbols with open lots, sorted: the drop-down list of Ticker.
QStringList TickersWithOpenLots(Database &db);

// The current row of the set as the window shows it: null fields empty, the brokerages
// (Kurtasje, Kurtasje_Kjøp) in "Standard", other numbers in the general notation, dates as date
// texts.
SaleForm ShownSaleRow(const ResultSet &rows, const Session &session);
// A row is matched to its lot when Dato_Kjøp is filled.
bool IsMatched(const SaleForm &form);
// A dividend row: Transnummer_Kjøp is "Utbytte av aksjer".
bool IsDividendRow(const SaleForm &form);

// RecordChanged: without a shown row (null), whether any of Transnummer, Kurs, Ticker, Antall,
// Kurtasje, Dato holds text; else whether the number, symbol, type or date differ from it, or
// Kurs, Antall or Kurtasje by more than 1E-10.
bool SaleChanged(const SaleForm &form, const SaleForm *shown, const Session &session);

// OKSale: the first failing check of a sale's fields, "" when all pass.
QString OKSale(const SaleForm &form, const Session &session);

// The checks of OKSale in their order, with the field the first failing one concerns.
TradeResult CheckSale(const SaleForm &form, const Session &session);
// The checks of a sale's totals: a number, a valid date, a quantity above 0 and a symbol.
TradeResult CheckSaleOrder(const SaleOrder &order);
// The sale's totals as the window's fields give them.
SaleOrder ReadSaleForm(const SaleForm &form, const Session &session);

// A dividend row changed in the sale window: written in place (the current row of `rows`)
// with its cash entry.
TradeResult SaveDividendRow(Session &session, const SaleForm &form, ResultSet &rows);

// "Endre" on a row without a number: that row is removed, as it belongs to no sale.
void DeleteUnnumberedSaleRow(Session &session, ResultSet &rows);

// DeleteRecord for a dividend row: deletes the current row of the set when it is one; its cash
// entry stays. False when nothing was deleted.
bool DeleteDividendRow(Session &session, ResultSet &rows);

// SolgtAvKjøp: the quantity the symbol's sale rows took from the lot up to and including the
// date. A storage failure shows its text and counts 0.
double SolgtAvKjøp(Session &session, const QString &symbol, const QString &lotNumber, QDate date);

TradeSeekResult SeekSales(Session &session, const QString &answer);

// On closing: rows whose number, symbol, quantity, price and purchase price are all empty texts.
void RemoveBlankSales(Database &db);
