#include "data/Conversions.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

bool isTextValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return true;
    default:
        return false;
    }
}

bool isGroupSeparator(QChar c, const Notation &n)
{
    if (n.groupSeparator.isNull())
        return false;
    if (c == n.groupSeparator)
        return true;
    // Pasted numbers often group with a no-break or narrow no-break space.
    return n.groupSeparator == QLatin1Char(' ')
           && (c == QChar(0x00A0) || c == QChar(0x202F));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isMinus(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212);
}

// Optional sign and blanks, digits with group separators between them, the decimal mark,
// more digits, an optional exponent; nothing else.
std::optional<double> readNumber(const QString &text, const Notation &n)
{
    const QString s = text.trimmed();
    std::string ascii;
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < s.size() ? s.at(k) : QChar(); };

    if (isMinus(at(i)) || at(i) == QLatin1Char('+')) {
        if (isMinus(at(i)))
            ascii += '-';
        ++i;
        while (at(i).isSpace())
            ++i;
    }
    int mantissaDigits = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isAsciiDigit(c)) {
            ascii += char(c.unicode());
            ++mantissaDigits;
        } else if (isGroupSeparator(c, n) && mantissaDigits > 0 && isAsciiDigit(at(i + 1))) {
            continue;
        } else {
            break;
        }
    }
    if (at(i) == n.decimalMark) {
        ascii += '.';
        for (++i; isAsciiDigit(at(i)); ++i) {
            ascii += char(at(i).unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
        ascii += 'e';
        ++i;
        if (isMinus(at(i)) || at(i) == QLatin1Char('+'))
            ascii += isMinus(s.at(i++)) ? '-' : '+';
        int exponentDigits = 0;
        for (; isAsciiDigit(at(i)); ++i, ++exponentDigits)
            ascii += char(at(i).unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    if (!(std::abs(value) < kNumberLimit))
        return std::nullopt;
    return value;
}

// As readNumber; a text that fails only because it writes a decimal point where the notation
// has another mark ("12.5", "-0.25") reads with the point, provided it holds neither the
// notation's mark nor a group separator, so that "1,234.5" or "1 234.5" are not misread.
std::optional<double> readTypedNumber(const QString &text, const Notation &n)
{
    if (const std::optional<double> value = readNumber(text, n))
        return value;
    const QChar point = QLatin1Char('.');
    const QString s = text.trimmed();
    if (n.decimalMark == point || !s.contains(point) || s.contains(n.decimalMark))
        return std::nullopt;
    Notation plain = n;
    plain.decimalMark = point;
    plain.groupSeparator = QChar();
    return readNumber(s, plain);
}

// 0-29 are 2000-2029, 30-99 are 1930-1999.
int fullYear(int twoDigitYear)
{
    return twoDigitYear < 30 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

// The old engine's dates run from year 100 to 9999.
QDate inRange(QDate d)
{
    return d.isValid() && d.year() >= 100 && d.year() <= 9999 ? d : QDate();
}

// A month above 12 moves into the following years and month 0 is December of the previous
// year; a day beyond the month moves into the following months and day 0 is the last day
// of the previous month.
QDate rolledDate(int year, int month, int day)
{
    const int months = year * 12 + month - 1;
    const int y = months >= 0 ? months / 12 : -((11 - months) / 12);
    const QDate first(y, months - y * 12 + 1, 1);
    return inRange(first.isValid() ? first.addDays(day - 1) : QDate());
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(), isAsciiDigit);
}

QDate digitsDate(const QString &s, QDate today)
{
    auto part = [&](int from, int length) {
        const QStringView p = QStringView(s).mid(from, length);
        return allDigits(p) ? p.toInt() : -1;
    };
    int day = part(0, 2), month = 0, year = 0;
    switch (s.size()) {
    case 1:
    case 2:
        day = part(0, int(s.size()));
        month = today.month();
        year = today.year();
        break;
    case 4:
        month = part(2, 2);
        year = today.year();
        break;
    case 6:
        month = part(2, 2);
        year = part(4, 2);
        if (year >= 0)
            year = fullYear(year);
        break;
    case 8:
        month = part(2, 2);
        year = part(4, 4);
        break;
    default:
        // Other lengths are typos; the old answer, 30.11.1999, would slip unseen into the books.
        return {};
    }
    if (!today.isValid() || day < 0 || month < 0 || year < 0)
        return {};
    return rolledDate(year, month, day);
}

int monthOfPart(const QString &part)
{
    if (allDigits(part) && part.size() <= 2)
        return part.toInt();
    for (int m = 1; m <= 12; ++m) {
        if (part.compare(MonthAbbreviation(m), Qt::CaseInsensitive) == 0)
            return m;
    }
    return -1;
}

int yearOfPart(const QString &part)
{
    if (!allDigits(part))
        return -1;
    if (part.size() <= 2)
        return fullYear(part.toInt());
    return part.size() == 4 ? part.toInt() : -1;
}

// A date written with separators, in the notation's order; two parts are day and month of
// today's year. No roll-over here: 31.02.2003 is no date.
QDate separatedDate(const QString &s, QDate today, const Notation &n)
{
    QString normalised = s;
    for (QChar sep : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/')})
        normalised.replace(sep, n.dateSeparator);
    QStringList parts = normalised.split(n.dateSeparator);
    for (QString &p : parts)
        p = p.trimmed();
    if (parts.size() == 2)
        parts.insert(n.dateOrder == Notation::DateOrder::YearMonthDay ? 0 : 2,
                     today.isValid() ? QString::number(today.year()) : QString());
    if (parts.size() != 3)
        return {};

    int day = -1, month = -1, year = -1;
    switch (n.dateOrder) {
    case Notation::DateOrder::DayMonthYear:
        day = allDigits(parts[0]) && parts[0].size() <= 2 ? parts[0].toInt() : -1;
        month = monthOfPart(parts[1]);
        year = yearOfPart(parts[2]);
        break;
    case Notation::DateOrder::MonthDayYear:
        month = monthOfPart(parts[0]);
        day = allDigits(parts[1]) && parts[1].size() <= 2 ? parts[1].toInt() : -1;
        year = yearOfPart(parts[2]);
        break;
    case Notation::DateOrder::YearMonthDay:
        year = yearOfPart(parts[0]);
        month = monthOfPart(parts[1]);
        day = allDigits(parts[2]) && parts[2].size() <= 2 ? parts[2].toInt() : -1;
        break;
    }
    if (day < 0 || month < 0 || year < 0)
        return {};
    return inRange(QDate(year, month, day));
}

} // namespace

bool IsNumberValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString TextOrEmpty(const QVariant &v, const Notation &n)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return GeneralNumber(v.toDouble(), n);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return DateText(v.toDate(), n);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString date = DateText(dt.date(), n);
        return dt.time() == QTime(0, 0) ? date
                                        : date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    default:
        return withoutTrailingBlanks(v.toString());
    }
}

double NumberOrZero(const QVariant &v, const Notation &n)
{
    if (v.isNull())
        return 0;
    if (IsNumberValue(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isTextValue(v))
        return readTypedNumber(v.toString(), n).value_or(0);
    return 0;
}

bool ReadsAsNumber(const QString &text, const Notation &n)
{
    return readTypedNumber(text, n).has_value();
}

std::optional<double> ParseDecimalText(const QString &text)
{
    QString s = text.trimmed();
    const qsizetype mark = std::max(s.lastIndexOf(QLatin1Char('.')), s.lastIndexOf(QLatin1Char(',')));
    Notation plain;
    plain.decimalMark = QLatin1Char(',');
    plain.groupSeparator = QChar();
    if (mark >= 0) {
        // Digits past the twentieth decimal change no double; the old reader cut them off.
        s = s.left(mark + 1 + 20);
        s[mark] = plain.decimalMark;
    }
    return readNumber(s, plain);
}

double DecimalTextToNumber(const QString &text)
{
    if (text == QLatin1String("True"))
        return -1;
    return ParseDecimalText(text).value_or(0);
}

QDate DateValueFromText(const QVariant &v, QDate today, const Notation &n)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return inRange(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return inRange(v.toDateTime().date());

    const QString s = TextOrEmpty(v, n).trimmed();
    if (s.isEmpty())
        return {};
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (iso.match(s).hasMatch())
        return inRange(DateFromIso(s));
    const bool separated = s.contains(QLatin1Char('.')) || s.contains(QLatin1Char('-'))
                           || s.contains(QLatin1Char('/')) || s.contains(n.dateSeparator);
    return separated ? separatedDate(s, today, n) : digitsDate(s, today);
}

QString DateFromText(const QVariant &v, QDate today, const Notation &n)
{
    return DateText(DateValueFromText(v, today, n), n);
}

QString DateText(QDate d, const Notation &n)
{
    if (!d.isValid())
        return {};
    const QString day = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    const QChar sep = n.dateSeparator;
    switch (n.dateOrder) {
    case Notation::DateOrder::MonthDayYear:
        return month + sep + day + sep + year;
    case Notation::DateOrder::YearMonthDay:
        return year + sep + month + sep + day;
    case Notation::DateOrder::DayMonthYear:
        break;
    }
    return day + sep + month + sep + year;
}

QString MonthAbbreviation(int month)
{
    static const std::array<const char *, 12> names = {"jan", "feb", "mar", "apr", "mai", "jun",
                                                       "jul", "aug", "sep", "okt", "nov", "des"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString IsoDate(QDate d)
{
    if (!d.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return d.toString(Qt::ISODate);
    // Written digit by digit: every stored date passes here, and a formatted text costs far more.
    const char16_t text[] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10), u'-',
                             char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'-',
                             char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(text), std::size(text));
}

QDate DateFromIso(const QString &text)
{
    // Stored dates are read digit by digit; any other form is left to Qt's reader.
    const auto digit = [&text](qsizetype i) { return text.at(i).unicode() - u'0'; };
    const auto isDigit = [&](qsizetype i) { return digit(i) >= 0 && digit(i) <= 9; };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && isDigit(0) && isDigit(1) && isDigit(2)
        && isDigit(3) && isDigit(5) && isDigit(6) && isDigit(8) && isDigit(9))
        return QDate(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                     digit(8) * 10 + digit(9));
    return QDate::fromString(text, Qt::ISODate);
}

QString SqlNumber(const QVariant &v, const Notation &n)
{
    return PlainNumber(NumberOrZero(v, n));
}

QString PlainNumber(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Fixed notation of the smallest double needs some 330 characters.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString GeneralNumber(double v, const Notation &n)
{
    // A whole number of at most fifteen digits, as quantities mostly are, is written as it is.
    if (std::abs(v) < 1e15 && v == std::trunc(v))
        return QString::number(qint64(v));
    // Fifteen significant digits, as numbers are written in general: the noise of binary
    // arithmetic (0.1 + 0.2) does not reach a text box, while any typed value comes back as typed.
    // The shortest exact form of a number with no more digits than that is already the rounded
    // one; most numbers are so, and a sheet of a million prices is written here.
    std::array<char, 400> exact;
    const auto exactEnd = std::to_chars(exact.data(), exact.data() + exact.size(), v, std::chars_format::fixed).ptr;
    const auto firstSignificant = std::find_if(exact.data(), exactEnd, [](char c) { return c >= '1' && c <= '9'; });
    if (exactEnd - firstSignificant <= 15 + 1) {
        const auto digits = std::count_if(firstSignificant, exactEnd, [](char c) { return c >= '0' && c <= '9'; });
        if (digits <= 15) {
            QString text = QString::fromLatin1(exact.data(), exactEnd - exact.data());
            text.replace(QLatin1Char('.'), n.decimalMark);
            return text;
        }
    }
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                       std::chars_format::scientific, 14);
    double rounded = v;
    std::from_chars(buffer.data(), written.ptr, rounded);
    // Rounding must not carry a number that reads as one (999999999999999,9) up to a size
    // that does not: such a number is written exactly instead.
    if (std::abs(v) < kNumberLimit && !(std::abs(rounded) < kNumberLimit))
        rounded = v;
    QString text = PlainNumber(rounded);
    text.replace(QLatin1Char('.'), n.decimalMark);
    return text;
}

bool DecimalCommaOf(const Notation &n)
{
    return GeneralNumber(123.45, n).contains(QLatin1Char(','));
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Non-blocking, so that a named pipe cannot hang the check.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM || errno == EBUSY || errno == ETXTBSY;
    struct stat info {};
    const bool isFile = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    return isFile;
}

QString ReplaceFirst(const QString &text, const QString &what, const QString &by)
{
    const qsizetype at = what.isEmpty() ? -1 : text.indexOf(what);
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, what.size(), by);
}

QString InsertText(const QString &what, const QString &into, int position)
{
    const qsizetype at = std::clamp<qsizetype>(qsizetype(position) - 1, 0, into.size());
    return into.left(at) + what + into.mid(at);
}

QString DefaultPrintFont(const QStringList &printerFonts, const QString &savedFont,
                         const QString &printerCurrentFont)
{
    static const QStringList known = {QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                      QStringLiteral("MS Serif"), QStringLiteral("MS Sans Serif"),
                                      QStringLiteral("Courier")};
    const QString saved = withoutTrailingBlanks(savedFont);
    QString names;
    for (const QString &font : printerFonts) {
        if (font == saved)
            names += saved;
        if (known.contains(font))
            names += font + QLatin1Char(';');
    }

    QString choice;
    // Later names override earlier ones: Times New Roman is preferred, Courier the last resort.
    for (const char *font : {"Courier", "MS Serif", "MS Sans Serif", "Arial", "Times New Roman"}) {
        if (names.contains(QLatin1String(font) + QLatin1Char(';')))
            choice = QLatin1String(font);
    }
    if (!saved.isEmpty() && names.contains(saved))
        choice = saved;
    return choice.isEmpty() ? printerCurrentFont : choice;
}
