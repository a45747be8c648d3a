/*
 * Reads pick-list values from a query and adds new ones to a table. Adding first resolves the
 * table and field against the database catalog, so the names placed into the SQL are the catalog's
 * own spellings, quoted, and the value travels only as a bound parameter.
 */
#include "shell/PickList.h"

#include "data/Database.h"

QStringList PickListItems(Database &db, const QString &query, const QString &field)
{
    ResultSet rows = db.query(query);
    QStringList items;
    for (bool more = rows.first(); more; more = rows.next()) {
        const QVariant value = rows.value(field);
        // A null field fails the "<>''" criterion just as an empty text does.
        if (value.isNull() || value.toString().isEmpty())
            continue;
        // Trimming comes after the emptiness test, so a text of blanks yields an empty item.
        items << value.toString().trimmed();
    }
    return items;
}

namespace {

// The catalog's own spelling of a table or field name: SQLite folds only ASCII letters.
template <typename Infos>
QString canonicalName(const Infos &infos, const QString &name)
{
    for (const auto &info : infos)
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info.name;
    return {};
}

} // namespace

bool AddPickListItem(Database &db, const QString &table, const QString &field, const QString &value)
{
    const Catalog catalog = db.catalog();
    const QString tableName = canonicalName(catalog.tables(), table);
    if (tableName.isEmpty())
        throw DbError(DbErrorKind::Other, QStringLiteral("Finner ikke tabellen %1.").arg(table));
    const QString fieldName = canonicalName(catalog.fields(tableName), field);
    if (fieldName.isEmpty())
        throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), field);
    // The table and field are checked before the value, so an unknown name throws even when the
    // value is empty.
    if (value.isEmpty())
        return false;
    const QString exists =
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 LIMIT 1").arg(quoted(tableName), quoted(fieldName));
    // A duplicate is found by SQLite's equality on the field, so an existing value returns false
    // without writing anything.
    if (!db.scalar(exists, {value}).isNull())
        return false;
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)").arg(quoted(tableName), quoted(fieldName)), {value});
    return true;
}
