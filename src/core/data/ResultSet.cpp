/*
 * An in-memory result set: the fields and rows of a query held with a current position that first,
 * last, next, previous and the find methods move. Values are read by field name, matched without
 * regard to case. When the set was built with a Database and a table name, edit, add and remove
 * write the change with SQL keyed on rowid and then mirror it in the held rows, so the set agrees
 * with the table without a new query. filtered makes a new set over the same fields, database and
 * table.
 */
#include "data/Database.h"

#include <algorithm>
#include <iterator>

// The position starts on the first row, or at -1 when there are no rows.
ResultSet::ResultSet(QStringList fields, QVector<Row> rows, Database *db, QString table)
    : m_fields(std::move(fields)), m_rows(std::move(rows)), m_pos(m_rows.isEmpty() ? -1 : 0), m_db(db),
      m_table(std::move(table))
{
}

int ResultSet::fieldIndex(const QString &name) const
{
    // Linear scan; the first name that matches wins.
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
    // An out-of-range position leaves the current one as it was, so last() on an empty set
    // (moveTo(-1)) returns false.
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
    // Stops at count(), one past the last row; with 3 rows, next() from 2 moves to 3 and returns
    // false, and later calls stay at 3.
    if (m_pos < count())
        ++m_pos;
    return m_pos < count();
}

bool ResultSet::previous()
{
    // Stops at -1, one before the first row, and stays there.
    if (m_pos >= 0)
        --m_pos;
    return m_pos >= 0;
}

QVariant ResultSet::value(const QString &field) const
{
    const int index = fieldIndex(field);
    // The field is checked before the position, so an unknown name throws FieldMissing even when
    // there is no current row.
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
    // The matcher sees the set through *this at each candidate row; a match leaves the position
    // there, no match puts it back where it was.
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
    // Scans from the row after the current one, never below row 0; from count() the loop does not
    // run and the position is restored.
    for (m_pos = std::max(m_pos + 1, 0); m_pos < count(); ++m_pos)
        if (match(*this))
            return true;
    m_pos = saved;
    return false;
}

void ResultSet::requireTable() const
{
    // A set without a database or a table name can only be read.
    if (!m_db || m_table.isEmpty())
        throw DbError(DbErrorKind::Other, QStringLiteral("Postene kan ikke endres."));
}

void ResultSet::edit(const QVariantHash &values)
{
    requireTable();
    // Read first, so with no current row this throws before any SQL is built.
    const qint64 id = rowid();
    QStringList assignments;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = fieldIndex(it.key());
        if (index < 0)
            throw DbError(DbErrorKind::FieldMissing, QStringLiteral("Item not found in this collection."), it.key());
        // The column is written in the set's own spelling of the field, not the caller's key.
        assignments << quoted(m_fields.at(index)) + QStringLiteral(" = ?");
        params << it.value();
    }
    // No values: nothing is written, so no UPDATE with an empty SET is ever run.
    if (assignments.isEmpty())
        return;
    // The rowid goes last because the WHERE placeholder follows every SET placeholder.
    params << id;
    m_db->execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(m_table), assignments.join(", ")),
                  params);
    // Reached only after execute returns, so a failed UPDATE leaves the held row as it was.
    showEdited(values);
}

qint64 ResultSet::add(const QVariantHash &values)
{
    requireTable();
    QStringList names;
    QStringList marks;
    QVariantList params;
    Row row;
    // One slot per field; fields not given hold a null QVariant in the held row.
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
    // An INSERT needs either a column list or DEFAULT VALUES, so an empty hash takes the second
    // form.
    if (names.isEmpty())
        m_db->execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table)));
    else
        m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoted(m_table), names.join(", "), marks.join(", ")),
                      params);
    row.rowid = m_db->lastInsertRowid();
    m_rows.append(row);
    // The new row is held at the end of the set and becomes the current row.
    m_pos = count() - 1;
    return row.rowid;
}

void ResultSet::remove()
{
    requireTable();
    m_db->execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_table)), {rowid()});
    // The held row goes only after the DELETE has run.
    showRemoved();
}

void ResultSet::showEdited(const QVariantHash &values)
{
    // Keys that are not fields are skipped here; edit has already thrown for them.
    if (bof() || eof())
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = fieldIndex(it.key());
        if (index >= 0)
            m_rows[m_pos].values[index] = it.value();
    }
}

void ResultSet::showRemoved()
{
    if (bof() || eof())
        return;
    // With 3 rows at position 2, the set keeps 2 rows and position 2, which is past the end.
    m_rows.removeAt(m_pos);
    // Like a cursor after a delete: the position now names the row that followed.
}

ResultSet ResultSet::filtered(const std::function<bool(const Row &)> &match) const
{
    QVector<Row> rows;
    // Matching rows keep their order; the new set starts on its first row, not at this set's
    // position.
    std::copy_if(m_rows.cbegin(), m_rows.cend(), std::back_inserter(rows), match);
    return ResultSet(m_fields, std::move(rows), m_db, m_table);
}
