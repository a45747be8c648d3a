#pragma once

// A rename carries the symbol into the action journal (HendelsesJournal) in the rename's own
// transaction: the events listed under the old symbol, the journal's name of a security an action
// added, and the images the journal keeps of the rows the rename changes. An action made before
// the rename is then listed under the new symbol, and its undo finds its rows as the action left
// them. The journal's gateway belongs to the corporate actions above the register, so this
// writes the table through its schema names.

#include <QString>

class Database;

// from and to: the old and the new symbol; security: the rowid of the renamed register row.
void RenameInActionJournal(Database &db, const QString &from, const QString &to, qint64 security);
