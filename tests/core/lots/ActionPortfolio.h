/*
 * Wraps the trade test portfolio so that a corporate action or its undo runs in one call. The
 * matching question's id is queued on the scripted prompter before the call. undo first looks the
 * event up by symbol, date and type. When none matches, it returns Refused without queueing any
 * answer. hasLot and registered turn the lot and register lookups into yes or no.
 */
#pragma once

// A test portfolio for corporate actions: each action and undo with its question answered Yes,
// on the event date 01.06.2003.
#include "../transactions/TradePortfolio.h"

#include "lots/ActionExecution.h"
#include "register/RegisterTable.h"

inline const QDate kEvent(2003, 6, 1);
inline const QString kEventText = QStringLiteral("01.06.2003");

// The second symbol comes last here, though ActionForm holds it right after the first; only
// mergers give it.
inline ActionForm form(ActionKind kind, const QString &ticker1, const QString &f1, const QString &f2,
                       const QString &ny1 = {}, const QString &ny2 = {}, const QString &ticker2 = {})
{
    return ActionForm{kind, kEventText, ticker1, ticker2, f1, f2, ny1, ny2};
}

struct ActionPortfolio : TradePortfolio {
    // The action, its question answered Yes.
    ActionResult act(const ActionForm &action)
    {
        prompter.expect(ActionQuestion(action).id, Answer::Yes);
        return UtførHendelse(*session, action);
    }

    TradeResult undo(const QString &ticker, QDate date, const QString &type)
    {
        const std::optional<ActionEvent> event = FinnHendelse(db(), ticker, date, type);
        if (!event)
            return {TradeOutcome::Refused, kHendelseFinnesIkkeMessage, {}};
        prompter.expect(kAngreQuestion.id, Answer::Yes);
        return AngreHendelse(*session, *event);
    }

    bool hasLot(const QString &number) { return !lot(number).isEmpty(); }
    bool registered(const QString &ticker) { return RegisterTable(db()).exists(ticker); }
};
