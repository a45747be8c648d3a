/*
 * Keeps the record of price-history moves that renames still owe, and carries those moves out.
 * PendingPriceMoveTable reads and writes the record through cached statements on the portfolio
 * database. MovePendingPrices walks the record oldest first: for each entry it renames the symbol
 * in the history database, then deletes the entry in the main one. OpenPortfolio runs this right
 * after StartSession.
 */
#include "register/PendingPriceMoves.h"

#include "data/Columns.h"
#include "prices/PriceTable.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

namespace {

const QString kAdd = QStringLiteral(R"(INSERT INTO "VentendeKursflytting" ("Fra", "Til") VALUES (?, ?))");
const QString kAll = QStringLiteral(R"(SELECT rowid, "Fra", "Til" FROM "VentendeKursflytting" ORDER BY rowid)");
const QString kRemove = QStringLiteral(R"(DELETE FROM "VentendeKursflytting" WHERE rowid = ?)");

} // namespace

// These are the three SQL texts the gateway runs through the database's statement cache.
QStringList PendingPriceMoveTable::statements()
{
    return {kAdd, kAll, kRemove};
}

void PendingPriceMoveTable::add(const QString &from, const QString &to)
{
    m_db.cached(kAdd).bindAll({from, to}).run();
}

std::vector<PendingPriceMove> PendingPriceMoveTable::all()
{
    Statement &statement = m_db.cached(kAll);
    std::vector<PendingPriceMove> moves;
    while (statement.step())
        moves.push_back({statement.value(0).toLongLong(), TextAt(statement, 1), TextAt(statement, 2)});
    return moves;
}

void PendingPriceMoveTable::remove(qint64 rowid)
{
    m_db.cached(kRemove).bindAll({rowid}).run();
}

void MovePendingPrices(Session &session)
{
    // Without a history database nothing is moved and every entry stays recorded.
    if (!session.HistoryDatabase)
        return;
    Database &main = *session.MainDatabase;
    Database &history = *session.HistoryDatabase;
    PendingPriceMoveTable pending(main);
    for (const PendingPriceMove &move : pending.all()) {
        {
            // The prices are committed before the entry is deleted. Deleting first and then
            // failing would lose a move that never happened.
            Transaction transaction(history);
            PriceTable(history).renameSymbol(move.Fra, move.Til);
            transaction.commit();
        }
        Transaction transaction(main);
        pending.remove(move.rowid);
        transaction.commit();
    }
}

void OpenPortfolio(Session &session, StartOptions options)
{
    StartSession(session, options);
    // Only the move is guarded: a DbError from StartSession still reaches the caller.
    try {
        MovePendingPrices(session);
    } catch (const DbError &error) {
        session.prompter().inform(error.message());
    }
}
