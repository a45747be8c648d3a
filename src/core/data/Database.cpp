#include "data/Database.h"

#include "data/FileCheck.h"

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

// ---------------------------------------------------------------- Statement

Statement::Statement(Database &db, const QString &sql) : m_db(&db)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc, sql);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db->fail(rc);
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement must be reset before its error can be read reliably with prepare_v2.
    m_db->fail(rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- ResultSet

ResultSet::ResultSet(QStringList fields, QVector<Row> rows, Database *db, QString table)
    : m_fields(std::move(fields)), m_rows(std::move(rows)), m_pos(m_rows.isEmpty() ? -1 : 0), m_db(db),
      m_table(std::move(table))
{
}

int ResultSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ResultSet::hasField(const QString &name) const
{
    return fieldIndex(name) >= 0;
}

bool ResultSet::moveTo(int position)
{
    if (position < 0 || position >= count())
        return false;
    m_pos = position;
    return true;
}

bool ResultSet::first()
{
    return moveTo(0);
}

bool ResultSet::last()
{
    return moveTo(count() - 1);
}

bool ResultSet::next()
{
    if (m_pos < count())
        ++m_pos;
    return m_pos < count();
}

bool ResultSet::previous()
{
    if (m_pos >= 0)
        --m_pos;
    return m_pos >= 0;
}

QVariant ResultSet::value(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), field);
    if (bof() || eof())
        throw DbError(DbErrorKind::Other, QStringLiteral("Ingen gjeldende post."));
    return m_rows.at(m_pos).values.at(index);
}

qint64 ResultSet::rowid() const
{
    if (bof() || eof())
        throw DbError(DbErrorKind::Other, QStringLiteral("Ingen gjeldende post."));
    return m_rows.at(m_pos).rowid;
}

bool ResultSet::findFirst(const std::function<bool(const ResultSet &)> &match)
{
    const int saved = m_pos;
    for (m_pos = 0; m_pos < count(); ++m_pos)
        if (match(*this))
            return true;
    m_pos = saved;
    return false;
}

bool ResultSet::findNext(const std::function<bool(const ResultSet &)> &match)
{
    const int saved = m_pos;
    for (m_pos = std::max(m_pos + 1, 0); m_pos < count(); ++m_pos)
        if (match(*this))
            return true;
    m_pos = saved;
    return false;
}

void ResultSet::requireTable() const
{
    if (!m_db || m_table.isEmpty())
        throw DbError(DbErrorKind::Other, QStringLiteral("Postene kan ikke endres."));
}

void ResultSet::edit(const QVariantHash &values)
{
    requireTable();
    const qint64 id = rowid();
    QStringList assignments;
    QVariantList params;
    QVector<int> indexes;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = fieldIndex(it.key());
        if (index < 0)
            throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), it.key());
        assignments << quoted(m_fields.at(index)) + QStringLiteral(" = ?");
        params << it.value();
        indexes << index;
    }
    if (assignments.isEmpty())
        return;
    params << id;
    m_db->execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(m_table), assignments.join(", ")),
                  params);
    int i = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i)
        m_rows[m_pos].values[indexes.at(i)] = it.value();
}

qint64 ResultSet::add(const QVariantHash &values)
{
    requireTable();
    QStringList names;
    QStringList marks;
    QVariantList params;
    Row row;
    row.values.resize(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = fieldIndex(it.key());
        if (index < 0)
            throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), it.key());
        names << quoted(m_fields.at(index));
        marks << QStringLiteral("?");
        params << it.value();
        row.values[index] = it.value();
    }
    if (names.isEmpty())
        m_db->execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table)));
    else
        m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_table), names.join(", "), marks.join(", ")),
                      params);
    row.rowid = m_db->lastInsertRowid();
    m_rows.append(row);
    m_pos = count() - 1;
    return row.rowid;
}

void ResultSet::remove()
{
    requireTable();
    m_db->execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)), {rowid()});
    m_rows.removeAt(m_pos);
    // Like a cursor after a delete: the position now names the row that followed.
}

// ---------------------------------------------------------------- Catalog

namespace {

struct TypeWord {
    FieldType type;
    const char *declared;
};

// Declared types keep the logical type; each is chosen so that SQLite's affinity never turns
// a text into a number ("LONGTEXT" has text affinity, "DATE" stores ISO text unchanged).
constexpr TypeWord kTypeWords[] = {
    {FieldType::Text, "TEXT"},     {FieldType::Memo, "LONGTEXT"}, {FieldType::Double, "DOUBLE"},
    {FieldType::Date, "DATE"},     {FieldType::Short, "SHORT"},   {FieldType::Long, "LONG"},
    {FieldType::Boolean, "BIT"},   {FieldType::Binary, "BINARY"},
};

} // namespace

QString Catalog::declaredType(FieldType type, int size)
{
    for (const auto &word : kTypeWords) {
        if (word.type != type)
            continue;
        const QString name = QString::fromLatin1(word.declared);
        if ((type == FieldType::Text || type == FieldType::Binary) && size > 0)
            return QStringLiteral("%1(%2)").arg(name).arg(size);
        return name;
    }
    return QStringLiteral("BLOB");
}

FieldInfo Catalog::parseDeclaredType(const QString &name, const QString &declared)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    FieldInfo info;
    info.name = name;
    info.declaredType = declared;
    const auto match = pattern.match(declared);
    if (!match.hasMatch())
        return info;
    const QString word = match.captured(1).toUpper();
    if (word == QLatin1String("MEMO"))
        info.type = FieldType::Memo;
    else if (word == QLatin1String("INTEGER"))
        info.type = FieldType::Short;
    else if (word == QLatin1String("BOOLEAN"))
        info.type = FieldType::Boolean;
    else if (word == QLatin1String("STRING") || word == QLatin1String("VARCHAR"))
        info.type = FieldType::Text;
    else
        for (const auto &typeWord : kTypeWords)
            if (word == QLatin1String(typeWord.declared))
                info.type = typeWord.type;
    if (info.type == FieldType::Text || info.type == FieldType::Binary)
        info.size = match.captured(2).toInt();
    return info;
}

QVector<TableInfo> Catalog::tables() const
{
    QVector<TableInfo> result;
    Statement statement(m_db, QStringLiteral("SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (statement.step())
        result.append({statement.value(0).toString(), statement.value(1).toString() == QLatin1String("view")});
    return result;
}

bool Catalog::hasTable(const QString &name) const
{
    for (const auto &table : tables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVector<FieldInfo> Catalog::fields(const QString &table) const
{
    QVector<FieldInfo> result;
    Statement statement(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
    statement.bind(1, table);
    while (statement.step())
        result.append(parseDeclaredType(statement.value(0).toString(), statement.value(1).toString()));
    return result;
}

bool Catalog::hasField(const QString &table, const QString &field) const
{
    for (const auto &info : fields(table))
        if (info.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Catalog::addColumn(const QString &table, const FieldInfo &field)
{
    QString definition = quoted(field.name) + QLatin1Char(' ') + declaredType(field.type, field.size);
    if (field.type == FieldType::Text && field.size > 0)
        definition += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)")
                          .arg(quoted(QStringLiteral("size:") + field.name), quoted(field.name))
                          .arg(field.size);
    m_db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table), definition));
}

void Catalog::dropColumn(const QString &table, const QString &field)
{
    m_db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(table), quoted(field)));
}

// ---------------------------------------------------------------- Transaction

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

// ---------------------------------------------------------------- Database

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

std::unique_ptr<Database> Database::open(const QString &path, Mode mode)
{
    const bool exists = QFileInfo::exists(path);
    if (exists) {
        const QString refusal = foreignFileMessage(path);
        if (!refusal.isEmpty())
            throw DbError(DbErrorKind::FileNotOurs, refusal);
    } else if (mode != Mode::ReadWrite) {
        throw DbError(DbErrorKind::Other, QStringLiteral("Finner ikke filen %1.").arg(path));
    }

    sqlite3 *handle = nullptr;
    const int flags = (mode == Mode::ReadOnly            ? SQLITE_OPEN_READONLY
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
    sqlite3_busy_timeout(handle, 5000);
    // The mark goes into the file itself before WAL mode, which would hold it back in the log
    // until a checkpoint and leave the file looking foreign to another connection.
    if (!exists)
        db->execute(QStringLiteral("PRAGMA application_id = %1").arg(kFyrvalApplicationId));
    if (mode != Mode::ReadOnly) {
        db->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
        db->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    return db;
}

void Database::fail(int rc, const QString &context) const
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        throw DbError(DbErrorKind::FileDamaged, QStringLiteral("Databasefilen %1 er skadet: %2").arg(m_path, text));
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
    QStringList fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        fields << statement.columnName(i);
    const bool firstIsRowid = !fields.isEmpty() && fields.first().compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0;
    if (firstIsRowid)
        fields.removeFirst();
    QVector<ResultSet::Row> rows;
    while (statement.step()) {
        ResultSet::Row row;
        const int offset = firstIsRowid ? 1 : 0;
        if (firstIsRowid)
            row.rowid = statement.value(0).toLongLong();
        row.values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.values.append(statement.value(i + offset));
        rows.append(std::move(row));
    }
    return ResultSet(fields, std::move(rows));
}

ResultSet Database::openTable(const QString &table, const QString &whereSql, const QVariantList &params,
                              const QString &orderBy)
{
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoted(table));
    if (!whereSql.isEmpty())
        sql += QStringLiteral(" WHERE ") + whereSql;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    ResultSet rows = query(sql, params);
    rows.m_db = this;
    rows.m_table = table;
    return rows;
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
    try {
        return scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() == QLatin1String("ok");
    } catch (const DbError &) {
        return false;
    }
}
