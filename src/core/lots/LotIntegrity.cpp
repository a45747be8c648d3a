#include "lots/LotIntegrity.h"

#include "data/Conversions.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

namespace Kjøp = db::Aksjekjøp;
namespace Salg = db::Aksjesalg;
namespace Kasse = db::Transaksjon;

// A Rest within this of its sale rows is whole: sales leave binary noise of adding fractions.
constexpr double kShareTolerance = 1e-7;
// Cash amounts agree to half an øre.
constexpr double kAmountTolerance = 0.005;

QString figure(double value)
{
    return QString::number(value, 'g', 12);
}

QString text(const QVariant &value)
{
    return TextOrEmpty(value);
}

// A list of texts as one bound parameter, read back with json_each.
QString jsonList(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// The cash entries of one kind, counted and summed per number.
QString entriesPerNumber()
{
    return QStringLiteral("(SELECT %1 AS number, count(*) AS entries, total(%2) AS amount FROM %3 "
                          "WHERE %4 LIKE ? GROUP BY %1)")
        .arg(quoted(Kasse::Transnummer), quoted(Kasse::Beløp), quoted(Kasse::table), quoted(Kasse::TransType));
}

// Sale rows of ordinary sales (type "Salg" or none), with two parameters: kTypeSalg and kUtbytteRad.
// Dividend rows and the closing rows of corporate actions write no sale entry and may name no lot.
QString ordinarySaleRow(const QString &alias)
{
    const QString type = alias + QLatin1Char('.') + quoted(Salg::Type);
    return QStringLiteral("(%1 IS NULL OR %1 IN ('', ?)) AND %2.%3 IS NOT ?")
        .arg(type, alias, quoted(Salg::Transnummer_Kjøp));
}

QString lotName(const QVector<QVariant> &row)
{
    return QStringLiteral("lot %1 (%2)").arg(text(row.at(0)), text(row.at(1)));
}

void restOff(Database &db, std::vector<LotFault> &faults)
{
    const ResultSet lots = db.query(
        QStringLiteral("SELECT k.%1, k.%2, ifnull(k.%3, 0), k.%4, ifnull(s.sold, 0) FROM %5 k "
                       "LEFT JOIN (SELECT %6 AS lot, %7 AS symbol, total(%8) AS sold FROM %9 WHERE %6 <> '' "
                       "GROUP BY %6, %7) s ON s.lot = k.%1 AND s.symbol = k.%2 "
                       "WHERE %10 AND (k.%4 IS NULL OR abs(k.%4 - (ifnull(k.%3, 0) - ifnull(s.sold, 0))) > ?) "
                       "ORDER BY k.rowid")
            .arg(quoted(Kjøp::Transnummer), quoted(Kjøp::Ticker), quoted(Kjøp::Antall), quoted(Kjøp::Rest),
                 quoted(Kjøp::table), quoted(Salg::Transnummer_Kjøp), quoted(Salg::Ticker), quoted(Salg::Antall),
                 quoted(Salg::table),
                 NotBlankRow({Kjøp::Transnummer, Kjøp::Ticker, Kjøp::Antall, Kjøp::Kurs, Kjøp::Kurtasje, Kjøp::Rest,
                              Kjøp::Dato})),
        {kShareTolerance});
    for (int i = 0; i < lots.count(); ++i) {
        const QVector<QVariant> &lot = lots.row(i).values;
        const double antall = lot.at(2).toDouble();
        const double sold = lot.at(4).toDouble();
        const QString rest = lot.at(3).isNull() ? QStringLiteral("empty") : figure(lot.at(3).toDouble());
        faults.push_back({LotFaultKind::RestOff, text(lot.at(0)),
                          QStringLiteral("%1: Rest %2 but Antall %3 less sold %4 = %5")
                              .arg(lotName(lot), rest, figure(antall), figure(sold), figure(antall - sold))});
    }
}

void purchaseEntries(Database &db, std::vector<LotFault> &faults)
{
    const QString cost = QStringLiteral("(ifnull(k.%1, 0) * ifnull(k.%2, 0) + ifnull(k.%3, 0))")
                             .arg(quoted(Kjøp::Antall), quoted(Kjøp::Kurs), quoted(Kjøp::Kurtasje));
    // A lot without a number has no entry of its own: nothing could find it.
    const ResultSet lots = db.query(
        QStringLiteral("SELECT k.%1, k.%2, -%3, ifnull(c.entries, 0), c.amount FROM %4 k LEFT JOIN %5 c "
                       "ON c.number = k.%1 WHERE k.%1 <> '' "
                       "AND ifnull(k.%6, '') NOT IN (SELECT value FROM json_each(?)) "
                       "AND (ifnull(c.entries, 0) <> 1 OR abs(c.amount + %3) > ?) ORDER BY k.rowid")
            .arg(quoted(Kjøp::Transnummer), quoted(Kjøp::Ticker), cost, quoted(Kjøp::table), entriesPerNumber(),
                 quoted(Kjøp::Type)),
        {kKjøpEntryPattern, jsonList(kLotTypesWithoutCash), kAmountTolerance});
    for (int i = 0; i < lots.count(); ++i) {
        const QVector<QVariant> &lot = lots.row(i).values;
        const double expected = lot.at(2).toDouble();
        const int entries = lot.at(3).toInt();
        QString line;
        if (entries == 0)
            line = QStringLiteral("no purchase entry, expected %1").arg(figure(expected));
        else if (entries > 1)
            line = QStringLiteral("%1 purchase entries").arg(entries);
        else
            line = QStringLiteral("purchase entry %1 but -(Antall * Kurs + Kurtasje) = %2")
                       .arg(figure(lot.at(4).toDouble()), figure(expected));
        faults.push_back({LotFaultKind::PurchaseEntry, text(lot.at(0)), lotName(lot) + QStringLiteral(": ") + line});
    }
}

void saleEntries(Database &db, std::vector<LotFault> &faults)
{
    // A sale at price 0 keeps its brokerage only in its entry (its rows carry none), so the
    // entry is only known not to be positive. The plain "?" of the row filter and the entry kind
    // come first in the text and take the numbers 1 to 3, so the tolerance is ?4.
    const ResultSet sales = db.query(
        QStringLiteral("SELECT s.number, s.symbol, s.amount, s.priced, ifnull(c.entries, 0), c.amount FROM "
                       "(SELECT %1 AS number, min(%2) AS symbol, "
                       "total(ifnull(%3, 0) * ifnull(%4, 0)) - total(%5) AS amount, "
                       "max(ifnull(%4, 0) <> 0) AS priced, min(rowid) AS first "
                       "FROM %6 r WHERE %1 <> '' AND %7 GROUP BY %1) s LEFT JOIN %8 c ON c.number = s.number "
                       "WHERE ifnull(c.entries, 0) <> 1 OR (s.priced AND abs(c.amount - s.amount) > ?4) "
                       "OR (NOT s.priced AND c.amount > ?4) ORDER BY s.first")
            .arg(quoted(Salg::Transnummer), quoted(Salg::Ticker), quoted(Salg::Antall), quoted(Salg::Kurs),
                 quoted(Salg::Kurtasje), quoted(Salg::table), ordinarySaleRow(QStringLiteral("r")),
                 entriesPerNumber()),
        {kTypeSalg, kUtbytteRad, kSalgEntryPattern, kAmountTolerance});
    for (int i = 0; i < sales.count(); ++i) {
        const QVector<QVariant> &sale = sales.row(i).values;
        const double expected = sale.at(2).toDouble();
        const bool priced = sale.at(3).toBool();
        const int entries = sale.at(4).toInt();
        QString line;
        if (entries == 0)
            line = QStringLiteral("no sale entry, expected %1").arg(priced ? figure(expected) : QStringLiteral("<= 0"));
        else if (entries > 1)
            line = QStringLiteral("%1 sale entries").arg(entries);
        else if (priced)
            line = QStringLiteral("sale entry %1 but its rows' Antall * Kurs - Kurtasje = %2")
                       .arg(figure(sale.at(5).toDouble()), figure(expected));
        else
            line = QStringLiteral("sale entry %1 but a sale at price 0 can only pay out its brokerage")
                       .arg(figure(sale.at(5).toDouble()));
        faults.push_back({LotFaultKind::SaleEntry, text(sale.at(0)),
                          QStringLiteral("sale %1 (%2): ").arg(text(sale.at(0)), text(sale.at(1))) + line});
    }
}

void rowsWithoutLot(Database &db, std::vector<LotFault> &faults)
{
    // A row without a lot number is a sale not yet matched to lots; it names none.
    const ResultSet rows = db.query(
        QStringLiteral("SELECT s.%1, s.%2, s.%3 FROM %4 s WHERE s.%3 <> '' AND %5 AND NOT EXISTS "
                       "(SELECT 1 FROM %6 k WHERE k.%7 = s.%3 AND k.%8 = s.%2) ORDER BY s.rowid")
            .arg(quoted(Salg::Transnummer), quoted(Salg::Ticker), quoted(Salg::Transnummer_Kjøp), quoted(Salg::table),
                 ordinarySaleRow(QStringLiteral("s")), quoted(Kjøp::table), quoted(Kjøp::Transnummer),
                 quoted(Kjøp::Ticker)),
        {kTypeSalg, kUtbytteRad});
    for (int i = 0; i < rows.count(); ++i) {
        const QVector<QVariant> &row = rows.row(i).values;
        faults.push_back({LotFaultKind::RowWithoutLot, text(row.at(0)),
                          QStringLiteral("sale row %1 (%2): lot %3 does not exist")
                              .arg(text(row.at(0)), text(row.at(1)), text(row.at(2)))});
    }
}

} // namespace

std::vector<LotFault> LotIntegrity(Database &db)
{
    std::vector<LotFault> faults;
    restOff(db, faults);
    purchaseEntries(db, faults);
    saleEntries(db, faults);
    rowsWithoutLot(db, faults);
    return faults;
}
