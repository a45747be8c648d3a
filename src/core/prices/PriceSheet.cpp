#include "prices/PriceSheet.h"

#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Database.h"
#include "data/NorwegianOrder.h"
#include "data/Schema.h"
#include "prices/PriceTable.h"
#include "register/RegisterTable.h"
#include "settings/Session.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <span>
#include <sqlite3.h>

namespace {

const QString kAccessPriceDatabaseMessage =
    QStringLiteral("Filen %1 er en Access-database fra en eldre versjon av programmet. Kurshistorikken i slike filer "
                   "leses inn når den gamle porteføljen overføres til denne versjonen.");
const QString kNoHistoryFileMessage = QStringLiteral("Kursdatabasen %1 finnes ikke i porteføljemappen.");

Database &historyOf(Session &session)
{
    if (!session.HistoryDatabase)
        throw DbError(DbErrorKind::Storage, kNoHistoryFileMessage.arg(db::HistoryFil));
    return *session.HistoryDatabase;
}

// Symbols compare as the key of the history compares them in the window: without regard to case.
QString symbolKey(const QString &symbol)
{
    return symbol.toUpper();
}

// Whether progress, when there is one, lets the work go on after `done` items.
bool goesOn(const PriceProgress &progress, qsizetype done, const std::function<QString()> &status)
{
    return !progress || done % kProgressEvery != 0 || progress(status());
}

QString statusOf(const QString &symbol, const QString &date)
{
    return symbol + QLatin1Char(':') + date;
}

QDate nextDate(QDate date, DateStep step)
{
    switch (step) {
    case DateStep::Day:
        return date.addDays(1);
    case DateStep::Week:
        return date.addDays(7);
    case DateStep::Month:
        // The same day number in the next month; a day the month lacks rolls over into the one
        // after it (31 January gives 3 March in a common year).
        return QDate(date.year(), date.month(), 1).addMonths(1).addDays(date.day() - 1);
    }
    return {};
}

// Dates read from sheet texts; a sheet repeats the same few date texts on many rows.
class DateReader {
public:
    DateReader(QDate today, const Notation &notation) : m_today(today), m_notation(notation) {}
    QDate operator()(const QString &text)
    {
        auto found = m_read.constFind(text);
        if (found == m_read.constEnd())
            found = m_read.insert(text, DateValueFromText(text, m_today, m_notation));
        return *found;
    }

private:
    QDate m_today;
    const Notation &m_notation;
    QHash<QString, QDate> m_read;
};

// The rows of a view in the order of the list: the rows of each listed symbol in the view's
// order; symbols not in the list are not shown.
QVector<PriceSheetRow> inListOrder(const QVector<PriceRow> &stored, const QStringList &symbolList,
                                   const Notation &notation, const PriceProgress &progress)
{
    QHash<QString, QVector<qsizetype>> bySymbol;
    for (qsizetype i = 0; i < stored.size(); ++i)
        bySymbol[symbolKey(stored.at(i).Symbol)].append(i);
    QVector<PriceSheetRow> rows;
    for (const QString &listed : symbolList) {
        for (const qsizetype i : bySymbol.value(symbolKey(listed))) {
            const PriceRow &price = stored.at(i);
            rows.append({DateText(price.RateDate, notation), GeneralNumber(price.Rate, notation), price.Symbol});
            if (!goesOn(progress, rows.size(), [&] { return price.Symbol; }))
                return rows;
        }
    }
    return rows;
}

bool isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray format = file.read(19).mid(4);
    return format.startsWith("Standard Jet DB") || format.startsWith("Standard ACE DB");
}

// The pages a save of many rows touches, held in memory while it runs.
class PagesHeld {
public:
    PagesHeld(PriceTable &table, qsizetype rows) : m_table(table) { m_table.holdPagesFor(rows); }
    ~PagesHeld()
    {
        try {
            m_table.holdPagesFor(0);
        } catch (const DbError &) {
            // The memory then goes back when the file is closed.
        }
    }
    PagesHeld(const PagesHeld &) = delete;
    PagesHeld &operator=(const PagesHeld &) = delete;

private:
    PriceTable &m_table;
};

// The positions of the prices in the order they are written: symbol by symbol in key order,
// each symbol's rows in their own order. A file lists every symbol under each date; written so,
// each row would land on another page of the history's key, while rows of one symbol written
// together land on the same one. Keeping each symbol's order keeps which of its rows is stored
// last.
QVector<qsizetype> symbolBySymbol(const QVector<PriceToSave> &prices)
{
    // Each symbol gets a number in the order met, the numbers a rank in key order, and the rows
    // are counted into place by rank: no sort of a million rows.
    QHash<QString, qsizetype> numberOf;
    QVector<qsizetype> numberOfRow;
    numberOfRow.reserve(prices.size());
    for (const PriceToSave &price : prices) {
        auto found = numberOf.constFind(price.symbol);
        if (found == numberOf.constEnd())
            found = numberOf.insert(price.symbol, numberOf.size());
        numberOfRow.append(*found);
    }
    QVector<qsizetype> byKey(numberOf.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    QStringList symbols(numberOf.size());
    for (auto it = numberOf.cbegin(); it != numberOf.cend(); ++it)
        symbols[it.value()] = it.key();
    std::sort(byKey.begin(), byKey.end(), [&](qsizetype a, qsizetype b) { return symbols.at(a) < symbols.at(b); });
    QVector<qsizetype> rank(numberOf.size());
    for (qsizetype position = 0; position < byKey.size(); ++position)
        rank[byKey.at(position)] = position;

    QVector<qsizetype> next(numberOf.size() + 1, 0);
    for (const qsizetype number : std::as_const(numberOfRow))
        ++next[rank.at(number) + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    QVector<qsizetype> order(prices.size());
    for (qsizetype i = 0; i < prices.size(); ++i)
        order[next[rank.at(numberOfRow.at(i))]++] = i;
    return order;
}

// What a save wrote to the history: how many rows, and each symbol's last row, which the
// register takes.
struct StoredPrices {
    qsizetype count = 0;
    QHash<QString, PriceToSave> lastOfSymbol;

    void add(const PriceToSave &price)
    {
        ++count;
        lastOfSymbol.insert(price.symbol, price);
    }
    // Rows written in order, a symbol's rows together.
    void addAll(std::span<const PriceToSave> prices)
    {
        count += qsizetype(prices.size());
        for (std::size_t i = 0; i < prices.size(); ++i)
            if (i + 1 == prices.size() || prices[i + 1].symbol != prices[i].symbol)
                lastOfSymbol.insert(prices[i].symbol, prices[i]);
    }
};

// Stores one price, asking what to do when it fails; false when the save is to stop.
bool storeAsking(Session &session, PriceTable &table, const PriceToSave &price, StoredPrices &stored)
{
    for (;;) {
        try {
            table.storeRate(price.symbol, price.date, price.rate);
            stored.add(price);
            return true;
        } catch (const DbError &error) {
            // A failure that ended the transaction leaves nothing to retry or go on with.
            if (sqlite3_get_autocommit(historyOf(session).handle()))
                throw;
            const FailureChoice choice = session.prompter().failure(error.message());
            if (choice == FailureChoice::Abort)
                return false;
            if (choice == FailureChoice::Ignore)
                return true;
        }
    }
}

// The rows a save hands the history at a time; a stretch that fails is stored again row by row,
// so that only the failing row is asked about.
constexpr qsizetype kRowsPerStretch = 1000;
static_assert(kRowsPerStretch % kProgressEvery == 0, "stretches start where progress is reported");

// Writes the rows to the history in one transaction; false when the save was aborted or
// stopped, and then nothing is written. `stored` gets what was written.
bool storeInHistory(Session &session, const QVector<PriceToSave> &prices, const PriceProgress &progress,
                    StoredPrices &stored)
{
    Database &history = historyOf(session);
    PriceTable table(history);
    const PagesHeld pages(table, prices.size());
    CommandScope scope(history);
    const QVector<qsizetype> order = symbolBySymbol(prices);
    QVector<PriceToSave> stretch;
    stretch.reserve(kRowsPerStretch);
    for (qsizetype start = 0; start < order.size(); start += kRowsPerStretch) {
        stretch.clear();
        for (qsizetype i = start; i < std::min(start + kRowsPerStretch, order.size()); ++i)
            stretch.append(prices.at(order.at(i)));
        // Progress is heard as often as row by row; a stop writes nothing, however far ahead.
        for (qsizetype i = 0; i < stretch.size(); i += kProgressEvery) {
            const PriceToSave &price = stretch.at(i);
            if (!goesOn(progress, start + i,
                        [&] { return statusOf(price.symbol, DateText(price.date, session.notation)); }))
                return false;
        }
        try {
            table.storeRates(stretch);
            stored.addAll(stretch);
            continue;
        } catch (const DbError &) {
            if (sqlite3_get_autocommit(history.handle()))
                throw;
        }
        for (const PriceToSave &price : std::as_const(stretch))
            if (!storeAsking(session, table, price, stored))
                return false;
    }
    scope.commit();
    return true;
}

// Each saved symbol's security takes the rate and date of the symbol's last saved row; returns
// the securities set.
int updateRegister(Session &session, const QHash<QString, PriceToSave> &lastOfSymbol)
{
    Database &portfolio = *session.MainDatabase;
    CommandScope scope(portfolio);
    RegisterTable register_(portfolio);
    QSet<QString> set;
    for (Security security : register_.list(RegisterOrder::Table)) {
        const QString key = symbolKey(security.TICKER);
        const auto last = lastOfSymbol.constFind(key);
        // The first security with the symbol in table order is the one that takes the price.
        if (last == lastOfSymbol.constEnd() || set.contains(key))
            continue;
        set.insert(key);
        security.KURS = last->rate;
        security.KURSDATO = last->date;
        register_.update(security);
    }
    scope.commit();
    return int(set.size());
}

} // namespace

QStringList SymbolList(Database &portfolio, SymbolSource source)
{
    QStringList symbols;
    if (source == SymbolSource::Register) {
        symbols = RegisterTable(portfolio).tickers();
        symbols.removeDuplicates();
        return symbols;
    }
    namespace K = db::Aksjekjøp;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 <> 0 AND %1 <> '' GROUP BY %1 ORDER BY %1 COLLATE %4")
                            .arg(quoted(K::Ticker), quoted(K::table), quoted(K::Rest), kNorwegianCollation);
    Statement &statement = portfolio.cached(sql);
    while (statement.step())
        symbols << statement.value(0).toString();
    return symbols;
}

QStringList FindSelectedSymbols(const QString &typedSymbol, const QStringList &symbolList)
{
    return typedSymbol.isEmpty() ? symbolList : QStringList{typedSymbol};
}

QVector<QDate> FindSelectedDates(QDate start, QDate end, DateStep step, const QVector<QDate> &previous)
{
    if (start > end)
        return previous;
    if (start == end)
        return {start};
    QVector<QDate> dates = {start};
    while (dates.last() < end)
        dates.append(nextDate(dates.last(), step));
    // The first date that reaches the end is not part of the set.
    dates.removeLast();
    return dates;
}

QVector<PriceSheetRow> InsertDateRows(const QStringList &symbols, const QVector<QDate> &dates,
                                      const Notation &notation, const PriceProgress &progress)
{
    QStringList dateTexts;
    for (const QDate date : dates)
        dateTexts << DateText(date, notation);
    QVector<PriceSheetRow> rows;
    rows.reserve(symbols.size() * dates.size());
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        if (i > 0 && !goesOn(progress, i, [&] { return symbols.at(i); }))
            break;
        for (const QString &date : dateTexts)
            rows.append({date, {}, symbols.at(i)});
    }
    return rows;
}

void InsertRates(Session &session, QVector<PriceSheetRow> &rows, const PriceProgress &progress)
{
    PriceTable table(historyOf(session));
    DateReader dateOf(session.today(), session.notation);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PriceSheetRow &row = rows[i];
        if (!goesOn(progress, i + 1, [&] { return statusOf(row.symbol, row.date); }))
            return;
        const QDate date = dateOf(row.date);
        if (row.symbol.isEmpty() || !date.isValid())
            continue;
        for (;;) {
            try {
                if (const std::optional<PriceRow> stored = table.find(symbolKey(row.symbol), date))
                    row.rate = GeneralNumber(stored->Rate, session.notation);
                break;
            } catch (const DbError &error) {
                const FailureChoice choice = session.prompter().failure(error.message());
                if (choice == FailureChoice::Abort)
                    return;
                if (choice == FailureChoice::Ignore)
                    break;
            }
        }
    }
}

QVector<PriceSheetRow> ShowPrices(Session &session, const QString &dateText, const QString &symbol,
                                  const QStringList &symbolList, const PriceProgress &progress)
{
    PriceTable table(historyOf(session));
    QVector<PriceRow> stored;
    if (dateText.isEmpty()) {
        stored = symbol.isEmpty() ? table.lastOfEachSymbol() : table.newestFirst(symbolKey(symbol));
    } else {
        const QDate date = DateValueFromText(dateText, session.today(), session.notation);
        if (!date.isValid())
            return {};
        stored = symbol.isEmpty() ? table.lastOfEachSymbolOn(date) : table.lastOfSymbolOn(symbolKey(symbol), date);
    }
    return inListOrder(stored, symbolList, session.notation, progress);
}

QVector<PriceSheetRow> ShowAllRecords(Session &session, const QStringList &symbolList, const PriceProgress &progress)
{
    // The window has no module label of its own: it shows the rows without one.
    return inListOrder(PriceTable(historyOf(session)).lastOfEachSymbolWithModule(QString()), symbolList,
                       session.notation, progress);
}

QVector<PriceSheetRow> ShowSymbolHistory(Session &session, const QString &symbol, const QStringList &symbolList,
                                         const PriceProgress &progress)
{
    return inListOrder(PriceTable(historyOf(session)).newestFirst(symbolKey(symbol)), symbolList, session.notation,
                       progress);
}

QVector<PriceToSave> PricesToSave(const QVector<PriceSheetRow> &rows, QDate today, const Notation &notation)
{
    DateReader dateOf(today, notation);
    QVector<PriceToSave> prices;
    prices.reserve(rows.size());
    for (const PriceSheetRow &row : rows) {
        if (row.symbol.trimmed().isEmpty())
            continue;
        const double rate = NumberOrZero(row.rate, notation);
        if (rate == 0)
            continue;
        const QDate date = dateOf(row.date);
        if (!date.isValid())
            continue;
        prices.append({symbolKey(row.symbol), date, rate});
    }
    return prices;
}

bool HoldsPricesToSave(const QVector<PriceSheetRow> &rows, QDate today, const Notation &notation)
{
    DateReader dateOf(today, notation);
    return std::any_of(rows.cbegin(), rows.cend(), [&](const PriceSheetRow &row) {
        return !row.symbol.trimmed().isEmpty() && NumberOrZero(row.rate, notation) != 0 && dateOf(row.date).isValid();
    });
}

PriceSaveResult SaveRecords(Session &session, const QVector<PriceSheetRow> &rows, RegisterUpdate update,
                            const PriceProgress &progress)
{
    PriceSaveResult result;
    StoredPrices stored;
    if (!storeInHistory(session, PricesToSave(rows, session.today(), session.notation), progress, stored)) {
        result.outcome = PriceSaveResult::Outcome::Aborted;
        return result;
    }
    result.saved = int(stored.count);
    if (update == RegisterUpdate::HistoryOnly || stored.count == 0)
        return result;
    try {
        result.registerUpdated = updateRegister(session, stored.lastOfSymbol);
    } catch (const DbError &error) {
        result.registerFailure = error.message();
    }
    return result;
}

bool DeleteStoredRate(Session &session, const PriceSheetRow &row)
{
    const QDate date = DateValueFromText(row.date, session.today(), session.notation);
    if (!date.isValid())
        return false;
    Database &history = historyOf(session);
    CommandScope scope(history);
    const bool removed = PriceTable(history).remove(symbolKey(row.symbol), date);
    scope.commit();
    return removed;
}

QVector<PriceSheetRow> SheetRowsFromPriceFile(const QVector<PriceFileRow> &fileRows, const Notation &notation)
{
    QVector<PriceSheetRow> rows;
    rows.reserve(fileRows.size());
    // Files hold many rows of one date in a row.
    QDate lastDate;
    QString lastDateText;
    for (const PriceFileRow &fileRow : fileRows) {
        if (fileRow.date != lastDate) {
            lastDate = fileRow.date;
            lastDateText = DateText(fileRow.date, notation);
        }
        rows.append({lastDateText, fileRow.rate ? GeneralNumber(*fileRow.rate, notation) : QString(), fileRow.symbol});
    }
    return rows;
}

PriceDatabaseImport ImportPriceDatabase(const QString &path, const QString &symbolBefore, QDate today,
                                        const Notation &notation, const PriceProgress &progress)
{
    namespace H = db::History;
    PriceDatabaseImport result;
    result.lastSymbol = symbolBefore;
    if (!FileExists(path)) {
        result.message = kMissingPriceDatabaseMessage;
        result.problem = PriceDatabaseImport::Problem::NotFound;
        return result;
    }
    if (isAccessFile(path)) {
        result.message = kAccessPriceDatabaseMessage.arg(path);
        result.problem = PriceDatabaseImport::Problem::OldAccessFile;
        return result;
    }
    try {
        const std::unique_ptr<Database> source = Database::open(path, Database::Mode::ReadOnly);
        // Rows of one stored symbol keep the source's order.
        Statement statement(*source, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, rowid")
                                         .arg(quoted(H::Symbol), quoted(H::RateDate), quoted(H::Rate),
                                              quoted(H::table)));
        while (statement.step()) {
            if (!statement.isNull(0))
                result.lastSymbol = statement.value(0).toString().trimmed().mid(3);
            PriceSheetRow row;
            row.symbol = result.lastSymbol;
            row.date = DateFromText(statement.value(1), today, notation);
            if (!statement.isNull(2))
                row.rate = TextOrEmpty(statement.value(2), notation);
            result.rows.append(row);
            if (!goesOn(progress, result.rows.size(), [&] { return row.symbol + QStringLiteral(", ") + row.date; })) {
                result.stopped = true;
                break;
            }
        }
    } catch (const DbError &error) {
        result.message = error.message();
        result.problem = PriceDatabaseImport::Problem::ReadFailed;
    }
    return result;
}
