#pragma once

// How the trade commands run: one user command is one transaction, and each of its write
// steps may fail on its own with Abort, Retry and Ignore. Also the small readers the trade
// files share.

#include "data/Database.h"
#include "data/Notation.h"
#include "transactions/TradeRecords.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>

class Session;

// Thrown out of a write step when the user answers Abort; the command's transaction rolls back.
struct CommandAborted {};

// Runs one write step inside a savepoint, so that a failed step leaves nothing half written.
// A storage failure shows its text with Abort, Retry and Ignore: Retry runs the step again,
// Ignore leaves it out and goes on, Abort throws CommandAborted.
void WriteStep(Session &session, const std::function<void()> &step);

// Runs a command in one transaction that it owns (CommandScope): committed when the command
// reports Done, rolled back otherwise; Abort in a write step gives TradeOutcome::Aborted.
// Throws DbError while another command holds the database.
TradeResult RunTradeCommand(Session &session, const std::function<TradeResult()> &command);

TradeResult Refused(const QString &message, const QString &field = {});
TradeResult Declined();
// Refuses a price or brokerage that is typed but is no number; empty texts count as 0.
TradeResult CheckPriceAndBrokerage(const QString &kurs, const QString &kurtasje, const Notation &n);

// A stored date (ISO text) as a date; null or unreadable gives an invalid date.
QDate StoredDate(const QVariant &value);

// The seek of the purchase and sale windows on the answer S (upper-cased), in `all`, the rows
// of the window's table by Ticker (LotTable::browseForSeek, SaleRowTable::browseForSeek): the
// first of these criteria that finds a row gives the set: Transnummer like S, Ticker like S,
// Antall = S, Kurs = S (S read as a number, 0 when it is none), and Dato on the date S when S
// is a date. "*" and "?" are wildcards; letters compare without regard to case. The set keeps
// the order of `all`.
TradeSeekResult SeekTradeRows(Session &session, const ResultSet &all, const QString &answer);
