#include "data/Database.h"

#include "data/FileCheck.h"
#include "data/NorwegianOrder.h"
#include "data/PageCache.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

DbError::DbError(DbErrorKind kind, const QString &message, const QString &field)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_field(field)
{
}

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Database::Database(sqlite3 *db, QString path, bool isNew) : m_db(db), m_path(std::move(path)), m_isNew(isNew) {}

Database::~Database()
{
    m_statements.clear();
    sqlite3_close_v2(m_db);
}

Statement &Database::cached(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
    found->second->reset();
    return *found->second;
}

namespace {

// What a storage failure means for the user, naming the file; "" for other failures.
QString storageFailure(int primary, const QString &path)
{
    switch (primary) {
    case SQLITE_CANTOPEN:
        return QStringLiteral("Kan ikke åpne databasefilen %1. Kontroller at filen og mappen finnes og at du har "
                              "tilgang til dem.")
            .arg(path);
    case SQLITE_READONLY:
        return QStringLiteral("Databasefilen %1 er skrivebeskyttet og kan ikke endres.").arg(path);
    case SQLITE_FULL:
        return QStringLiteral("Disken er full: kan ikke skrive til databasefilen %1.").arg(path);
    case SQLITE_IOERR:
        return QStringLiteral("Lese- eller skrivefeil på disken for databasefilen %1.").arg(path);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Du har ikke tilgang til databasefilen %1.").arg(path);
    default:
        return {};
    }
}

} // namespace

std::unique_ptr<Database> Database::open(const QString &path, Mode mode)
{
    // The journal beside the file needs a folder the user can write, even for reading.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.isDir() && !folder.isWritable())
        throw DbError(DbErrorKind::Storage,
                      QStringLiteral("Kan ikke skrive i mappen %1. Fyrval må kunne skrive i porteføljemappen, også for "
                                     "å lese den.")
                          .arg(folder.absoluteFilePath()));
    const bool exists = QFileInfo::exists(path);
    if (exists && mode == Mode::ReadOnlyForeign) {
        if (!IsSqliteFile(path))
            throw DbError(DbErrorKind::FileNotOurs,
                          QStringLiteral("Filen %1 er ikke en SQLite-database og kan ikke leses.").arg(path));
    } else if (exists) {
        const QString refusal = foreignFileMessage(path);
        if (!refusal.isEmpty())
            throw DbError(DbErrorKind::FileNotOurs, refusal);
    } else if (mode != Mode::ReadWrite) {
        throw DbError(DbErrorKind::Other, QStringLiteral("Finner ikke filen %1.").arg(path));
    }

    sqlite3 *handle = nullptr;
    const bool readOnly = mode == Mode::ReadOnly || mode == Mode::ReadOnlyForeign;
    const int flags = (readOnly                          ? SQLITE_OPEN_READONLY
                       : mode == Mode::ReadWriteExisting ? SQLITE_OPEN_READWRITE
                                                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
    std::unique_ptr<Database> db(new Database(handle, path, !exists));
    if (rc != SQLITE_OK)
        db->fail(rc, path);
    if (!exists)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A misspelled double-quoted name must fail, not silently become a string.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    RegisterNorwegianCollation(*db);
    // The mark goes into the file itself before WAL mode, which would hold it back in the log
    // until a checkpoint and leave the file looking foreign to another connection.
    if (!exists)
        db->execute(QStringLiteral("PRAGMA application_id = %1").arg(kFyrvalApplicationId));
    if (!readOnly) {
        db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        db->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    db->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKibibytes));
    // A savepoint's journal of the pages its step changes stays in memory: SQLite would move it
    // to a temporary file past 64 KiB, so that a relink or an import of many rows wrote every page
    // it changed twice. The journal only undoes a step of a running command; the file's safety
    // over a crash lies in the write-ahead log.
    db->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    return db;
}

void Database::fail(int rc, const QString &context) const
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw DbError(DbErrorKind::FileDamaged, QStringLiteral("Databasefilen %1 er skadet: %2").arg(m_path, text),
                      m_path);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(DbErrorKind::Busy, QStringLiteral("Et annet program skriver i porteføljen (%1). Vent til det er "
                                                        "ferdig, og prøv igjen.")
                                             .arg(m_path));
    if (const QString cause = storageFailure(primary, m_path); !cause.isEmpty())
        throw DbError(DbErrorKind::Storage, cause);
    if (rc == SQLITE_CONSTRAINT_CHECK) {
        // Text columns carry a check named "size:<field>"; report the field and its size.
        static const QRegularExpression sizeCheck(QStringLiteral("size:([^\\s]+)"));
        const auto match = sizeCheck.match(text);
        if (match.hasMatch()) {
            const QString field = match.captured(1);
            throw DbError(DbErrorKind::TextTooLong,
                                 QStringLiteral("Teksten er for lang for feltet %1.").arg(field), field);
        }
    }
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DbError(DbErrorKind::DuplicateKey, text);
    if (primary == SQLITE_ERROR && text.startsWith(QLatin1String("no such column"))) {
        const QString field = text.section(QLatin1Char(':'), 1).trimmed();
        throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), field);
    }
    Q_UNUSED(context);
    throw DbError(DbErrorKind::Other, text);
}

void Database::execute(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    statement.run();
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    return statement.step() ? statement.value(0) : QVariant();
}

ResultSet Database::query(const QString &sql, const QVariantList &params)
{
    Statement statement(*this, sql);
    statement.bindAll(params);
    return rows(statement);
}

ResultSet Database::rows(Statement &statement, const QString &table)
{
    // The first step comes before the columns are read: a kept statement is prepared again on
    // it when the schema changed, and "*" may then name more columns.
    bool more = statement.step();
    QStringList fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        fields << statement.columnName(i);
    const bool firstIsRowid = !fields.isEmpty() && fields.first().compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    if (firstIsRowid)
        fields.removeFirst();
    const int offset = firstIsRowid ? 1 : 0;
    QVector<ResultSet::Row> rows;
    for (; more; more = statement.step()) {
        ResultSet::Row row;
        if (firstIsRowid)
            row.rowid = statement.value(0).toLongLong();
        row.values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.values.append(statement.value(i + offset));
        rows.append(std::move(row));
    }
    return ResultSet(fields, std::move(rows), table.isEmpty() ? nullptr : this, table);
}

ResultSet Database::openTable(const QString &table, const QString &whereSql, const QVariantList &params,
                              const QString &orderBy)
{
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoted(table));
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    Statement statement(*this, sql);
    statement.bindAll(params);
    return rows(statement, table);
}

qint64 Database::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

bool Database::checkIntegrity()
{
    // The check reads every page once; through SQLite's small default cache, so that opening a
    // large portfolio neither waits for nor keeps memory it may never use.
    bool intact = false;
    try {
        execute(QStringLiteral("PRAGMA cache_size = -2000"));
        intact = scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() == QLatin1String("ok");
        execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKibibytes));
    } catch (const DbError &) {
        return false;
    }
    return intact;
}
