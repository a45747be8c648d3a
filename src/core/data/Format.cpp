#include "data/Format.h"

#include "data/Conversions.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

struct NumberPattern {
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

std::optional<NumberPattern> numberPattern(const QString &format)
{
    if (format == kFormatStandard)
        return NumberPattern{true, 1, 2, 2};
    if (format == kFormatFixed)
        return NumberPattern{false, 1, 2, 2};

    NumberPattern p;
    bool placeholder = false;
    bool inDecimals = false;
    for (QChar c : format) {
        if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
        } else if (c == QLatin1Char(',') && !inDecimals) {
            p.grouping = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            placeholder = true;
            if (inDecimals) {
                p.maxDecimals += 1;
                p.minDecimals += c == QLatin1Char('0') ? 1 : 0;
            } else {
                p.minIntegerDigits += c == QLatin1Char('0') ? 1 : 0;
            }
        } else {
            return std::nullopt;
        }
    }
    return placeholder ? std::optional(p) : std::nullopt;
}

// The digits of a number split at the decimal point, without sign.
struct Digits {
    std::string integer;
    std::string fraction;
};

// The shortest decimal that reads back as v, e.g. 2.675 gives 2 and 675.
Digits shortestDigits(double v)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const int integerLength = std::stoi(text.substr(e + 1)) + 1;

    if (integerLength <= 0)
        return {{}, std::string(std::size_t(-integerLength), '0') + mantissa};
    if (std::size_t(integerLength) >= mantissa.size())
        return {mantissa + std::string(integerLength - mantissa.size(), '0'), {}};
    return {mantissa.substr(0, integerLength), mantissa.substr(integerLength)};
}

// Rounds half away from zero at the given number of decimals.
void roundDigits(Digits &d, int decimals)
{
    if (d.fraction.size() <= std::size_t(decimals))
        return;
    const bool up = d.fraction[decimals] >= '5';
    d.fraction.resize(decimals);
    if (!up)
        return;
    std::string all = d.integer + d.fraction;
    int i = int(all.size()) - 1;
    for (; i >= 0 && all[i] == '9'; --i)
        all[i] = '0';
    if (i >= 0)
        ++all[i];
    else
        all.insert(all.begin(), '1');
    d.integer = all.substr(0, all.size() - decimals);
    d.fraction = all.substr(all.size() - decimals);
}

QString grouped(const std::string &integer, QChar separator)
{
    QString text;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += separator;
        text += QLatin1Char(integer[i]);
    }
    return text;
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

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
    bool afterHour = false;  // "m" right after an hour token means minutes, as in "hh:mm:ss"
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        const qsizetype run = runLength(format, i);
        if (c == QLatin1Char('d')) {
            out += run >= 2 ? twoDigits(d.day()) : QString::number(d.day());
            i += std::min<qsizetype>(run, 2);
            afterHour = false;
        } else if (c == QLatin1Char('m') && run >= 3) {
            out += MonthAbbreviation(d.month());
            i += 3;
            afterHour = false;
        } else if (c == QLatin1Char('m') || c == QLatin1Char('n')) {
            const int value = c == QLatin1Char('n') || afterHour ? t.minute() : d.month();
            out += run >= 2 ? twoDigits(value) : QString::number(value);
            i += std::min<qsizetype>(run, 2);
            afterHour = false;
        } else if (c == QLatin1Char('y') && run >= 2) {
            out += run >= 4 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))
                            : twoDigits(d.year() % 100);
            i += run >= 4 ? 4 : 2;
            afterHour = false;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            const int value = c == QLatin1Char('h') ? t.hour() : t.second();
            out += run >= 2 ? twoDigits(value) : QString::number(value);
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

// Numbers are rounded half away from zero on their shortest decimal form, not on the binary
// double: 2.675 is stored as 2.67499999... yet reads "2.675", so it shows as 2,68 with two
// decimals, as a user who typed it expects.
QString FormatNumber(double v, const QString &format, const Notation &n)
{
    const std::optional<NumberPattern> p = numberPattern(format);
    if (!p || !std::isfinite(v))
        return GeneralNumber(v, n);

    Digits d = shortestDigits(v);
    roundDigits(d, p->maxDecimals);
    while (d.fraction.size() > std::size_t(p->minDecimals) && d.fraction.back() == '0')
        d.fraction.pop_back();
    d.fraction.resize(std::max(d.fraction.size(), std::size_t(p->minDecimals)), '0');
    d.integer.erase(0, d.integer.find_first_not_of('0'));
    if (d.integer.size() < std::size_t(p->minIntegerDigits))
        d.integer.insert(0, p->minIntegerDigits - d.integer.size(), '0');

    const bool zero = (d.integer + d.fraction).find_first_not_of('0') == std::string::npos;
    QString text = v < 0 && !zero ? QStringLiteral("-") : QString();
    text += p->grouping ? grouped(d.integer, n.groupSeparator) : QString::fromLatin1(d.integer);
    if (!d.fraction.empty())
        text += n.decimalMark + QString::fromLatin1(d.fraction);
    return text;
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

    if (numberPattern(format)) {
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
    const double decimals = std::round(std::min(precision, maxDecimals));
    if (!(decimals > 0))
        return kFormatGroupedWhole;
    return kFormatGroupedWhole + QLatin1Char('.') + QString(int(decimals), QLatin1Char('0'));
}
