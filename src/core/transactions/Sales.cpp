#include "transactions/Sales.h"

#include "data/Conversions.h"
#include "data/DatabaseFiles.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/TradeSteps.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

using namespace db::Aksjesalg;
namespace K = db::Aksjekjøp;

const QString kStandard = QStringLiteral("Standard");

QString notBlank()
{
    return NotBlankRow({Transnummer, Ticker, Antall, Kurs, Kurtasje, Dato, Transnummer_Kjøp});
}

QString orderOf(TradeSortOrder order)
{
    switch (order) {
    case TradeSortOrder::Ticker:
        return quoted(Ticker) + QStringLiteral(", ") + quoted(Transnummer) + QStringLiteral(", ") + quoted(Dato);
    case TradeSortOrder::Dato:
        return quoted(Dato) + QStringLiteral(", ") + quoted(Ticker) + QStringLiteral(", ") + quoted(Transnummer);
    case TradeSortOrder::Transnummer:
        break;
    }
    return quoted(Transnummer);
}

// A list of row ids as one bound parameter, read back with json_each: one query for any number
// of lots.
QString rowidArray(const QVector<qint64> &rowids)
{
    QJsonArray array;
    for (const qint64 rowid : rowids)
        array.append(double(rowid));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString rowidIn()
{
    return QStringLiteral("rowid IN (SELECT value FROM json_each(?))");
}

QString setRestByRowid()
{
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(K::table), quoted(K::Rest));
}

// The check of OKSale that fails first, with the field it concerns.
TradeResult checkSale(const SaleForm &form, const Session &session)
{
    const Notation &n = session.notation;
    if (form.Transnummer.trimmed().isEmpty())
        return Refused(kSaleTransnummerMissingMessage, Transnummer);
    if (!DateValueFromText(form.Dato, session.today(), n).isValid())
        return Refused(kSaleDatoInvalidMessage, Dato);
    if (!(NumberOrZero(form.Antall, n) > 0))
        return Refused(kSaleAntallMissingMessage, Antall);
    if (form.Ticker.trimmed().isEmpty())
        return Refused(kSaleTickerMissingMessage, Ticker);
    return CheckPriceAndBrokerage(form.Kurs, form.Kurtasje, n);
}

SaleResult saleResult(const TradeResult &result)
{
    SaleResult sale;
    static_cast<TradeResult &>(sale) = result;
    return sale;
}

// Whether a lot's value moved away from the list's: by more than the tolerance and also in
// the format the comparison is written in.
bool differs(double listed, double stored, double tolerance, const QString &format)
{
    return std::abs(listed - stored) > tolerance && FormatNumber(listed, format) != FormatNumber(stored, format);
}

const QString kTwelveDecimals = QStringLiteral("0.000000000000");

} // namespace

QString GeneratedRowsMessage(int count)
{
    return QStringLiteral("Det er generert ") + QString::number(count) + QStringLiteral(" salgsposter for salget.");
}

ResultSet LoadSales(Database &db, TradeSortOrder order)
{
    return db.openTable(table, notBlank(), {}, orderOf(order) + QStringLiteral(", rowid"));
}

ResultSet FindSaleRows(Database &db, const QString &number)
{
    return db.openTable(table, quoted(Transnummer) + QStringLiteral(" = ?"), {number});
}

ResultSet ListSales(Database &db, const QString &ticker)
{
    if (ticker.isEmpty())
        return db.openTable(table);
    return db.openTable(table, quoted(Ticker) + QStringLiteral(" = ?"), {ticker});
}

bool SaleNumberExists(Database &db, const QString &number)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoted(table), quoted(Transnummer)),
                      {number})
                .isNull();
}

QStringList TickersWithOpenLots(Database &db)
{
    const ResultSet rows =
        db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > 0 AND %1 IS NOT NULL GROUP BY %1 ORDER BY %1")
                     .arg(quoted(K::Ticker), quoted(K::table), quoted(K::Rest)));
    QStringList tickers;
    for (int i = 0; i < rows.count(); ++i)
        tickers << rows.row(i).values.at(0).toString();
    return tickers;
}

SaleForm ShownSaleRow(const ResultSet &rows, const Session &session)
{
    const Notation &n = session.notation;
    const auto text = [&](const QString &field) { return TextOrEmpty(rows.value(field), n); };
    const auto date = [&](const QString &field) { return DateText(StoredDate(rows.value(field)), n); };
    SaleForm form;
    form.Antall = text(Antall);
    form.Transnummer = text(Transnummer);
    form.Ticker = text(Ticker);
    form.Kurs = text(Kurs);
    form.Kurtasje = text(Kurtasje);
    form.Beløp = text(Beløp);
    form.Dato = date(Dato);
    form.Transnummer_Kjøp = text(Transnummer_Kjøp);
    form.Kjøpekurs = text(Kjøpskurs);
    form.Kurtasje_Kjøp = text(Kurtasje_Kjøp);
    form.Dato_Kjøp = date(Dato_Kjøp);
    form.TypeSalg = text(Type);
    return form;
}

bool IsMatched(const SaleForm &form)
{
    return !form.Dato_Kjøp.isEmpty();
}

bool IsDividendRow(const SaleForm &form)
{
    return form.Transnummer_Kjøp == kUtbytteRad;
}

bool SaleChanged(const SaleForm &form, const SaleForm *shown, const Session &session)
{
    if (!shown)
        return !form.Transnummer.isEmpty() || !form.Kurs.isEmpty() || !form.Ticker.isEmpty()
               || !form.Antall.isEmpty() || !form.Kurtasje.isEmpty() || !form.Dato.isEmpty();
    const Notation &n = session.notation;
    const auto differsBy = [&](const QString &a, const QString &b) {
        return std::abs(NumberOrZero(a, n) - NumberOrZero(b, n)) > 1E-10;
    };
    return TextOrEmpty(form.Transnummer, n) != TextOrEmpty(shown->Transnummer, n)
           || TextOrEmpty(form.Ticker, n) != TextOrEmpty(shown->Ticker, n) || form.TypeSalg != shown->TypeSalg
           || DateValueFromText(form.Dato, session.today(), n) != DateValueFromText(shown->Dato, session.today(), n)
           || differsBy(form.Kurs, shown->Kurs) || differsBy(form.Antall, shown->Antall)
           || differsBy(form.Kurtasje, shown->Kurtasje);
}

LotList VisKjøpsliste(Database &db, const QString &ticker, double antall)
{
    const ResultSet lots = db.query(
        QStringLiteral("SELECT rowid, %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %4 > 0 AND %9 = ? ORDER BY %2, rowid")
            .arg(quoted(K::Transnummer), quoted(K::Dato), quoted(K::Antall), quoted(K::Rest), quoted(K::Kurs),
                 quoted(K::Kurtasje), quoted(K::OriginalKjøpsdato), quoted(K::table), quoted(K::Ticker)),
        {ticker});
    LotList list;
    list.reserve(std::size_t(lots.count()));
    for (int i = 0; i < lots.count(); ++i) {
        const ResultSet::Row &lot = lots.row(i);
        LotListRow row;
        row.rowid = lot.rowid;
        row.Transnummer = TextOrEmpty(lot.values.at(0));
        row.Dato = StoredDate(lot.values.at(1));
        row.Antall = NumberOrZero(lot.values.at(2));
        row.Rest = NumberOrZero(lot.values.at(3));
        row.Kurs = NumberOrZero(lot.values.at(4));
        row.Kurtasje = NumberOrZero(lot.values.at(5));
        row.OriginalKjøpsdato = StoredDate(lot.values.at(6));
        list.push_back(row);
    }
    return FørstInnFørstUt(std::move(list), antall);
}

QString OKSale(const SaleForm &form, const Session &session)
{
    return checkSale(form, session).message;
}

SaleResult UtførSalg(Session &session, const SaleForm &form, const LotList &list, bool newSale,
                     const QString &oldNumber)
{
    Prompter &prompter = session.prompter();
    if (const TradeResult check = checkSale(form, session); !check.done()) {
        // The failing check is shown first, so that the question says what is missing.
        prompter.inform(check.message);
        SaleResult incomplete;
        incomplete.outcome = TradeOutcome::Declined;
        incomplete.incomplete =
            prompter.ask(kIncompleteSale) == Answer::Yes
                ? IncompleteAnswer::Edit
                : IncompleteAnswer::Exit;
        return incomplete;
    }
    const Notation &n = session.notation;
    const QString number = TextOrEmpty(form.Transnummer, n);
    const QString ticker = form.Ticker.trimmed();
    const double antall = NumberOrZero(form.Antall, n);
    const double kurs = NumberOrZero(form.Kurs, n);
    const double kurtasje = NumberOrZero(form.Kurtasje, n);
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    // More than the list holds would give a cash entry for shares no row sold.
    if (MoreShares(antall, SumLotList(list).rest))
        return saleResult({TradeOutcome::Stopped, kMaxAntallMessage, Antall});

    prompter.status(newSale ? kSellingStatus : kUpdatingSaleStatus);
    Database &db = *session.MainDatabase;
    SaleResult result;
    static_cast<TradeResult &>(result) = RunTradeCommand(session, [&]() -> TradeResult {
        std::vector<const LotListRow *> drawn;
        QVector<qint64> rowids;
        for (const LotListRow &row : list)
            if (row.Solgt != 0) {
                drawn.push_back(&row);
                rowids << row.rowid;
            }
        // Every lot drawn on, read again inside the transaction: what the list showed must
        // still be what is stored when the rows are written.
        const ResultSet lots =
            db.query(QStringLiteral("SELECT rowid, * FROM %1 WHERE %2").arg(quoted(K::table), rowidIn()),
                     {rowidArray(rowids)});
        QHash<qint64, int> byRowid;
        for (int i = 0; i < lots.count(); ++i)
            byRowid.insert(lots.row(i).rowid, i);
        const QStringList fields = lots.fields();
        const auto field = [&](const ResultSet::Row &lot, const QString &name) {
            return lot.values.at(int(fields.indexOf(name)));
        };
        const auto stop = [&](const QString &firstLine) {
            result.rebuildList = true;
            return TradeResult{TradeOutcome::Stopped, firstLine + QLatin1Char('\n') + kSaleStoppedLine, {}};
        };

        bool laterLotAccepted = false;
        for (const LotListRow *row : drawn) {
            const auto found = byRowid.constFind(row->rowid);
            const ResultSet::Row *lot = found == byRowid.cend() ? nullptr : &lots.row(found.value());
            if (!lot || TextOrEmpty(field(*lot, K::Transnummer)) != row->Transnummer)
                return stop(kLotGoneMessage);
            const QDate lotDate = StoredDate(field(*lot, K::Dato));
            const QDate originalDate = StoredDate(field(*lot, K::OriginalKjøpsdato));
            if (row->Dato != lotDate && !(originalDate.isValid() && row->Dato == originalDate))
                return stop(kLotDateChangedMessage);
            if (lotDate.isValid() && lotDate > dato && !laterLotAccepted) {
                if (prompter.ask(kLaterLot) != Answer::Yes) {
                    result.rebuildList = true;
                    return Declined();
                }
                laterLotAccepted = true;
            }
            if (differs(row->Antall, NumberOrZero(field(*lot, K::Antall)), 1E-7, kTwelveDecimals))
                return stop(kLotAntallChangedMessage);
            if (differs(row->Rest, NumberOrZero(field(*lot, K::Rest)), 1E-7, kTwelveDecimals))
                return stop(kLotRestChangedMessage);
            if (differs(row->Kurs, NumberOrZero(field(*lot, K::Kurs)), 1E-7, kTwelveDecimals))
                return stop(kLotKursChangedMessage);
            if (differs(row->Kurtasje, NumberOrZero(field(*lot, K::Kurtasje)), 0.01, kStandard))
                return stop(kLotKurtasjeChangedMessage);
        }

        // Two statements prepared once and run for every lot drawn on.
        Statement lowerRest(db, setRestByRowid());
        const QStringList rowFields{db::Aksjesalg::Transnummer,
                                    db::Aksjesalg::Ticker,
                                    db::Aksjesalg::Antall,
                                    db::Aksjesalg::Kurs,
                                    db::Aksjesalg::Kurtasje,
                                    db::Aksjesalg::Dato,
                                    db::Aksjesalg::Transnummer_Kjøp,
                                    db::Aksjesalg::Kurtasje_Kjøp,
                                    db::Aksjesalg::Kjøpskurs,
                                    db::Aksjesalg::Dato_Kjøp,
                                    db::Aksjesalg::Beløp,
                                    db::Aksjesalg::OriginalKjøpskurs,
                                    db::Aksjesalg::OriginalKjøpsdato,
                                    db::Aksjesalg::OriginalKurtasje,
                                    db::Aksjesalg::Type};
        QStringList columns;
        for (const QString &name : rowFields)
            columns << quoted(name);
        Statement addRow(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoted(db::Aksjesalg::table), columns.join(QStringLiteral(", ")),
                                      QStringList(rowFields.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        for (const LotListRow *row : drawn) {
            const ResultSet::Row &lot = lots.row(byRowid.value(row->rowid));
            const double solgt = row->Solgt;
            const double lotAntall = NumberOrZero(field(lot, K::Antall));
            const double rowKurtasje = SaleRowBrokerage(kurtasje, solgt, antall, kurs);
            WriteStep(session, [&] {
                lowerRest.reset();
                lowerRest.bindAll({NumberOrZero(field(lot, K::Rest)) - solgt, row->rowid}).run();
                addRow.reset();
                addRow
                    .bindAll({number, ticker, solgt, kurs, rowKurtasje, IsoDate(dato), row->Transnummer,
                              LotBrokerageShare(solgt, lotAntall, NumberOrZero(field(lot, K::Kurtasje))),
                              NumberOrZero(field(lot, K::Kurs)), field(lot, K::Dato), solgt * kurs - rowKurtasje,
                              field(lot, K::OriginalKjøpskurs), field(lot, K::OriginalKjøpsdato),
                              field(lot, K::OriginalKurtasje), kTypeSalg})
                    .run();
                ++result.rows;
            });
        }
        WriteStep(session, [&] { WriteSaleCashEntry(db, number, oldNumber, ticker, dato, antall, kurs, kurtasje); });
        return {TradeOutcome::Done, newSale ? GeneratedRowsMessage(result.rows) : QString(), {}};
    });
    prompter.status({});
    return result;
}

namespace {

// A dividend row changed in the sale window: written in place with its cash entry.
SaleResult saveDividendRow(Session &session, const SaleForm &form, ResultSet &rows)
{
    const Notation &n = session.notation;
    if (!ReadsAsNumber(form.Antall, n))
        return saleResult(Refused(kAntallNotNumberMessage, Antall));
    if (!ReadsAsNumber(form.Kurs, n))
        return saleResult(Refused(kKursNotNumberMessage, Kurs));
    const QString number = TextOrEmpty(form.Transnummer, n);
    // The entry is found by the number the row had, also when the window did not remember it.
    const QString oldNumber = TextOrEmpty(rows.value(Transnummer), n);
    const QString ticker = form.Ticker.trimmed();
    const double antall = NumberOrZero(form.Antall, n);
    const double kurs = NumberOrZero(form.Kurs, n);
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    // A dividend row carries no brokerage unless one is typed.
    const QVariant kurtasje = form.Kurtasje.trimmed().isEmpty() ? QVariant() : QVariant(NumberOrZero(form.Kurtasje, n));
    return saleResult(RunTradeCommand(session, [&] {
        WriteStep(session, [&] {
            WriteDividendRowCashEntry(*session.MainDatabase, number, oldNumber, ticker, dato, antall, kurs,
                                      NumberOrZero(kurtasje));
        });
        WriteStep(session, [&] {
            rows.edit({{Transnummer, number},
                       {Ticker, ticker},
                       {Antall, antall},
                       {Kurs, kurs},
                       {Kurtasje, kurtasje},
                       {Dato, IsoDate(dato)},
                       {Type, kTypeUtbytte}});
        });
        return TradeResult{};
    }));
}

} // namespace

SaleResult LagreSalg(Session &session, const SaleForm &form, const LotList &list, ResultSet *rows, bool isNew,
                     const QString &oldNumber, bool askUser)
{
    const TradeResult check = checkSale(form, session);
    if (!check.done())
        return saleResult(check);
    Database &db = *session.MainDatabase;
    const QString number = TextOrEmpty(form.Transnummer, session.notation);
    if (isNew) {
        if (SaleNumberExists(db, number))
            return saleResult(Refused(kTransnummerFinnesMessage, Transnummer));
        return UtførSalg(session, form, list, true, {});
    }
    if (askUser && session.prompter().ask(kSaveSale) != Answer::Yes)
        return saleResult(Declined());
    if (IsDividendRow(form) && rows && !rows->bof() && !rows->eof())
        return saveDividendRow(session, form, *rows);
    // The sale's own rows are gone while it is open for change; rows with its number now
    // belong to another sale, and sharing a number would undo both together.
    if (SaleNumberExists(db, number))
        return saleResult(Refused(kTransnummerFinnesMessage, Transnummer));
    return UtførSalg(session, form, list, true, oldNumber);
}

HalfSaleResult SettTilHalvSalg(Session &session, const SaleForm &shown, ResultSet *rows)
{
    Database &db = *session.MainDatabase;
    const Notation &n = session.notation;
    const QString number = TextOrEmpty(shown.Transnummer, n);
    HalfSaleResult result;
    if (number.isEmpty()) {
        if (rows && !rows->bof() && !rows->eof()) {
            Transaction transaction(db);
            rows->remove();
            transaction.commit();
        }
        result.cleared = true;
        return result;
    }

    double antall = 0;
    double kurtasje = 0;
    static_cast<TradeResult &>(result) = RunTradeCommand(session, [&] {
        // Each row with the lot it came from (the first lot with that number).
        const ResultSet sold = db.query(
            QStringLiteral("SELECT s.%1, s.%2, (SELECT k.rowid FROM %3 k WHERE k.%4 = s.%5 ORDER BY k.rowid LIMIT 1), "
                           "(SELECT k.%6 FROM %3 k WHERE k.%4 = s.%5 ORDER BY k.rowid LIMIT 1) "
                           "FROM %7 s WHERE s.%8 = ? ORDER BY s.rowid")
                .arg(quoted(Antall), quoted(Kurtasje), quoted(K::table), quoted(K::Transnummer),
                     quoted(Transnummer_Kjøp), quoted(K::Rest), quoted(table), quoted(Transnummer)),
            {number});
        QVector<qint64> lots;
        QHash<qint64, double> rests;
        for (int i = 0; i < sold.count(); ++i) {
            const QVector<QVariant> &row = sold.row(i).values;
            const double rowAntall = NumberOrZero(row.at(0));
            antall += rowAntall;
            kurtasje += NumberOrZero(row.at(1));
            if (row.at(2).isNull())
                continue;
            const qint64 lot = row.at(2).toLongLong();
            if (!rests.contains(lot)) {
                lots << lot;
                rests.insert(lot, NumberOrZero(row.at(3)));
            }
            rests[lot] += rowAntall;
        }
        Statement restore(db, setRestByRowid());
        for (const qint64 lot : lots)
            WriteStep(session, [&] {
                restore.reset();
                restore.bindAll({rests.value(lot), lot}).run();
            });
        WriteStep(session, [&] {
            db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(table), quoted(Transnummer)), {number});
        });
        WriteStep(session, [&] { DeleteSaleCashEntries(db, number); });
        return TradeResult{};
    });

    result.form = shown;
    // All the quantity's decimals: whole shares ("#,##0") would turn 10,5 sold shares into 11
    // when the sale is executed again.
    result.form.Antall = GeneralNumber(antall, n);
    result.form.Kurtasje = FormatNumber(kurtasje, kStandard, n);
    result.form.Beløp.clear();
    result.form.Transnummer_Kjøp.clear();
    result.form.Kjøpekurs.clear();
    result.form.Kurtasje_Kjøp.clear();
    result.form.Dato_Kjøp.clear();
    result.form.TypeSalg.clear();
    return result;
}

bool DeleteDividendRow(Session &session, ResultSet &rows)
{
    if (rows.bof() || rows.eof() || TextOrEmpty(rows.value(Transnummer_Kjøp)) != kUtbytteRad)
        return false;
    Transaction transaction(*session.MainDatabase);
    rows.remove();
    transaction.commit();
    return true;
}

double SolgtAvKjøp(Session &session, const QString &symbol, const QString &lotNumber, QDate date)
{
    try {
        return NumberOrZero(session.MainDatabase->scalar(
            QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = ? AND %4 <= ? AND %5 = ?")
                .arg(quoted(Antall), quoted(table), quoted(Transnummer_Kjøp), quoted(Dato), quoted(Ticker)),
            {lotNumber, DateToStore(date), symbol}));
    } catch (const DbError &error) {
        session.prompter().inform(error.message());
        return 0;
    }
}

TradeSeekResult SeekSales(Session &session, const QString &answer)
{
    return SeekTradeRows(session, table, answer);
}

void RemoveBlankSales(Database &db)
{
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = '' AND %3 = '' AND %4 = '' AND %5 = '' AND %6 = ''")
                   .arg(quoted(table), quoted(Transnummer), quoted(Ticker), quoted(Antall), quoted(Kurs),
                        quoted(Kjøpskurs)));
}
