/*
 * Checks the conversions between typed or stored text and dates or numbers, in the Norwegian
 * notation by default and in others passed in. Dates are read with a fixed today and written in
 * the notation's order; numbers are read strictly, limited in size and written in a plain or a
 * general form. Short checks cover file existence, text replacement and insertion, and choosing a
 * print font. dotNotation supplies the month-first, decimal-point notation used for the
 * non-default cases.
 */
#include "data/Conversions.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures show texts, not their bytes.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

#include <limits>

namespace {

// A fixed today, so dates typed without month or year resolve the same way on every run.
const QDate kToday(2003, 8, 15);

// Decimal point, comma grouping, month before day and a slash between the date parts.
Notation dotNotation()
{
    Notation n;
    n.decimalMark = QLatin1Char('.');
    n.groupSeparator = QLatin1Char(',');
    n.dateOrder = Notation::DateOrder::MonthDayYear;
    n.dateSeparator = QLatin1Char('/');
    return n;
}

} // namespace

TEST(ConversionsDateFromText, ReadsTypedDatesWithTodayFixed)
{
    struct Case {
        const char *typed;
        const char *shown;
    };
    // Digits only: one or two give the day in today's month, four add the month, six a two-digit
    // year and eight a full year; other digit counts are refused. Typed digits roll over (day 32
    // of month 13 in 2003 is 1 February 2004), while dates written with separators must exist.
    // Two-digit years 29 and below fall in 2000s, 30 and above in 1900s; years below 100 are
    // refused.
    const Case cases[] = {
        {"5", "05.08.2003"},
        {"0503", "05.03.2003"},
        {"050302", "05.03.2002"},
        {"05031999", "05.03.1999"},
        {"5.3.02", "05.03.2002"},
        {"3213", "01.02.2004"},
        {"ab", ""},
        {"31.02.2003", ""},
        {"", ""},
        {"0000", "30.11.2002"},         // day 0 of month 0
        {"00", "31.07.2003"},           // day 0 is the last day of the previous month
        {"31", "31.08.2003"},
        {"290203", "01.03.2003"},       // typed digits roll over ...
        {"29.02.2003", ""},             // ... a written date does not
        {"050329", "05.03.2029"},
        {"050330", "05.03.1930"},
        {"5-3-99", "05.03.1999"},
        {"5/3/2002", "05.03.2002"},
        {" 5.3.02 ", "05.03.2002"},
        {"5.3", "05.03.2003"},
        {"05-mar-02", "05.03.2002"},
        {"5.mai.2002", "05.05.2002"},
        {"2002-03-05", "05.03.2002"},   // as stored
        {"2003-02-30", ""},
        {"0099-12-31", ""},             // stored form, yet before the years a date may have
        {"0100-01-01", "01.01.0100"},
        {"5a", ""},
        {"05x3", ""},
        {"0503x2", ""},
        {"5.3.200", ""},
        {"5..02", ""},
        {"1.13.2002", ""},
        {"123", ""},
        {"12345", ""},
        {"1234567", ""},
        {"123456789", ""},
    };
    // Shown in the Norwegian notation, day.month.year with leading zeros.
    for (const Case &c : cases)
        EXPECT_EQ(DateFromText(QString::fromUtf8(c.typed), kToday), QString::fromUtf8(c.shown))
            << "typed " << c.typed;
}

TEST(ConversionsDateFromText, DayBeyondAThirtyDayMonthRollsOver)
{
    const QDate september(2003, 9, 10);
    EXPECT_EQ(DateFromText(QStringLiteral("29"), september), QStringLiteral("29.09.2003"));
    EXPECT_EQ(DateFromText(QStringLiteral("30"), september), QStringLiteral("30.09.2003"));
    // 31 in a 30-day September rolls over to 1 October, while 30 stays.
    EXPECT_EQ(DateFromText(QStringLiteral("31"), september), QStringLiteral("01.10.2003"));
}

TEST(ConversionsDateFromText, ValuesAndNotations)
{
    // A null value gives empty text, and a date value is only formatted.
    EXPECT_EQ(DateFromText(QVariant(), kToday), QString());
    EXPECT_EQ(DateFromText(QDate(2002, 3, 5), kToday), QStringLiteral("05.03.2002"));
    // A number is read like typed digits: 5 becomes the 5th of today's month.
    EXPECT_EQ(DateFromText(5, kToday), QStringLiteral("05.08.2003"));

    // An unknown today leaves only complete dates.
    EXPECT_FALSE(DateValueFromText(QStringLiteral("5"), QDate()).isValid());
    EXPECT_FALSE(DateValueFromText(QStringLiteral("5.3"), QDate()).isValid());
    EXPECT_EQ(DateValueFromText(QStringLiteral("5.3.02"), QDate()), QDate(2002, 3, 5));

    const Notation us = dotNotation();
    // In the month-first notation 3/5 is 5 March; the stored form is read in any notation.
    EXPECT_EQ(DateFromText(QStringLiteral("3/5/02"), kToday, us), QStringLiteral("03/05/2002"));
    EXPECT_EQ(DateFromText(QStringLiteral("2002-03-05"), kToday, us), QStringLiteral("03/05/2002"));
    Notation iso;
    iso.dateOrder = Notation::DateOrder::YearMonthDay;
    iso.dateSeparator = QLatin1Char('-');
    EXPECT_EQ(DateFromText(QStringLiteral("02.3.5"), kToday, iso), QStringLiteral("2002-03-05"));
    // Year first; when only two parts are typed they are month and day, with the year taken from
    // today.
    EXPECT_EQ(DateFromText(QStringLiteral("3.5"), kToday, iso), QStringLiteral("2003-03-05"));
}

TEST(ConversionsIsoDate, RoundTripsAndRejects)
{
    EXPECT_EQ(IsoDate(QDate(2002, 3, 5)), QStringLiteral("2002-03-05"));
    EXPECT_EQ(IsoDate(QDate()), QString());
    // IsoDate matches Qt's ISO form across the whole range, years below 100, above 9999, zero and
    // negative included.
    for (const QDate date : {QDate(1, 1, 1), QDate(99, 12, 31), QDate(1899, 12, 30), QDate(2024, 2, 29),
                             QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(0, 6, 1), QDate(-44, 3, 15)})
        EXPECT_EQ(IsoDate(date), date.toString(Qt::ISODate)) << date.toJulianDay();
    EXPECT_EQ(DateFromIso(QStringLiteral("2002-03-05")), QDate(2002, 3, 5));
    EXPECT_FALSE(DateFromIso(QStringLiteral("05.03.2002")).isValid());
    // DateFromIso accepts exactly what Qt's ISO reading accepts, for valid and invalid texts
    // alike.
    for (const char *text : {"2024-02-29", "2023-02-29", "0000-01-01", "2002-13-01", "2002-00-10", "2002-3-05",
                             "2002/03/05", "2002-03-05T10:00", "20020305", "２002-03-05", ""})
        EXPECT_EQ(DateFromIso(QString::fromUtf8(text)), QDate::fromString(QString::fromUtf8(text), Qt::ISODate))
            << text;
}

TEST(ConversionsNumberOrZero, ReadsNumbersStrictlyInTheNotation)
{
    struct Case {
        QVariant value;
        double expected;
        bool readsAsNumber;
    };
    // Text is read in the Norwegian notation: space or no-break space groups, comma for decimals,
    // spaces around a sign, an exponent; anything else reads as 0. Values already numeric are
    // converted as they are (true is 1) and a date gives 0.
    const Case cases[] = {
        {QVariant(), 0, false},
        {QStringLiteral(""), 0, false},
        {QStringLiteral("abc"), 0, false},
        {QStringLiteral("0"), 0, true},
        {QStringLiteral("1 234,50"), 1234.5, true},
        {QStringLiteral("1\u00A0234,5"), 1234.5, true},
        {QStringLiteral("-3,5"), -3.5, true},
        {QStringLiteral(" - 2,5 "), -2.5, true},
        {QStringLiteral("+7"), 7, true},
        {QStringLiteral(",5"), 0.5, true},
        {QStringLiteral("1e3"), 1000, true},
        {QStringLiteral("2,5E-2"), 0.025, true},
        {QStringLiteral("1e"), 0, false},
        {QStringLiteral("12a"), 0, false},
        {QStringLiteral("--1"), 0, false},
        {QStringLiteral(" 234"), 234, true},
        {QStringLiteral("1,2,3"), 0, false},
        {QStringLiteral("1e999"), 0, false},
        {42, 42, false},
        {2.5, 2.5, false},
        {true, 1, false},
        {QDate(2002, 3, 5), 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(NumberOrZero(c.value), c.expected) << c.value.toString().toStdString();
        // ReadsAsNumber takes only text, so it is checked just for the string cases.
        if (c.value.typeId() == QMetaType::QString) {
            EXPECT_EQ(ReadsAsNumber(c.value.toString()), c.readsAsNumber) << c.value.toString().toStdString();
        }
    }
}

TEST(ConversionsNumberOrZero, ReadsADecimalPointInAnOtherwisePlainNumber)
{
    struct Case {
        const char *typed;
        double expected;
        bool readsAsNumber;
    };
    // A point is taken as the decimal mark only in a number with no comma or grouping, so 1.234 is
    // one and a quarter-thousandth, not 1234.
    const Case cases[] = {
        {"12.5", 12.5, true},
        {"-0.25", -0.25, true},
        {" 7.5 ", 7.5, true},
        {".5", 0.5, true},
        {"1234.5", 1234.5, true},
        {"2.5E-2", 0.025, true},
        {"1.234", 1.234, true},
        // Grouping and the comma keep the Norwegian reading; a mix is no number.
        {"1 234,5", 1234.5, true},
        {"1,234.5", 0, false},
        {"1 234.5", 0, false},
        {"1.234,5", 0, false},
        {"1.234.567", 0, false},
        {"12.5a", 0, false},
        {".", 0, false},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_DOUBLE_EQ(NumberOrZero(typed), c.expected) << c.typed;
        EXPECT_EQ(ReadsAsNumber(typed), c.readsAsNumber) << c.typed;
    }
    // Where the point is the notation's own mark, the comma stays a group separator.
    EXPECT_DOUBLE_EQ(NumberOrZero(QStringLiteral("1,234"), dotNotation()), 1234);
}

TEST(ConversionsNumberOrZero, AbsurdlyLargeNumbersAreNoNumbers)
{
    struct Case {
        const char *typed;
        bool readsAsNumber;
    };
    // From 1e15 in size upward text is no number, while 999999999999999 and 1e14 still read; a
    // tiny value such as 1e-300 is fine.
    const Case cases[] = {
        {"1e300", false},  {"-1e300", false}, {"1e15", false},     {"-1E15", false},
        {"1000000000000000", false},          {"1e999", false},    {"999999999999999", true},
        {"-99999999999999,9", true},          {"1e14", true},      {"1e-300", true},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(ReadsAsNumber(typed), c.readsAsNumber) << c.typed;
        // Every reader applies the same size limit; a refused text gives 0 from each, and "0" for
        // SQL.
        EXPECT_EQ(ParseDecimalText(typed).has_value(), c.readsAsNumber) << c.typed;
        if (!c.readsAsNumber) {
            EXPECT_EQ(NumberOrZero(typed), 0) << c.typed;
            EXPECT_EQ(DecimalTextToNumber(typed), 0) << c.typed;
            EXPECT_EQ(SqlNumber(typed), QStringLiteral("0")) << c.typed;
        }
    }
    // A stored number is what it is.
    EXPECT_EQ(NumberOrZero(1e300), 1e300);
}

TEST(ConversionsNumberOrZero, FollowsAnotherNotation)
{
    const Notation us = dotNotation();
    // In the month-first notation the comma groups and the point is the decimal mark, so the
    // Norwegian form reads as 0.
    EXPECT_DOUBLE_EQ(NumberOrZero(QStringLiteral("1,234.5"), us), 1234.5);
    EXPECT_DOUBLE_EQ(NumberOrZero(QStringLiteral("1 234,5"), us), 0);
}

TEST(ConversionsTextOrEmpty, GivesTheValueAsText)
{
    EXPECT_EQ(TextOrEmpty(QVariant()), QString());
    // Trailing spaces are removed, leading ones kept.
    EXPECT_EQ(TextOrEmpty(QStringLiteral("  ab  ")), QStringLiteral("  ab"));
    // Numbers and dates are written in the Norwegian notation, with seconds added for a date and
    // time.
    EXPECT_EQ(TextOrEmpty(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(TextOrEmpty(-3), QStringLiteral("-3"));
    EXPECT_EQ(TextOrEmpty(QDate(2002, 3, 5)), QStringLiteral("05.03.2002"));
    EXPECT_EQ(TextOrEmpty(QDateTime(QDate(2002, 3, 5), QTime(14, 30))), QStringLiteral("05.03.2002 14:30:00"));
}

TEST(ConversionsNumberText, WritesTheShortestExactForm)
{
    struct Case {
        double value;
        const char *plain;
        const char *general;
    };
    // PlainNumber writes the shortest digits that give the same double back, with a point and
    // never an exponent. GeneralNumber rounds to 15 significant digits with the notation's mark
    // (0.30000000000000004 becomes 0,3, 1234567890123456 becomes 1234567890123460), except that
    // -999999999999999.9 keeps its digits, since rounding would reach a size that reads as no
    // number.
    const Case cases[] = {
        {2.5, "2.5", "2,5"},
        {3, "3", "3"},
        {-0.0, "0", "0"},
        {1e-7, "0.0000001", "0,0000001"},
        {-1234.5, "-1234.5", "-1234,5"},
        {0.1 + 0.2, "0.30000000000000004", "0,3"},
        {0.65 * 3, "1.9500000000000002", "1,95"},
        {123456789.123456, "123456789.123456", "123456789,123456"},
        {1e21, "1000000000000000000000", "1000000000000000000000"},
        {-600, "-600", "-600"},
        {999999999999999, "999999999999999", "999999999999999"},
        {1234567890123456, "1234567890123456", "1234567890123460"},
        {123.45, "123.45", "123,45"},
        {-0.000123, "-0.000123", "-0,000123"},
        {100000000000000.5, "100000000000000.5", "100000000000000"},
        {10000000000000.25, "10000000000000.25", "10000000000000,2"},
        {1000000000000000.5, "1000000000000000.5", "1000000000000000"},
        {-999999999999999.9, "-999999999999999.9", "-999999999999999,9"},  // not rounded up to no number
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlainNumber(c.value), QLatin1String(c.plain));
        EXPECT_EQ(GeneralNumber(c.value), QLatin1String(c.general));
    }
    // With the other notation the general form uses a point.
    EXPECT_EQ(GeneralNumber(-1234.5, dotNotation()), QStringLiteral("-1234.5"));
}

TEST(ConversionsSqlNumber, WritesADecimalPointWithoutGrouping)
{
    // Grouping is dropped and a point written; text that is no number and a null value give "0".
    EXPECT_EQ(SqlNumber(QStringLiteral("1 234,5")), QStringLiteral("1234.5"));
    EXPECT_EQ(SqlNumber(QStringLiteral("abc")), QStringLiteral("0"));
    EXPECT_EQ(SqlNumber(QVariant()), QStringLiteral("0"));
    EXPECT_EQ(SqlNumber(-2.25), QStringLiteral("-2.25"));
    EXPECT_EQ(SqlNumber(QStringLiteral("1,234.5"), dotNotation()), QStringLiteral("1234.5"));
}

TEST(ConversionsDecimalText, AcceptsEitherDecimalMark)
{
    struct Case {
        const char *text;
        std::optional<double> parsed;
        double number;
    };
    // ParseDecimalText takes either mark but not both; DecimalTextToNumber gives 0 where nothing
    // parses, except that True gives -1.
    const Case cases[] = {
        {"123,5", 123.5, 123.5},
        {"123.5", 123.5, 123.5},
        {" -0.25 ", -0.25, -0.25},
        {".5", 0.5, 0.5},
        {"42", 42, 42},
        {"1.234,5", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"True", std::nullopt, -1},
        {"False", std::nullopt, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseDecimalText(QLatin1String(c.text)), c.parsed) << c.text;
        EXPECT_DOUBLE_EQ(DecimalTextToNumber(QLatin1String(c.text)), c.number) << c.text;
    }
}

TEST(ConversionsDecimalComma, ProbesTheNotation)
{
    // True for the Norwegian notation's comma, false for the point notation.
    EXPECT_TRUE(DecimalCommaOf(Notation::norwegian()));
    EXPECT_FALSE(DecimalCommaOf(dotNotation()));
}

TEST(ConversionsFileExists, TellsFilesFromEverythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("AKSJE.MDB"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Held open by someone else and unreadable: it still exists.
    f.setPermissions(QFileDevice::Permissions());

    // The file is held open with no permissions and still counts as existing.
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("no-folder/AKSJE.MDB"))));
    // A folder is not a file, and an empty path is nothing.
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(ConversionsText, ReplaceFirstAndInsertText)
{
    // Only the first match is replaced, and matching is case-sensitive.
    EXPECT_EQ(ReplaceFirst(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), QStringLiteral("a+b-c"));
    EXPECT_EQ(ReplaceFirst(QStringLiteral("abc"), QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("abc"));
    // An empty search text leaves the text unchanged.
    EXPECT_EQ(ReplaceFirst(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));

    struct Case {
        int position;
        const char *result;
    };
    // Positions count from 1: 1 inserts in front, length + 1 at the end; a larger position goes to
    // the end and 0 or below to the front.
    const Case cases[] = {{1, "Xabc"}, {2, "aXbc"}, {4, "abcX"}, {9, "abcX"}, {0, "Xabc"}, {-3, "Xabc"}};
    for (const Case &c : cases)
        EXPECT_EQ(InsertText(QStringLiteral("X"), QStringLiteral("abc"), c.position), QLatin1String(c.result))
            << "position " << c.position;
    EXPECT_EQ(InsertText(QString(), QString(), 1), QString());
}

TEST(ConversionsDefaultPrintFont, ChoosesFromThePrintersFonts)
{
    const QString current = QStringLiteral("Printer Default");
    // The saved name is found inside "Times New Roman;".
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("Times New Roman"), QStringLiteral("Arial")}, QStringLiteral("Times"), current),
              QStringLiteral("Times"));
    // Without a saved name Arial is picked from Courier and Arial.
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("Courier"), QStringLiteral("Arial")}, QString(), current),
              QStringLiteral("Arial"));
    // Times New Roman is picked before Arial whatever their order.
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("Arial"), QStringLiteral("Times New Roman")}, QString(), current),
              QStringLiteral("Times New Roman"));
    // Spaces after a saved name are removed before matching.
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("Garamond"), QStringLiteral("Arial")}, QStringLiteral("Garamond  "), current),
              QStringLiteral("Garamond"));
    // A saved name the printer lacks falls back to Arial.
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("Arial")}, QStringLiteral("Garamond"), current), QStringLiteral("Arial"));
    // With neither a saved name nor a known font, the current font is kept.
    EXPECT_EQ(DefaultPrintFont({QStringLiteral("DejaVu Sans")}, QString(), current), current);
}
