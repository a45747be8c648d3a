#pragma once

// Corporate actions planned before anything is written: a split or price adjustment
// ("Justering"), a merger of two securities into one ("Fusjon"), a demerger of one security into
// two ("Fisjon") and a bonus issue ("Fondsemisjon", stored as "Emisjon"). A lot's quantity and
// price are never rewritten: each affected lot is closed by a sale row that takes its remaining
// shares out, and new lots dated at the event date carry them on, with numbers derived from the
// old lot's number. The plan is a pure function of the lots in scope, what was sold from them,
// the register rows and the factors, so that tables of cases test it without a database;
// ActionExecution.h reads its inputs and applies it in one transaction.

#include "data/Notation.h"
#include "register/RegisterTable.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class ActionKind { Justering, Fusjon, Fisjon, Fondsemisjon };

// The type the action's lots and closing rows carry ("Emisjon" for a bonus issue).
QString ActionType(ActionKind kind);

// The corporate-actions window's fields of the chosen action, as typed:
//   Justering     Ticker1 = Ticker(0), Faktor1/2 = Faktor1(0)/Faktor2(0)
//   Fusjon        Ticker1 = Ticker(1), Ticker2 = Ticker(2), Faktor1/2 = Faktor1(1)/Faktor2(1),
//                 NyTicker1 = NyTicker(0)
//   Fisjon        Ticker1 = Ticker(3), Faktor1/2 = Faktor1(2)/Faktor2(2), NyTicker1/2 = NyTicker(1)/(2)
//   Fondsemisjon  Ticker1 = Ticker(5), Faktor1/2 = Faktor1(4)/Faktor2(4), NyTicker1 = NyTicker(3)
struct ActionForm {
    ActionKind kind = ActionKind::Justering;
    QString Dato;
    QString Ticker1;
    QString Ticker2;
    QString Faktor1;
    QString Faktor2;
    QString NyTicker1;
    QString NyTicker2;
};

// Names of the window's fields, for the refusals that send the cursor to one.
inline const QString kFieldTicker1 = QStringLiteral("Ticker1");
inline const QString kFieldTicker2 = QStringLiteral("Ticker2");
inline const QString kFieldFaktor1 = QStringLiteral("Faktor1");
inline const QString kFieldFaktor2 = QStringLiteral("Faktor2");
inline const QString kFieldNyTicker1 = QStringLiteral("NyTicker1");
inline const QString kFieldNyTicker2 = QStringLiteral("NyTicker2");

inline const QString kActionTitle = QStringLiteral("Utføring av aksjeendring");
inline const QString kDatoFørstMessage = QStringLiteral("Du må fylle ut dato først");
inline const QString kOperasjonenFerdigMessage = QStringLiteral("Operasjonen er ferdig!");
inline const QString kNyeTickereLikeMessage = QStringLiteral("De nye tickernavnene må være forskjellig");
// A merger of a symbol with itself would close its lots twice over.
inline const QString kFusjonSammeTickerMessage =
    QStringLiteral("Du kan ikke fusjonere en ticker med seg selv. De to fusjonstickerne må være forskjellige.");
// The window's text divides by the factors mid-way; here they are refused before anything is written.
inline const QString kFaktorIkkeTallMessage =
    QStringLiteral("Faktorene må være tall større enn 0. Fyll ut begge faktorene med tall større enn 0.");
inline const QString kRegisterHint =
    QStringLiteral("Gå inn i Verdipapirer fra hovedmenyen for å legge inn data for ticker.");

// The confirmation asked before an action, with its text for the form's values.
inline const Question kJusteringQuestion{
    .id = "action.adjust", .kind = QuestionKind::Confirmation, .text = {}, .title = kActionTitle};
inline const Question kFusjonQuestion{
    .id = "action.merge", .kind = QuestionKind::Confirmation, .text = {}, .title = kActionTitle};
inline const Question kFisjonQuestion{
    .id = "action.demerge", .kind = QuestionKind::Confirmation, .text = {}, .title = kActionTitle};
inline const Question kEmisjonQuestion{
    .id = "action.bonus", .kind = QuestionKind::Confirmation, .text = {}, .title = kActionTitle};
Question ActionQuestion(const ActionForm &form);

// The checks of the chosen action's fields, in the window's order; the first that fails is
// refused with its message and field. Then both factors must be numbers above 0.
TradeResult CheckActionForm(const ActionForm &form, const Notation &n);

// A lot of the symbols in scope, bought before the event date, with what was sold from it.
struct ScopeLot {
    Lot lot;
    // SolgtAvKjøp: what the sale rows of the lot's symbol drawn on it sold up to and including
    // the event date.
    double soldUpTo = 0;
    // The numbers of the sale rows (of any type and symbol) drawn on it dated on or after the
    // event date; a row without a number is counted as an empty text.
    QStringList laterSales;
};

struct ActionInput {
    ActionKind kind = ActionKind::Justering;
    QDate dato;
    QString datoText;  // the date as typed, for the list message
    QString ticker1;
    QString ticker2;
    double faktor1 = 0;
    double faktor2 = 0;
    QString nyTicker1;
    QString nyTicker2;
    // The lots of ticker1 (and ticker2 for a merger) bought before the event date, by date and
    // table order.
    std::vector<ScopeLot> lots;
    // The register rows of ticker1 and ticker2, and whether the new symbols are registered.
    std::optional<Security> security1;
    std::optional<Security> security2;
    bool nyTicker1Registered = false;
    bool nyTicker2Registered = false;
};

// What one affected lot becomes: its Rest set to 0, the closing sale row, and its new lots in
// writing order (the new lot; a demerger's two; a bonus issue's bonus lot and copy lot).
struct LotAction {
    Lot old;
    SaleRow closing;
    std::vector<Lot> newLots;
};

struct ActionPlan {
    // Not empty: the action is refused with this message and nothing is written.
    QString refusal;
    // The event as listed and undone: its first symbol, date and stored type.
    QString ticker;
    QDate dato;
    QString type;
    std::vector<LotAction> lots;
    std::vector<Security> newSecurities;
    // The message about each new security, in the same order, shown after the action.
    QStringList notices;
};

ActionPlan PlanAction(const ActionInput &input);

// SolgtEtterSplittDato's message for lots with sale rows on or after the date; empty when none has.
QString SoldAfterDateMessage(const QString &datoText, const std::vector<ScopeLot> &lots);

// A number derived from lot number n: its last 18 characters followed by the letter.
QString DerivedNumber(const QString &n, QChar letter);

// The refusal when a number an action writes is taken by a lot or a sale, naming the lot it
// comes from.
QString NumberTakenMessage(const QString &number, const QString &lotNumber);
