#pragma once

#include "data/Notation.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The one formatter for the system's named display formats.
//
// Number formats: "Standard" (grouped, two decimals), "Fixed" (two decimals), and patterns
// of digit placeholders: "0" for a digit always shown, "#" for a digit shown when needed,
// one "." before the decimals and a "," in the integer part for grouping ("#,##0.000",
// "0.0000####"). Date formats: "General Date" and "Short Date" (the notation's short date)
// and patterns of d, dd, m, mm, mmm, yy, yyyy, h, hh, n, nn, s, ss and literal text
// ("dd-mmm-yy", "d - mmm", "hh:mm:ss"); "/" stands for the notation's date separator and
// m after an hour means minutes. ">" turns text into upper case.
//
// A null value gives "". A number, or a text that reads as one, takes a number format; a
// date, or a text that holds a complete date, takes a date format; any other value is
// returned as its text.
QString Format(const QVariant &value, const QString &format, const Notation &n = Notation::norwegian());

QString FormatNumber(double v, const QString &format, const Notation &n = Notation::norwegian());
QString FormatDate(QDate d, const QString &format, const Notation &n = Notation::norwegian());

// "#,##0." followed by the precision's number of zeros, or "#,##0" without decimals.
QString PrecisionFormat(double precision);
