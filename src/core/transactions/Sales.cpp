/*
 * Turns the sale window's field texts into checked values and reads, writes and removes sale rows
 * through SaleRowTable; the symbols with open lots come from LotTable. ReadSaleForm feeds
 * CheckSaleOrder, CheckSale adds the price and brokerage check after it, and OKSale keeps only the
 * resulting message. ShownSaleRow and SaleChanged compare the screen's texts with the stored row.
 * A dividend row and its cash entry are written in one RunTradeCommand, and removals go through
 * removeShownRow, which commits before the set learns of the removal.
 */
#include "transactions/Sales.h"

#include "data/Columns.h"
#include "data/CommandScope.h"
#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/Dividends.h"
#include "transactions/TradeSteps.h"
#include "transactions/TradeTables.h"

#include <cmath>

namespace {

using namespace db::Aksjesalg;

// Deletes the current row of the set, in a command of its own.
void removeShownRow(Session &session, ResultSet &rows)
{
    Database &db = *session.MainDatabase;
    // The set is told of the removal only after commit, so if remove throws, neither commit nor
    // showRemoved runs and the set keeps its position.
    CommandScope transaction(db);
    SaleRowTable(db).remove(rows.rowid());
    transaction.commit();
    rows.showRemoved();
}

} // namespace

SaleOrder ReadSaleForm(const SaleForm &form, const Session &session)
{
    const Notation &n = session.notation;
    SaleOrder order;
    order.number = TextOrEmpty(form.Transnummer, n);
    order.ticker = form.Ticker.trimmed();
    order.dato = DateValueFromText(form.Dato, session.today(), n);
    order.antall = NumberOrZero(form.Antall, n);
    order.kurs = NumberOrZero(form.Kurs, n);
    order.kurtasje = NumberOrZero(form.Kurtasje, n);
    return order;
}

TradeResult CheckSaleOrder(const SaleOrder &order)
{
    // Checks run in a fixed order (number, date, quantity, symbol), and the first failure is
    // returned with the field it concerns.
    if (order.number.trimmed().isEmpty())
        return Refused(kSaleTransnummerMissingMessage, Transnummer);
    if (!order.dato.isValid())
        return Refused(kSaleDatoInvalidMessage, Dato);
    // Written as a negated comparison so that 0, a negative quantity and NaN are all refused.
    if (!(order.antall > 0))
        return Refused(kSaleAntallMissingMessage, Antall);
    if (order.ticker.isEmpty())
        return Refused(kSaleTickerMissingMessage, Ticker);
    return {};
}

TradeResult CheckSale(const SaleForm &form, const Session &session)
{
    // The price and brokerage texts are checked only once the totals pass, so a missing number is
    // reported before a malformed Kurs.
    if (const TradeResult check = CheckSaleOrder(ReadSaleForm(form, session)); !check.done())
        return check;
    return CheckPriceAndBrokerage(form.Kurs, form.Kurtasje, session.notation);
}

QString GeneratedRowsMessage(int count)
{
    return QStringLiteral("Det er generert ") + QString::number(count) + QStringLiteral(" salgsposter for salget.");
}

ResultSet LoadSales(Database &db, TradeSortOrder order)
{
    return SaleRowTable(db).browse(order);
}

ResultSet FindSaleRows(Database &db, const QString &number)
{
    return SaleRowTable(db).browseNumber(number);
}

ResultSet ListSales(Database &db, const QString &ticker)
{
    return SaleRowTable(db).browseTicker(ticker);
}

bool SaleNumberExists(Database &db, const QString &number)
{
    return SaleRowTable(db).numberExists(number);
}

QStringList TickersWithOpenLots(Database &db)
{
    return LotTable(db).tickersWithOpenLots();
}

SaleForm ShownSaleRow(const ResultSet &rows, const Session &session)
{
    const Notation &n = session.notation;
    const auto text = [&](const QString &field) { return TextOrEmpty(rows.value(field), n); };
    const auto date = [&](const QString &field) { return DateText(StoredDate(rows.value(field)), n); };
    // A row's share of a brokerage is rarely whole øre: shown as the window's other amounts.
    const auto amount = [&](const QString &field) {
        const QString shown = text(field);
        return shown.isEmpty() ? shown : FormatNumber(NumberOrZero(rows.value(field), n), kFormatStandard, n);
    };
    SaleForm form;
    form.Antall = text(Antall);
    form.Transnummer = text(Transnummer);
    form.Ticker = text(Ticker);
    form.Kurs = text(Kurs);
    form.Kurtasje = amount(Kurtasje);
    form.Beløp = text(Beløp);
    form.Dato = date(Dato);
    form.Transnummer_Kjøp = text(Transnummer_Kjøp);
    form.Kjøpekurs = text(Kjøpskurs);
    form.Kurtasje_Kjøp = amount(Kurtasje_Kjøp);
    form.Dato_Kjøp = date(Dato_Kjøp);
    form.TypeSalg = text(Type);
    return form;
}

bool IsMatched(const SaleForm &form)
{
    // Matching is judged by Dato_Kjøp alone; Transnummer_Kjøp is not consulted.
    return !form.Dato_Kjøp.isEmpty();
}

bool IsDividendRow(const SaleForm &form)
{
    return form.Transnummer_Kjøp == kUtbytteRad;
}

bool SaleChanged(const SaleForm &form, const SaleForm *shown, const Session &session)
{
    // Without a shown row, any text in these six fields counts as a change; Beløp and TypeSalg are
    // not looked at.
    if (!shown)
        return !form.Transnummer.isEmpty() || !form.Kurs.isEmpty() || !form.Ticker.isEmpty()
               || !form.Antall.isEmpty() || !form.Kurtasje.isEmpty() || !form.Dato.isEmpty();
    const Notation &n = session.notation;
    // Numbers are compared after parsing, so "10" and "10,00" give no change; 100 and 100.0000001
    // differ by 1E-7, which exceeds 1E-10 and counts as a change.
    const auto differsBy = [&](const QString &a, const QString &b) {
        return std::abs(NumberOrZero(a, n) - NumberOrZero(b, n)) > 1E-10;
    };
    return TextOrEmpty(form.Transnummer, n) != TextOrEmpty(shown->Transnummer, n)
           || TextOrEmpty(form.Ticker, n) != TextOrEmpty(shown->Ticker, n) || form.TypeSalg != shown->TypeSalg
           || DateValueFromText(form.Dato, session.today(), n) != DateValueFromText(shown->Dato, session.today(), n)
           || differsBy(form.Kurs, shown->Kurs) || differsBy(form.Antall, shown->Antall)
           || differsBy(form.Kurtasje, shown->Kurtasje);
}

QString OKSale(const SaleForm &form, const Session &session)
{
    return CheckSale(form, session).message;
}

TradeResult SaveDividendRow(Session &session, const SaleForm &form, ResultSet &rows)
{
    const Notation &n = session.notation;
    if (const TradeResult quantity = CheckDividendAntall(form.Antall, n); !quantity.done())
        return quantity;
    if (!ReadsAsNumber(form.Kurs, n))
        return Refused(kKursNotNumberMessage, Kurs);
    const QString number = TextOrEmpty(form.Transnummer, n);
    // The entry is found by the number the row had, also when the window did not remember it.
    const QString oldNumber = TextOrEmpty(rows.value(Transnummer), n);
    const QString ticker = form.Ticker.trimmed();
    const double antall = NumberOrZero(form.Antall, n);
    const double kurs = NumberOrZero(form.Kurs, n);
    const QDate dato = DateValueFromText(form.Dato, session.today(), n);
    // A dividend row carries no brokerage unless one is typed.
    const std::optional<double> kurtasje =
        form.Kurtasje.trimmed().isEmpty() ? std::nullopt : std::optional<double>(NumberOrZero(form.Kurtasje, n));
    SaleRow row;
    row.rowid = rows.rowid();
    row.Transnummer = NotNullText(number);
    row.Ticker = NotNullText(ticker);
    row.Antall = antall;
    row.Kurs = kurs;
    row.Kurtasje = kurtasje;
    row.Dato = dato;
    row.Type = kTypeUtbytte;
    QVariantHash written;
    // The cash entry is written before the row, both inside one RunTradeCommand; the set shows the
    // written values only when the command is done.
    const TradeResult result = RunTradeCommand(session, [&] {
        WriteStep(session, [&] {
            WriteDividendRowCashEntry(*session.MainDatabase, number, oldNumber, ticker, dato, antall, kurs,
                                      kurtasje.value_or(0));
        });
        WriteStep(session, [&] { written = SaleRowTable(*session.MainDatabase).updateDividendRow(row); });
        return TradeResult{};
    });
    if (result.done())
        rows.showEdited(written);
    return result;
}

void DeleteUnnumberedSaleRow(Session &session, ResultSet &rows)
{
    // Without a current row there is nothing to remove.
    if (rows.bof() || rows.eof())
        return;
    removeShownRow(session, rows);
}

bool DeleteDividendRow(Session &session, ResultSet &rows)
{
    // Only a row whose Transnummer_Kjøp equals kUtbytteRad is removed; a sale row matched to a lot
    // is left alone and false is returned.
    if (rows.bof() || rows.eof() || TextOrEmpty(rows.value(Transnummer_Kjøp)) != kUtbytteRad)
        return false;
    removeShownRow(session, rows);
    return true;
}

double SolgtAvKjøp(Session &session, const QString &symbol, const QString &lotNumber, QDate date)
{
    try {
        return SaleRowTable(*session.MainDatabase).soldFromUpTo(lotNumber, symbol, date);
    } catch (const DbError &error) {
        session.prompter().inform(error.message());
        return 0;
    }
}

TradeSeekResult SeekSales(Session &session, const QString &answer)
{
    // The seek runs over the rows browseForSeek yields, using the shared SeekTradeRows logic that
    // lots use as well.
    return SeekTradeRows(session, SaleRowTable(*session.MainDatabase).browseForSeek(), answer);
}

void RemoveBlankSales(Database &db)
{
    SaleRowTable(db).removeBlank();
}
