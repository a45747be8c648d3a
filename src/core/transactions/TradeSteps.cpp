/*
 * Runs each trade command in one database transaction and each of its write steps in a savepoint
 * of its own, turning a storage failure into the user's choice of Abort, Retry or Ignore. It also
 * holds the shared refusals, the price check and the seek of the windows. A CommandAborted thrown
 * by WriteStep passes up through the command's own code to RunTradeCommand, which ends the whole
 * command as Aborted.
 */
#include "transactions/TradeSteps.h"

#include "data/TextMatch.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Schema.h"
#include "settings/Session.h"

#include <QRegularExpression>
#include <vector>

void WriteStep(Session &session, const std::function<void()> &step)
{
    Database &db = *session.MainDatabase;
    // The loop ends only by return or throw. Each Retry opens a fresh savepoint and runs the whole
    // step again from its start.
    for (;;) {
        try {
            Transaction savepoint(db);
            step();
            savepoint.commit();
            return;
        } catch (const DbError &error) {
            switch (session.prompter().failure(error.message())) {
            case FailureChoice::Retry:
                continue;
            case FailureChoice::Ignore:
                return;
            case FailureChoice::Abort:
                // The throw unwinds through the command's own code, so no later step of that
                // command runs.
                throw CommandAborted{};
            }
        }
    }
}

TradeResult RunTradeCommand(Session &session, const std::function<TradeResult()> &command)
{
    try {
        CommandScope transaction(*session.MainDatabase);
        TradeResult result = command();
        // A Refused, Declined or Stopped result that comes after some steps were written still
        // discards them, because only Done commits.
        if (result.done())
            transaction.commit();
        return result;
    } catch (const CommandAborted &) {
        // Only CommandAborted is caught here. A DbError raised outside a write step reaches the
        // caller.
        return {TradeOutcome::Aborted, {}, {}};
    }
}

TradeResult Refused(const QString &message, const QString &field)
{
    return {TradeOutcome::Refused, message, field};
}

TradeResult Declined()
{
    return {TradeOutcome::Declined, {}, {}};
}

TradeResult CheckPriceAndBrokerage(const QString &kurs, const QString &kurtasje, const Notation &n)
{
    using namespace db::Handel;
    // Blank or whitespace-only text passes. The price is checked first, so when both are bad the
    // cursor goes to Kurs.
    if (!kurs.trimmed().isEmpty() && !ReadsAsNumber(kurs, n))
        return Refused(kKursNotNumberMessage, Kurs);
    if (!kurtasje.trimmed().isEmpty() && !ReadsAsNumber(kurtasje, n))
        return Refused(kKurtasjeNotNumberMessage, Kurtasje);
    // A default TradeResult is Done, which callers read as a passed check.
    return {};
}

QDate StoredDate(const QVariant &value)
{
    return DateValueFromText(value, QDate());
}

TradeSeekResult SeekTradeRows(Session &session, const ResultSet &all, const QString &answer)
{
    using namespace db::Handel;
    const QString s = answer.toUpper();
    const Notation &n = session.notation;
    // The criteria are tried in turn on the one read, and letters are folded in C++ because
    // SQLite folds only ASCII.
    const auto column = [&](const QString &field) { return int(all.fields().indexOf(field)); };

    using Criterion = std::function<bool(const ResultSet::Row &)>;
    const auto like = [](const QString &pattern, int index) -> Criterion {
        return [expression = WildcardPattern(pattern), index](const ResultSet::Row &row) {
            const QVariant &value = row.values.at(index);
            return !value.isNull() && expression.match(value.toString().toUpper()).hasMatch();
        };
    };
    const auto equals = [](double number, int index) -> Criterion {
        return [number, index](const ResultSet::Row &row) {
            const QVariant &value = row.values.at(index);
            return !value.isNull() && IsNumberValue(value) && value.toDouble() == number;
        };
    };
    // A text that is no number reads as 0. So "ABC", when it matches no Transnummer and no Ticker,
    // finds the rows whose Antall or Kurs is 0.
    const double number = NumberOrZero(s, n);
    std::vector<Criterion> criteria{like(s, column(Transnummer)), like(s, column(Ticker)),
                                    equals(number, column(Antall)), equals(number, column(Kurs))};
    const QDate date = DateValueFromText(s, session.today(), n);
    if (date.isValid())
        criteria.push_back([iso = IsoDate(date), index = column(Dato)](const ResultSet::Row &row) {
            return row.values.at(index).toString() == iso;
        });

    // The first criterion with any match wins and sets are never merged. If "EQ*" matches a
    // Transnummer, the Ticker matches are not returned.
    for (const Criterion &matches : criteria) {
        ResultSet found = all.filtered(matches);
        if (!found.isEmpty())
            return {std::move(found), {}};
    }
    // Nothing found: an empty set on the same table, with the message.
    return {all.filtered([](const ResultSet::Row &) { return false; }),
            QStringLiteral("Det finnes ingen poster som inneholder ") + s + QLatin1Char('.')};
}
