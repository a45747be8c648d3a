#include "data/Database.h"

#include <QRegularExpression>

namespace {

// One row of the table that both declaredType and parseDeclaredType walk, so each direction uses
// the same words.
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

// Only Text and Binary carry a size, and only when it is positive: Text with 40 gives "TEXT(40)",
// Text with 0 gives "TEXT". A type absent from kTypeWords falls back to "BLOB".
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
    // A declared text with no leading word leaves the info with only its name and declared text.
    if (!match.hasMatch())
        return info;
    // Aliases are tried before the table words: "varchar(30)" becomes Text with size 30, and
    // "INTEGER" becomes Short. A word matching neither leaves the type unchanged.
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
    // A missing number captures empty text, which toInt turns into 0, so "TEXT" gets size 0.
    if (info.type == FieldType::Text || info.type == FieldType::Binary)
        info.size = match.captured(2).toInt();
    return info;
}

QVector<TableInfo> Catalog::tables() const
{
    QVector<TableInfo> result;
    // The escaped underscore makes LIKE skip SQLite's internal tables literally. Views are
    // included and flagged.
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
    // The table name is bound rather than spliced in, so it needs no quoting. An unknown table
    // yields an empty list.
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
    // SQLite does not enforce the size in "TEXT(40)", so a CHECK constraint named "size:" plus the
    // field name holds length at or below 40.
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
