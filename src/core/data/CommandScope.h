#pragma once

// One user command is one transaction, and it owns it: the scope opens the outermost
// transaction with BEGIN IMMEDIATE, so every check its writes depend on runs under the write
// lock. A second command that reaches the core while one runs (a click handled during a long
// report or relink) is refused instead of nesting inside the first, whose Abort would then
// roll it back. Steps inside a command use Transaction, which nests as savepoints.

#include "data/Database.h"

#include <optional>

inline const QString kCommandRunningMessage =
    QStringLiteral("En annen handling er i gang. Vent til den er ferdig, og prøv igjen.");

class CommandScope {
public:
    // Throws DbError with kCommandRunningMessage while another command holds the database.
    explicit CommandScope(Database &db);
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
    void commit();

private:
    std::optional<Transaction> m_transaction;
};
