// Typed and stored numbers and dates: the text a user types or a field holds, read in one of
// several notations, and written back through a display format.
//
// Input: one byte choosing the notation, the text, then after a NUL the display format.

#include "FuzzInput.h"

#include "data/Conversions.h"
#include "data/Format.h"

#include <cmath>

namespace {

Notation notationOf(uint8_t choice)
{
    Notation n;
    switch (choice % 4) {
    case 1:
        n = {QLatin1Char('.'), QLatin1Char(','), Notation::DateOrder::MonthDayYear, QLatin1Char('/')};
        break;
    case 2:
        n = {QLatin1Char(','), QLatin1Char('.'), Notation::DateOrder::YearMonthDay, QLatin1Char('-')};
        break;
    case 3:
        n = {QLatin1Char('.'), QChar(), Notation::DateOrder::DayMonthYear, QLatin1Char('.')};
        break;
    default:
        break;
    }
    return n;
}

bool isNumber(double v)
{
    return std::isfinite(v) && std::abs(v) < kNumberLimit;
}

void checkDate(QDate d, QDate today, const Notation &n)
{
    if (!d.isValid())
        return;
    FUZZ_CHECK(d.year() >= 100 && d.year() <= 9999);
    // What the program shows for a date reads back as that date.
    FUZZ_CHECK(DateValueFromText(DateText(d, n), today, n) == d);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const Notation n = notationOf(input.byte());
    const QString text = QString::fromUtf8(input.part());
    const QString format = QString::fromUtf8(input.rest());

    const double value = NumberOrZero(text, n);
    FUZZ_CHECK(isNumber(value));
    FUZZ_CHECK(ReadsAsNumber(text, n) || value == 0);
    if (const std::optional<double> rate = ParseDecimalText(text))
        FUZZ_CHECK(isNumber(*rate));
    FUZZ_CHECK(std::isfinite(DecimalTextToNumber(text)));

    // What the program writes for a number it read, it reads again.
    FUZZ_CHECK(ReadsAsNumber(GeneralNumber(value, n), n));
    SqlNumber(text, n);

    checkDate(DateValueFromText(text, FuzzToday(), n), FuzzToday(), n);
    checkDate(DateValueFromText(text, QDate(), n), QDate(), n);
    DateFromText(text, FuzzToday(), n);
    DateFromIso(text);

    FormatNumber(value, format, n);
    Format(text, format, n);
    Format(value, format, n);
    return 0;
}
