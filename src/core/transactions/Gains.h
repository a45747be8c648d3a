#pragma once

// The gain of a sale row and of a held lot. Every report and graph that shows a realised or an
// unrealised gain computes it here, so that the figures agree wherever they are shown.

#include "transactions/TradeRecords.h"

// Whether the row realises a gain: an ordinary sale (type "Salg" or none) drawn on a lot.
// Dividend rows and the closing rows of corporate actions realise none.
bool RealisesGain(const SaleRow &row);

// The row's shares' price less their purchase price, less the sale's brokerage on the row and
// the purchase brokerage it carries: the original purchase's when one is set, else the row's
// share of its lot's.
double RealisedGain(const SaleRow &row);

// What `held` shares of the lot are worth at the price less their purchase price and their
// share of the lot's brokerage.
double UnrealisedGain(const Lot &lot, double held, double price);
