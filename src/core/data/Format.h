#pragma once

#include "data/Notation.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// The named formats and the patterns the program writes its figures and dates in.
inline const QString kFormatStandard = QStringLiteral("Standard");
inline const QString kFormatFixed = QStringLiteral("Fixed");
inline const QString kFormatFourDecimals = QStringLiteral("0.0000");
inline const QString kFormatFourToEightDecimals = QStringLiteral("0.0000####");
inline const QString kFormatTwelveDecimals = QStringLiteral("0.000000000000");
inline const QString kFormatGroupedWhole = QStringLiteral("#,##0");

// The value DateDisplayFormat holds: dates are shown as the notation's short date.
inline const QString kFormatGeneralDate = QStringLiteral("General Date");
inline const QString kFormatShortDate = QStringLiteral("Short Date");
inline const QString kFormatDayMonthNameYear = QStringLiteral("dd-mmm-yy");
inline const QString kFormatDayMonthNameFullYear = QStringLiteral("dd-mmm-yyyy");
inline const QString kFormatDayMonthName = QStringLiteral("d - mmm");

inline const QString kFormatUpperCase = QStringLiteral(">");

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

// A number format read once, for writing many figures in it: text(v, n) is
// FormatNumber(v, format, n).
class NumberFormat {
public:
    explicit NumberFormat(const QString &format);
    // Whether the format is a number format at all; numbers in any other are written in general.
    bool isNumberFormat() const { return m_pattern.has_value(); }
    QString text(double v, const Notation &n = Notation::norwegian()) const;

private:
    struct Pattern {
        bool grouping = false;
        int minIntegerDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
    };
    std::optional<Pattern> m_pattern;
};
QString FormatDate(QDate d, const QString &format, const Notation &n = Notation::norwegian());

// "#,##0." followed by the precision's number of zeros, or "#,##0" without decimals.
QString PrecisionFormat(double precision);
