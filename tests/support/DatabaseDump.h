#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>

// Every row of every table of the database file, with its rowid and each value's storage type,
// in rowid order: two dumps are equal when the files hold the same rows, byte for byte.
inline QString DumpDatabase(Database &db)
{
    QString text;
    for (const TableInfo &table : db.catalog().tables()) {
        if (table.isView)
            continue;
        const ResultSet rows = db.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table.name)));
        for (int i = 0; i < rows.count(); ++i) {
            QStringList values;
            for (const QVariant &value : rows.row(i).values)
                values << (value.isNull() ? QStringLiteral("NULL")
                                          : QString::fromLatin1(value.typeName()) + QLatin1Char(':')
                                                + (value.typeId() == QMetaType::Double
                                                       ? QString::number(value.toDouble(), 'g', 17)
                                                       : value.toString()));
            text += table.name + QLatin1Char('|') + values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}
