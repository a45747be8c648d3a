/*
 * Computes the realised gain of a sale row and the unrealised gain of held lot shares.
 */
#include "transactions/Gains.h"

bool RealisesGain(const SaleRow &row)
{
    return (row.Type.isEmpty() || row.Type == kTypeSalg) && !row.Transnummer_Kjøp.isEmpty()
           && row.Transnummer_Kjøp != kUtbytteRad;
}

double RealisedGain(const SaleRow &row)
{
    const double original = row.OriginalKurtasje.value_or(0);
    // An original brokerage of 0 counts as none: 100 shares sold at 12, bought at 10, with
    // brokerages 20 and 15, gain 1965.
    const double purchaseBrokerage = original != 0 ? original : row.Kurtasje_Kjøp;
    return row.Antall * (row.Kurs - row.Kjøpskurs) - row.Kurtasje.value_or(0) - purchaseBrokerage;
}

double UnrealisedGain(const Lot &lot, double held, double price)
{
    const double brokerageShare = lot.Antall != 0 ? lot.Kurtasje * held / lot.Antall : 0;
    return (price - lot.Kurs) * held - brokerageShare;
}
