#pragma once

// A row of the books kept as an image: its stored values by field name, as compact JSON, so that
// "unchanged since" is an exact comparison of two texts and a stored value comes back as it was
// (a null stays null). The action journal keeps its rows this way; a rename carries its symbol
// into the images it keeps.

#include <QString>
#include <QVariant>

class Statement;

// The image of the current row of a statement: every column under its name.
QString RowImage(const Statement &row);

// The stored value of one field of an image (a null QVariant for null or a missing field).
QVariant ImageValue(const QString &image, const QString &field);

// The image with one field's value replaced: the image that row gets once that field is written.
QString ImageWithValue(const QString &image, const QString &field, const QVariant &value);
