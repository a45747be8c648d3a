/*
 * Each gain is a single formula over the plain figure records.
 */
#include "data/Gains.h"

#include "data/RowTypes.h"

bool RealisesGain(const SaleGainFigures &row)
{
    return (row.Type.isEmpty() || row.Type == kTypeSalg) && !row.Transnummer_Kjøp.isEmpty()
           && row.Transnummer_Kjøp != kUtbytteRad;
}

double RealisedGain(const SaleGainFigures &row)
{
    const double purchaseBrokerage = row.OriginalKurtasje != 0 ? row.OriginalKurtasje : row.Kurtasje_Kjøp;
    // Example: 100 shares sold at 12 and bought at 10, with sale brokerage 5 and purchase
    // brokerage 7, give 200 - 5 - 7 = 188.
    return row.Antall * (row.Kurs - row.Kjøpskurs) - row.Kurtasje - purchaseBrokerage;
}

double UnrealisedGain(const LotCostFigures &lot, double held, double price)
{
    // A lot with no quantity gives no brokerage share.
    const double brokerageShare = lot.Antall != 0 ? lot.Kurtasje * held / lot.Antall : 0;
    return (price - lot.Kurs) * held - brokerageShare;
}
