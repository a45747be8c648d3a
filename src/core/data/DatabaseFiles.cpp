/*
 * Creates, opens, upgrades and repairs the program's SQLite files. A missing file is built
 * completely under a temporary name and then renamed into place. OpenWithRepair opens a file, may
 * check its integrity, and brings its schema version up to date; a FileDamaged error or a failed
 * check sends it to RepairDatabase. Schema creation turns "name,WORD;size" entries into FieldInfo
 * and column definitions, and creates only the tables, view and indexes a file lacks. Repair
 * copies the readable catalogue and rows into a fresh file, reports lost rows, and swaps that file
 * in while keeping the damaged original as a backup.
 */
#include "data/DatabaseFiles.h"

#include "data/FileCheck.h"
#include "data/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <optional>

// Parses one schema entry: "Ticker,Text;15" gives name "Ticker", word "TEXT" and size 15. A
// missing ";size" reads as 0. The size is taken over only for text and binary types, and the
// declared type is rebuilt afterwards so that it agrees with that size.
FieldInfo FieldFromEntry(const QString &entry)
{
    const QString name = entry.section(QLatin1Char(','), 0, 0);
    const QString word = entry.section(QLatin1Char(','), 1).section(QLatin1Char(';'), 0, 0).toUpper();
    const int size = entry.section(QLatin1Char(';'), 1).toInt();
    FieldInfo info = Catalog::parseDeclaredType(name, word);
    if (info.type == FieldType::Text || info.type == FieldType::Binary)
        info.size = size;
    info.declaredType = Catalog::declaredType(info.type, info.size);
    return info;
}

namespace {

QString columnDefinition(const FieldInfo &field)
{
    // Only a sized text column gets a length check, named "size:" plus the field. For Ticker of
    // size 15 this gives "Ticker" TEXT(15) CONSTRAINT "size:Ticker" CHECK (length("Ticker") <=
    // 15).
    QString definition = quoted(field.name) + QLatin1Char(' ') + Catalog::declaredType(field.type, field.size);
    if (field.type == FieldType::Text && field.size > 0)
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                          .arg(quoted(QStringLiteral("size:") + field.name), quoted(field.name))
                          .arg(field.size);
    return definition;
}

QVector<FieldInfo> fieldsOf(const QStringList &entries)
{
    QVector<FieldInfo> fields;
    for (const QString &entry : entries)
        fields.append(FieldFromEntry(entry));
    return fields;
}

// IF NOT EXISTS makes repeated calls harmless on an existing file. An index that already has this
// name is left as it is, whatever columns it covers.
void createIndex(Database &db, const QString &name, const QString &table, const QStringList &fields,
                 bool unique = false)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quoted(field);
    db.execute(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(name), quoted(table),
                        columns.join(QStringLiteral(", "))));
}

// The tables, the view and the indexes of a portfolio file that it does not have yet.
void createMissingPortfolioObjects(Database &db)
{
    Catalog catalog = db.catalog();
    // An existing table is never altered here; only tables that are absent are created.
    for (const db::SchemaTable &table : db::portfolioSchema()) {
        if (catalog.hasTable(table.name))
            continue;
        QStringList entries = table.entries;
        // Only the FasteData table gets the extra settings entries appended to its own entries.
        if (table.name == db::FasteData::table)
            entries += db::extraSettingsEntries();
        CreateTable(db, table.name, fieldsOf(entries));
    }
    for (const db::SchemaTable &table : db::internalPortfolioTables())
        if (!catalog.hasTable(table.name))
            CreateTable(db, table.name, fieldsOf(table.entries));
    // The view is created only when it is missing, so an existing view keeps the SQL it was
    // created with.
    if (!catalog.hasTable(db::KjøpOgSalg::view))
        db.execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoted(db::KjøpOgSalg::view), KjøpOgSalgSql()));
    using namespace db;
    // These run on every call and do nothing once the indexes exist.
    createIndex(db, QStringLiteral("KjøpTransnummer"), Aksjekjøp::table, {Aksjekjøp::Transnummer});
    createIndex(db, QStringLiteral("KjøpTicker"), Aksjekjøp::table, {Aksjekjøp::Ticker, Aksjekjøp::Dato});
    createIndex(db, QStringLiteral("SalgTransnummer"), Aksjesalg::table, {Aksjesalg::Transnummer});
    createIndex(db, QStringLiteral("SalgTransnummerKjøp"), Aksjesalg::table, {Aksjesalg::Transnummer_Kjøp});
    createIndex(db, QStringLiteral("SalgTicker"), Aksjesalg::table, {Aksjesalg::Ticker});
    createIndex(db, QStringLiteral("TransaksjonTransnummer"), Transaksjon::table, {Transaksjon::Transnummer});
    createIndex(db, QStringLiteral("VerdipapirTicker"), Verdipapir2::table, {Verdipapir2::TICKER});
}

void createMissingHistoryObjects(Database &db)
{
    const db::SchemaTable &history = db::historySchema();
    if (!db.catalog().hasTable(history.name))
        CreateTable(db, history.name, fieldsOf(history.entries));
    // Unique over Symbol and RateDate, so SQLite refuses a second rate for the same symbol and
    // date.
    createIndex(db, db::History::PrimaryKey, history.name, {db::History::Symbol, db::History::RateDate}, true);
}

} // namespace

// No primary key is declared, so rows are identified by SQLite's implicit rowid, which ResultSet
// and the repair copy both rely on.
void CreateTable(Database &db, const QString &table, const QVector<FieldInfo> &fields)
{
    QStringList definitions;
    for (const FieldInfo &field : fields)
        definitions << columnDefinition(field);
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), definitions.join(QStringLiteral(", "))));
}

// The second SELECT takes its column names from the first. A purchase of 10 at 50 with Kurtasje 20
// gives BeløpI 520. A sale of 10 at 50 with Kurtasje 20 gives Antall -10 and BeløpI -500 + 20 =
// -480.
QString KjøpOgSalgSql()
{
    // Purchases count positive, sales negative; a missing type reads as the table's own kind
    // and missing brokerage as 0.
    return QStringLiteral(
        "SELECT Dato, Transnummer, Ticker, IFNULL(Type, 'Kjøp') AS TransType, Antall, Kurs, "
        "IFNULL(Kurtasje, 0) AS Kostnad, Antall * Kurs + IFNULL(Kurtasje, 0) AS \"BeløpI\" FROM \"Aksjekjøp\" "
        "UNION ALL "
        "SELECT Dato, Transnummer, Ticker, IFNULL(Type, 'Salg'), -Antall, Kurs, "
        "IFNULL(Kurtasje, 0), (-Antall * Kurs) + IFNULL(Kurtasje, 0) FROM Aksjesalg");
}

// Runs in a single transaction, so a failure leaves none of the new objects behind. Setting
// user_version to kSchemaVersion makes BringUpToDate skip this file's upgrade.
void CreatePortfolioSchema(Database &db)
{
    Transaction transaction(db);
    createMissingPortfolioObjects(db);
    using namespace db;
    // A new portfolio starts with the settings the settings window shows for an empty record,
    // so that rates and amounts are shown with two decimals from the first report on.
    db.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (2, 2, 1, 1)")
                   .arg(quoted(FasteData::table), quoted(FasteData::KursPresisjon), quoted(FasteData::BeløpPresisjon),
                        quoted(FasteData::DelOrd), quoted(FasteData::AutomatiskSalg)));
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.commit();
}

void CreateHistorySchema(Database &db)
{
    Transaction transaction(db);
    createMissingHistoryObjects(db);
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.commit();
}

// Opens no transaction of its own, so a Transaction held by the caller covers the whole change.
void CreateMissingObjects(Database &db, PortfolioFile file)
{
    if (file == PortfolioFile::Main)
        createMissingPortfolioObjects(db);
    else
        createMissingHistoryObjects(db);
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

void BringUpToDate(Database &db, PortfolioFile file)
{
    // A version at or above the current one is left as it is, so a file at a later version is
    // never downgraded.
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= kSchemaVersion)
        return;
    UpgradeFile(db, file);
}

// Empty user tables, views and internal tables excluded, each receive one row whose every field is
// NULL. NotBlankRow builds the condition that filters such rows out again.
void BlankRowSeeding(Database &db)
{
    // Read first: a portfolio whose tables all hold rows is not written, so that a command
    // that only reads never waits for another program's write.
    QStringList internal;
    for (const db::SchemaTable &table : db::internalPortfolioTables())
        internal << table.name;
    QStringList empty;
    for (const TableInfo &table : db.catalog().tables())
        if (!table.isView && !internal.contains(table.name)
            && db.scalar(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1)").arg(quoted(table.name))).toBool())
            empty << table.name;
    if (empty.isEmpty())
        return;
    // Under the write lock the table may have been filled by another program meanwhile.
    Transaction transaction(db);
    // Inserting NULL into rowid makes SQLite assign the next rowid, and the other fields take
    // their defaults. The repeated NOT EXISTS check keeps a table that was filled meanwhile from
    // getting a blank row.
    for (const QString &table : std::as_const(empty))
        db.execute(QStringLiteral("INSERT INTO %1 (rowid) SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM %1)")
                       .arg(quoted(table)));
    transaction.commit();
}

// Builds a condition that excludes the seeded blank row: fields {A, B} give NOT ("A" IS NULL AND
// "B" IS NULL).
QString NotBlankRow(const QStringList &fields)
{
    QStringList nulls;
    for (const QString &field : fields)
        nulls << quoted(field) + QStringLiteral(" IS NULL");
    return QStringLiteral("NOT (") + nulls.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

namespace {

// A new file is made complete under a temporary name and only then given the file's own name,
// so that a creation cut short leaves at most a stray temporary file, never a half portfolio.
void createComplete(const QString &path, PortfolioFile file)
{
    // Leftovers of an earlier interrupted creation are removed, journal and shared-memory files
    // included, so the temporary database starts empty.
    const QString building = path + QStringLiteral(".ny");
    for (const QString &stray : {building, building + QStringLiteral("-wal"), building + QStringLiteral("-shm")})
        QFile::remove(stray);
    {
        // The inner scope closes the connection before the file is renamed.
        std::unique_ptr<Database> db = Database::open(building);
        if (file == PortfolioFile::Main)
            CreatePortfolioSchema(*db);
        else
            CreateHistorySchema(*db);
        // The TRUNCATE checkpoint moves all journal content into the main file, so that file alone
        // is complete when it is renamed.
        db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile::remove(building + QStringLiteral("-wal"));
    QFile::remove(building + QStringLiteral("-shm"));
    // Another program may have created the file meanwhile: then its file is used.
    if (!QFile::rename(building, path) && !QFileInfo::exists(path))
        throw DbError(DbErrorKind::Storage, QStringLiteral("Kan ikke opprette databasefilen %1.").arg(path));
    // Either the rename succeeded and nothing is left to remove, or another file took the name and
    // the temporary file is discarded.
    QFile::remove(building);
}

} // namespace

// The first line names the damaged path and its backup; each lost-row note from the report follows
// on a line of its own.
QString RepairMessage(const QString &path, const RepairReport &report)
{
    return (QStringList{QStringLiteral("Databasefilen %1 var skadet og er reparert. Den skadde filen er tatt vare på "
                                       "som %2.")
                            .arg(path, report.backup)}
            + report.lost)
        .join(QLatin1Char('\n'));
}

// repaired is optional; when it is given, it receives the repair message only if a repair took
// place.
std::unique_ptr<Database> OpenWithRepair(const QString &path, PortfolioFile file, bool checkIntegrity,
                                         QString *repaired)
{
    const QFileInfo info(path);
    // exists() follows the link, so a dangling link is caught here and refused.
    if (info.isSymLink() && !info.exists())
        throw DbError(DbErrorKind::Storage,
                      QStringLiteral("%1 er en lenke til en fil som ikke finnes. Fyrval oppretter ikke en "
                                     "databasefil gjennom en lenke.")
                          .arg(path));
    if (!info.exists())
        createComplete(path, file);
    try {
        std::unique_ptr<Database> db = Database::open(path);
        // A failed check, or a FileDamaged error from opening, checking or upgrading, falls
        // through to the repair below. Any other error propagates unchanged.
        if (!checkIntegrity || db->checkIntegrity()) {
            BringUpToDate(*db, file);
            return db;
        }
    } catch (const DbError &error) {
        if (error.kind() != DbErrorKind::FileDamaged)
            throw;
    }
    const RepairReport report = RepairDatabase(path);
    if (repaired)
        *repaired = RepairMessage(path, report);
    // The repaired file is checked again whatever checkIntegrity asked for; if it still fails,
    // FileDamaged is thrown.
    std::unique_ptr<Database> db = Database::open(path);
    if (!db->checkIntegrity())
        throw DbError(DbErrorKind::FileDamaged, QStringLiteral("Databasefilen %1 er skadet og kunne ikke repareres.").arg(path));
    BringUpToDate(*db, file);
    return db;
}

namespace {

// One row of sqlite_schema from the damaged file.
struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

// The objects of the damaged file, read as far as its catalogue allows.
QVector<SchemaObject> readSchema(Database &damaged)
{
    QVector<SchemaObject> objects;
    // The LIKE pattern uses an escaped underscore so that only SQLite's own "sqlite_" objects are
    // excluded. Automatic indexes have NULL sql and drop out through the first condition.
    Statement statement(damaged, QStringLiteral("SELECT type, name, sql FROM sqlite_schema "
                                                "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                "ORDER BY rowid"));
    while (statement.step())
        objects.append({statement.value(0).toString(), statement.value(1).toString(), statement.value(2).toString()});
    return objects;
}

// Copies every row of one table that can be read: forwards until the damage, then
// backwards from the end until the damage, keeping the rowids. Returns how many rows were
// copied and whether the damage stopped a reading.
struct CopiedRows {
    qint64 count = 0;
    bool damaged = false;
};

// The column list comes from the copy's table, which already exists: rowid first, then each field.
// INSERT OR IGNORE skips a row that a unique constraint refuses instead of stopping the copy.
CopiedRows copyReadableRows(Database &from, Database &to, const QString &table)
{
    CopiedRows copied;
    const QVector<FieldInfo> fields = to.catalog().fields(table);
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?")};
    for (const FieldInfo &field : fields) {
        names << quoted(field.name);
        marks << QStringLiteral("?");
    }
    Statement insert(to, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid %3")
                               .arg(names.join(QStringLiteral(", ")), quoted(table));

    // The forward pass returns the last rowid it copied. The backward pass starts at the highest
    // rowid and stops at or below that value, so the two passes never overlap. With rowids 1 to
    // 100 and damage first hit at 40, the forward pass copies 1 to 39, and the backward pass
    // copies down from 100 until it meets the damage.
    const auto copy = [&](const QString &direction, qint64 stopAt) -> qint64 {
        qint64 lastRowid = direction == QLatin1String("ASC") ? std::numeric_limits<qint64>::min() : stopAt;
        try {
            Statement rows(from, select.arg(direction));
            while (rows.step()) {
                const qint64 rowid = rows.value(0).toLongLong();
                if (direction == QLatin1String("DESC") && rowid <= stopAt)
                    break;
                for (int i = 0; i < names.size(); ++i)
                    insert.bind(i + 1, rows.value(i));
                insert.run();
                // The reset lets the same prepared insert be stepped again for the next row.
                insert.reset();
                ++copied.count;
                lastRowid = rowid;
            }
        } catch (const DbError &error) {
            // Only FileDamaged ends a pass quietly; it also marks the copy as incomplete.
            if (error.kind() != DbErrorKind::FileDamaged)
                throw;
            copied.damaged = true;
        }
        return lastRowid;
    };
    const qint64 reached = copy(QStringLiteral("ASC"), 0);
    copy(QStringLiteral("DESC"), reached);
    return copied;
}

// How many rows the damaged table holds, when its b-tree can still be counted.
std::optional<qint64> countRows(Database &damaged, const QString &table)
{
    try {
        return damaged.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toLongLong();
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// Tries base, then base2, base3 and so on, and returns the first name with no file.
QString freeName(const QString &base)
{
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QString::number(n);
    return candidate;
}

// A source that does not exist counts as moved.
bool moveFile(const QString &from, const QString &to)
{
    return !QFileInfo::exists(from) || QFile::rename(from, to);
}

} // namespace

RepairReport RepairDatabase(const QString &path)
{
    RepairReport report;
    const QString copyPath = freeName(path + QStringLiteral(".reparasjon"));
    {
        // The damaged file is opened read-only, and the copy goes to a name no file uses yet.
        std::unique_ptr<Database> damaged = Database::open(path, Database::Mode::ReadOnly);
        std::unique_ptr<Database> copy = Database::open(copyPath);

        QVector<SchemaObject> objects;
        try {
            objects = readSchema(*damaged);
        } catch (const DbError &error) {
            if (error.kind() != DbErrorKind::FileDamaged)
                throw;
        }
        // An empty result covers both a catalogue that yielded no objects and one that failed with
        // FileDamaged. The layout is then chosen by the file's name.
        if (objects.isEmpty()) {
            // The catalogue itself is unreadable: rebuild the layout of the file from its name.
            if (QFileInfo(path).fileName().compare(db::HistoryFil, Qt::CaseInsensitive) == 0)
                CreateHistorySchema(*copy);
            else
                CreatePortfolioSchema(*copy);
        } else {
            // Tables are created first; indexes and views are added only after the rows are in.
            Transaction transaction(*copy);
            for (const SchemaObject &object : objects)
                if (object.type == QLatin1String("table"))
                    copy->execute(object.sql);
            transaction.commit();
        }

        Transaction transaction(*copy);
        for (const TableInfo &table : copy->catalog().tables()) {
            if (table.isView)
                continue;
            const CopiedRows copied = copyReadableRows(*damaged, *copy, table.name);
            const std::optional<qint64> held = countRows(*damaged, table.name);
            // With 100 rows counted and 90 copied, 10 are reported lost. When the count is unknown
            // but a pass hit damage, the report gives only the number saved.
            if (held && *held > copied.count)
                report.lost << QStringLiteral("Tabellen %1: %2 rader kunne ikke reddes.")
                                   .arg(table.name)
                                   .arg(*held - copied.count);
            else if (!held && copied.damaged)
                report.lost << QStringLiteral("Tabellen %1: et ukjent antall rader kunne ikke reddes; %2 rader er "
                                              "reddet.")
                                   .arg(table.name)
                                   .arg(copied.count);
        }
        for (const SchemaObject &object : objects)
            if (object.type == QLatin1String("index") || object.type == QLatin1String("view"))
                copy->execute(object.sql);
        transaction.commit();
        // The checkpoint puts all data into the copy's main file before it replaces the original.
        // A copy that fails its own check is deleted and the original stays in place.
        copy->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (!copy->checkIntegrity()) {
            copy.reset();
            QFile::remove(copyPath);
            throw DbError(DbErrorKind::FileDamaged,
                          QStringLiteral("Databasefilen %1 er skadet og kunne ikke repareres.").arg(path));
        }
    }

    // The damaged original is kept, never deleted, with its journal when that holds anything;
    // the shared-memory index of the journal is rebuilt by whoever opens the file, so it goes.
    const QString backup = freeName(path + QStringLiteral(".skadet"));
    // The journal follows the backup only when it holds data; an empty journal is deleted instead.
    const QString journal = path + QStringLiteral("-wal");
    const bool journalHoldsData = QFileInfo(journal).size() > 0;
    if (!moveFile(path, backup) || (journalHoldsData && !moveFile(journal, backup + QStringLiteral("-wal"))) ||
        !QFile::rename(copyPath, path))
        throw DbError(DbErrorKind::Other, QStringLiteral("Den reparerte filen %1 kunne ikke settes på plass.").arg(copyPath));
    if (!journalHoldsData)
        QFile::remove(journal);
    // The shared-memory files of both the original and the copy are removed, so whoever opens the
    // file next rebuilds them.
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(copyPath + QStringLiteral("-wal"));
    QFile::remove(copyPath + QStringLiteral("-shm"));
    report.backup = backup;
    return report;
}
