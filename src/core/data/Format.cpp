/*
 * Turns values into display text by the system's named formats. NumberFormat reads a number
 * pattern once into digit counts; text() builds the value's shortest decimal digits, rounds them
 * as text, trims and pads them to the pattern and writes them with the notation's marks. Date
 * patterns are walked token by token in formatMoment, and Format picks between the two by the
 * value's type and whether the format parses as a number pattern.
 */
#include "data/Format.h"

#include "data/Conversions.h"

#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Thousands: a number of 1e308 has 309 integer digits; most have far fewer.
using DigitBuffer = QVarLengthArray<char, 64>;

// The digits of |v| in its shortest decimal form that reads back as v (2.675 gives 2 and 675),
// the integer digits first; the fraction is cut after keepDecimals + 1 digits, as rounding to
// keepDecimals looks no further.
struct Digits {
    // ASCII digits with no point or sign; the first integerCount of them are the integer part, the
    // rest the fraction.
    DigitBuffer all;
    qsizetype integerCount = 0;
    qsizetype fractionCount() const { return all.size() - integerCount; }
};

Digits shortestDigits(double v, int keepDecimals)
{
    std::array<char, 32> text{};
    const char *begin = text.data();
    // std::to_chars without a precision gives the shortest form that reads back as the same
    // double; the sign is taken off here and set again by text().
    const char *end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(v),
                                    std::chars_format::scientific).ptr;
    // "d.ddde+XX" or "de-XX"
    const char *e = std::find(begin, end, 'e');
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    DigitBuffer mantissa;
    for (const char *c = begin; c != e; ++c)
        if (*c != '.')
            mantissa.append(*c);

    // Example: 0.00123 reads "1.23e-03", exponent -3, so integerLength is -2: two zeros go before
    // "123" and integerCount stays 0. 12300 reads "1.23e+04", integerLength 5, and two zeros are
    // added after "123".
    const qsizetype integerLength = exponent + 1;
    Digits d;
    if (integerLength <= 0) {
        // The leading zeros are capped at keepDecimals + 1, as none beyond that are kept; 1e-300
        // thus never builds 299 of them.
        d.all.insert(d.all.cend(), std::min<qsizetype>(-integerLength, keepDecimals + 1), '0');
        d.all.append(mantissa.constData(), mantissa.size());
    } else {
        d.all.append(mantissa.constData(), mantissa.size());
        if (integerLength > mantissa.size())
            d.all.insert(d.all.cend(), integerLength - mantissa.size(), '0');
        d.integerCount = integerLength;
    }
    // With keepDecimals 2, 0.00123 ends as "001": the third decimal is kept only to decide the
    // rounding.
    d.all.resize(std::min(d.all.size(), d.integerCount + keepDecimals + 1));
    return d;
}

// Rounds half away from zero at the given number of decimals.
void roundDigits(Digits &d, int decimals)
{
    if (d.fractionCount() <= decimals)
        return;
    // Example: 2.675 at two decimals is "2675"; the '5' rounds up, giving "268".
    const bool up = d.all[d.integerCount + decimals] >= '5';
    d.all.resize(d.integerCount + decimals);
    if (!up)
        return;
    qsizetype i = d.all.size() - 1;
    // A carry through nines: 9.995 becomes "999", the nines turn to zeros, and with no digit left
    // to raise a '1' goes in front, so the integer part grows to "10", giving 10.00.
    for (; i >= 0 && d.all[i] == '9'; --i)
        d.all[i] = '0';
    if (i >= 0) {
        ++d.all[i];
    } else {
        d.all.insert(d.all.cbegin(), '1');
        ++d.integerCount;
    }
}

} // namespace

NumberFormat::NumberFormat(const QString &format)
{
    if (format == kFormatStandard) {
        m_pattern = Pattern{true, 1, 2, 2};
        return;
    }
    if (format == kFormatFixed) {
        m_pattern = Pattern{false, 1, 2, 2};
        return;
    }
    // Any character other than the four the pattern knows, a second '.', or a ',' in the decimals
    // leaves m_pattern empty, so date patterns such as "dd-mmm-yy" are not number formats.
    Pattern p;
    bool placeholder = false;
    bool inDecimals = false;
    for (QChar c : format) {
        if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
        } else if (c == QLatin1Char(',') && !inDecimals) {
            p.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // "0.0000####" gives minIntegerDigits 1, minDecimals 4 and maxDecimals 8.
            placeholder = true;
            if (inDecimals) {
                p.maxDecimals += 1;
                p.minDecimals += c == QLatin1Char('0') ? 1 : 0;
            } else {
                p.minIntegerDigits += c == QLatin1Char('0') ? 1 : 0;
            }
        } else {
            return;
        }
    }
    // A format with no placeholder, the empty one included, is not a number format.
    if (placeholder)
        m_pattern = p;
}

// Numbers are rounded half away from zero on their shortest decimal form, not on the binary
// double: 2.675 is stored as 2.67499999... yet reads "2.675", so it shows as 2,68 with two
// decimals, as a user who typed it expects.
QString NumberFormat::text(double v, const Notation &n) const
{
    if (!m_pattern || !std::isfinite(v))
        return GeneralNumber(v, n);
    const Pattern &p = *m_pattern;

    Digits d = shortestDigits(v, p.maxDecimals);
    roundDigits(d, p.maxDecimals);
    // Trailing zeros are removed down to minDecimals, and zeros are then added up to it.
    while (d.fractionCount() > p.minDecimals && d.all.back() == '0')
        d.all.removeLast();
    if (d.fractionCount() < p.minDecimals)
        d.all.insert(d.all.cend(), p.minDecimals - d.fractionCount(), '0');
    // Leading integer zeros are dropped and then refilled to minIntegerDigits: with "#,##0", 0.4
    // rounds to no digits at all and gets back its one "0".
    qsizetype leadingZeros = 0;
    while (leadingZeros < d.integerCount && d.all[leadingZeros] == '0')
        ++leadingZeros;
    d.all.remove(0, leadingZeros);
    d.integerCount -= leadingZeros;
    if (d.integerCount < p.minIntegerDigits) {
        d.all.insert(d.all.cbegin(), p.minIntegerDigits - d.integerCount, '0');
        d.integerCount = p.minIntegerDigits;
    }

    const bool zero = std::all_of(d.all.cbegin(), d.all.cend(), [](char c) { return c == '0'; });
    // A value that rounds to all zeros loses its minus, so -0.001 in "Fixed" shows as zero with
    // two decimals and no sign.
    const bool minus = v < 0 && !zero;
    // Seven integer digits take (7 - 1) / 3 = 2 separators; the text is sized exactly and filled
    // through a pointer.
    const qsizetype separators = p.grouping && d.integerCount > 0 ? (d.integerCount - 1) / 3 : 0;
    const qsizetype fraction = d.fractionCount();
    QString text(qsizetype(minus) + d.integerCount + separators + (fraction > 0 ? fraction + 1 : 0),
                 Qt::Uninitialized);
    QChar *out = text.data();
    if (minus)
        *out++ = QLatin1Char('-');
    for (qsizetype i = 0; i < d.integerCount; ++i) {
        // A separator goes before each digit that has a multiple of three digits after it, so
        // "1234567" gets one before 234 and one before 567.
        if (separators > 0 && i > 0 && (d.integerCount - i) % 3 == 0)
            *out++ = n.groupSeparator;
        *out++ = QLatin1Char(d.all[i]);
    }
    if (fraction > 0) {
        *out++ = n.decimalMark;
        for (qsizetype i = d.integerCount; i < d.all.size(); ++i)
            *out++ = QLatin1Char(d.all[i]);
    }
    return text;
}

namespace {

// Appends v with at least two digits.
void appendTwoDigits(QString &out, int v)
{
    // Values outside 0 to 99 go through QString::arg with width 2 and zero fill, so they are not
    // cut.
    if (v < 0 || v > 99) {
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        return;
    }
    out += QLatin1Char(char('0' + v / 10));
    out += QLatin1Char(char('0' + v % 10));
}

// Appends v with one digit or two.
void appendDigits(QString &out, int v, qsizetype run)
{
    if (run >= 2)
        appendTwoDigits(out, v);
    else
        out += QString::number(v);
}

// Counts the run of the same letter starting at from, ignoring case, so "DD" is read as "dd".
qsizetype runLength(const QString &format, qsizetype from)
{
    const QChar c = format.at(from).toLower();
    qsizetype end = from;
    while (end < format.size() && format.at(end).toLower() == c)
        ++end;
    return end - from;
}

QString formatMoment(QDate d, QTime t, const QString &format, const Notation &n)
{
    if (format == kFormatShortDate)
        return DateText(d, n);

    QString out;
    // Room for the text of any date pattern, so that it is allocated once.
    out.reserve(format.size() + 8);
    bool afterHour = false;  // "m" right after an hour token means minutes, as in "hh:mm:ss"
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        const qsizetype run = runLength(format, i);
        if (c == QLatin1Char('d')) {
            appendDigits(out, d.day(), run);
            // At most two letters are taken per token; what is left of a longer run is read as the
            // next token.
            i += std::min<qsizetype>(run, 2);
            afterHour = false;
        } else if (c == QLatin1Char('m') && run >= 3) {
            out += MonthAbbreviation(d.month());
            i += 3;
            afterHour = false;
        } else if (c == QLatin1Char('m') || c == QLatin1Char('n')) {
            // Literal text such as ':' leaves afterHour as it is, so in "hh:mm" the mm reads
            // minutes; any other token clears it.
            const int value = c == QLatin1Char('n') || afterHour ? t.minute() : d.month();
            appendDigits(out, value, run);
            i += std::min<qsizetype>(run, 2);
            afterHour = false;
        } else if (c == QLatin1Char('y') && run >= 2) {
            if (run >= 4)
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            else
                appendTwoDigits(out, d.year() % 100);
            i += run >= 4 ? 4 : 2;
            afterHour = false;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            const int value = c == QLatin1Char('h') ? t.hour() : t.second();
            appendDigits(out, value, run);
            i += std::min<qsizetype>(run, 2);
            afterHour = c == QLatin1Char('h');
        } else if (c == QLatin1Char('/')) {
            out += n.dateSeparator;
            ++i;
        } else {
            out += format.at(i);
            ++i;
        }
    }
    return out;
}

// The value as it reads without a format: text as it is, anything else as TextOrEmpty.
QString plainText(const QVariant &value, const Notation &n)
{
    return value.typeId() == QMetaType::QString ? value.toString() : TextOrEmpty(value, n);
}

bool isGeneral(const QString &format)
{
    return format.isEmpty() || format == kFormatGeneralDate;
}

} // namespace

QString FormatNumber(double v, const QString &format, const Notation &n)
{
    return NumberFormat(format).text(v, n);
}

QString FormatDate(QDate d, const QString &format, const Notation &n)
{
    if (!d.isValid())
        return {};
    return isGeneral(format) ? DateText(d, n) : formatMoment(d, QTime(0, 0), format, n);
}

QString Format(const QVariant &value, const QString &format, const Notation &n)
{
    if (value.isNull())
        return {};
    if (format == kFormatUpperCase)
        return plainText(value, n).toUpper();

    // The number test comes first: anything that is no number and no text reading as one is
    // returned as plain text here, without trying the date branches.
    if (NumberFormat(format).isNumberFormat()) {
        // Bools and texts that read as numbers are turned into a double by NumberOrZero before
        // formatting.
        if (IsNumberValue(value) || value.typeId() == QMetaType::Bool
            || (value.typeId() == QMetaType::QString && ReadsAsNumber(value.toString(), n)))
            return FormatNumber(NumberOrZero(value, n), format, n);
        return plainText(value, n);
    }

    switch (value.typeId()) {
    case QMetaType::QDate:
        return FormatDate(value.toDate(), format, n);
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        if (isGeneral(format))
            return TextOrEmpty(value, n);
        // A time alone counts from the old engine's day zero.
        const QDateTime moment = value.typeId() == QMetaType::QTime
                                     ? QDateTime(QDate(1899, 12, 30), value.toTime())
                                     : value.toDateTime();
        return formatMoment(moment.date(), moment.time(), format, n);
    }
    case QMetaType::QString: {
        // A text that holds no complete date is returned unchanged.
        const QDate d = DateValueFromText(value, QDate(), n);
        return d.isValid() ? FormatDate(d, format, n) : value.toString();
    }
    default:
        return plainText(value, n);
    }
}

QString PrecisionFormat(double precision)
{
    constexpr double maxDecimals = 10;
    // The precision is capped at 10 decimals and rounded: 2.4 gives "#,##0.00" and 0.4 gives
    // "#,##0".
    const double decimals = std::round(std::min(precision, maxDecimals));
    // The negated test also sends a negative or NaN precision to the whole-number format.
    if (!(decimals > 0))
        return kFormatGroupedWhole;
    return kFormatGroupedWhole + QLatin1Char('.') + QString(int(decimals), QLatin1Char('0'));
}
