/*
 * Nests transactions through the Database's depth counter: the outermost level opens BEGIN
 * IMMEDIATE, and each inner level opens a savepoint named by its depth (level1, level2, ...).
 * commit ends that level, and the destructor rolls back any level that was not committed.
 */
#include "data/Database.h"

#include <sqlite3.h>

Transaction::Transaction(Database &db) : m_db(db)
{
    if (m_db.m_transactionDepth == 0) {
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        m_savepoint = QStringLiteral("level%1").arg(m_db.m_transactionDepth);
        m_db.execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    // A rollback in a destructor must not throw; SQLite may already have rolled back on its own.
    if (m_savepoint.isEmpty()) {
        if (!sqlite3_get_autocommit(m_db.handle()))
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO leaves the savepoint open, so RELEASE follows to drop it.
        const QByteArray sql = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(m_savepoint).toUtf8();
        sqlite3_exec(m_db.handle(), sql.constData(), nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_db.execute(m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    m_done = true;
    --m_db.m_transactionDepth;
}
