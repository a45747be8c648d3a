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

// Adds one all-null row to every table of the file that has none.
void BlankRowSeeding(Database &db);
// SQL that leaves out a seeded blank row: not every one of the fields is null.
QString NotBlankRow(const QStringList &fields);

// Opens a database file of ours; a damaged one is repaired first. Throws DbError.
// createSchema, when given, is run on a file that did not exist before.
std::unique_ptr<Database> OpenWithRepair(const QString &path, void (*createSchema)(Database &) = nullptr);

// Rebuilds a damaged database of ours from every row that can still be read. The rows go
// into a copy; only when the copy passes the integrity check does it replace the file, and
// the damaged original is kept beside it as "<name>.skadet". Returns the path of that backup.
QString RepairDatabase(const QString &path);
