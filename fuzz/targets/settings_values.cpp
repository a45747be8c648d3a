// The fields of the settings record turned into the values the program works with: the
// precisions into display formats, the lines per page, the yes/no flags, the leave rules of
// the number fields and the dates.
//
// Input: one byte choosing whether the field holds text or a number, and which field the
// leave rule is asked for; then the text, or eight bytes of a double.

#include "FuzzInput.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "settings/Settings.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const QVariant stored = choice & 1 ? QVariant(input.rawDouble()) : QVariant(QString::fromUtf8(input.rest()));
    const Notation n = Notation::norwegian();

    // The formats of rates and amounts: a grouped whole and at most ten decimals.
    const QString format = PrecisionFormatOfStored(stored, n);
    FUZZ_CHECK(format.startsWith(kFormatGroupedWhole) && format.size() <= kFormatGroupedWhole.size() + 11);
    FUZZ_CHECK(NumberFormat(format).isNumberFormat());
    FormatNumber(NumberOrZero(stored, n), format, n);

    PrintPerPageOfStored(stored, n);
    FlagOfStored(stored);

    namespace F = db::FasteData;
    const QString numberFields[] = {F::Min_Kurtasje, F::VPS_Gebyr, F::Kurtasje_Prosent, F::InntektProsent,
                                    F::FormueProsent, F::KursPresisjon};
    const QString &field = numberFields[(choice >> 1) % std::size(numberFields)];
    const double value = NumberOrZero(stored, n);
    const QString message = SettingsFieldMessage(field, value);
    if (value >= 0 && value <= 2)
        FUZZ_CHECK(message.isEmpty());
    GeneralNumber(value, n);

    DateFromText(stored, FuzzToday(), n);
    IsoDate(DateValueFromText(stored, FuzzToday(), n));
    TextOrEmpty(stored, n);
    return 0;
}
