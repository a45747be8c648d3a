/*
 * Loads every row that the lot-chain walks need for a set of sale rows, and walks one sale row's
 * chain to its RISK amount and dividend correction per share. LoadTaxBooks runs loadChains before
 * loadSecurities, because loadSecurities also takes tickers from the closing rows that loadChains
 * stores. WalkTaxChain follows a sale row through closing rows back to an ordinary purchase,
 * applies RISK step by step with a running factor, and then hands the steps to
 * correctForDividends. WalkSaleRow loads books for a single row and shows any ring message through
 * the session's prompter.
 */
#include "reports/TaxWalk.h"

#include "data/Conversions.h"
#include "data/Schema.h"
#include "lots/ActionJournal.h"
#include "register/RiskHistory.h"
#include "settings/Session.h"
#include "transactions/TradeTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

namespace Salg = db::Aksjesalg;
namespace Journal = db::HendelsesJournal;
namespace Vp = db::Verdipapir2;

// A list of texts as one bound parameter, read back with json_each: one query for any count.
QString jsonList(const QStringList &texts)
{
    // Builds a compact JSON array of the texts, bound as the single parameter that inList's
    // json_each reads back as rows.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString inList(const QString &field)
{
    return quoted(field) + QStringLiteral(" IN (SELECT value FROM json_each(?))");
}

// The sale-row fields the walks and the share form read, in the order readSaleRow takes them.
const QStringList &saleFields()
{
    // readSaleRow reads by position, so any change to this order must be made there too.
    static const QStringList fields{Salg::Transnummer,       Salg::Ticker,           Salg::Antall,
                                    Salg::Kurs,              Salg::Kurtasje,         Salg::Transnummer_Kjøp,
                                    Salg::Kjøpskurs,         Salg::Kurtasje_Kjøp,    Salg::Dato,
                                    Salg::Dato_Kjøp,         Salg::Type,             Salg::OriginalKjøpskurs,
                                    Salg::OriginalKjøpsdato, Salg::OriginalKurtasje};
    return fields;
}

QString selectSaleRows(const QString &where)
{
    QStringList columns;
    for (const QString &field : saleFields())
        columns << quoted(field);
    // Rows come in stored order, so wherever a caller keeps the first row per key, "first" means
    // the earliest stored.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid")
        .arg(columns.join(QStringLiteral(", ")), quoted(Salg::table), where);
}

std::optional<double> optionalNumber(const QVariant &value)
{
    // Keeps a missing value apart from 0: a null column gives nullopt, anything else a number.
    return value.isNull() ? std::nullopt : std::optional<double>(NumberOrZero(value));
}

SaleRow readSaleRow(const ResultSet::Row &row)
{
    const auto &v = row.values;
    SaleRow sale;
    sale.Transnummer = TextOrEmpty(v.value(0));
    sale.Ticker = TextOrEmpty(v.value(1));
    sale.Antall = NumberOrZero(v.value(2));
    sale.Kurs = NumberOrZero(v.value(3));
    sale.Kurtasje = optionalNumber(v.value(4));
    sale.Transnummer_Kjøp = TextOrEmpty(v.value(5));
    sale.Kjøpskurs = NumberOrZero(v.value(6));
    sale.Kurtasje_Kjøp = NumberOrZero(v.value(7));
    sale.Dato = DateFromIso(v.value(8).toString());
    sale.Dato_Kjøp = DateFromIso(v.value(9).toString());
    sale.Type = TextOrEmpty(v.value(10));
    sale.OriginalKjøpskurs = optionalNumber(v.value(11));
    sale.OriginalKjøpsdato = DateFromIso(v.value(12).toString());
    sale.OriginalKurtasje = optionalNumber(v.value(13));
    return sale;
}

QVector<SaleRow> readSaleRows(Database &db, const QString &where, const QVariantList &values)
{
    const ResultSet rows = db.query(selectSaleRows(where), values);
    QVector<SaleRow> sales;
    sales.reserve(rows.count());
    for (int i = 0; i < rows.count(); ++i)
        sales << readSaleRow(rows.row(i));
    return sales;
}

// An ordinary purchase ends a chain: its type is "Kjøp" or empty.
bool boughtOrdinarily(const Lot &lot)
{
    return lot.Type.isEmpty() || lot.Type == kTypeKjøp;
}

// The lot an action made this lot from: as the journal recorded it, else the number without its
// last character (an action's lot number is its predecessor's number with one character added).
QString predecessorOf(const QString &lotNumber, const TaxBooks &books, bool *fromJournal = nullptr)
{
    const auto journalled = books.predecessors.constFind(lotNumber);
    // A journal entry with an empty predecessor counts as not found, so the number rule applies
    // instead.
    const bool found = journalled != books.predecessors.cend() && !journalled->isEmpty();
    if (fromJournal)
        *fromJournal = found;
    // Example: a lot numbered 1042B with no journal entry gives 1042. An empty number is returned
    // as it is rather than chopped.
    return found ? *journalled : lotNumber.chopped(lotNumber.isEmpty() ? 0 : 1);
}

// The lots of the chains, level by level: the lots the sale rows draw on, the closing rows of
// the actions that made them, the lots those rows draw on, and so on; each number is read once.
void loadChains(Database &db, const QVector<SaleRow> &sales, TaxBooks &books)
{
    LotTable lots(db);
    // asked holds every lot number ever queued, so a number reached by two sales or two chains is
    // read only once.
    QSet<QString> asked;
    QStringList pending;
    for (const SaleRow &sale : sales)
        if (!asked.contains(sale.Transnummer_Kjøp)) {
            asked.insert(sale.Transnummer_Kjøp);
            pending << sale.Transnummer_Kjøp;
        }
    const QString journalQuery =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? AND %6 ORDER BY rowid")
            .arg(quoted(Journal::Transnummer), quoted(Journal::Forgjenger), quoted(Journal::table),
                 quoted(Journal::Tabell), quoted(Journal::Endring), inList(Journal::Transnummer));
    const QString closingWhere =
        quoted(Salg::Type) + QStringLiteral(" <> ? AND ") + inList(Salg::Transnummer_Kjøp);

    while (!pending.isEmpty()) {
        QStringList madeByActions;
        for (const Lot &lot : lots.byNumbers(pending))
            if (!books.lots.contains(lot.Transnummer)) {
                books.lots.insert(lot.Transnummer, lot);
                if (!boughtOrdinarily(lot))
                    madeByActions << lot.Transnummer;
            }
        pending.clear();
        // Ends when this level added no lot made by an action, since there is then no closing row
        // to look for.
        if (madeByActions.isEmpty())
            break;

        // The journal's latest word on each lot counts.
        const ResultSet journalled =
            db.query(journalQuery, {db::Aksjekjøp::table, kJournalInserted, jsonList(madeByActions)});
        for (int i = 0; i < journalled.count(); ++i) {
            const auto &values = journalled.row(i).values;
            books.predecessors.insert(TextOrEmpty(values.value(0)), TextOrEmpty(values.value(1)));
        }
        QStringList predecessors;
        for (const QString &number : madeByActions) {
            const QString predecessor = predecessorOf(number, books);
            // Leaves out predecessors whose closing row is already loaded, and asks for each
            // predecessor once per level.
            if (!books.closingRows.contains(predecessor) && !predecessors.contains(predecessor))
                predecessors << predecessor;
        }
        // The first parameter fills the Type <> ? condition, so sales themselves are excluded. Of
        // several such rows drawn on one lot, only the first read is kept.
        for (const SaleRow &closing : readSaleRows(db, closingWhere, {kTypeSalg, jsonList(predecessors)}))
            if (!books.closingRows.contains(closing.Transnummer_Kjøp))
                books.closingRows.insert(closing.Transnummer_Kjøp, closing);
        // A predecessor goes on to the next level only when a closing row was found for it. Its
        // lot is then read and, if an action made that lot too, its own closing row is found in
        // turn.
        for (const QString &predecessor : predecessors)
            if (books.closingRows.contains(predecessor) && !asked.contains(predecessor)) {
                asked.insert(predecessor);
                pending << predecessor;
            }
    }
}

// The RISK histories and dividends of every security a chain passes.
void loadSecurities(Database &db, const QVector<SaleRow> &sales, TaxBooks &books)
{
    // Collects the tickers of the sales and of every closing row, each once, so that a chain
    // ending in another security still finds that security's history and dividends.
    QSet<QString> seen;
    QStringList tickers;
    const auto add = [&](const QString &ticker) {
        if (!seen.contains(ticker)) {
            seen.insert(ticker);
            tickers << ticker;
        }
    };
    for (const SaleRow &sale : sales)
        add(sale.Ticker);
    for (const SaleRow &closing : std::as_const(books.closingRows))
        add(closing.Ticker);
    const QString list = jsonList(tickers);

    const ResultSet securities =
        db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY rowid")
                     .arg(quoted(Vp::TICKER), quoted(Vp::RiskHistorie), quoted(Vp::table), inList(Vp::TICKER)),
                 {list});
    for (int i = 0; i < securities.count(); ++i) {
        const auto &values = securities.row(i).values;
        const QString ticker = TextOrEmpty(values.value(0));
        if (!books.riskHistories.contains(ticker))
            books.riskHistories.insert(ticker, TextOrEmpty(values.value(1)));
    }

    // Each date and amount per share once.
    const ResultSet dividends = db.query(
        QStringLiteral("SELECT DISTINCT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 ORDER BY %1, %2, %3")
            .arg(quoted(Salg::Ticker), quoted(Salg::Dato), quoted(Salg::Kurs), quoted(Salg::table),
                 quoted(Salg::Transnummer_Kjøp), inList(Salg::Ticker)),
        {kUtbytteRad, list});
    for (int i = 0; i < dividends.count(); ++i) {
        const auto &values = dividends.row(i).values;
        books.dividends[TextOrEmpty(values.value(0))].append(
            {DateFromIso(values.value(1).toString()), NumberOrZero(values.value(2))});
    }
}

// The RISK entries of the step's security applied between its acquisition and its disposal,
// each per share of the step's lot converted to the sold lot by the step's factor.
double applyRisk(TaxChainStep &step, const TaxBooks &books, const Notation &notation)
{
    // Without a stored security the step adds nothing and records no entries.
    const auto history = books.riskHistories.constFind(step.row.Ticker);
    step.securityFound = history != books.riskHistories.cend();
    if (!step.securityFound)
        return 0;
    double total = 0;
    for (const RiskHistory::Entry &entry : RiskHistory(*history).entries(notation)) {
        // A piece too short to hold a date and an amount ends the history.
        if (entry.text.size() < 14)
            break;
        // Every entry read is recorded with the step's factor, including skipped ones, so the
        // explanation can show why each one was or was not applied.
        RiskEntryUse use{entry.text, entry.date.value_or(QDate()), entry.amount, RiskSkip::None, step.riskFactor, 0};
        if (!entry.date)
            use.skip = RiskSkip::NoDate;
        else if (step.acquired.isValid() && *entry.date <= step.acquired)
            use.skip = RiskSkip::NotAfterAcquired;
        else if (!step.disposed.isValid() || *entry.date > step.disposed)
            use.skip = RiskSkip::AfterDisposed;
        else {
            // Example: an amount of 10 per share of the step's lot with a factor of 0.5
            // contributes 5 per share of the sold lot.
            use.contribution = step.riskFactor * entry.amount;
            total += use.contribution;
        }
        step.riskEntries << use;
    }
    return total;
}

void correctForDividends(const SaleRow &sale, const TaxBooks &books, TaxWalk &walk)
{
    // Each early return leaves the correction at 0 with no dividends recorded; the scope says why.
    if (sale.Transnummer.isEmpty() || sale.Transnummer_Kjøp.isEmpty()) {
        walk.dividendScope = DividendScope::NoNumbers;
        return;
    }
    if (!IsForeignTicker(sale.Ticker)) {
        walk.dividendScope = DividendScope::NotForeign;
        return;
    }
    walk.dividendScope = DividendScope::Counted;

    // Shares of the sold lot per share of each lot behind it: the value of the lot an action
    // made over the value the action closed, per share.
    double a = 0, b = 0, nK = 0, nC = 0;
    // Starting with both sides equal to the sold lot makes the first step's ratio 1. Without the
    // sold lot all four values are 0, and the ratio falls back to 1.
    const auto sold = books.lots.constFind(sale.Transnummer_Kjøp);
    if (sold != books.lots.cend()) {
        a = b = sold->Antall * sold->Kurs;
        nK = nC = sold->Antall;
    }
    double factor = 1;
    for (int i = 0; i < walk.steps.size(); ++i) {
        const TaxChainStep &step = walk.steps.at(i);
        // Each step overwrites the ticker and the acquisition date, so after the loop they hold
        // the last step's values: the security and date of the original lot.
        walk.dividendAcquired = step.row.Dato_Kjøp;
        walk.dividendTicker = step.row.Ticker;
        // From the second step on, this is the closing row's Kjøpskurs over the Kurs of the lot
        // its action made. Example: a closing Kjøpskurs of 100 and a made-lot Kurs of 50 multiply
        // the factor by 2. A zero value on either side leaves the factor unchanged.
        factor *= a * nC != 0 ? nK * b / (a * nC) : 1;
        if (i + 1 < walk.steps.size()) {
            const Lot &lot = books.lots.value(step.lotNumber);
            const SaleRow &closing = walk.steps.at(i + 1).row;
            a = lot.Antall * lot.Kurs;
            nK = lot.Antall;
            b = closing.Antall * closing.Kjøpskurs;
            nC = closing.Antall;
        }
    }
    walk.shareFactor = factor;

    const int acquiredYear = walk.dividendAcquired.year();
    const int soldYear = sale.Dato.year();
    // The three rules are checked independently, so one dividend can be counted under more than
    // one of them.
    for (const TaxBooks::Dividend &dividend : books.dividends.value(walk.dividendTicker)) {
        if (!dividend.date.isValid())
            continue;
        const int year = dividend.date.year();
        const auto count = [&](DividendRule rule, double contribution) {
            walk.dividends << DividendUse{dividend.date, dividend.perShare, rule, contribution};
            walk.dividendCorrection += contribution;
        };
        // Divides a dividend per share of the original lot by the factor to get the amount per
        // share of the sold lot: 4 with a factor of 2 gives 2. A factor of 0 rules out the first
        // two rules.
        if (factor != 0 && year == acquiredYear && (year == 1992 || year == 1993) &&
            dividend.date <= walk.dividendAcquired)
            count(DividendRule::BeforeAcquisitionEarly, dividend.perShare / factor);
        if (factor != 0 && year == acquiredYear && year > 1993 && dividend.date > walk.dividendAcquired)
            count(DividendRule::AfterAcquisition, -dividend.perShare / factor);
        // Counts a dividend paid after the sale date in the year of sale at its per-share amount,
        // without the factor.
        if (year == soldYear && dividend.date > sale.Dato)
            count(DividendRule::AfterDisposal, dividend.perShare);
    }
}

} // namespace

bool IsForeignTicker(const QString &ticker)
{
    static const QStringList prefixes{QStringLiteral("BM"), QStringLiteral("DK"), QStringLiteral("GB"),
                                      QStringLiteral("LR"), QStringLiteral("LU"), QStringLiteral("SE"),
                                      QStringLiteral("US")};
    return prefixes.contains(ticker.left(2));
}

TaxBooks LoadTaxBooks(Database &db, const QVector<SaleRow> &sales)
{
    TaxBooks books;
    loadChains(db, sales, books);
    loadSecurities(db, sales, books);
    return books;
}

TaxBooks LoadTaxBooks(Database &db, QDate from, QDate to)
{
    // Includes both ends; the column is compared with the ISO texts of the two dates.
    const QString where = quoted(Salg::Dato) + QStringLiteral(" >= ? AND ") + quoted(Salg::Dato) +
                          QStringLiteral(" <= ?");
    return LoadTaxBooks(db, readSaleRows(db, where, {IsoDate(from), IsoDate(to)}));
}

QString TaxChainRingMessage(const QString &saleNumber, const QString &lotNumber)
{
    return QStringLiteral("Salget %1 (kjøp %2): kjeden av aksjehendelser tilbake til det opprinnelige kjøpet går i "
                          "ring. RISK-beløp og utbyttekorreksjon for salget er satt til 0.")
        .arg(saleNumber, lotNumber);
}

TaxWalk WalkTaxChain(const SaleRow &sale, const TaxBooks &books, const Notation &notation)
{
    TaxWalk walk;
    // The chain: the sale row, then the closing row of each action back to an ordinary purchase.
    // A lot passed twice would be a ring; so no walk is longer than the number of lots.
    QSet<QString> passed;
    SaleRow row = sale;
    double ratio = 1, madeLotKurs = 0;
    for (;;) {
        TaxChainStep step;
        step.row = row;
        step.lotNumber = row.Transnummer_Kjøp;
        step.stepRatio = ratio;
        step.madeLotKurs = madeLotKurs;
        const auto lot = books.lots.constFind(step.lotNumber);
        step.lotFound = lot != books.lots.cend();
        if (step.lotFound)
            step.lotType = lot->Type;
        walk.steps << step;
        // The walk ends at an ordinary purchase or at a lot not in the books. That last step is
        // kept, so every walk has at least one step.
        if (!step.lotFound || boughtOrdinarily(*lot))
            break;
        // A ring returns before any RISK or dividend is applied. Both amounts stay 0, while the
        // steps passed so far stay in the walk.
        if (passed.contains(step.lotNumber)) {
            walk.stopMessage = TaxChainRingMessage(sale.Transnummer, sale.Transnummer_Kjøp);
            return walk;
        }
        passed.insert(step.lotNumber);
        bool fromJournal = false;
        const QString predecessor = predecessorOf(step.lotNumber, books, &fromJournal);
        walk.steps.last().predecessor = predecessor;
        walk.steps.last().predecessorFromJournal = fromJournal;
        // When an action's lot has a predecessor without a closing row, the walk ends here, with
        // the predecessor recorded on the last step.
        const auto closing = books.closingRows.constFind(predecessor);
        if (closing == books.closingRows.cend())
            break;
        // The ratio belongs to the next step: a made-lot Kurs of 50 over a closing Kurs of 100
        // gives 0.5. A closing row worth 0 gives 1.
        ratio = closing->Antall * closing->Kurs == 0 ? 1 : lot->Kurs / closing->Kurs;
        madeLotKurs = lot->Kurs;
        row = *closing;
    }

    double factor = 1;
    for (TaxChainStep &step : walk.steps) {
        // Ratios multiply along the chain: 0.5 on the second step and 0.5 on the third make the
        // third step's factor 0.25.
        step.riskFactor = factor * step.stepRatio;
        step.disposed = step.row.Dato;
        step.acquired = step.row.Dato_Kjøp;
        // Only a lot typed as a purchase takes the row's original acquisition date, and only when
        // that date is valid; a lot with an empty type does not.
        if (step.lotFound && step.lotType == kTypeKjøp && step.row.OriginalKjøpsdato.isValid()) {
            step.acquired = step.row.OriginalKjøpsdato;
            step.originalDate = true;
        }
        walk.riskPerShare += applyRisk(step, books, notation);
        factor = step.riskFactor;
    }
    // Runs after the RISK loop on the finished steps, which supply the lots and closing rows for
    // its share factor.
    correctForDividends(sale, books, walk);
    return walk;
}

TaxWalk WalkSaleRow(Session &session, const QString &saleNumber, const QString &lotNumber)
{
    Database &db = *session.MainDatabase;
    const QString where = quoted(Salg::Transnummer_Kjøp) + QStringLiteral(" = ? AND ") + quoted(Salg::Transnummer) +
                          QStringLiteral(" = ?");
    const QVector<SaleRow> rows = readSaleRows(db, where, {lotNumber, saleNumber});
    if (rows.isEmpty())
        return {};
    // Only the first matching row is walked, and books are loaded for that row alone.
    const QVector<SaleRow> first{rows.first()};
    TaxWalk walk = WalkTaxChain(first.first(), LoadTaxBooks(db, first), session.notation);
    if (!walk.stopMessage.isEmpty())
        session.prompter().inform(walk.stopMessage);
    return walk;
}

double RiskPerShare(Session &session, const QString &saleNumber, const QString &lotNumber)
{
    // Each of these two calls walks the row anew, reading its books again and showing any ring
    // message again.
    return WalkSaleRow(session, saleNumber, lotNumber).riskPerShare;
}

double DividendCorrection(Session &session, const QString &saleNumber, const QString &lotNumber)
{
    return WalkSaleRow(session, saleNumber, lotNumber).dividendCorrection;
}
