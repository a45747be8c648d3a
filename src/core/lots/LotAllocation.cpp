/*
 * Does the arithmetic of the sale window's lot list: first-in-first-out and by-hand allocation of
 * a sale's quantity over the open lots, the average cost of a sale, the sum row and brokerage
 * shares. Each function takes a LotList by value or reference and returns a new result without
 * touching a database. isNoise sets one tolerance that MoreShares, the allocators and
 * BeregnSnittkost share, so sums of fractions leave no slivers. TypeIntoSolgt reads and checks the
 * typed text, then hands the number to AllocateByHand.
 */
#include "lots/LotAllocation.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Notation.h"

#include <algorithm>
#include <cmath>

namespace {

// Quantities may be fractions, and sums of binary fractions carry noise (0,1 + 0,2 is not
// exactly 0,3). A difference this small against the quantity sold is no share: counting it
// would leave a lot sold out with a remainder of 1E-17, or draw such a sliver from the next lot.
bool isNoise(double difference, double antall)
{
    // The tolerance grows with the quantity: for antall 1000, differences up to 1E-9 count as
    // noise; below 1 it stays 1E-12.
    return std::fabs(difference) <= 1E-12 * std::max(1.0, std::fabs(antall));
}

} // namespace

bool MoreShares(double a, double b)
{
    // Scaled by the larger of the two magnitudes, so a and b are compared on the same footing
    // whichever is passed first.
    return a > b && !isNoise(a - b, std::max(std::fabs(a), std::fabs(b)));
}

LotList FørstInnFørstUt(LotList list, double antall)
{
    double before = 0;
    for (LotListRow &row : list) {
        const double left = antall - before;
        // Example with Rest 10, 5, 8 and antall 12: the first lot gives 10 (10 is not above 12),
        // the second gives 12 − 10 = 2, and the third gives 0 because P = 15 > 12.
        if (std::fabs(before) > std::fabs(antall) || isNoise(left, antall))
            row.Solgt = 0;
        else if (MoreShares(std::fabs(before) + std::fabs(row.Rest), std::fabs(antall)))
            row.Solgt = left;
        else
            row.Solgt = row.Rest;
        // P adds up Rest, not Solgt, as the header's formula states.
        before += row.Rest;
    }
    return list;
}

QString HandAllocationPrompt(const LotListRow &row, const Notation &notation)
{
    return QStringLiteral("Skriv inn antallet aksjer (maks ") + GeneralNumber(row.Rest, notation) + QLatin1Char(')');
}

Question HandAllocationQuestion(const LotListRow &row, const Notation &notation)
{
    return {.id = "sale.handAllocation", .kind = QuestionKind::Input, .text = HandAllocationPrompt(row, notation)};
}

bool HandAllocationAccepts(const LotListRow &row, double value)
{
    return value >= 0 && value <= row.Rest;
}

std::optional<HandAllocation> TypeIntoSolgt(LotList list, std::size_t row, const QString &typed, double antall,
                                            const Notation &notation)
{
    const QString text = typed.trimmed();
    if (!ReadsAsNumber(text, notation))
        return std::nullopt;
    return TypeIntoSolgt(std::move(list), row, NumberOrZero(text, notation), antall);
}

std::optional<HandAllocation> TypeIntoSolgt(LotList list, std::size_t row, double value, double antall)
{
    if (row >= list.size() || !HandAllocationAccepts(list[row], value))
        return std::nullopt;
    return AllocateByHand(std::move(list), row, value, antall);
}

HandAllocation AllocateByHand(LotList list, std::size_t row, double value, double antall)
{
    // An unchanged value returns the list and total as they were, so the rows below keep their
    // allocation.
    if (row >= list.size() || list[row].Solgt == value)
        return {std::move(list), antall};
    list[row].Solgt = value;
    double sold = 0;
    for (const LotListRow &lot : list)
        sold += lot.Solgt;
    // need is negative when the typed value raised the sum; the loop then takes nothing, and the
    // total becomes the larger sum.
    double need = antall - sold;
    // Example: antall 12 over Rest 10, 5 allocated 10, 2. Typing 6 in row 0 gives need 4. Row 1
    // has 3 open, so need ends at 1 and the total becomes 11.
    for (std::size_t i = row + 1; i < list.size() && need > 0 && !isNoise(need, antall); ++i) {
        const double open = list[i].Rest - list[i].Solgt;
        const double taken = MoreShares(open, need) ? need : open;
        list[i].Solgt += taken;
        need -= taken;
    }
    // A noise-sized shortfall keeps the total exactly antall rather than a value a hair below it.
    return {std::move(list), isNoise(need, antall) ? antall : antall - need};
}

std::optional<double> BeregnSnittkost(const LotList &list, double antall)
{
    double open = 0;
    for (const LotListRow &lot : list)
        open += lot.Rest;
    if (!(open > 0) || MoreShares(antall, open) || antall == 0)
        return std::nullopt;
    double left = antall;
    double cost = 0;
    for (const LotListRow &lot : list) {
        if (left <= 0 || isNoise(left, antall))
            break;
        // Takes from each lot's Rest in order, ignoring its Solgt, so the cost is always
        // first-in-first-out.
        const double taken = std::min(left, lot.Rest);
        // A lot with Antall 0 adds no cost but still uses up part of the quantity.
        if (lot.Antall != 0)
            cost += taken * lot.Kurs + taken * lot.Kurtasje / lot.Antall;
        left -= taken;
    }
    return cost / antall;
}

std::optional<double> KostRest(const LotListRow &row)
{
    if (row.Antall == 0)
        return std::nullopt;
    return row.Kurs * row.Rest + row.Rest / row.Antall * row.Kurtasje;
}

LotListSums SumLotList(const LotList &list)
{
    LotListSums sums;
    for (const LotListRow &row : list) {
        sums.antall += row.Antall;
        sums.rest += row.Rest;
        sums.kurtasje += row.Kurtasje;
        sums.kursRest += row.Kurs * row.Rest;
        sums.kostRest += KostRest(row).value_or(0);
    }
    // With nothing open there is no average.
    if (sums.rest != 0)
        sums.averageCost = sums.kostRest / sums.rest;
    return sums;
}

QString VsCellText(const LotListSums &sums, const Notation &notation)
{
    const QString caption = QStringLiteral("VS=");
    if (!sums.averageCost)
        return caption;
    return caption + QLatin1Char(' ') + FormatNumber(*sums.averageCost, kFormatStandard, notation);
}

double SaleRowBrokerage(double saleKurtasje, double rowAntall, double saleAntall, double saleKurs)
{
    // With a sale price of 0 the row carries no brokerage.
    if (saleKurs == 0)
        return 0;
    return saleKurtasje * rowAntall / saleAntall;
}

double LotBrokerageShare(double rowAntall, double lotAntall, double lotKurtasje)
{
    if (lotAntall == 0)
        return 0;
    return rowAntall / lotAntall * lotKurtasje;
}
