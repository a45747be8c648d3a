/*
 * Plans sale writes and their undo without touching the database. PlanSale re-reads each lot the
 * list draws on and stops with a message at the first lot that no longer matches its row.
 * Otherwise it builds one sale row and one new Rest per lot drawn on, plus one cash entry.
 * PlanSaleUndo gathers the rows, the Rests to restore and the cash entries to remove.
 * LotsAfterUndo applies those Rests to lots, so a list built with a sale undone can be checked
 * against lots as they would stand.
 */
#include "lots/SalePlan.h"

#include "data/Format.h"
#include "transactions/CashLedger.h"
#include "transactions/Sales.h"

#include <QHash>
#include <cmath>

namespace {

// Whether a lot's value moved away from the list's: by more than the tolerance and also in
// the format the comparison is written in.
bool differs(double listed, double stored, double tolerance, const QString &format)
{
    // Both tests must hold: a gap above the tolerance still counts as equal when the two values
    // print the same in the format.
    return std::abs(listed - stored) > tolerance && FormatNumber(listed, format) != FormatNumber(stored, format);
}


SalePlan stopped(const QString &firstLine)
{
    SalePlan plan;
    // A plan with a non-empty stop has no rows, rests or cash; the stop is the message line
    // followed by kSaleStoppedLine.
    plan.stop = firstLine + QLatin1Char('\n') + kSaleStoppedLine;
    return plan;
}

// The first check the stored lot fails against the list's row; "" when it still matches.
QString changedLot(const LotListRow &row, const Lot &lot)
{
    // A lot whose date moved still matches when the list shows its valid original purchase date.
    if (row.Dato != lot.Dato && !(lot.OriginalKjøpsdato.isValid() && row.Dato == lot.OriginalKjøpsdato))
        return kLotDateChangedMessage;
    if (differs(row.Antall, lot.Antall, 1E-7, kFormatTwelveDecimals))
        return kLotAntallChangedMessage;
    if (differs(row.Rest, lot.Rest, 1E-7, kFormatTwelveDecimals))
        return kLotRestChangedMessage;
    if (differs(row.Kurs, lot.Kurs, 1E-7, kFormatTwelveDecimals))
        return kLotKursChangedMessage;
    // Brokerage gets the looser tolerance of 0.01 and the standard format. The checks run in this
    // order, and only the first failing message is returned.
    if (differs(row.Kurtasje, lot.Kurtasje, 0.01, kFormatStandard))
        return kLotKurtasjeChangedMessage;
    return {};
}

} // namespace

LotListRow ListedLot(const Lot &lot)
{
    LotListRow row;
    row.rowid = lot.rowid;
    row.Transnummer = lot.Transnummer;
    row.Dato = lot.Dato;
    row.Antall = lot.Antall;
    row.Rest = lot.Rest;
    row.Kurs = lot.Kurs;
    row.Kurtasje = lot.Kurtasje;
    row.OriginalKjøpsdato = lot.OriginalKjøpsdato;
    return row;
}

bool MadeByLaterAction(const Lot &lot, QDate saleDate)
{
    return saleDate.isValid() && kActionTypes.contains(lot.Type) && lot.Dato > saleDate;
}

SaleUndoPlan PlanSaleUndo(const QString &number, const std::vector<SaleRow> &rows, const std::vector<Lot> &lots,
                          const std::vector<CashEntry> &cash)
{
    // Each row gives back to the first lot (table order) that carries the number it names.
    QHash<QString, const Lot *> firstLot;
    for (const Lot &lot : lots) {
        const auto found = firstLot.constFind(lot.Transnummer);
        // The lowest rowid wins for each number, whatever order the lots arrive in.
        if (found == firstLot.cend() || lot.rowid < found.value()->rowid)
            firstLot.insert(lot.Transnummer, &lot);
    }
    SaleUndoPlan undo;
    undo.number = number;
    QHash<qint64, std::size_t> restIndex;
    for (const SaleRow &row : rows) {
        undo.saleRows.push_back(row.rowid);
        undo.antall += row.Antall;
        undo.kurtasje += row.Kurtasje.value_or(0);
        // A row naming no known lot still counts in antall and kurtasje but restores no Rest.
        const Lot *lot = firstLot.value(row.Transnummer_Kjøp);
        if (!lot)
            continue;
        const auto index = restIndex.constFind(lot->rowid);
        if (index == restIndex.cend()) {
            restIndex.insert(lot->rowid, undo.rests.size());
            undo.rests.push_back({lot->rowid, lot->Rest + row.Antall});
        } else {
            // Rows drawing on one lot add up: with Rest 40 and rows of 10 and 5, the Rest to
            // restore is 55.
            undo.rests[index.value()].rest += row.Antall;
        }
    }
    // This is true only when there are rows and every row's price is zero; the sale's brokerage is
    // then taken from its cash instead. For example, sale cash of -25 gives kurtasje 25.
    bool atPriceZero = !rows.empty();
    for (const SaleRow &row : rows)
        atPriceZero = atPriceZero && row.Kurs == 0;
    double saleCash = 0;
    bool hasSaleCash = false;
    for (const CashEntry &entry : cash) {
        undo.cashEntries.push_back(entry.rowid);
        if (entry.TransType == kSalgAvAksjer) {
            saleCash += entry.Beløp;
            hasSaleCash = true;
        }
    }
    if (atPriceZero && hasSaleCash)
        undo.kurtasje = -saleCash;
    return undo;
}

std::vector<Lot> LotsAfterUndo(std::vector<Lot> lots, const SaleUndoPlan &undo)
{
    QHash<qint64, double> rests;
    for (const RestChange &change : undo.rests)
        rests.insert(change.lotRowid, change.rest);
    // Lots that the undo does not name keep their Rest.
    for (Lot &lot : lots)
        lot.Rest = rests.value(lot.rowid, lot.Rest);
    return lots;
}

SalePlan PlanSale(const SaleOrder &order, const LotList &list, const std::vector<Lot> &lots)
{
    QHash<qint64, const Lot *> byRowid;
    for (const Lot &lot : lots)
        byRowid.insert(lot.rowid, &lot);

    SalePlan plan;
    for (const LotListRow &row : list) {
        // Only rows with an allocated quantity become sale rows and are checked against the stored
        // lot.
        if (row.Solgt == 0)
            continue;
        const Lot *lot = byRowid.value(row.rowid);
        // A lot renamed to another symbol meanwhile is gone from this symbol's list.
        if (!lot || lot->Transnummer != row.Transnummer
            || lot->Ticker.compare(order.ticker, Qt::CaseInsensitive) != 0)
            return stopped(kLotGoneMessage);
        if (const QString changed = changedLot(row, *lot); !changed.isEmpty())
            return stopped(changed);
        // A list built before the sale date was known may offer such a lot.
        if (MadeByLaterAction(*lot, order.dato))
            return stopped(kLaterActionLotMessage);
        // A lot bought after the sale date does not stop the plan; the flag is left for the caller
        // to ask about.
        if (lot->Dato.isValid() && lot->Dato > order.dato)
            plan.drawsOnLaterLot = true;

        const double solgt = row.Solgt;
        const double rowKurtasje = SaleRowBrokerage(order.kurtasje, solgt, order.antall, order.kurs);
        SaleRow sale;
        sale.Transnummer = order.number;
        sale.Ticker = order.ticker;
        sale.Antall = solgt;
        sale.Kurs = order.kurs;
        sale.Kurtasje = rowKurtasje;
        sale.Dato = order.dato;
        sale.Transnummer_Kjøp = row.Transnummer;
        sale.Kurtasje_Kjøp = LotBrokerageShare(solgt, lot->Antall, lot->Kurtasje);
        sale.Kjøpskurs = lot->Kurs;
        sale.Dato_Kjøp = lot->Dato;
        // The row's amount is net of its own brokerage: 10 shares at 50 with 5 in brokerage gives
        // 495.
        sale.Beløp = solgt * order.kurs - rowKurtasje;
        sale.OriginalKjøpskurs = lot->OriginalKjøpskurs;
        sale.OriginalKjøpsdato = lot->OriginalKjøpsdato;
        sale.OriginalKurtasje = lot->OriginalKurtasje;
        sale.Type = kTypeSalg;
        plan.rows.push_back(sale);
        // rests is indexed in step with rows, one new Rest for each sale row.
        plan.rests.push_back({lot->rowid, lot->Rest - solgt});
    }
    plan.cash.Transnummer = order.number;
    plan.cash.Ticker = order.ticker;
    plan.cash.Dato = order.dato;
    // The cash entry uses the order's totals, not the sum of the rows.
    plan.cash.Beløp = order.antall * order.kurs - order.kurtasje;
    plan.cash.TransType = kSalgAvAksjer;
    return plan;
}
