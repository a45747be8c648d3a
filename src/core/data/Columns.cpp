/*
 * Converts between the columns of a Statement row and the typed fields: SQL NULL becomes a null
 * QString, an empty optional or an invalid QDate, and each Stored function maps these back to a
 * null QVariant that binds NULL.
 */
#include "data/Columns.h"

#include "data/Conversions.h"
#include "data/Database.h"

QString NotNullText(const QString &text)
{
    // QStringLiteral("") is empty but not null, so isNull is false.
    return text.isNull() ? QStringLiteral("") : text;
}

QString TextAt(const Statement &row, int column)
{
    return row.isNull(column) ? QString() : NotNullText(row.value(column).toString());
}

std::optional<double> NumberAt(const Statement &row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional<double>(row.value(column).toDouble());
}

QDate DateAt(const Statement &row, int column)
{
    return row.isNull(column) ? QDate() : DateFromIso(row.value(column).toString());
}

QVariant StoredText(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant StoredNumber(const std::optional<double> &number)
{
    return number ? QVariant(*number) : QVariant();
}

QVariant StoredDate(QDate date)
{
    return date.isValid() ? QVariant(IsoDate(date)) : QVariant();
}
