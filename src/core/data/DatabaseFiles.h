#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <memory>

// A schema entry "name,TYPE;size" as a field description.
FieldInfo FieldFromEntry(const QString &entry);

// Creates a table with the given fields (text fields carry their length check).
void CreateTable(Database &db, const QString &table, const QVector<FieldInfo> &fields);

// Gives a new portfolio file the seven tables, the stored view and the lookup indexes.
void CreatePortfolioSchema(Database &db);
// Gives a new history file the price table and its unique key on symbol and date.
void CreateHistorySchema(Database &db);

// The SQL of the view that lists purchases and sales together.
QString KjøpOgSalgSql();

// Adds one all-null row to every table of the books (not the internal ones) that has none.
void BlankRowSeeding(Database &db);
// SQL that leaves out a seeded blank row: not every one of the fields is null.
QString NotBlankRow(const QStringList &fields);

// The two database files of a portfolio.
enum class PortfolioFile { Main, History };

// The layout version a file of this program is brought up to when it is opened.
constexpr int kSchemaVersion = 3;

// Adds the tables, the view and the lookup indexes the file does not have yet, and marks it
// with kSchemaVersion; the caller holds the transaction.
void CreateMissingObjects(Database &db, PortfolioFile file);

// Brings a file of ours of an older layout version up to kSchemaVersion (UpgradeFile: missing
// tables and fields added, changed fields converted). Writes nothing when it is up to date.
void BringUpToDate(Database &db, PortfolioFile file);

// Opens a database file of ours, brought up to date; a damaged one is repaired first. A file
// that is missing is created complete under a temporary name and moved into place only then,
// so that an interrupted creation leaves no half file; never through a symbolic link.
// With checkIntegrity the whole file is read first (PRAGMA quick_check), so that damage
// anywhere is repaired at once; without it only damage that stops the opening is, and an
// operation that meets damage later reports it (DbErrorKind::FileDamaged naming the file).
// Throws DbError.
// A repair made on the way is described in *repaired, when given.
std::unique_ptr<Database> OpenWithRepair(const QString &path, PortfolioFile file, bool checkIntegrity = true,
                                         QString *repaired = nullptr);


// Rebuilds a damaged database of ours from every row that can still be read. The rows go
// into a copy; only when the copy passes the integrity check does it replace the file, and
// the damaged original is kept beside it as "<name>.skadet".
struct RepairReport {
    QString backup;     // the path the damaged original is kept under
    QStringList lost;   // one line per table that lost rows, saying how many
};
RepairReport RepairDatabase(const QString &path);
// What the user is told after a repair: the file, where the damaged one is kept, and the rows
// that could not be saved.
QString RepairMessage(const QString &path, const RepairReport &report);
