#pragma once

// Consistent copies of a database file through SQLite's online backup, which copies the pages
// of one moment even while other connections of this or another program write.

#include <QString>

class Database;

// Writes a copy of the open database to path: first under a temporary name beside it, then
// moved into place, so that path holds either its old content or the whole copy. Throws DbError.
void CopyDatabase(Database &source, const QString &path);

// Puts the content of the database file at copyPath back into the open database (used to undo
// an upgrade whose result failed its check). Throws DbError.
void RestoreDatabase(Database &target, const QString &copyPath);
