#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// What went wrong in the storage layer, in the kinds the rest of the system reacts to.
enum class DbErrorKind {
    FieldMissing,  // a field name that the table does not have
    DuplicateKey,  // a unique index refused the row
    TextTooLong,   // a text longer than its field allows
    FileDamaged,   // a database file of ours that fails its integrity check
    FileNotOurs,   // a file that is not a database of this program
    Busy,          // another program holds the write lock longer than the busy timeout
    Storage,       // the file or its folder cannot be opened, read or written
    Other,
};

class DbError : public std::runtime_error {
public:
    DbError(DbErrorKind kind, const QString &message, const QString &field = {});
    DbErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // The field concerned (FieldMissing, TextTooLong), or the damaged file (FileDamaged), when
    // known.
    QString field() const { return m_field; }

private:
    DbErrorKind m_kind;
    QString m_message;
    QString m_field;
};

class Database;

// How long a write waits for another program's write to finish before it fails with Busy.
constexpr int kBusyTimeoutMs = 3000;

// A prepared statement with bound parameters and null-aware typed reads.
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    // Parameters are 1-based as in SQLite; a null QVariant binds NULL.
    Statement &bind(int index, const QVariant &value);
    Statement &bindAll(const QVariantList &values);
    // Steps once; true while a row is available.
    bool step();
    void reset();
    // Runs the statement to its end (for writes).
    void run();

    int columnCount() const;
    QString columnName(int column) const;
    // A null column reads as a null QVariant; dates come back as their stored ISO text.
    QVariant value(int column) const;
    bool isNull(int column) const;

private:
    Database *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A materialised, navigable set of rows, each with the rowid of its table row.
// Positions run from 0 to count()-1; bof()/eof() are true before the first and after the last.
class ResultSet {
public:
    struct Row {
        qint64 rowid = 0;
        QVector<QVariant> values;
    };

    ResultSet() = default;
    ResultSet(QStringList fields, QVector<Row> rows, Database *db = nullptr, QString table = {});

    QStringList fields() const { return m_fields; }
    bool hasField(const QString &name) const;
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int position() const { return m_pos; }

    bool first();
    bool last();
    bool next();
    bool previous();
    bool moveTo(int position);
    bool bof() const { return m_rows.isEmpty() || m_pos < 0; }
    bool eof() const { return m_rows.isEmpty() || m_pos >= count(); }

    // The current row's field; DbErrorKind::FieldMissing when the set has no such field.
    QVariant value(const QString &field) const;
    qint64 rowid() const;
    const Row &row(int position) const { return m_rows.at(position); }

    // Moves to the first (next) row from the start (after the current row) that matches.
    // Returns false and leaves the position when none matches.
    bool findFirst(const std::function<bool(const ResultSet &)> &match);
    bool findNext(const std::function<bool(const ResultSet &)> &match);

    // Writes go to the table the set was opened on (see Database::openTable), keyed by rowid,
    // and are mirrored in the set.
    void edit(const QVariantHash &values);
    qint64 add(const QVariantHash &values);
    void remove();

    // After a gateway wrote the current row by its rowid, the set shows the change without
    // writing: the row takes the values (fields the set does not carry are left out), or is
    // dropped, and the position then names the row that followed, as a cursor's does.
    void showEdited(const QVariantHash &values);
    void showRemoved();

    // The rows that match, in order, as a set on the same table.
    ResultSet filtered(const std::function<bool(const Row &)> &match) const;

private:
    friend class Database;
    int fieldIndex(const QString &name) const;
    void requireTable() const;

    QStringList m_fields;
    QVector<Row> m_rows;
    int m_pos = -1;
    Database *m_db = nullptr;
    QString m_table;
};

// Logical field types of the schema list, kept in the declared column types.
enum class FieldType { Text, Memo, Double, Date, Short, Long, Boolean, Binary, Unknown };

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;  // characters for text, bytes for binary, else 0
    QString declaredType;
};

struct TableInfo {
    QString name;
    bool isView = false;
};

// The tables, views and fields of one database file.
class Catalog {
public:
    explicit Catalog(Database &db) : m_db(db) {}
    // User tables and views in creation order.
    QVector<TableInfo> tables() const;
    bool hasTable(const QString &name) const;
    bool hasField(const QString &table, const QString &field) const;
    QVector<FieldInfo> fields(const QString &table) const;
    // Declared column type text for a logical type ("TEXT(15)", "DOUBLE", ...).
    static QString declaredType(FieldType type, int size);
    static FieldInfo parseDeclaredType(const QString &name, const QString &declared);
    // Text and binary columns carry a length check so that no write can overflow them.
    void addColumn(const QString &table, const FieldInfo &field);
    void dropColumn(const QString &table, const QString &field);

private:
    Database &m_db;
};

// RAII transaction: rolls back unless committed. Nested guards become savepoints,
// so one user command stays one transaction however its parts are composed.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    QString m_savepoint;
    bool m_done = false;
};

// One open SQLite database file of this program.
class Database {
public:
    // ReadWrite creates the file when it is missing; the others refuse a missing file.
    // ReadOnlyForeign reads an SQLite file of another program (a list from outside), never
    // writing it.
    enum class Mode { ReadWrite, ReadWriteExisting, ReadOnly, ReadOnlyForeign };

    // Opens a database file of this program.
    // A file that is not ours is refused with FileNotOurs before SQLite touches it.
    static std::unique_ptr<Database> open(const QString &path, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const { return m_path; }
    // Whether a transaction (and so a command) is open on this connection.
    bool inTransaction() const { return m_transactionDepth > 0; }
    bool isNew() const { return m_isNew; }

    void execute(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Any query, materialised. Rowids are 0 unless the query selects "rowid" first.
    ResultSet query(const QString &sql, const QVariantList &params = {});
    // Rows of one table (optionally filtered and ordered), writable through the set.
    // whereSql and orderBy are SQL written by the program, never user text; values go in params.
    ResultSet openTable(const QString &table, const QString &whereSql = {},
                        const QVariantList &params = {}, const QString &orderBy = QStringLiteral("rowid"));
    // The rows of a bound statement, stepped to its end, as query() gives them; writable through
    // the set like openTable()'s when the table they come from is named.
    ResultSet rows(Statement &statement, const QString &table = {});

    // A statement prepared once per connection and kept for reuse, reset with its bindings
    // cleared. The gateways of the tables run all their SQL through it.
    Statement &cached(const QString &sql);

    Catalog catalog() { return Catalog(*this); }
    qint64 lastInsertRowid() const;
    int changes() const;
    // PRAGMA quick_check; true when the file is sound.
    bool checkIntegrity();

    sqlite3 *handle() const { return m_db; }
    // Turns the current SQLite error into a DbError of the right kind.
    [[noreturn]] void fail(int rc, const QString &context = {}) const;

private:
    friend class Transaction;
    Database(sqlite3 *db, QString path, bool isNew);
    sqlite3 *m_db;
    QString m_path;
    bool m_isNew;
    int m_transactionDepth = 0;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements;
};

// Quotes an identifier that the program itself spells (table and field names).
QString quoted(const QString &identifier);
