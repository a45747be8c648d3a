#include "data/Backup.h"

#include "data/Database.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Copies every page of one connection's main database into another's in one step, so that
// the copy is of one moment; a writer in between makes SQLite start the step again.
void copyPages(Database &from, Database &to)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        to.fail(sqlite3_errcode(to.handle()));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        to.fail(rc);
}

void removeWithJournal(const QString &path)
{
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(file);
}

} // namespace

void CopyDatabase(Database &source, const QString &path)
{
    const QString building = path + QStringLiteral(".ny");
    removeWithJournal(building);
    {
        std::unique_ptr<Database> copy = Database::open(building);
        copyPages(source, *copy);
        // The copy is one file: its journal is folded in before it takes the name.
        copy->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    removeWithJournal(path);
    if (!QFile::rename(building, path))
        throw DbError(DbErrorKind::Storage, QStringLiteral("Kan ikke skrive filen %1.").arg(path));
}

void RestoreDatabase(Database &target, const QString &copyPath)
{
    std::unique_ptr<Database> copy = Database::open(copyPath, Database::Mode::ReadOnly);
    copyPages(*copy, target);
}
