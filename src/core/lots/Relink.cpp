#include "lots/Relink.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "lots/LotAllocation.h"
#include "settings/Session.h"
#include "transactions/TradeSteps.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Quantities closer than this are equal: adding up fractions of shares leaves binary noise.
constexpr double kShareNoise = 1e-7;
// Interface events run once per this many steps of the matching.
constexpr int kStepsBetweenEvents = 20;

// Shares and the sums of a sale's rows are kept to 10 decimals, so that the noise of adding up
// fractions does not drift from one relink to the next.
double toTenDecimals(double value)
{
    return std::round(value * 1e10) / 1e10;
}

std::optional<double> sum(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a)
        return b;
    return b ? *a + *b : a;
}

std::optional<double> toTenDecimals(const std::optional<double> &value)
{
    return value ? std::optional<double>(toTenDecimals(*value)) : std::nullopt;
}

bool sameRow(const SaleRow &a, const SaleRow &b)
{
    return a.Transnummer == b.Transnummer && a.Ticker == b.Ticker && a.Antall == b.Antall && a.Kurs == b.Kurs
           && a.Kurtasje == b.Kurtasje && a.Beløp == b.Beløp && a.Transnummer_Kjøp == b.Transnummer_Kjøp
           && a.Kjøpskurs == b.Kjøpskurs && a.Kurtasje_Kjøp == b.Kurtasje_Kjøp && a.Dato == b.Dato
           && a.Dato_Kjøp == b.Dato_Kjøp && a.Type == b.Type && a.OriginalKjøpskurs == b.OriginalKjøpskurs
           && a.OriginalKjøpsdato == b.OriginalKjøpsdato && a.OriginalKurtasje == b.OriginalKurtasje
           && a.Referanse == b.Referanse && a.ImportKode == b.ImportKode;
}

// One sale to match: the unmatched row it is, and the stored rows it replaces, in table order.
struct Sale {
    SaleRow row;
    std::vector<const SaleRow *> stored;
};

// The rows of one linked sale as one unmatched row: the first row with the summed figures and
// no lot.
SaleRow unlinked(const std::vector<const SaleRow *> &rows)
{
    SaleRow sale = *rows.front();
    double antall = 0;
    std::optional<double> kurtasje;
    std::optional<double> beløp;
    for (const SaleRow *row : rows) {
        antall += row->Antall;
        kurtasje = sum(kurtasje, row->Kurtasje);
        beløp = sum(beløp, row->Beløp);
    }
    sale.Antall = toTenDecimals(antall);
    sale.Kurtasje = toTenDecimals(kurtasje);
    sale.Beløp = toTenDecimals(beløp);
    sale.Transnummer_Kjøp = QString();
    sale.Kjøpskurs = 0;
    sale.Kurtasje_Kjøp = 0;
    sale.Dato_Kjøp = QDate();
    return sale;
}

// The row of `sale` that takes x shares from the lot: the sale's share of its brokerage and the
// lot's, and Beløp as the sale window writes it.
SaleRow matchedRow(const SaleRow &sale, const Lot &lot, double x)
{
    SaleRow row;
    row.Transnummer = sale.Transnummer;
    row.Ticker = sale.Ticker;
    row.Kurs = sale.Kurs;
    row.Referanse = sale.Referanse;
    row.ImportKode = sale.ImportKode;
    row.Type = sale.Type;
    row.Dato = sale.Dato;
    row.Antall = x;
    if (sale.Kurtasje)
        row.Kurtasje = sale.Antall == 0 ? 0 : *sale.Kurtasje * x / sale.Antall;
    row.Beløp = x * sale.Kurs - row.Kurtasje.value_or(0);
    row.Transnummer_Kjøp = lot.Transnummer;
    row.Kjøpskurs = lot.Kurs;
    row.Kurtasje_Kjøp = LotBrokerageShare(x, lot.Antall, lot.Kurtasje);
    row.Dato_Kjøp = lot.Dato;
    row.OriginalKjøpskurs = lot.OriginalKjøpskurs;
    row.OriginalKjøpsdato = lot.OriginalKjøpsdato;
    row.OriginalKurtasje = lot.OriginalKurtasje;
    return row;
}

// The stored rows of a sale become its new rows: pairs in order are rewritten where they
// differ, stored rows left over are removed and new rows left over added.
void replaceRows(const std::vector<const SaleRow *> &stored, std::vector<SaleRow> rows, SymbolRelink &changes)
{
    const std::size_t paired = std::min(stored.size(), rows.size());
    for (std::size_t i = 0; i < paired; ++i) {
        if (sameRow(*stored[i], rows[i]))
            continue;
        rows[i].rowid = stored[i]->rowid;
        changes.rewritten.push_back(std::move(rows[i]));
    }
    for (std::size_t i = paired; i < stored.size(); ++i)
        changes.removed.push_back(stored[i]->rowid);
    for (std::size_t i = paired; i < rows.size(); ++i)
        changes.added.push_back(std::move(rows[i]));
}

// The sales in the order they are matched: the rows of one linked sale (consecutive rows of one
// symbol, date and number) are one sale, every unmatched row another.
std::vector<Sale> salesToMatch(const std::vector<SaleRow> &saleRows, const std::function<void(const SaleRow &)> &unlink,
                               const std::function<bool(qint64 done, qint64 total)> &report, bool &interrupted)
{
    const qint64 linkedRows = std::count_if(saleRows.begin(), saleRows.end(),
                                            [](const SaleRow &row) { return !row.Transnummer_Kjøp.isEmpty(); });
    qint64 unlinkedRows = 0;
    std::vector<Sale> sales;
    sales.reserve(saleRows.size());
    std::vector<const SaleRow *> group;
    const auto closeGroup = [&] {
        if (group.empty())
            return;
        Sale sale{unlinked(group), group};
        std::sort(sale.stored.begin(), sale.stored.end(),
                  [](const SaleRow *a, const SaleRow *b) { return a->rowid < b->rowid; });
        sales.push_back(std::move(sale));
        group.clear();
    };
    for (const SaleRow &row : saleRows) {
        if (row.Transnummer_Kjøp.isEmpty()) {
            sales.push_back({row, {&row}});
            continue;
        }
        if (!group.empty()
            && (row.Transnummer.isEmpty() || row.Transnummer != group.front()->Transnummer
                || row.Ticker != group.front()->Ticker || row.Dato != group.front()->Dato))
            closeGroup();
        group.push_back(&row);
        unlink(row);
        if (!report(++unlinkedRows, linkedRows)) {
            interrupted = true;
            return {};
        }
    }
    closeGroup();
    std::stable_sort(sales.begin(), sales.end(), [](const Sale &a, const Sale &b) {
        if (a.row.Ticker != b.row.Ticker)
            return a.row.Ticker < b.row.Ticker;
        if (a.row.Dato != b.row.Dato)
            return a.row.Dato < b.row.Dato;
        if (a.row.Transnummer != b.row.Transnummer)
            return a.row.Transnummer < b.row.Transnummer;
        return a.row.rowid < b.row.rowid;
    });
    return sales;
}

// The lots of one symbol as the matching uses them up. A lot's Rest only moves towards 0, so a
// lot that holds nothing of a sign never will again: per sign (0 for shares, 1 for negative
// holdings), the lots before firstOpen hold nothing of it and `open` is what the others hold.
struct SymbolLots {
    std::vector<std::size_t> lots;  // in the order sales draw on them
    std::size_t firstOpen[2] = {0, 0};
    double open[2] = {0, 0};
    // The lots corporate actions made, by date. Shares sold before an event came from the lots
    // it closed, never from its new lots: a sale draws on such a lot only from the lot's date.
    // Sales come by date, so the lots dated after the sale are a tail of this list, from
    // firstLater on, and `later` is what they hold per sign (their Rest stays as it is until
    // then).
    std::vector<std::size_t> actionLots;
    std::size_t firstLater = 0;
    double later[2] = {0, 0};
};

// The figure a stage's progress text shows, or -1 when this step shows none: the percentage
// done, or for the recount of Rest the lots done, at each whole percent.
qint64 progressFigure(RelinkStage stage, qint64 done, qint64 total)
{
    if (stage == RelinkStage::UpdatingRest) {
        const qint64 stride = std::max<qint64>(1, total / 100);
        return done % stride == 0 || done == total ? done : -1;
    }
    return total > 0 ? 100 * done / total : 100;
}

QString progressText(RelinkStage stage, qint64 figure, qint64 total)
{
    switch (stage) {
    case RelinkStage::Unlinking:
        return kUnlinkingStatus + QString::number(figure) + QStringLiteral("%)");
    case RelinkStage::UpdatingRest:
        return kUpdatingRestStatus + QString::number(figure) + QLatin1Char('/') + QString::number(total)
               + QLatin1Char(')');
    case RelinkStage::TakingUpSale:
    case RelinkStage::Allocating:
        break;
    }
    return kMatchingStatus + QString::number(figure) + QStringLiteral("%)");
}

void writeSymbol(Database &db, const SymbolRelink &symbol)
{
    LotTable lots(db);
    for (const RestChange &change : symbol.rests)
        lots.setRest(change.lotRowid, change.rest);
    SaleRowTable rows(db);
    for (const qint64 rowid : symbol.removed)
        rows.remove(rowid);
    rows.rematch(symbol.rewritten);
    for (const SaleRow &row : symbol.added)
        rows.insert(row);
}

// Clears the progress shown, however the work ends.
struct ProgressShown {
    Prompter &prompter;
    ~ProgressShown()
    {
        prompter.progress(0, 0);
        prompter.status({});
    }
};

} // namespace

RelinkPlan PlanRelink(const std::vector<LotWithSold> &lots, const std::vector<SaleRow> &saleRows,
                      const RelinkProgress &progress)
{
    const auto report = [&](RelinkStage stage, qint64 done, qint64 total) {
        return !progress || progress(stage, done, total);
    };
    RelinkPlan plan;

    // The lots of each symbol in the order sales draw on them, and the first lot (in table
    // order) with each symbol and number, which the rows naming that number give back to.
    QHash<QString, SymbolLots> lotsOfSymbol;
    QHash<QPair<QString, QString>, std::size_t> lotByNumber;
    for (std::size_t i = 0; i < lots.size(); ++i) {
        const Lot &lot = lots[i].lot;
        lotsOfSymbol[lot.Ticker].lots.push_back(i);
        const QPair<QString, QString> key{lot.Ticker, lot.Transnummer};
        const auto found = lotByNumber.constFind(key);
        if (found == lotByNumber.constEnd() || lots[*found].lot.rowid > lot.rowid)
            lotByNumber.insert(key, i);
    }
    for (SymbolLots &symbol : lotsOfSymbol)
        std::sort(symbol.lots.begin(), symbol.lots.end(), [&](std::size_t a, std::size_t b) {
            const Lot &x = lots[a].lot;
            const Lot &y = lots[b].lot;
            return x.Dato != y.Dato ? x.Dato < y.Dato : x.rowid < y.rowid;
        });

    // Taking the ordinary sales off their lots.
    std::vector<double> givenBack(lots.size(), 0);
    const auto unlink = [&](const SaleRow &row) {
        const auto lot = lotByNumber.constFind({row.Ticker, row.Transnummer_Kjøp});
        if (lot != lotByNumber.constEnd())
            givenBack[*lot] += row.Antall;
    };
    std::vector<Sale> sales = salesToMatch(
        saleRows, unlink,
        [&](qint64 done, qint64 total) { return report(RelinkStage::Unlinking, done, total); }, plan.interrupted);
    if (plan.interrupted)
        return plan;

    // Each lot's Rest from the rows that stay linked; a Rest that disagreed is counted.
    std::vector<double> rest(lots.size(), 0);
    for (std::size_t i = 0; i < lots.size(); ++i) {
        const LotWithSold &lot = lots[i];
        rest[i] = lot.lot.Antall - lot.sold;
        if (!lot.restStored || std::abs(lot.lot.Rest + givenBack[i] - rest[i]) > kShareNoise)
            ++plan.correctedRests;
        if (!report(RelinkStage::UpdatingRest, qint64(i) + 1, qint64(lots.size()))) {
            plan.interrupted = true;
            return plan;
        }
    }

    // Matching every sale again, oldest lots first.
    for (SymbolLots &symbol : lotsOfSymbol)
        for (const std::size_t lot : symbol.lots) {
            symbol.open[rest[lot] < 0 ? 1 : 0] += rest[lot];
            if (kActionTypes.contains(lots[lot].lot.Type)) {
                symbol.actionLots.push_back(lot);
                symbol.later[rest[lot] < 0 ? 1 : 0] += rest[lot];
            }
        }
    std::map<QString, SymbolRelink> changes;
    SymbolLots noLots;
    const qint64 saleCount = qint64(sales.size());
    for (qint64 s = 0; s < saleCount; ++s) {
        if (!report(RelinkStage::TakingUpSale, s, saleCount)) {
            plan.interrupted = true;
            return plan;
        }
        const Sale &sale = sales[std::size_t(s)];
        const SaleRow &u = sale.row;
        const double a = u.Antall;
        const auto found = lotsOfSymbol.find(u.Ticker);
        SymbolLots &symbol = found == lotsOfSymbol.end() ? noLots : *found;
        // A sale of shares draws on lots that hold shares; a negative sale on negative lots.
        const int sign = a < 0 ? 1 : 0;
        while (symbol.firstLater < symbol.actionLots.size()
               && !(lots[symbol.actionLots[symbol.firstLater]].lot.Dato > u.Dato)) {
            const std::size_t lot = symbol.actionLots[symbol.firstLater++];
            symbol.later[rest[lot] < 0 ? 1 : 0] -= rest[lot];
        }
        const auto drawable = [&](std::size_t lot) {
            return !(kActionTypes.contains(lots[lot].lot.Type) && lots[lot].lot.Dato > u.Dato);
        };
        const auto open = [&](std::size_t lot) { return a < 0 ? rest[lot] < 0 : rest[lot] > 0; };
        const double available = symbol.open[sign] - symbol.later[sign];

        std::vector<SaleRow> rows;
        if (std::abs(available) < std::abs(a) - kShareNoise) {
            plan.shortages.push_back({u.Ticker, u.Dato, available, a});
        } else {
            if (!report(RelinkStage::Allocating, s, saleCount)) {
                plan.interrupted = true;
                return plan;
            }
            double taken = 0;
            for (std::size_t k = symbol.firstOpen[sign];
                 k < symbol.lots.size() && std::abs(taken) < std::abs(a) - kShareNoise; ++k) {
                const std::size_t lot = symbol.lots[k];
                if (!open(lot) || !drawable(lot))
                    continue;
                const bool wholeLot = !(std::abs(taken) + std::abs(rest[lot]) > std::abs(a));
                const double x = toTenDecimals(wholeLot ? rest[lot] : a - taken);
                if (x != 0)
                    rows.push_back(matchedRow(u, lots[lot].lot, x));
                // A lot taken whole holds nothing, not the noise of the rounding.
                rest[lot] = wholeLot ? 0 : rest[lot] - x;
                symbol.open[sign] -= x;
                taken += x;
            }
            while (symbol.firstOpen[sign] < symbol.lots.size() && !open(symbol.lots[symbol.firstOpen[sign]]))
                ++symbol.firstOpen[sign];
        }
        // A sale that takes nothing stays the one unmatched row it is.
        if (rows.empty())
            rows.push_back(u);
        replaceRows(sale.stored, std::move(rows), changes[u.Ticker]);
    }

    for (std::size_t i = 0; i < lots.size(); ++i) {
        const LotWithSold &lot = lots[i];
        if (!lot.restStored || lot.lot.Rest != rest[i])
            changes[lot.lot.Ticker].rests.push_back({lot.lot.rowid, rest[i]});
    }
    for (auto &[ticker, symbol] : changes) {
        if (symbol.rests.empty() && symbol.rewritten.empty() && symbol.removed.empty() && symbol.added.empty())
            continue;
        symbol.ticker = ticker;
        plan.symbols.push_back(std::move(symbol));
    }
    return plan;
}

QString ShortageLine(const RelinkShortage &shortage, const Notation &notation)
{
    QString line(60, QLatin1Char(' '));
    line = InsertText(shortage.ticker, line, 16);
    line = InsertText(DateText(shortage.dato, notation), line, 32);
    line = InsertText(FormatNumber(shortage.available, kFormatFourDecimals, notation), line, 45);
    line = InsertText(FormatNumber(shortage.antall, kFormatFourDecimals, notation), line, 60);
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

QString RelinkStatusText(const RelinkPlan &plan, const Notation &notation)
{
    QString text;
    if (plan.correctedRests > 0)
        text += kCorrectedRestsPrefix + QString::number(plan.correctedRests) + QLatin1Char('\n');
    if (plan.shortages.empty())
        return text + kAllSalesLinkedLine + QLatin1Char('\n');
    text += kShortageHeading + QStringLiteral("\n\n");
    for (const RelinkShortage &shortage : plan.shortages)
        text += ShortageLine(shortage, notation) + QLatin1Char('\n');
    return text + QLatin1Char('\n');
}

RelinkResult KnyttAlleSalg(Session &session, bool showStatus, bool *ctrlHeld)
{
    Prompter &prompter = session.prompter();
    Database &db = *session.MainDatabase;
    RelinkResult result;
    RelinkPlan plan;
    TradeResult written;
    {
        const ProgressShown shown{prompter};
        // The matching shows one text for a sale taken up and its allocation.
        RelinkStage shownStage = RelinkStage::Unlinking;
        qint64 shownFigure = -1;
        int steps = 0;
        const RelinkProgress progress = [&](RelinkStage stage, qint64 done, qint64 total) {
            if (stage == RelinkStage::Allocating)
                stage = RelinkStage::TakingUpSale;
            const qint64 figure = progressFigure(stage, done, total);
            if (figure >= 0 && (stage != shownStage || figure != shownFigure)) {
                shownStage = stage;
                shownFigure = figure;
                prompter.status(progressText(stage, figure, total));
                prompter.progress(done, total);
            }
            if (stage != RelinkStage::TakingUpSale)
                return true;
            if (++steps < kStepsBetweenEvents)
                return true;
            steps = 0;
            prompter.letEventsRun(session.BreakRequested);
            if (session.BreakRequested) {
                session.BreakRequested = false;
                return false;
            }
            if (ctrlHeld && *ctrlHeld) {
                *ctrlHeld = false;
                return prompter.ask(kRelinkInterrupt) != Answer::Yes;
            }
            return true;
        };
        written = RunTradeCommand(session, [&]() -> TradeResult {
            plan = PlanRelink(LotTable(db).withSold(kOrdinarySaleTypes),
                              SaleRowTable(db).ofTypesBySymbol(kOrdinarySaleTypes), progress);
            if (plan.interrupted)
                return Declined();
            for (const SymbolRelink &symbol : plan.symbols)
                WriteStep(session, [&] { writeSymbol(db, symbol); });
            return {};
        });
    }
    if (written.outcome == TradeOutcome::Aborted) {
        result.outcome = RelinkOutcome::Aborted;
        return result;
    }
    if (!written.done()) {
        result.outcome = RelinkOutcome::Interrupted;
        return result;
    }
    result.status = RelinkStatusText(plan, session.notation);
    result.correctedRests = plan.correctedRests;
    result.shortages = plan.shortages;
    if (showStatus) {
        prompter.inform(result.status.isEmpty() ? kRelinkFinishedMessage : result.status);
        result.print = prompter.ask(kPrintRelinkStatus) == Answer::Yes;
    }
    return result;
}

void WriteRelinkPlan(Database &db, const RelinkPlan &plan)
{
    for (const SymbolRelink &symbol : plan.symbols)
        writeSymbol(db, symbol);
}
