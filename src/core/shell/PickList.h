#pragma once

#include <QString>
#include <QStringList>

class Database;

// The values a pick list offers: the trimmed `field` of every row of `query` (SQL written by
// the program) whose field is not the empty text, in the query's order.
QStringList PickListItems(Database &db, const QString &query, const QString &field);

// Adds a row to `table` with `field` set to `value`, unless the value is empty or a row with
// that value exists. Returns whether a row was added. Throws DbError for an unknown table or field.
bool AddPickListItem(Database &db, const QString &table, const QString &field, const QString &value);
