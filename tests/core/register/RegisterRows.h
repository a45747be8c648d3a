#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>
#include <QVariantHash>

// Rows written straight into a table, as other parts of the system would have left them.
inline void insertRow(Database &db, const QString &table, const QVariantHash &values)
{
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << quoted(it.key());
        marks << QStringLiteral("?");
        params << it.value();
    }
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(quoted(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
}

inline void insertSecurity(Database &db, const QString &ticker, const QString &name = {},
                           const QString &companyNumber = {})
{
    QVariantHash values{{db::Verdipapir2::TICKER, ticker}, {db::Verdipapir2::BESKRIVELSE, name}};
    if (!companyNumber.isEmpty())
        values.insert(db::Verdipapir2::FORETAGSNUMMER, companyNumber);
    insertRow(db, db::Verdipapir2::table, values);
}

// The values of one column of a table in table order.
inline QVariantList columnOf(Database &db, const QString &table, const QString &column)
{
    const ResultSet rows =
        db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted(column), quoted(table)));
    QVariantList values;
    for (int i = 0; i < rows.count(); ++i)
        values << rows.row(i).values.at(0);
    return values;
}

// The whole table as text, to show that a refused command wrote nothing.
inline QString tableDump(Database &db, const QString &table)
{
    const ResultSet rows = db.openTable(table);
    QStringList lines;
    for (int i = 0; i < rows.count(); ++i) {
        QStringList cells;
        for (const QVariant &value : rows.row(i).values)
            cells << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}
