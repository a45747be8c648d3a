#pragma once

// The gain of a sale row and of a held lot. Every report and graph that shows a realised or an
// unrealised gain computes it here, so that the figures agree wherever they are shown. The
// figures are plain records, so that every floor that reads rows can hand them over.

#include <QString>

// What a sale row's realised gain is made of, as the row stores it (an empty number as 0).
struct SaleGainFigures {
    QString Type;
    QString Transnummer_Kjøp;
    double Antall = 0;
    double Kurs = 0;
    double Kjøpskurs = 0;
    double Kurtasje = 0;
    double Kurtasje_Kjøp = 0;
    double OriginalKurtasje = 0;
};

// Whether the row realises a gain: an ordinary sale (type "Salg", none or empty) drawn on a lot.
// Dividend rows and the closing rows of corporate actions realise none.
bool RealisesGain(const SaleGainFigures &row);

// The row's shares' price less their purchase price, less the sale's brokerage on the row and
// the purchase brokerage it carries: the original purchase's when one is set, else the row's
// share of its lot's.
double RealisedGain(const SaleGainFigures &row);

// What a lot's shares cost: its quantity, price and brokerage.
struct LotCostFigures {
    double Antall = 0;
    double Kurs = 0;
    double Kurtasje = 0;
};

// What `held` shares of the lot are worth at the price less their purchase price and their
// share of the lot's brokerage.
double UnrealisedGain(const LotCostFigures &lot, double held, double price);
