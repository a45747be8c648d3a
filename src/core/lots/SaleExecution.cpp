#include "lots/SaleExecution.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

using namespace db::Aksjesalg;

// The cash entries a sale opened for change or deleted takes with it.
const QStringList kSaleCashTypes{kSalgAvAksjer, kUtbytteAvAksjer};

SaleResult saleResult(const TradeResult &result)
{
    SaleResult sale;
    static_cast<TradeResult &>(sale) = result;
    return sale;
}

// The undo of the stored sale, read from its rows, the lots they name and its cash entries.
SaleUndoPlan readUndo(Database &db, const QString &number)
{
    const std::vector<SaleRow> rows = SaleRowTable(db).withNumber(number);
    QStringList lotNumbers;
    for (const SaleRow &row : rows)
        lotNumbers << row.Transnummer_Kjøp;
    lotNumbers.removeDuplicates();
    return PlanSaleUndo(number, rows, LotTable(db).byNumbers(lotNumbers),
                        CashTable(db).withNumber(number, kSaleCashTypes));
}

// A sale number whose rows are a corporate action's closing row is refused with the message,
// naming the action's type; Done for a sale.
TradeResult actionRowRefusal(Database &db, const QString &number, const QString &message)
{
    for (const SaleRow &row : SaleRowTable(db).withNumber(number))
        if (kActionTypes.contains(row.Type))
            return Refused(message.arg(row.Type));
    return {};
}

// A lot a sale draws on that a later corporate action closed: the action's type, and what the
// sale takes from it.
struct ClosedLot {
    QString type;
    double taken = 0;
};

// The lots the rows draw on that a corporate action has closed, by number. What the sale took
// from such a lot went into the action's closing row as sold already, so giving it back would
// leave the shares both in the old lot and in the action's new lots.
QHash<QString, ClosedLot> closedLots(Database &db, const std::vector<SaleRow> &rows)
{
    SaleRowTable table(db);
    QHash<QString, ClosedLot> closed;
    QSet<QString> asked;
    for (const SaleRow &row : rows) {
        if (kActionTypes.contains(row.Type) || row.Transnummer_Kjøp.isEmpty())
            continue;
        if (!asked.contains(row.Transnummer_Kjøp)) {
            asked.insert(row.Transnummer_Kjøp);
            for (const SaleRow &drawn : table.drawnOn(row.Transnummer_Kjøp))
                if (kActionTypes.contains(drawn.Type)) {
                    closed.insert(row.Transnummer_Kjøp, {drawn.Type, 0});
                    break;
                }
        }
        if (const auto lot = closed.find(row.Transnummer_Kjøp); lot != closed.end())
            lot->taken += row.Antall;
    }
    return closed;
}

// A change of a sale must take from each lot a later action closed what the sale took before.
TradeResult changedOnClosedLot(const QHash<QString, ClosedLot> &before, const std::vector<SaleRow> &after)
{
    for (auto lot = before.cbegin(); lot != before.cend(); ++lot) {
        double taken = 0;
        for (const SaleRow &row : after)
            if (row.Transnummer_Kjøp == lot.key())
                taken += row.Antall;
        if (std::abs(taken - lot->taken) > 1e-9 * std::max(1.0, std::abs(lot->taken)))
            return Refused(kClosedLotSaleChangeMessage.arg(lot.key(), lot->type));
    }
    return {};
}

// The lots the list draws on as they stand, and as they would stand with the open sale undone.
std::vector<Lot> lotsDrawnOn(Database &db, const LotList &list, const SaleUndoPlan *undo)
{
    std::vector<qint64> rowids;
    for (const LotListRow &row : list)
        if (row.Solgt != 0)
            rowids.push_back(row.rowid);
    std::vector<Lot> lots = LotTable(db).byRowids(rowids);
    return undo ? LotsAfterUndo(std::move(lots), *undo) : lots;
}

void applyUndo(Session &session, const SaleUndoPlan &undo)
{
    Database &db = *session.MainDatabase;
    LotTable lots(db);
    for (const RestChange &change : undo.rests)
        WriteStep(session, [&] { lots.setRest(change.lotRowid, change.rest); });
    WriteStep(session, [&] { SaleRowTable(db).removeNumber(undo.number); });
    CashTable cash(db);
    for (const qint64 entry : undo.cashEntries)
        WriteStep(session, [&] { cash.remove(entry); });
}

// The sale's cash entry: the first sale entry with its number takes it, else a new one.
void writeSaleCash(Database &db, const CashEntry &entry)
{
    CashTable cash(db);
    if (std::optional<CashEntry> existing = cash.firstOfKind(kSalgEntryPattern, entry.Transnummer)) {
        CashEntry changed = entry;
        changed.rowid = existing->rowid;
        cash.update(changed);
    } else {
        cash.insert(entry);
    }
}

int applySale(Session &session, const SalePlan &plan)
{
    Database &db = *session.MainDatabase;
    LotTable lots(db);
    SaleRowTable rows(db);
    int written = 0;
    for (std::size_t i = 0; i < plan.rows.size(); ++i)
        WriteStep(session, [&] {
            lots.setRest(plan.rests[i].lotRowid, plan.rests[i].rest);
            rows.insert(plan.rows[i]);
            ++written;
        });
    WriteStep(session, [&] { writeSaleCash(db, plan.cash); });
    return written;
}

} // namespace

LotList VisKjøpsliste(Database &db, const QString &ticker, double antall, const QString &openSale, QDate saleDate)
{
    std::vector<Lot> lots = LotTable(db).openLots(ticker);
    if (!openSale.isEmpty()) {
        // The lots the open sale emptied are open again once it is undone.
        const SaleUndoPlan undo = readUndo(db, openSale);
        QSet<qint64> listed;
        for (const Lot &lot : lots)
            listed.insert(lot.rowid);
        std::vector<qint64> reopened;
        for (const RestChange &change : undo.rests)
            if (!listed.contains(change.lotRowid))
                reopened.push_back(change.lotRowid);
        for (Lot &lot : LotTable(db).byRowids(reopened))
            if (lot.Ticker == ticker)
                lots.push_back(std::move(lot));
        lots = LotsAfterUndo(std::move(lots), undo);
        std::erase_if(lots, [](const Lot &lot) { return !(lot.Rest > 0); });
        std::stable_sort(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) {
            return a.Dato != b.Dato ? a.Dato < b.Dato : a.rowid < b.rowid;
        });
    }
    std::erase_if(lots, [&](const Lot &lot) { return MadeByLaterAction(lot, saleDate); });
    LotList list;
    list.reserve(lots.size());
    for (const Lot &lot : lots)
        list.push_back(ListedLot(lot));
    return FørstInnFørstUt(std::move(list), antall);
}

SaleResult ExecuteSale(Session &session, const SaleOrder &order, const LotList &list, bool newSale,
                       const QString &replacing)
{
    // More than the list holds would give a cash entry for shares no row sold.
    if (MoreShares(order.antall, SumLotList(list).rest))
        return saleResult({TradeOutcome::Stopped, kMaxAntallMessage, Antall});

    Prompter &prompter = session.prompter();
    prompter.status(newSale ? kSellingStatus : kUpdatingSaleStatus);
    Database &db = *session.MainDatabase;
    SaleResult result;
    // The date warning is answered before the write lock is taken; should the lots change
    // while the question is open, the sale is planned again under the lock.
    bool laterLotAccepted = false;
    for (bool planAgain = true; planAgain;) {
        planAgain = false;
        static_cast<TradeResult &>(result) = RunTradeCommand(session, [&]() -> TradeResult {
            // Checked under the write lock: of two sales with one new number, one is refused.
            if (SaleNumberTaken(db, order.number, replacing))
                return Refused(kTransnummerFinnesMessage, Transnummer);
            std::optional<SaleUndoPlan> undo;
            if (!replacing.isEmpty()) {
                if (const TradeResult action = actionRowRefusal(db, replacing, kActionSaleRowChangeMessage);
                    !action.done())
                    return action;
                undo = readUndo(db, replacing);
            }
            const SalePlan plan = PlanSale(order, list, lotsDrawnOn(db, list, undo ? &*undo : nullptr));
            if (!plan.stop.isEmpty()) {
                result.rebuildList = true;
                return {TradeOutcome::Stopped, plan.stop, {}};
            }
            if (undo)
                if (const TradeResult closed =
                        changedOnClosedLot(closedLots(db, SaleRowTable(db).withNumber(replacing)), plan.rows);
                    !closed.done())
                    return closed;
            if (plan.drawsOnLaterLot && !laterLotAccepted) {
                planAgain = true;
                return Declined();
            }
            if (undo)
                applyUndo(session, *undo);
            result.rows = applySale(session, plan);
            return {TradeOutcome::Done, newSale ? GeneratedRowsMessage(result.rows) : QString(), {}};
        });
        if (planAgain) {
            if (prompter.ask(kLaterLot) != Answer::Yes) {
                result.rebuildList = true;
                break;
            }
            laterLotAccepted = true;
        }
    }
    prompter.status({});
    return result;
}

SaleResult UtførSalg(Session &session, const SaleForm &form, const LotList &list, bool newSale,
                     const QString &replacing)
{
    Prompter &prompter = session.prompter();
    if (const TradeResult check = CheckSale(form, session); !check.done()) {
        // The failing check is shown first, so that the question says what is missing.
        prompter.inform(check.message);
        SaleResult incomplete;
        incomplete.outcome = TradeOutcome::Declined;
        incomplete.incomplete =
            prompter.ask(kIncompleteSale) == Answer::Yes ? IncompleteAnswer::Edit : IncompleteAnswer::Exit;
        return incomplete;
    }
    return ExecuteSale(session, ReadSaleForm(form, session), list, newSale, replacing);
}

bool SaleNumberTaken(Database &db, const QString &number, const QString &openSale)
{
    return number != openSale && SaleRowTable(db).numberExists(number);
}

SaleResult SaveSale(Session &session, const SaleOrder &order, const LotList &list, const QString &openSale)
{
    if (const TradeResult check = CheckSaleOrder(order); !check.done())
        return saleResult(check);
    return ExecuteSale(session, order, list, true, openSale);
}

SaleResult LagreSalg(Session &session, const SaleForm &form, const LotList &list, ResultSet *rows, bool isNew,
                     const QString &openSale, bool askUser)
{
    const bool dividendRow = !isNew && IsDividendRow(form) && rows && !rows->bof() && !rows->eof();
    // A dividend row's quantity is refused in a dividend's words, not a sale's.
    if (dividendRow)
        if (const TradeResult quantity = CheckDividendAntall(form.Antall, session.notation); !quantity.done())
            return saleResult(quantity);
    const TradeResult check = CheckSale(form, session);
    if (!check.done())
        return saleResult(check);
    if (!isNew) {
        if (askUser && session.prompter().ask(kSaveSale) != Answer::Yes)
            return saleResult(Declined());
        if (dividendRow)
            return saleResult(SaveDividendRow(session, form, *rows));
    }
    return SaveSale(session, ReadSaleForm(form, session), list, isNew ? QString() : openSale);
}

OpenedSale OpenSaleForChange(Session &session, const SaleForm &shown)
{
    const Notation &n = session.notation;
    const QString number = TextOrEmpty(shown.Transnummer, n);
    Database &db = *session.MainDatabase;
    const SaleUndoPlan undo = readUndo(db, number);
    OpenedSale opened;
    if (undo.saleRows.empty()) {
        static_cast<TradeResult &>(opened) = Refused(kNoSaleToDeleteMessage);
        return opened;
    }
    if (const TradeResult action = actionRowRefusal(db, number, kActionSaleRowChangeMessage); !action.done()) {
        static_cast<TradeResult &>(opened) = action;
        return opened;
    }
    opened.form = shown;
    // All the quantity's decimals: whole shares ("#,##0") would turn 10,5 sold shares into 11
    // when the sale is executed again.
    opened.form.Antall = GeneralNumber(undo.antall, n);
    opened.form.Kurtasje = FormatNumber(undo.kurtasje, kFormatStandard, n);
    opened.form.Beløp.clear();
    opened.form.Transnummer_Kjøp.clear();
    opened.form.Kjøpekurs.clear();
    opened.form.Kurtasje_Kjøp.clear();
    opened.form.Dato_Kjøp.clear();
    opened.form.TypeSalg.clear();
    return opened;
}

TradeResult DeleteSale(Session &session, const QString &number)
{
    return RunTradeCommand(session, [&]() -> TradeResult {
        // Read under the write lock: of two deletions at once, the second finds nothing.
        Database &db = *session.MainDatabase;
        const SaleUndoPlan undo = readUndo(db, number);
        if (undo.saleRows.empty())
            return Refused(kNoSaleToDeleteMessage);
        if (const TradeResult action = actionRowRefusal(db, number, kActionSaleRowDeleteMessage); !action.done())
            return action;
        const QHash<QString, ClosedLot> closed = closedLots(db, SaleRowTable(db).withNumber(number));
        if (!closed.isEmpty())
            return Refused(kClosedLotSaleDeleteMessage.arg(closed.cbegin().key(), closed.cbegin()->type));
        applyUndo(session, undo);
        return {};
    });
}
