/*
 * Imports a parsed broker file into the portfolio under an import code, in two phases. First,
 * Planner compares the file's records with that code's stored lots and sale rows and with the
 * security register. From this it builds an ImportPlan: securities to add or give an ISIN, rows to
 * remove or write, counts, failures, and the questions it could not answer. Next, PlanWriter
 * carries out the plan one savepoint per step, keeping each purchase and sale cash entry in step
 * through CashEntries. Finally, BringRestsInLine brings the lots' Rest values back in line.
 * CollectImportQuestions and AskImportQuestions gather the currency divides and new ticker names
 * that must be answered before ImportBrokerFile runs. DeleteTrans undoes one import code.
 */
#include "exchange/BrokerImport.h"

#include "data/Codec1252.h"
#include "data/Conversions.h"
#include "data/Database.h"
#include "data/FileReplace.h"
#include "exchange/ImportedRows.h"
#include "lots/Relink.h"
#include "lots/RestCheck.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The widths of the fields an import writes.
constexpr int kTickerWidth = 15;

// Interface events run, and a break is noticed, every this many written rows.
constexpr int kRowsBetweenEvents = 200;

// A failure keeps the trade's fields as written, so the list can show even a record that could not
// be parsed.
ImportFailure failureOf(const BrokerTrade &trade, const QString &error)
{
    return {trade.line, trade.reference, trade.code, trade.side, trade.quantityText, trade.dateText, error};
}

// The register as the plan sees it while it adds securities.
class RegisterView {
public:
    // When tickers or ISINs repeat, the first row with that ticker or ISIN wins. m_rows keeps
    // every row in register order, so later edits reach the row found by ticker.
    explicit RegisterView(const QVector<Security> &securities)
    {
        for (const Security &security : securities) {
            if (!security.TICKER.isEmpty() && !m_byTicker.contains(security.TICKER))
                m_byTicker.insert(security.TICKER, int(m_rows.size()));
            if (!security.ISIN.isEmpty() && !m_tickerOfIsin.contains(security.ISIN))
                m_tickerOfIsin.insert(security.ISIN, security.TICKER);
            m_rows.push_back(security);
        }
    }

    bool hasTicker(const QString &ticker) const { return m_byTicker.contains(ticker); }

    // ImportSecurity: a security the register lacks by ticker and ISIN is added; a registered
    // ticker without an ISIN gets the file's.
    void importSecurity(const BrokerSecurity &record, ImportPlan &plan)
    {
        // A security is new only when neither its ticker nor its ISIN is known. A record whose
        // ISIN is registered under another ticker adds nothing.
        const bool isinKnown = !record.isin.isEmpty() && m_tickerOfIsin.contains(record.isin);
        if (!hasTicker(record.ticker) && !isinKnown) {
            Security security;
            security.TICKER = record.ticker;
            security.BESKRIVELSE = record.name;
            security.ISIN = record.isin;
            add(security);
            plan.securitiesToAdd.push_back(security);
            return;
        }
        const auto found = m_byTicker.constFind(record.ticker);
        if (found == m_byTicker.constEnd() || record.isin.isEmpty())
            return;
        // The row is changed in place, so a later record or trade with this ISIN resolves to this
        // ticker.
        Security &security = m_rows[*found];
        if (!security.ISIN.isEmpty())
            return;
        security.ISIN = record.isin;
        m_tickerOfIsin.insert(record.isin, security.TICKER);
        // A row read from the database has a nonzero rowid and is saved as an update. A row this
        // import added is still pending, so its copy in securitiesToAdd must get the ISIN instead.
        if (security.rowid != 0) {
            plan.securitiesGivenIsin.push_back(security);
        } else {
            for (Security &added : plan.securitiesToAdd)
                if (added.TICKER == security.TICKER)
                    added.ISIN = record.isin;
        }
    }

    // SjekkTicker: the code when it is a ticker, the ticker of a known ISIN, else nullopt.
    std::optional<QString> tickerOf(const QString &code) const
    {
        // A code that is itself a registered ticker takes precedence over an ISIN lookup.
        if (hasTicker(code))
            return code;
        const auto isin = m_tickerOfIsin.constFind(code);
        if (isin != m_tickerOfIsin.constEnd() && !isin->isEmpty())
            return *isin;
        return std::nullopt;
    }

    void add(const Security &security)
    {
        // The new ticker overwrites any earlier index entry for it, unlike the constructor, which
        // keeps the first.
        m_byTicker.insert(security.TICKER, int(m_rows.size()));
        if (!security.ISIN.isEmpty())
            m_tickerOfIsin.insert(security.ISIN, security.TICKER);
        m_rows.push_back(security);
    }

private:
    std::vector<Security> m_rows;
    QHash<QString, int> m_byTicker;
    QHash<QString, QString> m_tickerOfIsin;
};

// A row of this import as the plan leaves it.
template <typename Row>
struct Tracked {
    Row row;
    // The Transnummer the row had when read. The writer compares it with the new number to find a
    // purchase that was renumbered.
    QString storedNumber;  // empty for a row the plan adds
    bool removed = false;
    bool changed = false;
    int line = 0;
};

class Planner {
public:
    // Rows already stored for this code are tracked with their stored numbers. m_liveLotNumbers
    // and m_liveSaleNumbers map each number that is in use to its reference, so a second trade
    // cannot claim it.
    Planner(const ImportState &state, const ImportAnswers &answers, const QString &code)
        : m_register(state.securities), m_answers(answers), m_code(code), m_foreign(state.foreignNumbers)
    {
        for (const Lot &lot : state.lots)
            track(m_lots, m_lotsByRef, {lot, lot.Transnummer, false, false, 0});
        for (const SaleRow &row : state.saleRows)
            track(m_sales, m_salesByRef, {row, row.Transnummer, false, false, 0});
        for (const Lot &lot : state.lots)
            m_liveLotNumbers.insert(lot.Transnummer, lot.Referanse);
        for (const SaleRow &row : state.saleRows)
            m_liveSaleNumbers.insert(row.Transnummer, row.Referanse);
    }

    // Securities and trades are merged in line order, and both vectors must be in file order for
    // this. A Sec record on a line before a trade is registered before that trade looks up its
    // code. Any Sec records after the last trade are registered at the end.
    ImportPlan plan(const BrokerFile &file)
    {
        auto security = file.securities.begin();
        for (const BrokerTrade &trade : file.trades) {
            for (; security != file.securities.end() && security->line < trade.line; ++security)
                importSecurity(*security);
            generateTransaction(trade);
        }
        for (; security != file.securities.end(); ++security)
            importSecurity(*security);
        finish();
        return std::move(m_plan);
    }

private:
    template <typename Row>
    static void track(std::vector<Tracked<Row>> &rows, QHash<QString, std::vector<size_t>> &byRef,
                      Tracked<Row> tracked)
    {
        // Every row with a reference is listed under it, and cancellations and re-imports find
        // their rows through this list.
        byRef[tracked.row.Referanse].push_back(rows.size());
        rows.push_back(std::move(tracked));
    }

    void importSecurity(const BrokerSecurity &record)
    {
        if (!record.ticker.isEmpty())
            m_register.importSecurity(record, m_plan);
    }

    void fail(const BrokerTrade &trade, const QString &error) { m_plan.failures.push_back(failureOf(trade, error)); }

    // The factor applied to prices is rate / divide. For example, a rate of 850 with divide 100
    // gives a factor of 8.5. A rate of exactly 1 needs no answer. An unanswered currency is queued
    // only once, and every trade in that currency fails.
    std::optional<int> divideFor(const BrokerTrade &trade)
    {
        if (trade.rate == 1)
            return 1;
        const auto answer = m_answers.divides.find(trade.currency);
        if (answer != m_answers.divides.end())
            return answer->second;
        if (m_askedDivides.contains(trade.currency))
            return std::nullopt;
        m_askedDivides.insert(trade.currency);
        m_plan.unanswered.divides.push_back({trade.currency, trade.rate});
        return std::nullopt;
    }

    QString tickerFor(const BrokerTrade &trade, double price)
    {
        // The code is shortened the way it will be stored: the text after the first ".", trimmed,
        // and at most kTickerWidth characters.
        const QString code = QPSTicker(trade.code).trimmed().left(kTickerWidth);
        if (const std::optional<QString> ticker = m_register.tickerOf(code))
            return *ticker;
        const auto answer = m_answers.names.find(code);
        // After m_register.add, later trades with this code find it as a ticker, so each unknown
        // code is queued only once. Without an answer, the code itself becomes the security's
        // name.
        if (answer == m_answers.names.end())
            m_plan.unanswered.names.push_back({code});
        Security security;
        security.TICKER = code;
        security.BESKRIVELSE = answer == m_answers.names.end() ? code : answer->second;
        security.KURS = price;
        security.KURSDATO = trade.date;
        m_register.add(security);
        m_plan.securitiesToAdd.push_back(security);
        return code;
    }

    // The number is free unless a row of another import carries it, or a row of this import
    // with another reference.
    bool numberTaken(const QString &number, const QString &reference,
                     const QHash<QString, QString> &liveNumbers) const
    {
        // m_foreign holds the numbers used by rows of other import codes, as ReadImportState found
        // them.
        if (m_foreign.contains(number))
            return true;
        const auto owner = liveNumbers.constFind(number);
        return owner != liveNumbers.constEnd() && *owner != reference;
    }

    template <typename Row>
    static void removeByReference(std::vector<Tracked<Row>> &rows, const QHash<QString, std::vector<size_t>> &byRef,
                                  const QString &reference, QHash<QString, QString> &liveNumbers)
    {
        const auto found = byRef.constFind(reference);
        if (found == byRef.constEnd())
            return;
        // Removed rows give up their numbers at once, so a later trade in the same file may take
        // one of them.
        for (const size_t index : *found) {
            Tracked<Row> &tracked = rows[index];
            if (tracked.removed)
                continue;
            tracked.removed = true;
            liveNumbers.remove(tracked.row.Transnummer);
        }
    }

    void generateTransaction(const BrokerTrade &trade)
    {
        // Checks stop at the first one that fails: parse error, cancellation, divide, number
        // width, number in use, then ticker. A trade that fails adds nothing to the register.
        if (!trade.error.isEmpty()) {
            fail(trade, trade.error);
            return;
        }
        if (trade.cancel) {
            // A cancelled buy removes every lot with its reference, and a cancelled sell removes
            // every sale row. The cancellation is counted even when nothing matched.
            if (trade.isBuy())
                removeByReference(m_lots, m_lotsByRef, trade.reference, m_liveLotNumbers);
            else
                removeByReference(m_sales, m_salesByRef, trade.reference, m_liveSaleNumbers);
            ++m_plan.counts.cancellations;
            return;
        }
        const std::optional<int> divide = divideFor(trade);
        if (!divide) {
            fail(trade, QStringLiteral("Ingen divide for valuta %1").arg(trade.currency));
            return;
        }
        // Only price, amount and brokerage are scaled by this factor. The quantity is kept as
        // given.
        const double factor = trade.rate / *divide;
        const QString number = LagTransNr(trade);
        if (number.size() > kImportedNumberWidth) {
            fail(trade, QStringLiteral("Transnummer %1 er lengre enn %2 tegn").arg(number).arg(kImportedNumberWidth));
            return;
        }
        // Lots and sale rows have separate number spaces. A buy and a sell may share a number
        // without either counting as taken.
        const bool taken = trade.isBuy() ? numberTaken(number, trade.reference, m_liveLotNumbers)
                                         : numberTaken(number, trade.reference, m_liveSaleNumbers);
        if (taken) {
            fail(trade, QStringLiteral("Transnummer %1 brukes av en annen post").arg(number));
            return;
        }
        const QString ticker = tickerFor(trade, trade.price * factor);
        if (trade.isBuy())
            buy(trade, number, ticker, factor);
        else
            sell(trade, number, ticker, factor);
    }

    template <typename Row>
    void setTradeFields(Row &row, const BrokerTrade &trade, const QString &number, const QString &ticker,
                        double factor) const
    {
        row.Transnummer = number;
        row.Referanse = trade.reference;
        row.ImportKode = m_code;
        row.Ticker = ticker;
        row.Dato = trade.date;
        row.Antall = trade.quantity;
        row.Kurs = trade.price * factor;
        row.Beløp = trade.amount * factor;
        row.Kurtasje = trade.brokerage * factor;
    }

    void buy(const BrokerTrade &trade, const QString &number, const QString &ticker, double factor)
    {
        Tracked<Lot> *lot = nullptr;
        // A buy whose reference is already stored updates that lot instead of adding another, so
        // importing the same file twice leaves one lot per reference.
        if (const auto found = m_lotsByRef.constFind(trade.reference); found != m_lotsByRef.constEnd())
            for (const size_t index : *found)
                if (!m_lots[index].removed) {
                    lot = &m_lots[index];
                    break;
                }
        if (!lot) {
            // A default Lot has no rowid, and finish treats a lot without one as new, to be
            // inserted.
            track(m_lots, m_lotsByRef, {Lot{}, {}, false, false, 0});
            lot = &m_lots.back();
        }
        // The lot's previous number is freed before the new one is claimed. storedNumber still
        // holds the old number, which the writer needs.
        m_liveLotNumbers.remove(lot->row.Transnummer);
        setTradeFields(lot->row, trade, number, ticker, factor);
        // Rest starts equal to the quantity. BringRestsInLine or the relink lowers it once the
        // sale rows are written.
        lot->row.Rest = lot->row.Antall;
        lot->row.Type = kTypeKjøp;
        lot->changed = true;
        lot->line = trade.line;
        m_liveLotNumbers.insert(number, trade.reference);
        ++m_plan.counts.purchases;
    }

    void sell(const BrokerTrade &trade, const QString &number, const QString &ticker, double factor)
    {
        // A sale is replaced, not updated: every earlier row with the reference is marked removed,
        // and a fresh row is tracked as changed.
        removeByReference(m_sales, m_salesByRef, trade.reference, m_liveSaleNumbers);
        SaleRow row;
        setTradeFields(row, trade, number, ticker, factor);
        row.Type = kTypeSalg;
        track(m_sales, m_salesByRef, {row, {}, false, true, trade.line});
        m_liveSaleNumbers.insert(number, trade.reference);
        ++m_plan.counts.sales;
    }

    void finish()
    {
        // Stored rows that were removed become deletions. A new lot that was later cancelled is
        // dropped, and a stored lot no trade touched is left out of the plan.
        for (const Tracked<Lot> &lot : m_lots) {
            const bool stored = lot.row.rowid != 0;
            if (lot.removed && stored)
                m_plan.lotsRemoved.push_back(lot.row);
            else if (!lot.removed && lot.changed)
                m_plan.lotWrites.push_back({lot.row, lot.storedNumber, lot.line});
        }
        for (const Tracked<SaleRow> &row : m_sales) {
            const bool stored = row.row.rowid != 0;
            if (row.removed && stored)
                m_plan.saleRowsRemoved.push_back(row.row);
            else if (!row.removed && !stored)
                m_plan.salesAdded.push_back({row.row, row.line});
        }
        m_plan.counts.securities = int(m_plan.securitiesToAdd.size());
    }

    RegisterView m_register;
    const ImportAnswers &m_answers;
    QString m_code;
    const QSet<QString> &m_foreign;
    ImportPlan m_plan;
    QSet<QString> m_askedDivides;
    std::vector<Tracked<Lot>> m_lots;
    QHash<QString, std::vector<size_t>> m_lotsByRef;
    std::vector<Tracked<SaleRow>> m_sales;
    QHash<QString, std::vector<size_t>> m_salesByRef;
    QHash<QString, QString> m_liveLotNumbers;
    QHash<QString, QString> m_liveSaleNumbers;
};

} // namespace

namespace {

// Only trades that will produce a row are asked about, so a cancellation or an erroneous trade
// never makes a number count as foreign.
ImportState ReadImportState(Database &db, const BrokerFile &file, const QString &code)
{
    ImportState state;
    state.securities = RegisterTable(db).list(RegisterOrder::Table);
    ImportedRows rows(db);
    state.lots = rows.lotsOf(code);
    state.saleRows = rows.saleRowsOf(code);
    QStringList numbers;
    for (const BrokerTrade &trade : file.trades)
        if (trade.error.isEmpty() && !trade.cancel)
            numbers << LagTransNr(trade);
    state.foreignNumbers = rows.numbersOfOthers(numbers, code);
    return state;
}

// The purchase and sale cash entries of the numbers an import touches, kept as it writes.
class CashEntries {
public:
    CashEntries(Database &db, const QStringList &numbers) : m_db(db), m_rowids(ImportedRows(db).cashEntriesOf(numbers))
    {
    }

    void removePurchase(const QString &number)
    {
        // The hash's operator[] inserts an empty list for an unknown number, which leaves nothing
        // to remove. Each call removes only the first purchase entry under the number.
        std::vector<qint64> &rowids = m_rowids.purchase[number];
        if (rowids.empty())
            return;
        CashTable(m_db).remove(rowids.front());
        rowids.erase(rowids.begin());
        ++removed;
    }

    void removeSales(const QString &number)
    {
        // take both returns and forgets the sale entries, so a later writeSale for the same number
        // inserts a new entry.
        for (const qint64 rowid : m_rowids.sale.take(number)) {
            CashTable(m_db).remove(rowid);
            ++removed;
        }
    }

    // The purchase is paid out, so the amount is negative. For example, 100 × 10 with 25 brokerage
    // gives -1025.
    void writePurchase(const Lot &lot) { write(m_rowids.purchase[lot.Transnummer], lot, -(lot.Antall * lot.Kurs + lot.Kurtasje), kKjøpAvAksjer); }

    void writeSale(const SaleRow &row)
    {
        const double kurtasje = row.Kurtasje.value_or(0);
        // A sale with no brokerage is counted with 0. For example, 100 × 12 with 25 brokerage
        // gives 1175.
        write(m_rowids.sale[row.Transnummer], row, row.Antall * row.Kurs - kurtasje, kSalgAvAksjer);
    }

    int removed = 0;

private:
    template <typename Row>
    void write(std::vector<qint64> &rowids, const Row &row, double beløp, const QString &type)
    {
        CashEntry entry{0, row.Transnummer, row.Ticker, row.Dato, beløp, type};
        CashTable cash(m_db);
        // The first write under a number inserts and remembers the new rowid. Later writes under
        // that number update the same entry rather than adding a second one.
        if (rowids.empty()) {
            rowids.push_back(cash.insert(entry));
        } else {
            entry.rowid = rowids.front();
            cash.update(entry);
        }
    }

    Database &m_db;
    ImportedRows::CashRowids m_rowids;
};

QStringList NumbersOf(const ImportPlan &plan)
{
    QStringList numbers;
    for (const LotWrite &write : plan.lotWrites)
        numbers << write.lot.Transnummer << write.storedNumber;
    for (const Lot &lot : plan.lotsRemoved)
        numbers << lot.Transnummer;
    for (const SaleRow &row : plan.saleRowsRemoved)
        numbers << row.Transnummer;
    for (const SaleWrite &write : plan.salesAdded)
        numbers << write.row.Transnummer;
    numbers.removeAll(QString());
    numbers.removeDuplicates();
    return numbers;
}

// Writes the plan step by step; false when the user stopped it.
class PlanWriter {
public:
    PlanWriter(Session &session, const BrokerFile &file, const QString &code, ImportPlan &plan)
        : m_session(session), m_db(*session.MainDatabase), m_file(file), m_code(code), m_plan(plan)
    {
        // The total is the number of steps, which the progress reports count against.
        m_total = qint64(plan.securitiesToAdd.size() + plan.securitiesGivenIsin.size() + plan.lotsRemoved.size() +
                         plan.saleRowsRemoved.size() + plan.lotWrites.size() + plan.salesAdded.size());
    }

    bool write()
    {
        RegisterTable securities(m_db);
        // Securities are written first so that the tickers used by lots and sale rows already
        // exist.
        for (const Security &security : m_plan.securitiesToAdd)
            if (!step([&] { securities.insert(security); }))
                return false;
        for (const Security &security : m_plan.securitiesGivenIsin)
            if (!step([&] { securities.update(security); }))
                return false;

        CashEntries cash(m_db, NumbersOf(m_plan));
        LotTable lots(m_db);
        SaleRowTable saleRows(m_db);
        ImportedRows imported(m_db);
        // Removals run before writes. A sale replaced under the same number has its cash entries
        // taken out first, so writeSale inserts a fresh entry instead of updating one that would
        // then be deleted.
        for (const Lot &lot : m_plan.lotsRemoved)
            if (!step([&] {
                    lots.remove(lot.rowid);
                    cash.removePurchase(lot.Transnummer);
                }))
                return false;
        for (const SaleRow &row : m_plan.saleRowsRemoved)
            if (!step([&] {
                    saleRows.remove(row.rowid);
                    cash.removeSales(row.Transnummer);
                }))
                return false;
        for (const LotWrite &write : m_plan.lotWrites) {
            const bool done = step(
                [&] {
                    if (write.lot.rowid == 0) {
                        lots.insert(write.lot);
                    } else {
                        imported.updateLot(write.lot);
                        // When a lot's number changed, the cash entry under the old number is
                        // removed and the sale rows tied to the old number are passed to followLot
                        // with the lot. writePurchase then writes under the new number.
                        if (write.storedNumber != write.lot.Transnummer) {
                            cash.removePurchase(write.storedNumber);
                            saleRows.followLot(write.storedNumber, write.lot);
                        }
                    }
                    cash.writePurchase(write.lot);
                },
                tradeAt(write.line), &m_plan.counts.purchases);
            if (!done)
                return false;
        }
        for (const SaleWrite &write : m_plan.salesAdded) {
            const bool done = step(
                [&] {
                    saleRows.insert(write.row);
                    cash.writeSale(write.row);
                },
                tradeAt(write.line), &m_plan.counts.sales);
            if (!done)
                return false;
        }
        return true;
    }

private:
    // One write step in a savepoint. A failure shows the record's lookup (for a trade) and the
    // error with Abort, Retry and Ignore: Abort throws CommandAborted, Ignore leaves the step
    // out (its trade is then a failure and not counted). False when the user asked to stop.
    bool step(const std::function<void()> &write, const BrokerTrade *trade = nullptr, int *count = nullptr)
    {
        Prompter &prompter = m_session.prompter();
        // Retry runs the same write again in a new savepoint. The loop ends only when the write
        // commits or the user chooses Ignore.
        for (bool written = false; !written;) {
            try {
                Transaction savepoint(m_db);
                write();
                savepoint.commit();
                written = true;
            } catch (const DbError &error) {
                const FailureChoice choice = prompter.failure(failureText(trade) + error.message());
                if (choice == FailureChoice::Abort)
                    throw CommandAborted{};
                if (choice == FailureChoice::Ignore) {
                    // An ignored step with a trade becomes a failure and is taken off its count.
                    // Ignored steps without a trade (securities and removals) are dropped without
                    // a record.
                    if (trade)
                        m_plan.failures.push_back(failureOf(*trade, error.message()));
                    if (count)
                        --*count;
                    break;
                }
            }
        }
        // Events run only every kRowsBetweenEvents steps and at the last step, so a break request
        // can only arrive then. The flag is still checked after every step.
        if (++m_done % kRowsBetweenEvents == 0 || m_done == m_total) {
            prompter.progress(m_done, m_total);
            prompter.letEventsRun(m_session.BreakRequested);
        }
        if (m_session.BreakRequested) {
            // The flag is cleared so the next command starts unbroken.
            m_session.BreakRequested = false;
            return false;
        }
        return true;
    }

    QString failureText(const BrokerTrade *trade) const
    {
        if (!trade)
            return {};
        return kGenerateFailedPrefix +
               QStringLiteral("Referanse='%1' And ImportKode ='%2'). ").arg(trade->reference, m_code);
    }

    const BrokerTrade *tradeAt(int line) const
    {
        // Binary search by line number, which relies on trades being in ascending line order as
        // the file gives them. A line with no trade gives nullptr.
        const auto found = std::lower_bound(m_file.trades.begin(), m_file.trades.end(), line,
                                            [](const BrokerTrade &trade, int l) { return trade.line < l; });
        return found != m_file.trades.end() && found->line == line ? &*found : nullptr;
    }

    Session &m_session;
    Database &m_db;
    const BrokerFile &m_file;
    QString m_code;
    ImportPlan &m_plan;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// After the rows of an import changed: the relink, or each lot's Rest set to its Antall less
// what its sale rows sold. Returns how many lots the correction set.
int BringRestsInLine(Session &session, bool relink)
{
    Database &db = *session.MainDatabase;
    // The relink recomputes the links from every lot and ordinary sale row, and no count is
    // returned for it.
    if (relink) {
        const RelinkPlan plan =
            PlanRelink(LotTable(db).withSold(kOrdinarySaleTypes), SaleRowTable(db).ofTypesBySymbol(kOrdinarySaleTypes));
        WriteStep(session, [&] { WriteRelinkPlan(db, plan); });
        return 0;
    }
    LotTable lots(db);
    int corrected = 0;
    // Only lots whose Rest differs from Antall less sold by more than kRestTolerance are set. For
    // example, Antall 100 with 40 sold gets Rest 60.
    for (const LotWithSold &found : lots.restMismatches(kRestTolerance)) {
        lots.setRest(found.lot.rowid, found.lot.Antall - found.sold);
        ++corrected;
    }
    return corrected;
}

void AppendImportLog(const Session &session, const QString &block)
{
    // The log is a convenience: a failure to write it does not undo the import.
    AppendFileContents(ImportLogPath(session),
                       toWindows1252(QString(block).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
}

} // namespace

Question DivideQuestion(const QString &currency, double rate, const Notation &notation)
{
    // The default answer is 1. AskImportQuestions accepts only a positive whole number.
    return {.id = QStringLiteral("import.divide"),
            .kind = QuestionKind::Input,
            .text = QStringLiteral("Det finnes en transaksjon i ") + currency + QStringLiteral(". Kursen er ") +
                    GeneralNumber(rate, notation) + QStringLiteral(".\nOppgi divide:"),
            .title = kDivideTitle,
            .defaultText = QStringLiteral("1")};
}

Question NewTickerQuestion(const QString &code)
{
    return {.id = QStringLiteral("import.name"),
            .kind = QuestionKind::Input,
            .text = QStringLiteral("Tickeren ") + code +
                    QStringLiteral(" finnes ikke i tabellen verdipapir. Den vil bli opprettet automatisk.\n"
                                   "Hva er navnet på denne tickeren?"),
            .title = kNewTickerTitle,
            .defaultText = code};
}

Question DeleteImportQuestion(const QString &code)
{
    return {.id = QStringLiteral("import.delete"),
            .kind = QuestionKind::Confirmation,
            .text = QStringLiteral("Vil du virkelig slette tidligere import fra ") + code +
                    QStringLiteral("?\n(bør kun utføres dersom det har vært feil i tidligere mottatt fil)"),
            .defaultAnswer = Answer::No};
}

ImportPlan PlanBrokerImport(const BrokerFile &file, const ImportState &state, const ImportAnswers &answers,
                            const QString &code)
{
    return Planner(state, answers, code).plan(file);
}

ImportQuestions CollectImportQuestions(Database &db, const BrokerFile &file)
{
    ImportState state;
    state.securities = RegisterTable(db).list(RegisterOrder::Table);
    // The plan runs against the register alone, with no answers and no import code. Stored rows
    // and the other imports' numbers do not change which currencies and codes are unanswered, so
    // only the questions are used.
    return PlanBrokerImport(file, state, {}, {}).unanswered;
}

bool AskImportQuestions(Prompter &prompter, const ImportQuestions &questions, const Notation &notation,
                        ImportAnswers &answers)
{
    for (const ImportQuestions::Divide &divide : questions.divides) {
        // Currencies already answered are skipped, so answers can be collected over several
        // rounds.
        if (answers.divides.count(divide.currency))
            continue;
        // An unreadable or non-positive divide asks again. Cancelling returns false and keeps the
        // answers already given.
        for (;;) {
            const std::optional<QString> answer = prompter.input(DivideQuestion(divide.currency, divide.rate, notation));
            if (!answer)
                return false;
            bool ok = false;
            const int value = answer->trimmed().toInt(&ok);
            if (ok && value > 0) {
                answers.divides[divide.currency] = value;
                break;
            }
        }
    }
    for (const ImportQuestions::Name &name : questions.names) {
        if (answers.names.count(name.code))
            continue;
        const std::optional<QString> answer = prompter.input(NewTickerQuestion(name.code));
        if (!answer)
            return false;
        // Any text is accepted as the name, including an empty one.
        answers.names[name.code] = *answer;
    }
    return true;
}

ImportResult ImportBrokerFile(Session &session, const BrokerFile &file, const ImportAnswers &answers,
                              const QString &code, bool containsShort)
{
    ImportResult result;
    const QString importCode = code.trimmed();
    // The trimmed code must fit kImportCodeWidth. A refused import does not touch the database or
    // the log.
    if (importCode.isEmpty() || importCode.size() > kImportCodeWidth) {
        result.outcome = ImportOutcome::Refused;
        result.message = kImportCodeMessage;
        return result;
    }
    Database &db = *session.MainDatabase;
    session.BreakRequested = false;
    ImportPlan plan;
    // Planning happens inside the command against the state it reads there, so the plan matches
    // what it writes. A stop from the writer ends the command as declined.
    const TradeResult written = RunTradeCommand(session, [&]() -> TradeResult {
        plan = PlanBrokerImport(file, ReadImportState(db, file, importCode), answers, importCode);
        if (!PlanWriter(session, file, importCode, plan).write())
            return Declined();
        // The relink runs only when the setting allows it and the file has no short sales.
        // Otherwise the Rest values are corrected directly.
        result.relinked = session.AutoLinkOnImport && !containsShort;
        result.correctedRests = BringRestsInLine(session, result.relinked);
        return {};
    });
    // Progress 0 of 0 ends the progress display whatever the outcome.
    session.prompter().progress(0, 0);
    if (written.done()) {
        result.counts = plan.counts;
        result.failures = plan.failures;
    } else {
        result.outcome = written.outcome == TradeOutcome::Aborted ? ImportOutcome::Aborted : ImportOutcome::Interrupted;
        result.message = kImportAbortedMessage;
        result.relinked = false;
        result.correctedRests = 0;
    }
    // Every import that got past the code check is logged, whether it finished or not.
    AppendImportLog(session, ImportLogBlock(session.now(), file.path, importCode, result));
    return result;
}

DeleteImportResult DeleteTrans(Session &session, const QString &code)
{
    DeleteImportResult result;
    const QString importCode = code.trimmed();
    // An empty code deletes nothing and returns zero counts.
    if (importCode.isEmpty())
        return result;
    Database &db = *session.MainDatabase;
    RunTradeCommand(session, [&]() -> TradeResult {
        ImportedRows imported(db);
        const std::vector<Lot> lots = imported.lotsOf(importCode);
        const std::vector<SaleRow> saleRows = imported.saleRowsOf(importCode);
        QStringList numbers;
        for (const Lot &lot : lots)
            numbers << lot.Transnummer;
        for (const SaleRow &row : saleRows)
            numbers << row.Transnummer;
        numbers.removeDuplicates();
        CashEntries cash(db, numbers);
        LotTable lotTable(db);
        for (const Lot &lot : lots) {
            // Each lot's purchase cash entry is removed with it, and each sale row takes every
            // sale entry under its number.
            lotTable.remove(lot.rowid);
            cash.removePurchase(lot.Transnummer);
        }
        SaleRowTable saleTable(db);
        for (const SaleRow &row : saleRows) {
            saleTable.remove(row.rowid);
            cash.removeSales(row.Transnummer);
        }
        BringRestsInLine(session, session.AutoLinkOnImport);
        result = {int(lots.size()), int(saleRows.size()), cash.removed};
        return {};
    });
    return result;
}

QStringList ImportCodes(Database &db)
{
    return ImportedRows(db).codes();
}

QString ImportFailuresText(const std::vector<ImportFailure> &failures)
{
    QString text;
    for (const ImportFailure &failure : failures) {
        // Each failure takes two lines: its fields separated by tabs, then its line number and
        // error.
        text += failure.reference + QLatin1Char('\t') + failure.ticker + QLatin1Char('\t') + failure.date +
                QLatin1Char('\t') + failure.quantity + QLatin1Char('\n');
        text += QStringLiteral("Linje %1: %2\n").arg(failure.line).arg(failure.error);
    }
    return text;
}

QString ImportSummaryText(const ImportResult &result)
{
    return QStringLiteral("Nye verdipapirer : %1\nKjøp : %2\nSalg : %3\nAnnulleringer : %4\nFeil : %5\n")
               .arg(result.counts.securities)
               .arg(result.counts.purchases)
               .arg(result.counts.sales)
               .arg(result.counts.cancellations)
               .arg(result.failures.size()) +
           ImportFailuresText(result.failures);
}

QString ImportLogPath(const Session &session)
{
    return QDir(session.ProgramFolder).filePath(kImportLogName);
}

QString ImportLogBlock(const QDateTime &when, const QString &path, const QString &code, const ImportResult &result)
{
    QString block = QStringLiteral("Status for import : ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                    QStringLiteral("\nFil : ") + QDir::toNativeSeparators(path) + QStringLiteral("\nKode : ") + code +
                    QLatin1Char('\n');
    // A finished import logs its summary, and any other outcome logs its message. A blank line
    // separates the blocks.
    if (result.outcome == ImportOutcome::Done)
        block += ImportSummaryText(result);
    else
        block += result.message + QLatin1Char('\n');
    return block + QLatin1Char('\n');
}

FileView ViewBrokerFile(const QString &path)
{
    FileView view;
    // A blank path, a folder or a missing file gives the can't-find message, with no text or line
    // count.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        view.message = kCantFindFileMessage;
        return view;
    }
    QString error;
    const QStringList lines = readLegacyLines(path, &error);
    if (!error.isEmpty()) {
        view.message = error;
        return view;
    }
    for (const QString &line : lines)
        view.text += QLatin1Char('\n') + line.trimmed();
    view.lines = int(lines.size());
    view.message = QStringLiteral("Read %1 lines from file.").arg(view.lines);
    return view;
}
