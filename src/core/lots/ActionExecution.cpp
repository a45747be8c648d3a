/*
 * Carries out corporate actions and their undo against the database. UtførHendelse checks the form
 * and asks the user, then under RunTradeCommand reads the lots (readInput, lotsInScope), plans
 * with PlanAction, refuses taken numbers and writes the plan through applyPlan, which journals
 * every row it touches in ActionJournalTable under one event number. AngreHendelse rereads an
 * event's journal rows, lets undoRefusal compare them with the rows as they now stand, and
 * applyUndo reverses them and drops the event. Dividends paid in shares have no journal rows:
 * Hendelser lists them with event number 0, and undoDividend removes their lots, dividend rows and
 * cash entries directly.
 */
#include "lots/ActionExecution.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <QSet>
#include <algorithm>

namespace {

namespace Kjøp = db::Aksjekjøp;
namespace Salg = db::Aksjesalg;

// Every undo refusal starts with the same prefix, so callers pass only the reason.
QString refusedUndo(const QString &what)
{
    return QStringLiteral("Hendelsen kan ikke angres: ") + what;
}

// Why an event's lot that a later row draws on keeps the event from being undone: a later
// event closed it (undo that first), or a sale took shares from it (delete that first).
QString drawnOnRefusal(const QString &row, const std::vector<SaleRow> &drawn)
{
    // A drawn row whose Type is an action type is a later event's closing row; any other drawn row
    // is a sale, named by the first one. Callers pass a non-empty list, since front() is read.
    if (std::any_of(drawn.begin(), drawn.end(), [](const SaleRow &r) { return kActionTypes.contains(r.Type); }))
        return refusedUndo(row + QStringLiteral(" er endret av en senere hendelse. Angre den først."));
    return refusedUndo(QStringLiteral("det er solgt fra ") + row + QStringLiteral(" (salg ")
                       + drawn.front().Transnummer + QStringLiteral(") etter hendelsen. Slett salget først."));
}

// The lots of the symbols in scope bought before the date, by date and table order, each with
// what was sold from it up to the date and the sale rows drawn on it from the date on.
std::vector<ScopeLot> lotsInScope(Database &db, const QStringList &tickers, QDate date)
{
    LotTable lots(db);
    SaleRowTable rows(db);
    std::vector<Lot> found;
    for (const QString &ticker : tickers) {
        std::vector<Lot> ofTicker = lots.boughtBeforeLots(ticker, date);
        found.insert(found.end(), ofTicker.begin(), ofTicker.end());
    }
    // Merges the per-symbol lists into one order by date. Lots of the same date keep their table
    // order (rowid), so a merger's two symbols interleave by when their lots were stored.
    std::stable_sort(found.begin(), found.end(), [](const Lot &a, const Lot &b) {
        return a.Dato != b.Dato ? a.Dato < b.Dato : a.rowid < b.rowid;
    });
    std::vector<ScopeLot> scope;
    scope.reserve(found.size());
    for (Lot &lot : found) {
        ScopeLot item;
        // Read before the move below, which empties lot's strings.
        item.soldUpTo = rows.soldFromUpTo(lot.Transnummer, lot.Ticker, date);
        // Sale rows name the lot by its number, so a lot without one can list no later sales;
        // SoldAfterDateMessage skips such lots as well.
        if (!lot.Transnummer.isEmpty())
            for (const SaleRow &row : rows.drawnOnFrom(lot.Transnummer, date))
                item.laterSales << row.Transnummer;
        item.lot = std::move(lot);
        scope.push_back(std::move(item));
    }
    return scope;
}

// Gathers everything PlanAction needs, so that planning itself reads nothing from the database.
ActionInput readInput(Database &db, const ActionForm &form, QDate date, const Notation &n)
{
    ActionInput input;
    input.kind = form.kind;
    input.dato = date;
    input.datoText = form.Dato;
    input.ticker1 = form.Ticker1.trimmed();
    // Only a merger has a second symbol. Other kinds leave it empty, so their scope is the first
    // symbol's lots alone.
    input.ticker2 = form.kind == ActionKind::Fusjon ? form.Ticker2.trimmed() : QString();
    // A factor that does not read as a number becomes 0. On the UtførHendelse path,
    // CheckActionForm has already refused factors that are not positive numbers.
    input.faktor1 = NumberOrZero(form.Faktor1.trimmed(), n);
    input.faktor2 = NumberOrZero(form.Faktor2.trimmed(), n);
    input.nyTicker1 = form.NyTicker1.trimmed();
    input.nyTicker2 = form.NyTicker2.trimmed();
    QStringList tickers{input.ticker1};
    // Equal symbols are read once, so the same lots are not planned twice.
    if (!input.ticker2.isEmpty() && input.ticker2 != input.ticker1)
        tickers << input.ticker2;
    input.lots = lotsInScope(db, tickers, date);
    RegisterTable securities(db);
    input.security1 = securities.find(input.ticker1);
    if (!input.ticker2.isEmpty())
        input.security2 = securities.find(input.ticker2);
    // These flags tell addSecurities whether the new symbols still need a register entry.
    input.nyTicker1Registered = !input.nyTicker1.isEmpty() && securities.exists(input.nyTicker1);
    input.nyTicker2Registered = !input.nyTicker2.isEmpty() && securities.exists(input.nyTicker2);
    return input;
}

// A number the plan writes that a stored lot or sale already carries; empty when none does.
QString takenNumber(Database &db, const ActionPlan &plan)
{
    // numbersRefusal catches numbers that repeat within the plan; this catches numbers already
    // stored. Closing rows are checked against sale rows, new lots against lots, and the first
    // clash in plan order is reported.
    LotTable lots(db);
    SaleRowTable rows(db);
    for (const LotAction &action : plan.lots) {
        if (rows.numberExists(action.closing.Transnummer))
            return NumberTakenMessage(action.closing.Transnummer, action.old.Transnummer);
        for (const Lot &lot : action.newLots)
            if (lots.numberTaken(lot.Transnummer))
                return NumberTakenMessage(lot.Transnummer, action.old.Transnummer);
    }
    return {};
}

// Writes the plan with its journal rows, one step per symbol of the old lots: its lots closed,
// their closing rows, their new lots and the securities those name. A step left out (Ignore)
// leaves that symbol's lots as they were, never closed without their new lots. Gives the
// messages to show: of each security registered, and of each symbol left out.
QStringList applyPlan(Session &session, const ActionPlan &plan)
{
    Database &db = *session.MainDatabase;
    LotTable lots(db);
    SaleRowTable rows(db);
    RegisterTable securities(db);
    ActionJournalTable journal(db);
    // Every journal row of this action shares this event number, which is what AngreHendelse later
    // undoes as one unit.
    const qint64 event = journal.nextEvent();
    // The image is read after the write has been made, so the journal keeps each row as the action
    // left it (Etter). undoRefusal compares against that image.
    const auto record = [&](const QString &table, qint64 rowid, const QString &change, const QString &number,
                            const QString &predecessor, const QString &before) {
        journal.insert({event, plan.ticker, plan.dato, plan.type, table, rowid, change, number, predecessor, before,
                        journal.rowImage(table, rowid)});
    };
    QSet<QString> registered;
    const auto registerSecurity = [&](const Security &security) {
        record(db::Verdipapir2::table, securities.insert(security), kJournalInserted, security.TICKER, {}, {});
        registered.insert(security.TICKER);
    };
    const auto applyLot = [&](const LotAction &action) {
        const auto closeLot = [&] {
            // The before-image is taken before Rest is set to 0. applyUndo restores Rest from it.
            const QString before = journal.rowImage(Kjøp::table, action.old.rowid);
            lots.setRest(action.old.rowid, 0);
            record(Kjøp::table, action.old.rowid, kJournalChanged, action.old.Transnummer, {}, before);
        };
        const auto writeClosingRow = [&] {
            record(Salg::table, rows.insert(action.closing), kJournalInserted, action.closing.Transnummer, {}, {});
        };
        const auto writeNewLots = [&] {
            for (const Lot &lot : action.newLots)
                record(Kjøp::table, lots.insert(lot), kJournalInserted, lot.Transnummer, action.old.Transnummer, {});
        };
        // A bonus issue writes its new lots first and closes the old lot last.
        if (plan.type == kTypeEmisjon) {
            writeNewLots();
            writeClosingRow();
            closeLot();
        } else {
            closeLot();
            writeClosingRow();
            writeNewLots();
        }
        // A new security is registered together with the first lot that names it, inside that
        // lot's symbol step. A step that is left out therefore also leaves out the securities only
        // its lots need, and `registered` keeps a security shared by several symbols from being
        // inserted twice.
        for (const Security &security : plan.newSecurities)
            if (!registered.contains(security.TICKER)
                && std::any_of(action.newLots.begin(), action.newLots.end(),
                               [&](const Lot &lot) { return lot.Ticker == security.TICKER; }))
                registerSecurity(security);
    };

    // Symbols in the order they first appear in the plan, each handled in its own write step.
    QStringList symbols;
    for (const LotAction &action : plan.lots)
        if (!symbols.contains(action.old.Ticker))
            symbols << action.old.Ticker;
    QStringList leftOut;
    for (const QString &symbol : symbols) {
        // Becomes true only once every lot of the symbol has been applied. If the step throws, it
        // stays false and the symbol is reported as left out.
        bool written = false;
        WriteStep(session, [&] {
            // An in-memory copy of what is registered, so that it can follow the savepoint when
            // the step is rolled back.
            const QSet<QString> registeredBefore = registered;
            try {
                for (const LotAction &action : plan.lots)
                    if (action.old.Ticker == symbol)
                        applyLot(action);
            } catch (const DbError &) {
                // The step's savepoint takes back its securities too.
                registered = registeredBefore;
                throw;
            }
            written = true;
        });
        if (!written)
            leftOut << symbol;
    }
    // An action with no lots to carry still registers its new symbols; one whose steps were all
    // left out registers none.
    if (plan.lots.empty())
        for (const Security &security : plan.newSecurities)
            WriteStep(session, [&] { registerSecurity(security); });
    // addSecurities pushes one notice per new security in the same order, so index i of notices
    // belongs to newSecurities[i]. Only securities that were actually written get their notice.
    QStringList notices;
    for (std::size_t i = 0; i < plan.newSecurities.size(); ++i)
        if (registered.contains(plan.newSecurities[i].TICKER))
            notices << plan.notices.value(qsizetype(i));
    for (const QString &symbol : leftOut)
        notices << kSymbolLeftOutMessage.arg(symbol);
    return notices;
}

// Why the journalled event cannot be undone; empty when it can.
QString undoRefusal(Database &db, const std::vector<JournalEntry> &entries)
{
    ActionJournalTable journal(db);
    SaleRowTable rows(db);
    for (const JournalEntry &entry : entries) {
        // Securities are not checked here. applyUndo decides about them on its own: it removes
        // them only when they are unchanged and unreferenced.
        if (entry.Tabell == db::Verdipapir2::table)
            continue;
        const bool lot = entry.Tabell == Kjøp::table;
        const QString row = (lot ? QStringLiteral("kjøpet ") : QStringLiteral("salgsposten ")) + entry.Transnummer;
        // A lot the event made that now has sale rows would also fail the image check below.
        // Checking it first lets the message name the sale or the later event.
        if (lot && entry.Endring == kJournalInserted)
            if (const std::vector<SaleRow> drawn = rows.drawnOn(entry.Transnummer); !drawn.empty())
                return drawnOnRefusal(row, drawn);
        // An empty image means the row's rowid no longer exists. Any other difference from Etter
        // means the row was changed after the event.
        const QString current = journal.rowImage(entry.Tabell, entry.Rad);
        if (current.isEmpty())
            return refusedUndo(row + QStringLiteral(" er slettet etter hendelsen."));
        if (current != entry.Etter)
            return refusedUndo(row + QStringLiteral(" er endret etter hendelsen."));
    }
    return {};
}

void applyUndo(Database &db, qint64 event, const std::vector<JournalEntry> &entries)
{
    LotTable lots(db);
    SaleRowTable rows(db);
    CashTable cash(db);
    RegisterTable securities(db);
    ActionJournalTable journal(db);
    // Works backwards through the write order. The only changed rows are old lots whose Rest
    // closeLot set to 0, so restoring Rest from the before-image undoes them; inserted lots and
    // sale rows are deleted. Security rows match no branch and are handled in the loop below.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->Tabell == Kjøp::table && entry->Endring == kJournalChanged)
            lots.restoreRest(entry->Rad, ImageValue(entry->Før, Kjøp::Rest));
        else if (entry->Tabell == Kjøp::table)
            lots.remove(entry->Rad);
        else if (entry->Tabell == Salg::table)
            rows.remove(entry->Rad);
    }
    // A security the event added goes once nothing refers to it, unless it was changed since.
    for (const JournalEntry &entry : entries) {
        if (entry.Tabell != db::Verdipapir2::table)
            continue;
        // For a security row the journal keeps the symbol in Transnummer.
        const QString &ticker = entry.Transnummer;
        // The security is removed only when its row still matches the image the action left and no
        // lot, sale row or cash entry uses the symbol.
        if (journal.rowImage(entry.Tabell, entry.Rad) == entry.Etter && !lots.hasTicker(ticker)
            && !rows.hasTicker(ticker) && !cash.hasTicker(ticker))
            securities.remove(entry.Rad);
    }
    // Removed last, in the caller's same write step, so a failure above keeps the event listed.
    journal.removeEvent(event);
}

// A dividend paid in shares: its lots of the symbol and date, each with its dividend rows and
// cash entries.
struct DividendUndo {
    std::vector<Lot> lots;
    std::vector<SaleRow> rows;
    std::vector<CashEntry> cash;
};

DividendUndo readDividend(Database &db, const ActionEvent &event)
{
    DividendUndo undo;
    // The lots of type Utbytte for the event's symbol and date. For each one, the sale rows that
    // carry its number and are marked kUtbytteRad, and its cash entries of kind kUtbytteAvAksjer.
    undo.lots = LotTable(db).ofEvent(event.Ticker, event.Dato, kTypeUtbytte);
    for (const Lot &lot : undo.lots) {
        for (const SaleRow &row : SaleRowTable(db).withNumber(lot.Transnummer))
            if (row.Transnummer_Kjøp == kUtbytteRad)
                undo.rows.push_back(row);
        for (const CashEntry &entry : CashTable(db).withNumber(lot.Transnummer, {kUtbytteAvAksjer}))
            undo.cash.push_back(entry);
    }
    return undo;
}

// The counts shown come from the read made before asking; the write itself rereads.
Question undoQuestion(std::size_t lots, std::size_t rows)
{
    Question question = kAngreQuestion;
    question.text = QStringLiteral("Det finnes %1 Kjøp (utføres automatisk) og %2 salg (utføres automatisk) av "
                                   "valgte hendelse for sletting. Vil du fortsette?")
                        .arg(lots)
                        .arg(rows);
    return question;
}

TradeResult undoDividend(Session &session, const ActionEvent &event)
{
    Database &db = *session.MainDatabase;
    // Read outside the lock, only to refuse early and to fill in the question's counts.
    const DividendUndo shown = readDividend(db, event);
    if (shown.lots.empty())
        return Refused(kHendelseFinnesIkkeMessage);
    if (session.prompter().ask(undoQuestion(shown.lots.size(), shown.rows.size())) != Answer::Yes)
        return Declined();
    return RunTradeCommand(session, [&]() -> TradeResult {
        // Read again under the write lock, because the rows may have changed while the question
        // was open.
        const DividendUndo undo = readDividend(db, event);
        if (undo.lots.empty())
            return Refused(kHendelseFinnesIkkeMessage);
        SaleRowTable rows(db);
        // Any sale row drawing on a dividend lot blocks the undo. Nothing is removed in that case.
        for (const Lot &lot : undo.lots)
            if (const std::vector<SaleRow> drawn = rows.drawnOn(lot.Transnummer); !drawn.empty())
                return Refused(drawnOnRefusal(QStringLiteral("kjøpet ") + lot.Transnummer, drawn));
        bool undone = false;
        WriteStep(session, [&] {
            LotTable lots(db);
            CashTable cash(db);
            for (const Lot &lot : undo.lots)
                lots.remove(lot.rowid);
            for (const SaleRow &row : undo.rows)
                rows.remove(row.rowid);
            for (const CashEntry &entry : undo.cash)
                cash.remove(entry.rowid);
            undone = true;
        });
        // The write step did not finish, so nothing of it is kept.
        if (!undone)
            return {TradeOutcome::Aborted, {}, {}};
        return {TradeOutcome::Done, kAngringFullførtMessage, {}};
    });
}

} // namespace

ActionResult UtførHendelse(Session &session, const ActionForm &form)
{
    const Notation &n = session.notation;
    Database &db = *session.MainDatabase;
    ActionResult result;
    // Copies only the TradeResult part into result, so a refusal carries no notices.
    const auto refused = [&](const TradeResult &refusal) {
        static_cast<TradeResult &>(result) = refusal;
        return result;
    };
    const QDate date = DateValueFromText(form.Dato, session.today(), n);
    if (!date.isValid())
        return refused(Refused(kDatoFørstMessage, db::Handel::Dato));
    // Only an adjustment is checked for later sales before the question. The other kinds meet the
    // same check in PlanAction, under the lock.
    if (form.kind == ActionKind::Justering) {
        const QString soldAfter = SoldAfterDateMessage(form.Dato, lotsInScope(db, {form.Ticker1.trimmed()}, date));
        if (!soldAfter.isEmpty())
            return refused(Refused(soldAfter));
    }
    // The question comes before the field checks, so it is asked even when a field is blank.
    if (session.prompter().ask(ActionQuestion(form)) != Answer::Yes)
        return refused(Declined());
    if (const TradeResult check = CheckActionForm(form, n); !check.done())
        return refused(check);
    if (!SecurityExists(db, form.Ticker1.trimmed()))
        return refused(Refused(kTickerNotRegisteredMessage, kFieldTicker1));
    if (form.kind == ActionKind::Fusjon && !SecurityExists(db, form.Ticker2.trimmed()))
        return refused(Refused(kTickerNotRegisteredMessage, kFieldTicker2));
    // A bonus issue in another symbol needs that symbol in the register: it adds none itself.
    if (form.kind == ActionKind::Fondsemisjon && !form.NyTicker1.trimmed().isEmpty()
        && !SecurityExists(db, form.NyTicker1.trimmed()))
        return refused(Refused(kTickerNotRegisteredMessage, kFieldNyTicker1));

    QStringList notices;
    // Notices are filled inside the command and handed over only when it reports done.
    static_cast<TradeResult &>(result) = RunTradeCommand(session, [&]() -> TradeResult {
        // Read and planned under the write lock, after the question was answered.
        const ActionPlan plan = PlanAction(readInput(db, form, date, n));
        if (!plan.refusal.isEmpty())
            return Refused(plan.refusal);
        if (const QString taken = takenNumber(db, plan); !taken.isEmpty())
            return Refused(taken);
        notices = applyPlan(session, plan);
        return {TradeOutcome::Done, kOperasjonenFerdigMessage, {}};
    });
    if (result.done())
        result.notices = notices;
    return result;
}

bool SolgtEtterSplittDato(Session &session, const QString &symbol, QDate date, const QString &datoText)
{
    // Shows the list of later sales and returns true when there is one; returns false and shows
    // nothing otherwise.
    const QString message = SoldAfterDateMessage(datoText, lotsInScope(*session.MainDatabase, {symbol}, date));
    if (message.isEmpty())
        return false;
    session.prompter().inform(message);
    return true;
}

std::vector<ActionEvent> Hendelser(Database &db)
{
    std::vector<ActionEvent> events = ActionJournalTable(db).events();
    // A dividend has no journal event, so it is listed once per symbol and date with event number
    // 0.
    for (const auto &[ticker, dato] : LotTable(db).eventsOfType(kTypeUtbytte))
        events.push_back({0, ticker, dato, kTypeUtbytte});
    // With the event number last in the key, events of one symbol, date and type follow in
    // numbering order. Dividends, numbered 0, come first among equal keys.
    std::stable_sort(events.begin(), events.end(), [](const ActionEvent &a, const ActionEvent &b) {
        return std::tie(a.Ticker, a.Dato, a.Type, a.Hendelse) < std::tie(b.Ticker, b.Dato, b.Type, b.Hendelse);
    });
    return events;
}

QString HendelseTekst(const ActionEvent &event, const Notation &n)
{
    return event.Ticker + QLatin1Char(' ') + DateText(event.Dato, n) + QLatin1Char(' ') + event.Type;
}

std::optional<ActionEvent> FinnHendelse(Database &db, const QString &ticker, QDate date, const QString &type)
{
    std::optional<ActionEvent> found;
    // Hendelser sorts by event number last, so the last match is the highest number. nextEvent
    // hands out max + 1, which makes that the most recently made one.
    for (const ActionEvent &event : Hendelser(db))
        if (event.Ticker == ticker && event.Dato == date && event.Type == type)
            found = event;
    return found;
}

TradeResult AngreHendelse(Session &session, const ActionEvent &event)
{
    // Event number 0 is how Hendelser marks a dividend paid in shares.
    if (event.Hendelse == 0)
        return undoDividend(session, event);
    Database &db = *session.MainDatabase;
    const std::vector<JournalEntry> shown = ActionJournalTable(db).entries(event.Hendelse);
    if (shown.empty())
        return Refused(kHendelseFinnesIkkeMessage);
    // Counts the lots and sale rows the event inserted. The old lots it only changed are not
    // counted.
    const auto inserted = [&](const QString &table) {
        return std::count_if(shown.begin(), shown.end(), [&](const JournalEntry &entry) {
            return entry.Tabell == table && entry.Endring == kJournalInserted;
        });
    };
    if (session.prompter().ask(undoQuestion(inserted(Kjøp::table), inserted(Salg::table))) != Answer::Yes)
        return Declined();
    return RunTradeCommand(session, [&]() -> TradeResult {
        // Read again under the write lock: the event may have been undone or changed meanwhile.
        const std::vector<JournalEntry> entries = ActionJournalTable(db).entries(event.Hendelse);
        if (entries.empty())
            return Refused(kHendelseFinnesIkkeMessage);
        if (const QString refusal = undoRefusal(db, entries); !refusal.isEmpty())
            return Refused(refusal);
        bool undone = false;
        WriteStep(session, [&] {
            applyUndo(db, event.Hendelse, entries);
            undone = true;
        });
        // An undo left out (Ignore) is not done either: nothing of it is written.
        if (!undone)
            return {TradeOutcome::Aborted, {}, {}};
        return {TradeOutcome::Done, kAngringFullførtMessage, {}};
    });
}
