#pragma once

// The typed fields of the table records and their stored values. A null field is kept apart
// from an empty one: a null text is a null QString (an empty text reads as a non-null empty
// QString), a null number an empty optional, a null date an invalid QDate.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class Statement;

// The text as a field that is never null: a null QString becomes the empty text.
QString NotNullText(const QString &text);

// Reads of the current row of a statement.
QString TextAt(const Statement &row, int column);
std::optional<double> NumberAt(const Statement &row, int column);
// Dates are stored as ISO text.
QDate DateAt(const Statement &row, int column);

// The values a gateway binds; a null QVariant binds NULL.
QVariant StoredText(const QString &text);
QVariant StoredNumber(const std::optional<double> &number);
QVariant StoredDate(QDate date);
