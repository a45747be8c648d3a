#pragma once

#include <QChar>

// How numbers and dates are written: Norwegian unless a setting follows the system locale.
struct Notation {
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    QChar decimalMark = QLatin1Char(',');
    QChar groupSeparator = QLatin1Char(' ');
    DateOrder dateOrder = DateOrder::DayMonthYear;
    QChar dateSeparator = QLatin1Char('.');

    static Notation norwegian() { return {}; }
    // The machine's locale, for users who want that instead.
    static Notation fromSystemLocale();
};
