/*
 * Opens a command's outermost transaction, and refuses while another transaction is already open.
 */
#include "data/CommandScope.h"

CommandScope::CommandScope(Database &db)
{
    if (db.inTransaction())
        throw DbError(DbErrorKind::Other, kCommandRunningMessage);
    m_transaction.emplace(db);
}

void CommandScope::commit()
{
    m_transaction->commit();
}
