/*
 * Turns stored settings values into session values and checks the number fields of the settings
 * form. Conversions go through NumberOrZero, so a null or non-numeric stored value counts as 0,
 * except that a null flag counts as set.
 */
#include "settings/Settings.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"

#include <cmath>

// The values of the settings record's fields, apart from the record itself, which needs a database.

using namespace db::FasteData;

QString PrecisionFormatOfStored(const QVariant &stored, const Notation &n)
{
    return PrecisionFormat(NumberOrZero(stored, n));
}

qint16 PrintPerPageOfStored(const QVariant &stored, const Notation &n)
{
    // Rounds to the nearest whole line count, halves away from zero, so 42.5 gives 43.
    return qint16(std::lround(NumberOrZero(stored, n)));
}

bool FlagOfStored(const QVariant &stored)
{
    return stored.isNull() || NumberOrZero(stored) != 0;
}

QString SettingsFieldMessage(const QString &field, double value)
{
    struct Rule {
        const QString &field;
        const char *negative;
        double maximum;
        const char *tooLarge;
    };
    static const Rule rules[] = {
        {Min_Kurtasje, "Minimum kurtasje kan ikke være negativ", INFINITY, nullptr},
        {VPS_Gebyr, "VPS Gebyret kan ikke være negativ", INFINITY, nullptr},
        {Kurtasje_Prosent, "Kurtasje Prosent kan ikke være negativ", 2,
         "Kurtasje Prosent kan ikke være større enn 2 %"},
        {InntektProsent, "Inntektsprosent kan ikke være negativ", 100,
         "Med den skatteprosenten, er det kanskje bedre å investere i noe annet enn aksjer!!!"},
        {FormueProsent, "Formue prosent kan ikke være negativ", 100,
         "Med den skatteprosenten, er det kanskje bedre å investere i noe annet enn aksjer!!!"},
    };
    // Field names match case-insensitively; a negative value is refused first, then one above the
    // maximum, so Kurtasje_Prosent 2.5 returns the too-large text. Fields without a rule pass, and
    // so do the unbounded fields at any value from zero up.
    for (const Rule &rule : rules) {
        if (rule.field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (value < 0)
            return QString::fromUtf8(rule.negative);
        if (value > rule.maximum)
            return QString::fromUtf8(rule.tooLarge);
    }
    return {};
}
