#pragma once

// Today's live prices for the price sheet: each listed symbol's link in the register asked for
// its value ("Fra DDE-link").

#include "prices/PriceFiles.h"

#include <QStringList>
#include <QVector>

class LinkTransports;
class Session;

inline const QString kLinkUpdateFailure = QStringLiteral("Unable to update from DDE-link. ");

struct LinkPriceRun {
    // One row per symbol asked, in the order given: today's date, the symbol, and the rate when
    // its link gave a number other than zero.
    QVector<PriceFileRow> rows;
    // The user stopped the run (No to a failed link, or an interruption); the rows asked until
    // then are kept.
    bool stopped = false;
    // A failure outside the links themselves (reading the register or the settings), led by
    // kLinkUpdateFailure, for the caller to show; "" when none.
    QString failure;
};

// Asks the link of each symbol (the register's first row with that symbol; a symbol without a
// link keeps an empty rate) through the transports, with the settings' link timeout. Status
// texts name the symbol being asked; a failed link asks through the session's prompter whether
// to go on.
LinkPriceRun FetchLinkPrices(Session &session, LinkTransports &transports, const QStringList &symbols,
                             int replyWaitMs = 8000);
