/*
 * Tests the texts that Format, FormatNumber, NumberFormat, FormatDate and PrecisionFormat make
 * from numbers, dates, times and text. By default, thousands are grouped with a space and a comma
 * is the decimal mark; a Notation with other marks changes both the output and how text input is
 * read. Each case table pairs an input and a format with the exact text expected, and a failure
 * prints the value and format. Rounding is half away from zero on the decimal value, and a value
 * that rounds to zero has no minus sign.
 */
#include "data/Format.h"

#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(FormatNumbers, NamedFormatsAndPatterns)
{
    struct Case {
        QVariant value;
        QString format;
        const char *shown;
    };
    // The named formats fix the decimals. Standard groups with two, Fixed has two without
    // grouping, and GroupedWhole rounds to whole numbers. FourToEightDecimals shows four to eight
    // decimals, so 1.5 gives 1,5000 and 1.123456789 gives 1,12345679.
    const Case cases[] = {
        {1234567.891, kFormatStandard, "1 234 567,89"},
        {-1234567.891, kFormatStandard, "-1 234 567,89"},
        {0.5, kFormatFixed, "0,50"},
        {1234.5, kFormatFixed, "1234,50"},
        {3.14159, kFormatFourDecimals, "3,1416"},
        {1234.5, kFormatGroupedWhole, "1 235"},
        {0.4, kFormatGroupedWhole, "0"},
        {1234.5678, "#,##0.000", "1 234,568"},
        {1234567, "#,##0.000000", "1 234 567,000000"},
        {1.5, kFormatFourToEightDecimals, "1,5000"},
        {1.123456789, kFormatFourToEightDecimals, "1,12345679"},
        {12.5, "0", "13"},
        {-12.5, "0", "-13"},
        {7, "0.00", "7,00"},
        {1e20, kFormatGroupedWhole, "100 000 000 000 000 000 000"},
        // Half away from zero on the number as written, not on its binary approximation.
        {2.675, kFormatStandard, "2,68"},
        {1.005, "0.00", "1,01"},
        {-2.675, kFormatStandard, "-2,68"},
        {999.995, kFormatStandard, "1 000,00"},
        {0.005, kFormatFixed, "0,01"},
        // A value that rounds to zero has no sign.
        {-0.004, kFormatStandard, "0,00"},
        {-0.4, "0", "0"},
        // Text that reads as a number is formatted; other text is left alone.
        {QStringLiteral("1 234,5"), kFormatStandard, "1 234,50"},
        {QStringLiteral("abc"), kFormatStandard, "abc"},
        {QStringLiteral(""), kFormatStandard, ""},
        {QVariant(), kFormatStandard, ""},
        {QStringLiteral("æøå abc"), kFormatUpperCase, "ÆØÅ ABC"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.format), QString::fromUtf8(c.shown))
            << c.value.toString().toStdString() << " as " << c.format.toStdString();
}

TEST(FormatNumbers, UsesTheNotationsSeparators)
{
    Notation us;
    us.decimalMark = QLatin1Char('.');
    us.groupSeparator = QLatin1Char(',');
    // Text input is read in the same notation, so 1,234.5 is taken as 1234.5 before it is
    // formatted.
    EXPECT_EQ(FormatNumber(-1234567.891, kFormatStandard, us), QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(Format(QStringLiteral("1,234.5"), kFormatFixed, us), QStringLiteral("1234.50"));
}

// A format read once writes what FormatNumber writes, in either notation.
TEST(FormatNumbers, FormatReadOnceWritesTheSameTexts)
{
    Notation us;
    us.decimalMark = QLatin1Char('.');
    us.groupSeparator = QLatin1Char(',');
    struct Case {
        double value;
        QString format;
        const char *norwegian;
        const char *english;
    };
    // Negative zero and values that round to zero print with no sign, while −0.005 keeps its sign
    // as −0,01. The smallest double prints 0,00. A # digit is dropped when zero, so 0.07 as #.##
    // gives ,07, and 000.0# pads 100 to 100,0.
    const Case cases[] = {
        {0, kFormatStandard, "0,00", "0.00"},
        {-0.0, kFormatStandard, "0,00", "0.00"},
        {-0.004, kFormatStandard, "0,00", "0.00"},
        {-0.005, kFormatStandard, "-0,01", "-0.01"},
        {0.995, kFormatStandard, "1,00", "1.00"},
        {-999999.995, kFormatStandard, "-1 000 000,00", "-1,000,000.00"},
        {1e12, kFormatStandard, "1 000 000 000 000,00", "1,000,000,000,000.00"},
        {-1000, kFormatStandard, "-1 000,00", "-1,000.00"},
        {100000, kFormatStandard, "100 000,00", "100,000.00"},
        {5e-324, kFormatStandard, "0,00", "0.00"},
        {123.456, kFormatFixed, "123,46", "123.46"},
        {-1e12, "#,##0.0000", "-1 000 000 000 000,0000", "-1,000,000,000,000.0000"},
        {12345678.9, "#,##0.000", "12 345 678,900", "12,345,678.900"},
        {123456.5, kFormatGroupedWhole, "123 457", "123,457"},
        {999.5, kFormatGroupedWhole, "1 000", "1,000"},
        {-0.5, kFormatGroupedWhole, "-1", "-1"},
        {0.125, "0.00", "0,13", "0.13"},
        {1e-7, "#,##0.00", "0,00", "0.00"},
        {0.00049999, kFormatFourToEightDecimals, "0,00049999", "0.00049999"},
        {9.9999999999995, kFormatTwelveDecimals, "10,000000000000", "10.000000000000"},
        {100, "000.0#", "100,0", "100.0"},
        {0.07, "#.##", ",07", ".07"},
    };
    for (const Case &c : cases) {
        const NumberFormat format(c.format);
        EXPECT_EQ(format.text(c.value), QString::fromUtf8(c.norwegian)) << c.value << " as " << c.format.toStdString();
        EXPECT_EQ(format.text(c.value, us), QString::fromUtf8(c.english)) << c.value << " as " << c.format.toStdString();
        EXPECT_EQ(FormatNumber(c.value, c.format, us), QString::fromUtf8(c.english)) << c.value;
    }
    // A date format is not a number format, and a NumberFormat built from it writes the plain
    // number with the decimal mark.
    EXPECT_FALSE(NumberFormat(kFormatDayMonthNameYear).isNumberFormat());
    EXPECT_EQ(NumberFormat(kFormatDayMonthNameYear).text(1234.5), QStringLiteral("1234,5"));
}

TEST(FormatDates, PatternsAndNames)
{
    const QDate march5(2002, 3, 5);
    struct Case {
        QVariant value;
        QString format;
        const char *shown;
    };
    // Months use lowercase Norwegian short names, and a slash in a pattern is written as a point.
    // Text is formatted only when it reads as a date, so Kjøp is left as it was.
    const Case cases[] = {
        {march5, kFormatDayMonthNameYear, "05-mar-02"},
        {march5, kFormatDayMonthNameFullYear, "05-mar-2002"},
        {march5, kFormatDayMonthName, "5 - mar"},
        {march5, "dd.mm.yy", "05.03.02"},
        {march5, "dd.mm.yyyy", "05.03.2002"},
        {march5, kFormatGeneralDate, "05.03.2002"},
        {march5, kFormatShortDate, "05.03.2002"},
        {march5, "dd/mm/yy", "05.03.02"},
        {QDate(2002, 5, 17), "d. mmm", "17. mai"},
        {QDate(2002, 10, 1), "mmm", "okt"},
        {QDate(2002, 12, 24), kFormatDayMonthNameYear, "24-des-02"},
        {QStringLiteral("2002-03-05"), kFormatDayMonthNameYear, "05-mar-02"},
        {QStringLiteral("5.3.02"), kFormatDayMonthName, "5 - mar"},
        {QStringLiteral("Kjøp"), kFormatDayMonthNameYear, "Kjøp"},
        // Typing shortcuts need today: a bare number is not a date here.
        {QStringLiteral("5"), kFormatDayMonthNameYear, "5"},
        {QTime(1, 2, 3), "hh:mm:ss", "01:02:03"},
        {QDateTime(march5, QTime(14, 30, 5)), "dd.mm.yyyy hh:mm:ss", "05.03.2002 14:30:05"},
        {QDateTime(march5, QTime(14, 30, 5)), kFormatGeneralDate, "05.03.2002 14:30:05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, c.format), QString::fromUtf8(c.shown))
            << c.value.toString().toStdString() << " as " << c.format.toStdString();
    // An invalid QDate formats to an empty text.
    EXPECT_EQ(FormatDate(QDate(), kFormatDayMonthNameYear), QString());
}

TEST(FormatPrecision, DerivesTheNumberFormat)
{
    struct Case {
        double precision;
        const char *format;
    };
    // Precision is rounded to whole decimals: 2.5 goes up to three, 0.4 and negatives to none, and
    // 99 is held at ten decimals.
    const Case cases[] = {
        {3, "#,##0.000"}, {0, "#,##0"}, {2.5, "#,##0.000"}, {0.4, "#,##0"},
        {-1, "#,##0"}, {6, "#,##0.000000"}, {99, "#,##0.0000000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrecisionFormat(c.precision), QLatin1String(c.format)) << c.precision;
    EXPECT_EQ(FormatNumber(2.5, PrecisionFormat(3)), QStringLiteral("2,500"));
}
