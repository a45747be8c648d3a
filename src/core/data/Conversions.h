#pragma once

#include "data/Notation.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Reading values from fields and text boxes, and writing them back as text.
// None of these routines fails: what cannot be read gives "", 0 or an invalid date.

// True when the value holds a number as such (not a text that reads as one).
bool IsNumberValue(const QVariant &v);

// Null gives ""; otherwise the value as text without trailing blanks (leading blanks stay).
// Dates give their display text, doubles their general number text, yes/no "1" or "0".
QString TextOrEmpty(const QVariant &v, const Notation &n = Notation::norwegian());

// A text whose value reaches this size, in either direction, is no number: no holding, price
// or amount comes near it, and products of such values would overflow into infinity.
inline constexpr double kNumberLimit = 1e15;

// Numbers as they are, yes/no as 1/0, text read strictly in the notation; anything else 0.
// Where the notation's mark is not a point, a text that is otherwise a plain number may also
// write a decimal point ("12.5", "-0.25"); one with grouping uses the notation's mark
// ("1 234,5"). A text of kNumberLimit or more is no number.
double NumberOrZero(const QVariant &v, const Notation &n = Notation::norwegian());

// Whether NumberOrZero reads the text as a number, to tell "0" from "not a number".
bool ReadsAsNumber(const QString &text, const Notation &n = Notation::norwegian());

// A rate that may use "," or "." as decimal mark (the rightmost one counts), as price
// files and the command line write them. "True" gives -1 and "False" 0, as the old files
// hold them; unreadable text (or a value of kNumberLimit or more) gives 0.
double DecimalTextToNumber(const QString &text);
// The same reading without the yes/no words; nullopt when the text is not a number.
std::optional<double> ParseDecimalText(const QString &text);

// The date DateFromText shows, or an invalid date. A date value passes through and an ISO
// text "YYYY-MM-DD" is read as stored. With an invalid today only complete dates are read.
QDate DateValueFromText(const QVariant &v, QDate today, const Notation &n = Notation::norwegian());

// What a user typed (or a stored date) as the displayed date text, or "" when it is no date.
QString DateFromText(const QVariant &v, QDate today, const Notation &n = Notation::norwegian());

// The notation's short date: two-digit day and month, four-digit year; "" for an invalid date.
QString DateText(QDate d, const Notation &n = Notation::norwegian());

// The lower-case Norwegian abbreviation of a month 1..12 ("jan" ... "des").
QString MonthAbbreviation(int month);

// Dates as they are stored: "YYYY-MM-DD", "" for an invalid date; and back.
QString IsoDate(QDate d);
QDate DateFromIso(const QString &text);

// NumberOrZero of the value with "." as decimal mark and no grouping (1234,5 gives 1234.5).
QString SqlNumber(const QVariant &v, const Notation &n = Notation::norwegian());

// The number as the system writes it in general: at most fifteen significant digits in their
// shortest form, the notation's decimal mark, no grouping, no exponent, ASCII "-".
QString GeneralNumber(double v, const Notation &n = Notation::norwegian());

// Shortest exact decimal with "." and no exponent (1e-7 gives 0.0000001, -0.0 gives 0).
QString PlainNumber(double v);

// Whether the notation writes 123.45 with a decimal comma.
bool DecimalCommaOf(const Notation &n);

// True when the file can be opened for reading, or exists but is locked or access is
// denied; false for a missing file or folder, a bad name, or a directory.
bool FileExists(const QString &path);

// The first occurrence of what (case-sensitive) replaced by by; text unchanged otherwise.
QString ReplaceFirst(const QString &text, const QString &what, const QString &by);

// The first position-1 characters of into, then what, then the rest of into (1-based);
// a position before the start inserts at the start, one past the end appends.
QString InsertText(const QString &what, const QString &into, int position);

// The font reports are printed with: the saved font when the printer knows it (even as
// part of a longer name), else the last available of Courier, MS Serif, MS Sans Serif,
// Arial and Times New Roman, else the printer's current font.
QString DefaultPrintFont(const QStringList &printerFonts, const QString &savedFont,
                         const QString &printerCurrentFont);
