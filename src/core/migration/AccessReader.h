#pragma once

// Reads old Access database files (Jet 3 and Jet 4) through the helper program fyrval-mdb, run
// as a child process with a time limit: a damaged file that makes the library hang or crash
// gives a message naming the file, and the program goes on. The file is only ever read.

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// Catalogue flags of tables that hold no user data.
inline constexpr quint32 kAccessAttachedTable = 0x40000000;
inline constexpr quint32 kAccessSystemObject = 0x80000002;
inline constexpr quint32 kAccessAttachedExclusive = 0x10000;
inline constexpr quint32 kAccessHiddenObject = 0x1;

struct AccessField {
    QString name;
    // bool, byte, int, long, money, single, double, datetime, text, memo, binary, ole, guid,
    // numeric or unknown.
    QString type;
    int size = 0;  // characters for text fields, bytes for the others

    bool operator==(const AccessField &) const = default;
};

struct AccessTable {
    QString name;
    quint32 flags = 0;
    QVector<AccessField> fields;

    // Attached, system and hidden tables hold no user data.
    bool isUserTable() const
    {
        return (flags & (kAccessAttachedTable | kAccessSystemObject | kAccessAttachedExclusive |
                         kAccessHiddenObject)) == 0;
    }
};

struct AccessCatalog {
    bool jet3 = false;
    QVector<AccessTable> tables;  // in the order the file lists them

    const AccessTable *find(const QString &tableName) const;
};

// One row, one value per field in field order. A null is an invalid QVariant; otherwise yes/no
// values are bool, whole numbers int, money and fractional numbers double, dates QDateTime
// (in UTC, so that no clock change can make a stored time invalid), texts QString and binary
// values QByteArray.
using AccessRow = QVector<QVariant>;

struct AccessRows {
    QVector<AccessField> fields;
    QVector<AccessRow> rows;
};

// The database passwords of the old program's files, kept as settings for files that need
// them. libmdb reads Access files without them.
struct LegacyPasswords {
    QString ledger = QStringLiteral("KVD37");
    QString portfolio = QStringLiteral("mervolk");
};
LegacyPasswords ReadLegacyPasswords();

class AccessReader {
public:
    static constexpr int kDefaultTimeLimitMs = 60000;

    // helper: the fyrval-mdb program, by default the one beside this program (or in the
    // build tree); FYRVAL_MDB in the environment names another.
    explicit AccessReader(QString filePath, int timeLimitMs = kDefaultTimeLimitMs, QString helper = defaultHelper());

    // The tables and their fields; nullopt on failure, with error() saying why.
    std::optional<AccessCatalog> catalog();
    // The rows of one table in stored order; nullopt on failure.
    std::optional<AccessRows> rows(const QString &tableName);

    // The message of the last failure; it names the file.
    QString error() const { return m_error; }

    static QString defaultHelper();
    // False where the program was built without libmdb.
    static bool available() { return !defaultHelper().isEmpty(); }

private:
    // The helper's lines for `command`, without the closing "end".
    std::optional<QStringList> run(const QString &command, const QString &tableName = {});

    QString m_filePath;
    int m_timeLimitMs;
    QString m_helper;
    QString m_error;
};
