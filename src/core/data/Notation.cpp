/*
 * Builds a Notation from the system locale: the marks come from its symbols, and the date order
 * and separator from its short date format. Parts it cannot read keep the defaults, except an
 * empty group separator, which becomes a space.
 */
#include "data/Notation.h"

#include <QLocale>
#include <QString>

Notation Notation::fromSystemLocale()
{
    const QLocale system = QLocale::system();
    Notation n;

    const QString decimal = system.decimalPoint();
    if (!decimal.isEmpty())
        n.decimalMark = decimal.at(0);
    const QString group = system.groupSeparator();
    n.groupSeparator = group.isEmpty() ? QLatin1Char(' ') : group.at(0);
    // Typed text holds a plain space where the locale groups with a no-break one.
    if (n.groupSeparator == QChar(0x00A0) || n.groupSeparator == QChar(0x202F))
        n.groupSeparator = QLatin1Char(' ');

    // The short date format ("dd.MM.yyyy", "M/d/yy", "yyyy-MM-dd") gives order and separator.
    const QString format = system.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    // "dd.MM.yyyy" gives DayMonthYear, "M/d/yy" gives MonthDayYear and "yyyy-MM-dd" gives
    // YearMonthDay; a format lacking any of the three letters keeps the default order.
    if (day >= 0 && month >= 0 && year >= 0) {
        if (year < month && month < day)
            n.dateOrder = DateOrder::YearMonthDay;
        else if (month < day)
            n.dateOrder = DateOrder::MonthDayYear;
        else
            n.dateOrder = DateOrder::DayMonthYear;
    }
    for (QChar c : format) {
        // The first character that is no letter, space or quote is taken as the separator: '.' in
        // "dd.MM.yyyy".
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            n.dateSeparator = c;
            break;
        }
    }
    return n;
}
