#pragma once

// Executing and undoing corporate actions: the corporate-actions window's and fyrval-cli's way
// to write them. An action is planned (CorporateActions.h) from the lots as they stand under
// the write lock and applied in one transaction with its journal (ActionJournal.h), so that a
// failure or an Abort leaves the database as it was and its undo restores it exactly.
//
// What the corporate-actions window (frmSplitt) calls for what:
//   "Utfør Splitt / Fusjon etc." (knappUtfør)   UtførHendelse(session, form): asks, writes,
//                                               shows nothing; the window shows the result's
//                                               notices, then its message, and clears the form
//   leaving Ticker(i)                          kTickerNotRegisteredMessage unless SecurityExists
//   "Angre Splitt / Fusjon" (cmdAngreJustering) PickList over HendelseTekst of each of
//                                               Hendelser(db) with kVelgHendelsePrompt, then
//                                               AngreHendelse(session, the chosen event)

#include "lots/ActionJournal.h"
#include "lots/CorporateActions.h"

#include <optional>

class Session;

struct ActionResult : TradeResult {
    // Shown before the closing message: the securities the action added to the register, and
    // the symbols whose step was left out.
    QStringList notices;
};

// knappUtfør: the date must be a date; an adjustment stops first at SolgtEtterSplittDato's
// list; the action's question (No writes nothing); the checks of its fields and factors; its
// symbols must be registered. Then, under the write lock, the lots are read and the action
// planned and applied in one transaction; refusals of the plan (sales after the date, numbers
// that do not fit or are taken) write nothing. Done: kOperasjonenFerdigMessage.
ActionResult UtførHendelse(Session &session, const ActionForm &form);

// SolgtEtterSplittDato: true, after showing the list message, when a lot of the symbol bought
// before the date has sale rows dated on or after it. datoText is the date as typed.
bool SolgtEtterSplittDato(Session &session, const QString &symbol, QDate date, const QString &datoText);

// An event that can be undone: an action of the journal (Hendelse its number), or a dividend
// paid in shares (Hendelse 0, Type "Utbytte"), listed under its symbol and date.
using ActionEvent = JournalEvent;

// Every event, by symbol, date and type (actions of one symbol, date and type in the order
// they were made).
std::vector<ActionEvent> Hendelser(Database &db);
// The pick list's text of an event: symbol, date (short date), type, separated by blanks.
QString HendelseTekst(const ActionEvent &event, const Notation &n);
// The last event made with this symbol, date and type.
std::optional<ActionEvent> FinnHendelse(Database &db, const QString &ticker, QDate date, const QString &type);

// AngreHendelse: asks kAngreQuestion with the counts of the event's lots and sale rows (No
// changes nothing), then in one transaction removes what the event inserted and puts back what
// it changed, as its journal recorded them; a security it added goes too when it is unchanged
// and nothing refers to it. Refused, naming it, when a lot the event made has been sold from
// since, or a row it wrote or changed has been changed or deleted since. A dividend paid in
// shares is removed whole: its lot, its sale row and its cash entry. Done:
// kAngringFullførtMessage.
TradeResult AngreHendelse(Session &session, const ActionEvent &event);

// Shown for each symbol whose step failed and was answered Ignore: its lots stay as they were.
inline const QString kSymbolLeftOutMessage =
    QStringLiteral("Kjøpene av %1 er ikke endret: steget ble hoppet over etter feilen.");
inline const QString kVelgHendelsePrompt = QStringLiteral("Velg hendelse du angrer :");
inline const QString kAngreTitle = QStringLiteral("Angre hendelse");
inline const Question kAngreQuestion{
    .id = "action.undo", .kind = QuestionKind::Confirmation, .text = {}, .title = kAngreTitle};
inline const QString kAngringFullførtMessage = QStringLiteral("Angring er fullført!");
inline const QString kHendelseFinnesIkkeMessage = QStringLiteral("Hendelsen finnes ikke.");
