/*
 * Converts rows to and from compact JSON images: RowImage writes every column of a statement's
 * current row under its name, ImageValue reads one field back and ImageWithValue replaces one
 * field and writes the text again. Lookups match the image's keys without regard to case, so a
 * write replaces the existing key rather than adding a second spelling.
 */
#include "data/RowImage.h"

#include "data/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString imageText(const QJsonObject &values)
{
    // QJsonObject keeps its keys sorted, so equal values give equal text whatever order they were
    // inserted in.
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// The image's own spelling of a field name: field names are compared without regard to case.
QString keyOf(const QJsonObject &values, const QString &field)
{
    for (auto value = values.begin(); value != values.end(); ++value)
        if (value.key().compare(field, Qt::CaseInsensitive) == 0)
            return value.key();
    // No key matches: the caller's spelling is used, so ImageWithValue adds it as a new key.
    return field;
}

} // namespace

QString RowImage(const Statement &row)
{
    QJsonObject values;
    for (int i = 0; i < row.columnCount(); ++i)
        values.insert(row.columnName(i), QJsonValue::fromVariant(row.value(i)));
    return imageText(values);
}

QVariant ImageValue(const QString &image, const QString &field)
{
    // Text that is not a JSON object reads as an empty object.
    const QJsonObject values = QJsonDocument::fromJson(image.toUtf8()).object();
    const QJsonValue value = values.value(keyOf(values, field));
    return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
}

QString ImageWithValue(const QString &image, const QString &field, const QVariant &value)
{
    QJsonObject values = QJsonDocument::fromJson(image.toUtf8()).object();
    values.insert(keyOf(values, field), QJsonValue::fromVariant(value));
    return imageText(values);
}
