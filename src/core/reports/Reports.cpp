/*
 * Generates the built-in reports as grids of text. Each report is a ReportDefinition in
 * definitions(), giving its record source, conditions, order and period rules, column layout, row
 * placement and RowComputation. generateReport builds the selection from the definition and the
 * kept criteria, reads every record in one query, and filters each through the period rule. It
 * lets the computation fill a RowBuffer, places the buffer in the grid by the placement rule, and
 * asks for the totals row at the end. The tax-year and request functions set Session state (tax
 * year, current report, handover) that generateReport reads later.
 */
#include "reports/Reports.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Gains.h"
#include "data/NorwegianOrder.h"
#include "data/Schema.h"
#include "register/Register.h"
#include "reports/Akelius.h"
#include "reports/Criteria.h"
#include "reports/ReportQueries.h"
#include "settings/Session.h"
#include "transactions/CashLedger.h"
#include "transactions/TradeRecords.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Where a record's dates must lie for the record to be computed. A period includes both its
// first and its last day, as the report's header shows them.
enum class PeriodRule {
    Always,              // the report reads no period
    InQuery,             // the query keeps to the period itself
    DatoUpToEnd,         // Dato on or before the period end
    DatoInPeriod,        // start <= Dato <= end
    // The year 9999 keeps an undated sale out whenever the period has an end, and lets it through
    // an open end.
    SaleDatoInPeriod,    // start <= Dato <= end, a missing Dato counting as the year 9999
    DatoUpToTaxYearEnd,  // Dato on or before the end of the tax year
    SaleDatoInTaxYear,   // Dato within the tax year; a missing Dato is left out
};

// How a computed row is placed in the grid.
enum class Placement {
    PerRecord,      // a new row after every record
    PerHeldRecord,  // a new row after every record with a quantity; one without is overwritten
    PerGroup,       // a new row for every group; its records rewrite it
    PerHeldGroup,   // as PerGroup, and a group without a quantity is overwritten by the next
};

// Which ORDER BY the kept criteria may replace.
enum class OrderRule {
    CriteriaOfOwnTable,  // the criteria's order when they were made for the report's table
    CriteriaThenDato,    // the criteria's order (+ ",Dato" when made for the register), else default + ",Dato"
    CriteriaAlways,      // the criteria's order whenever sort fields are set
};

// The cell formats of the reports: price, amount, two decimals, a plain number, dates. The
// number formats are read once per report, as a report writes hundreds of thousands of figures.
struct Figures {
    // The three formats are built once here from the session's settings. The session is held by
    // reference, so a Figures must not outlive it.
    explicit Figures(const Session &session)
        : session(session), prices(session.RateFormat), amounts(session.AmountFormat), standard(kFormatStandard)
    {
    }
    const Session &session;
    NumberFormat prices, amounts, standard;
    QString price(double v) const { return prices.text(v, session.notation); }
    QString amount(double v) const { return amounts.text(v, session.notation); }
    QString twoDecimals(double v) const { return standard.text(v, session.notation); }
    QString plain(double v) const { return GeneralNumber(v, session.notation); }
    QString shortDate(QDate d) const { return FormatDate(d, kFormatDayMonthNameYear, session.notation); }
    // The value is read as ISO date text before it is formatted for the session's notation.
    QString dateText(const QVariant &v) const { return DateText(DateFromIso(v.toString()), session.notation); }
    // Reads a shown cell back as a number, so sums can add figures exactly as they were rounded on
    // screen.
    double readBack(const QString &cell) const { return NumberOrZero(cell, session.notation); }
};

// The text of a security's market price: its lots come one after the other and show the same
// price, which is written once for them all.
class MarketPriceText {
public:
    const QString &of(double price, const Figures &f)
    {
        // The null text marks an empty cache, so a first price of 0 is still formatted. After that
        // a new text is made only when the price differs from the last one asked for.
        if (m_text.isNull() || price != m_price) {
            m_price = price;
            m_text = f.price(price);
        }
        return m_text;
    }

private:
    double m_price = 0;
    QString m_text;
};

// What a row computation may read besides its record.
struct ReportContext {
    const Session &session;
    Figures figures;
    bool periodEndsLater;   // the period end lies after today (or is no date): lots hold Rest
    QDateTime now;
    double openingBalance;  // Transaksjoner: the balance before the period start
    double closingBalance;  // Aksjeoversikt: the balance before the period end
    TaxHandover *handover;  // the tax reports hand their totals to the tax summary here
    QVector<TaxLine> *taxLines;  // "Detaljert til Selvangivelse" keeps each row's line here
};

// Where each field of the record source lies, found once per generation: by its canonical
// spelling, else without regard to case.
class FieldPositions {
public:
    explicit FieldPositions(const QStringList &fields)
    {
        // Fields are inserted from last to first, so when a name occurs twice the first position
        // overwrites the later one and wins.
        for (int i = int(fields.size()) - 1; i >= 0; --i) {
            m_exact.insert(fields.at(i), i);
            m_folded.insert(fields.at(i).toCaseFolded(), i);
        }
    }
    int of(const QString &field) const
    {
        const auto exact = m_exact.constFind(field);
        // An exact spelling wins over a case-folded one. With fields "Ticker" at 0 and "TICKER" at
        // 1, "TICKER" gives 1 and "ticker" gives 0.
        return exact != m_exact.cend() ? *exact : m_folded.value(field.toCaseFolded(), -1);
    }

private:
    QHash<QString, int> m_exact;
    QHash<QString, int> m_folded;
};

// One record of the record source, read through NumberOrZero as the computations read numbers.
struct Record {
    const ReportRecords &records;
    int index;
    const FieldPositions &positions;
    const QVariant &value(const QString &field) const
    {
        // A field the records lack gives this static null value, so has() reports false for it
        // instead of reading outside the record.
        static const QVariant missing;
        const int position = positions.of(field);
        return position < 0 ? missing : records.value(index, position);
    }
    bool has(const QString &field) const { return !value(field).isNull(); }
    double number(const QString &field) const { return NumberOrZero(value(field)); }
    QString text(const QString &field) const { return TextOrEmpty(value(field)); }
    QDate date(const QString &field) const { return DateFromIso(value(field).toString()); }
};

// The first cells of a lot's or a sale row's line: the symbol, the security's name and the
// short date. Gives the date.
QDate writeSymbolNameDate(const Record &record, const Figures &f, std::array<QString, kRowCellCount> &cells)
{
    // The symbol is always written, while the name and date cells are written only when present.
    cells[0] = record.text(db::Handel::Ticker);
    if (record.has(joined::Beskrivelse))
        cells[1] = record.text(joined::Beskrivelse);
    const QDate dato = record.date(db::Handel::Dato);
    if (record.has(db::Handel::Dato))
        cells[2] = f.shortDate(dato);
    // The date is returned even when missing, as an invalid QDate, so the caller can test it; its
    // cell stays empty then.
    return dato;
}

// A lot's quantity at the period end: Rest when the period ends after today, else what was
// bought less what its sale rows took up to and including the end.
double heldAtPeriodEnd(const Record &lot, bool periodEndsLater)
{
    using namespace db::Aksjekjøp;
    // When the period ends later, Rest is read as it stands. Otherwise the sales summed up to the
    // date given to ReadReportRecords are subtracted.
    const double held = periodEndsLater ? lot.number(Rest) : lot.number(Antall) - lot.number(joined::Solgt);
    // A remainder within 1e-7 of zero reads as exactly 0, so the placement and totals tests on
    // RowQuantity treat an emptied lot as holding nothing.
    return std::abs(held) < 1e-7 ? 0 : held;
}

class RowComputation {
public:
    virtual ~RowComputation() = default;
    // Fills buffer.RowCells for one included record and sets ContinuesGroup and RowQuantity.
    // PreviousRow holds the cells of the included record before it.
    virtual void row(const Record &record, RowBuffer &buffer) = 0;
    // The totals row; gridSum(column) is the column's sum over the grid's rows, as shown.
    virtual void totals(RowBuffer &buffer, const std::function<double(int)> &gridSum) = 0;
};

void startTotals(RowBuffer &buffer, const QString &label = QStringLiteral("SUM"))
{
    // Every cell is cleared first, as the buffer still holds the last record's cells.
    buffer.RowCells.fill(QString());
    buffer.RowCells[0] = label;
}

// ------------------------------------------------------------------ Aksjeoversikt

class Aksjeoversikt : public RowComputation {
public:
    explicit Aksjeoversikt(const ReportContext &context) : m_c(context) {}

    // Lots of one ticker come one after the other, and each continues the group when its ticker
    // equals the previous row's first cell. The running quantity, cost and lot count are written
    // after every lot, so the group's single row holds its totals once its last lot is placed.
    void row(const Record &lot, RowBuffer &b) override
    {
        using namespace db::Aksjekjøp;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        cells[0] = lot.text(Ticker);
        if (lot.has(joined::Beskrivelse))
            cells[1] = lot.text(joined::Beskrivelse);
        const double q = heldAtPeriodEnd(lot, m_c.periodEndsLater);
        const double antall = lot.number(Antall);
        const double kurs = lot.number(Kurs);
        // The brokerage is the held share of the lot's kurtasje. 100 bought with kurtasje 50, of
        // which 40 are held, gives 40 * 50 / 100 = 20.
        const double brokerage =
            lot.has(Kurtasje) && lot.has(Antall) && antall != 0 && q != 0 ? q * lot.number(Kurtasje) / antall : 0;
        b.ContinuesGroup = lot.text(Ticker) == b.PreviousRow[0];
        if (b.ContinuesGroup) {
            // A continuing lot adds to the count only when something of it is held. A group's
            // first lot counts 1 either way.
            if (q > 0)
                m_lotCount += 1;
            // A continuing lot with no purchase price adds quantity but no cost to its group.
            if (lot.has(Kurs))
                m_groupCost += brokerage + q * kurs;
            m_groupQuantity += q;
        } else {
            m_groupCost = brokerage + q * kurs;
            m_groupQuantity = q;
            m_lotCount = 1;
        }
        // The overall cost adds each lot once, including lots of groups that a later group writes
        // over.
        m_totalCost += kurs * q + brokerage;
        cells[2] = f.plain(m_lotCount);
        if (lot.has(joined::Kurs)) {
            cells[3] = m_marketPrice.of(lot.number(joined::Kurs), f);
            // The market value uses the group's quantity so far: 30 held at 12,5 gives 375, and
            // the last lot of the group leaves the final value.
            cells[6] = f.amount(lot.number(joined::Kurs) * m_groupQuantity);
        }
        cells[4] = f.plain(m_groupQuantity);
        cells[5] = f.amount(m_groupCost);
        // RowQuantity is the group's quantity, so under PerHeldGroup the next group writes over a
        // group that holds nothing.
        b.RowQuantity = m_groupQuantity;
    }

    void totals(RowBuffer &b, const std::function<double(int)> &gridSum) override
    {
        const Figures &f = m_c.figures;
        startTotals(b);
        b.RowCells[2] = QStringLiteral("Balanse :");
        b.RowCells[3] = f.twoDecimals(m_c.closingBalance);
        b.RowCells[5] = f.twoDecimals(m_totalCost);
        // Markedsverdi is summed from the grid's cells as shown, while Kostpris comes from the
        // running total of every lot.
        b.RowCells[6] = f.twoDecimals(gridSum(6));
    }

private:
    const ReportContext &m_c;
    MarketPriceText m_marketPrice;
    double m_groupCost = 0, m_groupQuantity = 0, m_lotCount = 1, m_totalCost = 0;
};

// ------------------------------------------------------------------ Urealisert Gevinst

class UrealisertGevinst : public RowComputation {
public:
    explicit UrealisertGevinst(const ReportContext &context) : m_c(context) {}

    // Gives one row per lot. Under PerHeldRecord the next lot writes over a lot that holds
    // nothing, and such a lot adds 0 to cost, market value and brokerage.
    void row(const Record &lot, RowBuffer &b) override
    {
        using namespace db::Aksjekjøp;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        const QDate dato = writeSymbolNameDate(lot, f, cells);
        const double q = heldAtPeriodEnd(lot, m_c.periodEndsLater);
        cells[3] = f.plain(q);
        b.RowQuantity = q;
        if (lot.has(Kurs))
            cells[4] = f.price(lot.number(Kurs));
        if (lot.has(joined::Kurs))
            cells[5] = m_marketPrice.of(lot.number(joined::Kurs), f);

        const double antall = lot.number(Antall), kurs = lot.number(Kurs), kurtasje = lot.number(Kurtasje);
        const double marketPrice = lot.number(joined::Kurs);
        // For example, 100 bought with kurtasje 50, of which 40 are held, gives a share of 50 * 40
        // / 100 = 20.
        const double brokerageShare = antall != 0 ? kurtasje * q / antall : 0;
        const double result = UnrealisedGain({antall, kurs, kurtasje}, q, marketPrice);
        m_totalResult += result;
        cells[6] = f.amount(result);

        const double base = q * kurs + brokerageShare;
        // The flat return is the result as a percent of the held cost plus its brokerage share: a
        // result of 50 on a base of 1000 gives 5.
        const double flat = antall == 0 || kurs == 0 || q == 0 || base == 0 ? 0 : 100 * result / base;
        cells[7] = f.twoDecimals(flat);

        // Days held run to now, with the time of day as a fraction.
        double days = 1;
        if (dato.isValid()) {
            // Counts whole days to today plus the part of today gone. A lot bought ten days ago,
            // read at 18:00, gives 10 + 0.75 = 10.75.
            days = dato.daysTo(m_c.now.date()) + m_c.now.time().msecsSinceStartOfDay() / 86400000.0;
            if (days == 0)
                days = 1;
        }
        // Scales the flat return to a year: 5 % over 73 days gives 365 * 5 / 73 = 25.
        cells[8] = f.twoDecimals(365 * flat / days);

        // Equals the flat return's base, but is 0 when the lot has no purchase price. The totals
        // weight the days by this value.
        const double cost = !lot.has(Kurs) || q == 0 || antall == 0 ? 0 : q * kurs + q / antall * kurtasje;
        m_totalCost += cost;
        m_daysTimesCost += days * cost;
        cells[9] = f.amount(cost);

        const double market = !lot.has(joined::Kurs) || q == 0 ? 0 : q * marketPrice;
        m_totalMarket += market;
        cells[10] = f.amount(market);

        // The brokerage cell stays empty for a lot with no quantity bought.
        if (antall != 0) {
            m_totalBrokerage += brokerageShare;
            cells[11] = f.amount(brokerageShare);
        }
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        const Figures &f = m_c.figures;
        startTotals(b);
        auto &cells = b.RowCells;
        cells[6] = f.twoDecimals(m_totalResult);
        if (m_totalCost != 0)
            cells[7] = f.twoDecimals(m_totalResult / m_totalCost * 100);
        if (m_totalCost != 0 && m_daysTimesCost != 0)
            cells[8] = f.twoDecimals(36500 * m_totalResult / m_daysTimesCost);
        cells[9] = f.twoDecimals(m_totalCost);
        cells[10] = f.twoDecimals(m_totalMarket);
        cells[11] = f.twoDecimals(m_totalBrokerage);
    }

private:
    const ReportContext &m_c;
    MarketPriceText m_marketPrice;
    double m_totalResult = 0, m_totalCost = 0, m_totalMarket = 0, m_totalBrokerage = 0, m_daysTimesCost = 0;
};

// ------------------------------------------------------------------ Realisert Gevinst

class RealisertGevinst : public RowComputation {
public:
    explicit RealisertGevinst(const ReportContext &context) : m_c(context) {}

    // Successive sale rows with the same ticker and Transnummer form one group, shown as one row
    // that each row rewrites. A dividend row always starts its own group.
    void row(const Record &sale, RowBuffer &b) override
    {
        using namespace db::Aksjesalg;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        const QDate dato = writeSymbolNameDate(sale, f, cells);

        const bool dividend = sale.text(Transnummer_Kjøp) == kUtbytteRad;
        const double antall = sale.number(Antall), kurs = sale.number(Kurs), kjøpskurs = sale.number(Kjøpskurs);
        const double saleBrokerage = sale.number(Kurtasje);
        // OriginalKurtasje, when not 0, replaces Kurtasje_Kjøp as the purchase brokerage in the
        // cost and column 11. RealisedGain still receives both.
        const double purchaseBrokerage =
            sale.number(OriginalKurtasje) != 0 ? sale.number(OriginalKurtasje) : sale.number(Kurtasje_Kjøp);
        // Whole days; a sale on the day of purchase counts one day.
        qint64 days = 0;
        const QDate purchaseDate = sale.date(Dato_Kjøp);
        if (dato.isValid() && purchaseDate.isValid())
            days = purchaseDate.daysTo(dato);
        if (days == 0)
            days = 1;
        const double cost = purchaseBrokerage + antall * kjøpskurs;
        const double result = RealisedGain({sale.text(Type), sale.text(Transnummer_Kjøp), antall, kurs, kjøpskurs,
                                            saleBrokerage, sale.number(Kurtasje_Kjøp), sale.number(OriginalKurtasje)});

        const QString number = sale.text(Transnummer);
        b.ContinuesGroup = sale.text(Ticker) == b.PreviousRow[0] && number == m_previousNumber && !dividend;
        // The number is stored after the test, so the next row compares against this one.
        m_previousNumber = number;
        if (b.ContinuesGroup) {
            m_group.quantity += antall;
            m_group.purchaseValue += antall * kjøpskurs;
            m_group.saleBrokerage += saleBrokerage;
            m_group.cost += cost;
            m_group.result += result;
            m_group.resultTimesDays += result * double(days);
        } else {
            // A new group starts from this row's figures alone.
            m_group = {antall, antall * kjøpskurs, saleBrokerage, cost, result, result * double(days)};
        }
        m_totalResult += result;
        m_totalCost += cost;
        m_totalSaleBrokerage += saleBrokerage;
        m_totalPurchaseBrokerage += purchaseBrokerage;
        m_daysTimesCost += double(days) * cost;

        // The flat return is computed over the group: a result of 150 on a cost of 3000 gives 5.
        const double flat = dividend || m_group.cost == 0 ? 0 : m_group.result / m_group.cost * 100;
        // The holding time of a group: its records' days weighted by their results.
        const double perAnnum = dividend || m_group.result == 0 || m_group.resultTimesDays == 0
                                    ? 0
                                    : flat * 365 / (m_group.resultTimesDays / m_group.result);
        // The purchase price shown is the quantity-weighted mean: 10 at 100 and 30 at 120 give
        // 4600 / 40 = 115.
        const double averagePrice = m_group.quantity == 0 ? 0 : m_group.purchaseValue / m_group.quantity;

        cells[3] = f.plain(m_group.quantity);
        cells[4] = f.price(averagePrice);
        if (sale.has(Kurs))
            cells[5] = f.price(kurs);
        cells[6] = f.amount(m_group.result);
        cells[7] = f.twoDecimals(flat);
        cells[8] = f.twoDecimals(perAnnum);
        cells[9] = f.amount(m_group.cost);
        cells[10] = f.amount(m_group.saleBrokerage);
        // The purchase brokerage cell shows this row's figure, while the sale brokerage cell shows
        // the group's sum.
        cells[11] = f.amount(purchaseBrokerage);
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        const Figures &f = m_c.figures;
        startTotals(b);
        auto &cells = b.RowCells;
        cells[6] = f.twoDecimals(m_totalResult);
        if (m_totalCost != 0)
            cells[7] = f.twoDecimals(m_totalResult / m_totalCost * 100);
        cells[9] = f.twoDecimals(m_totalCost);
        cells[10] = f.twoDecimals(m_totalSaleBrokerage);
        cells[11] = f.twoDecimals(m_totalPurchaseBrokerage);
        // The total %PA appears only when the last group's cost is not 0. It then uses the
        // cost-weighted days of every row, as in Urealisert Gevinst.
        if (m_daysTimesCost != 0 && m_group.cost != 0)
            cells[8] = f.twoDecimals(36500 * m_totalResult / m_daysTimesCost);
    }

private:
    struct Group {
        double quantity = 0, purchaseValue = 0, saleBrokerage = 0, cost = 0, result = 0, resultTimesDays = 0;
    };
    const ReportContext &m_c;
    Group m_group;
    QString m_previousNumber;
    double m_totalResult = 0, m_totalCost = 0, m_totalSaleBrokerage = 0, m_totalPurchaseBrokerage = 0,
           m_daysTimesCost = 0;
};

// ------------------------------------------------------------------ Latent Resultat

class LatentResultat : public RowComputation {
public:
    LatentResultat(const ReportContext &context, bool lastYear) : m_c(context), m_lastYear(lastYear) {}

    void row(const Record &lot, RowBuffer &b) override
    {
        using namespace db::Aksjekjøp;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        const QDate dato = writeSymbolNameDate(lot, f, cells);
        const double antall = lot.number(Antall), kurs = lot.number(Kurs), kurtasje = lot.number(Kurtasje);
        const bool boughtBefore = dato < m_c.session.TaxYearStart;
        double quantity = 0, kursI = 0, kursII = 0, taxValue = 0;
        if (m_lastYear) {
            // This reads bought less sold, with the sales summed up to the tax year end that
            // generateReport passes for last year's report.
            quantity = heldAtPeriodEnd(lot, false);
            b.RowQuantity = quantity;
            // A lot holding 0 leaves its figures empty and adds nothing. PerHeldRecord then lets
            // the next lot take its row.
            if (quantity == 0)
                return;
            kursI = boughtBefore ? lot.number(joined::Fjor) : kurs;
            kursII = lot.number(joined::Årskurs);
            // Last year's tax value is the held quantity times the security's Omregnet figure.
            taxValue = quantity * lot.number(joined::Omregnet);
        } else {
            quantity = lot.number(Rest);
            kursI = boughtBefore ? lot.number(joined::Årskurs) : kurs;
            kursII = lot.number(joined::Kurs);
            const double årskurs = lot.number(joined::Årskurs);
            // This year's tax value scales Omregnet by the price's move since Årskurs. With 10
            // held, Omregnet 80, Årskurs 100 and Kurs 110, it gives 10 * 110 * 80 / 100 = 880.
            if (lot.has(Rest) && årskurs != 0)
                taxValue = quantity * lot.number(joined::Kurs) * lot.number(joined::Omregnet) / årskurs;
        }
        cells[3] = f.plain(quantity);
        cells[4] = f.price(kursI);
        cells[5] = f.price(kursII);
        // With 10 held of 20 bought, Kurs I 100, Kurs II 110 and kurtasje 40, the result is 10 *
        // 10 - 40 * 10 / 20 = 80.
        const double result = antall == 0 ? 0 : quantity * (kursII - kursI) - kurtasje * quantity / antall;
        m_totalResult += result;
        m_totalTaxValue += taxValue;
        cells[6] = f.twoDecimals(result);
        cells[7] = f.twoDecimals(taxValue);
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        startTotals(b);
        b.RowCells[6] = m_c.figures.twoDecimals(m_totalResult);
        b.RowCells[7] = m_c.figures.twoDecimals(m_totalTaxValue);
        // The handover is filled only here, and a cancelled report returns before its totals, so
        // nothing is handed over then.
        m_c.handover->latentResult = m_totalResult;
        m_c.handover->wealth = m_totalTaxValue;
    }

private:
    const ReportContext &m_c;
    bool m_lastYear;
    double m_totalResult = 0, m_totalTaxValue = 0;
};

// ------------------------------------------------------------------ Detaljert til Selvangivelse

// One line of the share form per sale row of the tax year. The lot chains of all the year's
// sales are read once, before the first row.
class DetaljertTilSelvangivelse : public RowComputation {
public:
    // The books are loaded in the constructor, and generateReport builds the computation only when
    // there are records, so an empty report reads no books.
    explicit DetaljertTilSelvangivelse(const ReportContext &context)
        : m_c(context),
          m_books(LoadTaxBooks(*context.session.MainDatabase, context.session.TaxYearStart,
                               context.session.TaxYearEnd))
    {
    }

    void row(const Record &record, RowBuffer &b) override
    {
        using namespace db::Aksjesalg;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        // Optional numbers are set only when present, so a missing field keeps SaleRow's own
        // default rather than being read as 0.
        SaleRow sale;
        sale.Transnummer = record.text(Transnummer);
        sale.Ticker = record.text(Ticker);
        sale.Antall = record.number(Antall);
        sale.Kurs = record.number(Kurs);
        if (record.has(Kurtasje))
            sale.Kurtasje = record.number(Kurtasje);
        sale.Transnummer_Kjøp = record.text(Transnummer_Kjøp);
        sale.Kjøpskurs = record.number(Kjøpskurs);
        sale.Kurtasje_Kjøp = record.number(Kurtasje_Kjøp);
        sale.Dato = record.date(Dato);
        sale.Dato_Kjøp = record.date(Dato_Kjøp);
        sale.Type = record.text(Type);
        if (record.has(OriginalKjøpskurs))
            sale.OriginalKjøpskurs = record.number(OriginalKjøpskurs);
        sale.OriginalKjøpsdato = record.date(OriginalKjøpsdato);
        if (record.has(OriginalKurtasje))
            sale.OriginalKurtasje = record.number(OriginalKurtasje);

        // record.has(joined::Ticker) tells ComputeTaxLine whether the sale's ticker has a security
        // in the register.
        TaxLine line = ComputeTaxLine(sale, record.has(joined::Ticker), m_books, m_c.session.notation);
        // Without a found security the row stays empty, but its TaxLine is still appended, so
        // taxLines holds one entry per included sale row.
        if (line.securityFound) {
            const auto text = [&](int cell, const QString &field) {
                if (record.has(field))
                    cells[cell] = record.text(field);
            };
            text(0, joined::Beskrivelse);
            text(1, joined::Foretagsnummer);
            text(2, joined::Aksjetype);
            if (line.acquisitionDate.isValid())
                cells[3] = DateText(line.acquisitionDate, m_c.session.notation);
            if (sale.Dato.isValid())
                cells[4] = DateText(sale.Dato, m_c.session.notation);
            if (record.has(joined::Pålydende))
                cells[5] = f.plain(record.number(joined::Pålydende));
            cells[6] = f.plain(sale.Antall);
            cells[7] = f.twoDecimals(line.proceeds);
            cells[8] = f.twoDecimals(line.entryValue);
            cells[9] = f.twoDecimals(line.risk);
            cells[10] = f.twoDecimals(line.dividendAmount);
            cells[11] = f.twoDecimals(line.correctedEntry);
            cells[12] = f.twoDecimals(line.gainLoss);
            if (!line.walk.stopMessage.isEmpty())
                m_c.session.prompter().inform(line.walk.stopMessage);
            // The sums add the lines as shown, so that they match the form's lines to the øre;
            // a result of exactly 0 counts as a loss of 0.
            const double shown = f.readBack(cells[12]);
            if (shown > 0)
                m_gains += shown;
            else
                m_losses += -shown;
        }
        // This runs for every included row, in the order of the grid's rows.
        m_c.taxLines->append(std::move(line));
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        startTotals(b);
        b.RowCells[12] = m_c.figures.twoDecimals(m_gains - m_losses);
        m_c.handover->gains = m_gains;
        m_c.handover->losses = m_losses;
        const Session &session = m_c.session;
        // The brokerage comes from its own read over the tax year, not from the lines shown.
        m_c.handover->brokerage = BrokeragePaid(*session.MainDatabase, session.TaxYearStart, session.TaxYearEnd);
    }

private:
    const ReportContext &m_c;
    const TaxBooks m_books;
    double m_gains = 0, m_losses = 0;
};

// ------------------------------------------------------------------ listings

class Verdipapirer : public RowComputation {
public:
    explicit Verdipapirer(const ReportContext &context) : m_c(context) {}

    // Each field present goes to its column as text, price or date, and a null field leaves its
    // cell empty.
    void row(const Record &security, RowBuffer &b) override
    {
        using namespace db::Verdipapir2;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        const auto text = [&](int cell, const QString &field) {
            if (security.has(field))
                cells[cell] = security.text(field);
        };
        const auto price = [&](int cell, const QString &field) {
            if (security.has(field))
                cells[cell] = f.price(security.number(field));
        };
        text(0, TICKER);
        text(1, BESKRIVELSE);
        price(2, KURS);
        if (security.has(KURSDATO))
            cells[3] = f.dateText(security.value(KURSDATO));
        price(4, PÅLYDENDE);
        price(5, ÅRSKURS);
        price(6, FJOR);
        price(7, OMREGNET);
        text(8, FORETAGSNUMMER);
        text(9, AKSJETYPE);
    }

    // The definition has no totals row, so generateReport never calls this.
    void totals(RowBuffer &, const std::function<double(int)> &) override {}

private:
    const ReportContext &m_c;
};

class Utbytte : public RowComputation {
public:
    explicit Utbytte(const ReportContext &context) : m_c(context) {}

    void row(const Record &dividend, RowBuffer &b) override
    {
        using namespace db::Aksjesalg;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        cells[0] = dividend.text(Ticker);
        if (dividend.has(joined::Beskrivelse))
            cells[1] = dividend.text(joined::Beskrivelse);
        if (dividend.has(Antall))
            cells[2] = f.plain(dividend.number(Antall));
        if (dividend.has(Kurs))
            cells[3] = f.price(dividend.number(Kurs));
        // Only a row with both quantity and price has an amount: 100 shares at 2,50 give 250, and
        // that shown amount goes into the total.
        if (dividend.has(Antall) && dividend.has(Kurs)) {
            cells[4] = f.amount(dividend.number(Antall) * dividend.number(Kurs));
            // The total is the sum of the amounts as shown.
            m_total += f.readBack(cells[4]);
        }
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        startTotals(b);
        b.RowCells[4] = m_c.figures.twoDecimals(m_total);
    }

private:
    const ReportContext &m_c;
    double m_total = 0;
};

class Transaksjoner : public RowComputation {
public:
    // The balance starts at the opening balance, so Saldo runs on after each entry. Opening 1000
    // with entries of −200 and 50 shows 800, then 850.
    explicit Transaksjoner(const ReportContext &context) : m_c(context), m_balance(context.openingBalance) {}

    void row(const Record &entry, RowBuffer &b) override
    {
        using namespace db::Transaksjon;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        if (entry.has(Dato))
            cells[0] = f.dateText(entry.value(Dato));
        if (entry.has(Transnummer))
            cells[1] = entry.text(Transnummer);
        if (entry.has(joined::Ticker))
            cells[2] = entry.text(joined::Beskrivelse);
        if (entry.has(TransType))
            cells[3] = entry.text(TransType);
        const double amount = entry.number(Beløp);
        cells[4] = f.amount(amount);
        m_periodTotal += amount;
        m_balance += amount;
        cells[5] = f.amount(m_balance);
    }

    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        startTotals(b);
        // Only the movement within the period is totalled; the balance at the end stands in the
        // last row's Saldo.
        b.RowCells[4] = m_c.figures.twoDecimals(m_periodTotal);
    }

private:
    const ReportContext &m_c;
    double m_balance;
    double m_periodTotal = 0;
};

class KjøpSalgsListe : public RowComputation {
public:
    explicit KjøpSalgsListe(const ReportContext &context) : m_c(context) {}

    void row(const Record &trade, RowBuffer &b) override
    {
        using namespace db::KjøpOgSalg;
        using db::Handel::Antall, db::Handel::Dato, db::Handel::Kurs, db::Handel::Ticker, db::Handel::Transnummer;
        const Figures &f = m_c.figures;
        auto &cells = b.RowCells;
        b.ContinuesGroup = false;
        if (trade.date(Dato).isValid())
            cells[0] = f.dateText(trade.value(Dato));
        cells[1] = trade.text(Transnummer);
        cells[2] = trade.text(Ticker);
        const QString type = trade.text(TransType);
        cells[3] = type;
        if (trade.has(Antall))
            cells[4] = f.plain(trade.number(Antall));
        if (trade.has(Kurs))
            cells[5] = f.price(trade.number(Kurs));
        if (trade.has(Kostnad))
            cells[6] = f.amount(trade.number(Kostnad));
        if (trade.has(BeløpI))
            cells[7] = f.amount(trade.number(BeløpI));
        // Purchases and sales add their Beløp cells as shown. Other transaction types are listed
        // but not totalled.
        if (type == kTypeKjøp)
            m_purchases += f.readBack(cells[7]);
        else if (type == kTypeSalg)
            m_sales += f.readBack(cells[7]);
    }

    // HentTotKjøpSalg
    void totals(RowBuffer &b, const std::function<double(int)> &) override
    {
        // The totals row sets labels and sums side by side: "Sum Kjøp:", its sum, "Sum Salg:", its
        // sum.
        startTotals(b, QStringLiteral("Sum Kjøp:"));
        b.RowCells[1] = m_c.figures.twoDecimals(m_purchases);
        b.RowCells[2] = QStringLiteral("Sum Salg:");
        b.RowCells[3] = m_c.figures.twoDecimals(m_sales);
    }

private:
    const ReportContext &m_c;
    double m_purchases = 0, m_sales = 0;
};

// ------------------------------------------------------------------ the definitions

struct ReportDefinition {
    QString name;
    RecordSource source;
    QString criteriaTable;  // empty: the criteria never apply
    // The report's own condition on its records; criteria made for its table narrow it, they
    // never replace it.
    QString condition;
    // Lot reports over a period that ends after today read only lots still held.
    QString conditionWhenEndsLater;
    OrderRule orderRule;
    QString defaultOrder;
    PeriodRule periodRule;
    // The titles are separated by "|", and each starts with "<" for left or ">" for right
    // alignment, which generateReport strips.
    QString columnLayout;
    Placement placement;
    // Without a totals row, totals() is never called.
    bool totalsRow;
    bool taxYearPeriod;  // the labels show the tax year instead of the settings' period
    // Builds a fresh computation for each generation, so running totals never carry over from an
    // earlier report.
    std::function<std::unique_ptr<RowComputation>(const ReportContext &)> computation;
};

template <typename Computation>
std::function<std::unique_ptr<RowComputation>(const ReportContext &)> make()
{
    // Turns a computation class into the factory a definition holds. Reports whose class takes
    // other arguments write their own lambda.
    return [](const ReportContext &context) { return std::make_unique<Computation>(context); };
}

// A text field in an order sorts in the Norwegian order of the register, not in code points.
QString norwegian(const QString &field)
{
    // "Ticker" becomes "Ticker COLLATE " followed by kNorwegianCollation; the ASC and the next
    // field follow it in the order text.
    return field + QStringLiteral(" COLLATE ") + kNorwegianCollation;
}

const QVector<ReportDefinition> &definitions()
{
    // The table is a function-local static, so these locals feed only the first call's build.
    const QString lotsHeld = QStringLiteral("Rest>0");
    const QString allLots = QStringLiteral("Aksjekjøp.Ticker <> ''");
    // The rows that realise a gain, as RealisesGain counts them: ordinary sales drawn on a lot.
    const QString sales = QStringLiteral(
        "Transnummer_Kjøp<>'' AND Transnummer_Kjøp<>'Utbytte av aksjer' AND (Type='Salg' OR Type IS NULL OR Type='')");
    const QString ascending = QStringLiteral(" ASC");
    // Each entry follows ReportDefinition's fields in order: name, source, criteria table,
    // condition, held condition, order rule, default order, period rule, layout, placement, totals
    // row, tax-year labels and computation.
    static const QVector<ReportDefinition> all = {
        {report::Verdipapirer, RecordSource::Securities, db::Verdipapir2::table, QStringLiteral("Ticker<>''"), {},
         OrderRule::CriteriaOfOwnTable, norwegian(QStringLiteral("Ticker")) + ascending, PeriodRule::Always,
         QStringLiteral("<Ticker|<Beskrivelse|>Kurs|<Kurs Dato|>Pålydende|>Årskurs|>Fjorkurs|>Omregnet|<Foretaksnr|"
                        "<Aksjetype"),
         Placement::PerRecord, false, false, make<Verdipapirer>()},
        {report::Aksjeoversikt, RecordSource::Lots, db::Aksjekjøp::table, allLots, lotsHeld,
         OrderRule::CriteriaThenDato, norwegian(QStringLiteral("Aksjekjøp.Ticker")) + ascending,
         PeriodRule::DatoUpToEnd, QStringLiteral("<Ticker|<Firma|<Kjøp|>Markedskurs|>Sum rest|>Kostpris|>Markedsverdi"),
         Placement::PerHeldGroup, true, false, make<Aksjeoversikt>()},
        {report::UrealisertGevinst, RecordSource::Lots, db::Aksjekjøp::table, allLots, lotsHeld,
         OrderRule::CriteriaThenDato, norwegian(QStringLiteral("Aksjekjøp.Ticker")) + ascending,
         PeriodRule::DatoUpToEnd,
         QStringLiteral("<Ticker|<Firma|<Dato kjøp|>Rest|>K.Kurs|>M.kurs|>Resultat|>%Flat|>%PA|>Kostpris|"
                        ">Markedsverdi|>Kurtasje"),
         Placement::PerHeldRecord, true, false, make<UrealisertGevinst>()},
        {report::RealisertGevinst, RecordSource::SaleRows, db::Aksjesalg::table, sales, {},
         OrderRule::CriteriaThenDato, norwegian(QStringLiteral("Aksjesalg.Ticker")) + ascending,
         PeriodRule::SaleDatoInPeriod,
         QStringLiteral("<Ticker|<Firma|<Dato Salg|>Antall|>Kjøpskurs|>Salgskurs|>Resultat|>%Flat|>%PA|>Kostpris|"
                        ">Kurtasje|>Kurtasje Kjøp"),
         Placement::PerGroup, true, false, make<RealisertGevinst>()},
        {report::Transaksjoner, RecordSource::CashEntries, db::Transaksjon::table, QStringLiteral("Transnummer<>''"),
         {}, OrderRule::CriteriaOfOwnTable,
         QStringLiteral("Dato ASC, ") + norwegian(QStringLiteral("Ticker")) + ascending + QStringLiteral(", ") +
             norwegian(QStringLiteral("Transnummer")) + ascending,
         PeriodRule::DatoInPeriod, QStringLiteral("<Dato|<Transnummer|<Ticker|<Trans Type|>Beløp|>Saldo"),
         Placement::PerRecord, true, false, make<Transaksjoner>()},
        // The criteria of the purchase table apply, although the dividends are sale rows.
        {report::Utbytte, RecordSource::SaleRows, db::Aksjekjøp::table,
         QStringLiteral("Transnummer_Kjøp='Utbytte av aksjer'"), {}, OrderRule::CriteriaThenDato,
         norwegian(QStringLiteral("Ticker")) + ascending, PeriodRule::SaleDatoInPeriod,
         QStringLiteral("<Ticker|<Firma/Navn|>Antall|>Utbytte|>Beløp"), Placement::PerRecord, true, false,
         make<Utbytte>()},
        {report::LatentResultat, RecordSource::Lots, db::Aksjekjøp::table, lotsHeld, {}, OrderRule::CriteriaThenDato,
         norwegian(QStringLiteral("Aksjekjøp.Ticker")) + ascending, PeriodRule::Always,
         QStringLiteral("<Ticker|<Firma|<Dato Kjøp|>Rest|>Kurs I|>Kurs II|>Resultat|>Total(Omr.)"),
         Placement::PerRecord, true, true,
         [](const ReportContext &context) { return std::make_unique<LatentResultat>(context, false); }},
        {report::DetaljertTilSelvangivelse, RecordSource::TaxSaleRows, db::Aksjesalg::table,
         QStringLiteral("Transnummer<>'' AND ") + sales,
         {}, OrderRule::CriteriaOfOwnTable,
         norwegian(QStringLiteral("TICKER")) + QStringLiteral(",Dato ASC ,Dato_Kjøp ASC"), PeriodRule::SaleDatoInTaxYear,
         QStringLiteral("<Selskapets navn (101)|<Orginasjons nummer (102)|<Type (103)|<Ervervs dato (104)|"
                        "<Realisasjons dato (105)|>Pålydende (106)|>Antall (107)|>Realisasjons vederlag (201)|"
                        ">Inngangsverdi (202)|>RISK-beløp (203)|>Korrigert for Utbytte (204)|"
                        ">Korrigert inngverdi (207)|>Gevinst/Tap (208)"),
         Placement::PerRecord, true, true, make<DetaljertTilSelvangivelse>()},
        {report::LatentResultatIfjor, RecordSource::Lots, db::Aksjekjøp::table, allLots, {},
         OrderRule::CriteriaThenDato, norwegian(QStringLiteral("Aksjekjøp.Ticker")) + ascending,
         PeriodRule::DatoUpToTaxYearEnd,
         QStringLiteral("<Ticker|<Firma|<Dato Kjøp|>Rest|>Kurs I|>Kurs II|>Resultat|>Total(Omr.)"),
         Placement::PerHeldRecord, true, true,
         [](const ReportContext &context) { return std::make_unique<LatentResultat>(context, true); }},
        {report::KjøpSalgsListe, RecordSource::Trades, {}, QStringLiteral("Ticker<>''"), {}, OrderRule::CriteriaAlways,
         norwegian(QStringLiteral("TransType")) + ascending + QStringLiteral(",") +
             norwegian(QStringLiteral("Ticker")) + ascending + QStringLiteral(",Dato ASC, ") +
             norwegian(QStringLiteral("Transnummer")) + ascending,
         PeriodRule::InQuery, QStringLiteral("<Dato|<Transnummer|<Ticker|<Trans Type|>Antall|>Kurs|>Kurtasje|>Beløp"),
         Placement::PerRecord, true, false, make<KjøpSalgsListe>()},
    };
    return all;
}

const ReportDefinition *definitionOf(const QString &name)
{
    // A linear search by name. nullptr marks a name with no definition, such as
    // report::Skatteoppsummering.
    for (const ReportDefinition &definition : definitions())
        if (definition.name == name)
            return &definition;
    return nullptr;
}

// The table (or query) a report's records come from, with the fields the kept criteria may name.
struct RecordTable {
    QString name;
    QStringList fields;
};

// The four tables take their criteria fields from FindCriteriaTable. The trade view's fields are
// listed here instead.
RecordTable recordTableOf(RecordSource source)
{
    const auto ofTable = [](const QString &table) {
        RecordTable records{table, {}};
        for (const CriteriaField &field : FindCriteriaTable(table)->fields)
            records.fields << field.name;
        return records;
    };
    switch (source) {
    case RecordSource::Securities:
        return ofTable(db::Verdipapir2::table);
    case RecordSource::Lots:
        return ofTable(db::Aksjekjøp::table);
    case RecordSource::SaleRows:
    case RecordSource::TaxSaleRows:
        return ofTable(db::Aksjesalg::table);
    case RecordSource::CashEntries:
        return ofTable(db::Transaksjon::table);
    case RecordSource::Trades:
        return {db::KjøpOgSalg::view,
                {db::Handel::Dato, db::Handel::Transnummer, db::Handel::Ticker, db::KjøpOgSalg::TransType,
                 db::Handel::Antall, db::Handel::Kurs, db::KjøpOgSalg::Kostnad, db::KjøpOgSalg::BeløpI}};
    }
    return {};
}

// The WHERE clause: the report's own condition, narrowed by the kept criteria when they were
// made for its table; shown receives the selection as the report shows it. A criteria row or
// sort level on a field the records lack takes no part, so that "Utbytte" can read the sale rows
// with criteria made for the purchase table.
ReportSelection selectionOf(const Session &session, const ReportDefinition &definition, bool periodEndsLater,
                            QString &shown)
{
    // The held condition replaces the report's own condition only when the period ends after today
    // and the report has one. For Aksjeoversikt, "Aksjekjøp.Ticker <> ''" then gives way to
    // "Rest>0".
    const bool held = periodEndsLater && !definition.conditionWhenEndsLater.isEmpty();
    const QString condition = held ? definition.conditionWhenEndsLater : definition.condition;
    const RecordTable records = recordTableOf(definition.source);
    const ReportCriteria criteria = CriteriaOnFields(session.Criteria, records.fields);
    const CriteriaSql sql = CriteriaToSql(criteria, session.today(), session.notation, records.name);
    ReportSelection selection;
    // The kept criteria count only when the report takes criteria, they yield a condition, and
    // they were made for the report's table. Otherwise the report's own condition stands alone and
    // no values are bound.
    if (definition.criteriaTable.isEmpty() || sql.condition.isEmpty() || !criteria.madeFor(definition.criteriaTable)) {
        selection.where = QStringLiteral("WHERE (") + condition + QStringLiteral(")");
        shown = condition;
    } else {
        // Only the criteria carry "?", so their values are the selection's whole value list; the
        // report's condition is literal text.
        selection.where = QStringLiteral("WHERE (") + sql.condition + QStringLiteral(" AND ") + condition +
                          QStringLiteral(")");
        selection.values = sql.values;
        shown = CriteriaSelectionText(criteria, session.today(), session.notation) + QStringLiteral(" AND ") +
                condition;
    }

    const bool sortSet = !sql.orderBy.isEmpty();
    const QString dato = QStringLiteral(",Dato");
    switch (definition.orderRule) {
    case OrderRule::CriteriaOfOwnTable:
        // When the criteria were made for another table, their sort is ignored and the default
        // order is used.
        selection.orderBy = sortSet && criteria.madeFor(definition.criteriaTable) ? sql.orderBy : definition.defaultOrder;
        break;
    case OrderRule::CriteriaThenDato:
        // With no sort set, ",Dato" follows the default order. A sort from criteria made for the
        // register also gets ",Dato", and any other sort is used as it is.
        if (!sortSet)
            selection.orderBy = definition.defaultOrder + dato;
        else if (criteria.madeFor(db::Verdipapir2::table))
            selection.orderBy = sql.orderBy + dato;
        else
            selection.orderBy = sql.orderBy;
        break;
    // The sort applies here even when the criteria table is empty, as for KjøpSalgsListe, whose
    // WHERE clause the criteria never touch.
    case OrderRule::CriteriaAlways:
        selection.orderBy = sortSet ? sql.orderBy : definition.defaultOrder;
        break;
    }
    return selection;
}

// "*" any run of characters and "?" one, as the user types them; the rest matches itself.
QString likePattern(const QString &pattern)
{
    QString like;
    // The pattern is trimmed, so " ab*_1? " gives "ab%\_1_". The backslash escapes %, _ and
    // itself, matching the ESCAPE '\' of the conditions.
    for (const QChar c : pattern.trimmed()) {
        if (c == u'*')
            like += u'%';
        else if (c == u'?')
            like += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            like += QStringLiteral("\\") + c;
        else
            like += c;
    }
    return like;
}

void addTradeListConditions(ReportSelection &selection, const TradeListFilter &filter, const ReportPeriod &period)
{
    // The added conditions follow the WHERE clause's closing parenthesis and start with "And", so
    // the space keeps them apart. Their values follow the criteria's, in the order of the "?"
    // marks.
    selection.where += QStringLiteral(" ");
    const auto add = [&](const QString &pattern, const QString &condition) {
        // A blank pattern adds no condition, so it does not match only empty fields.
        if (pattern.trimmed().isEmpty())
            return;
        selection.where += condition;
        selection.values << likePattern(pattern);
    };
    add(filter.tickerPattern, QStringLiteral("And Ticker Like ? ESCAPE '\\' "));
    add(filter.transPattern, QStringLiteral("And Transnummer Like ? ESCAPE '\\' "));
    // The trade list takes its period in the query, which is why its period rule is InQuery. An
    // invalid start or end adds no condition.
    if (period.start.isValid()) {
        selection.where += QStringLiteral("And Dato >= ? ");
        selection.values << IsoDate(period.start);
    }
    if (period.end.isValid()) {
        selection.where += QStringLiteral("And Dato <= ? ");
        selection.values << IsoDate(period.end);
    }
}

bool includes(const ReportDefinition &definition, const Record &record, const ReportPeriod &period,
              const Session &session)
{
    // Dato is read by the shared trade field name for every source. A source without such a field
    // yields an invalid date.
    const QDate dato = record.date(db::Handel::Dato);
    // An open end of the period lets every date through.
    const auto fromStart = [&](QDate d) { return !period.start.isValid() || period.start <= d; };
    switch (definition.periodRule) {
    case PeriodRule::Always:
    case PeriodRule::InQuery:
        return true;
    case PeriodRule::DatoUpToEnd:
        // A record without a date is kept whatever the end.
        return !period.end.isValid() || !dato.isValid() || dato <= period.end;
    case PeriodRule::DatoInPeriod:
        // An undated record passes only when the period has no start.
        return (!dato.isValid() ? !period.start.isValid() : fromStart(dato)) &&
               (!period.end.isValid() || !dato.isValid() || dato <= period.end);
    case PeriodRule::SaleDatoInPeriod: {
        const QDate saleDate = dato.isValid() ? dato : QDate(9999, 1, 1);
        return fromStart(saleDate) && (!period.end.isValid() || saleDate <= period.end);
    }
    case PeriodRule::DatoUpToTaxYearEnd:
        return !dato.isValid() || dato <= session.TaxYearEnd;
    case PeriodRule::SaleDatoInTaxYear:
        // This rule drops undated rows, unlike the other rules.
        return dato.isValid() && session.TaxYearStart <= dato && dato <= session.TaxYearEnd;
    }
    return true;
}

// Before the records are read, a lot's missing security is registered with the name and price
// the user gives, as "Urealisert Gevinst" needs a market price for every lot.
void registerMissingSecurities(Session &session)
{
    for (const QString &ticker : TickersWithoutSecurity(*session.MainDatabase)) {
        // A cancelled question gives an empty name or price text, and the security is registered
        // all the same.
        const QString name = session.prompter().input(NewSecurityNameQuestion(ticker)).value_or(QString());
        // A price that is no number reads as 0.
        const QString priceText = session.prompter().input(NewSecurityPriceQuestion(ticker)).value_or(QString());
        const double price = NumberOrZero(priceText, session.notation);
        const QString message = RegisterMissingSecurity(session, ticker, name, price);
        // An empty message means there is nothing to show.
        if (!message.isEmpty())
            session.prompter().inform(message);
    }
}

QString elapsedText(qint64 milliseconds)
{
    // 3725500 ms is 3725 s, shown as "01:02:05". More than 99 hours widens the hour field.
    const qint64 seconds = milliseconds / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

const QStringList &ReportTable()
{
    // Skatteoppsummering is named here but has no definition, while LatentResultatIfjor has a
    // definition but is reached only through useTaxYear.
    static const QStringList names = {report::Verdipapirer,  report::Aksjeoversikt,
                                      report::UrealisertGevinst, report::RealisertGevinst,
                                      report::Transaksjoner, report::Utbytte,
                                      report::DetaljertTilSelvangivelse, report::LatentResultat,
                                      report::Skatteoppsummering, report::KjøpSalgsListe};
    return names;
}

std::optional<int> TaxYearOfAnswer(const QString &answer, QDate today)
{
    // simplified() folds runs of spaces and toLower() the case, so "I   FJOR" matches as well.
    const QString text = answer.simplified().toLower();
    if (text == QStringLiteral("i år"))
        return today.year();
    if (text == QStringLiteral("ifjor") || text == QStringLiteral("i fjor"))
        return today.year() - 1;
    bool isNumber = false;
    const int year = text.toInt(&isNumber);
    // Any text that is not a whole number, or a year before 1900 or after this one, gives no year.
    if (!isNumber || year < 1900 || year > today.year())
        return std::nullopt;
    return year;
}

QString TaxYearProblem(int year, const QString &reportName, QDate today)
{
    // Only the latent result reports limit the year, to this one or the last. Every other report
    // accepts any year TaxYearOfAnswer gives.
    const bool latent = reportName == report::LatentResultat || reportName == report::LatentResultatIfjor;
    if (latent && year != today.year() && year != today.year() - 1)
        return kLatentResultYearMessage.arg(today.year()).arg(today.year() - 1);
    return {};
}

namespace {

void useTaxYear(Session &session, int year)
{
    // The tax year is always a whole calendar year.
    session.TaxYearIsCurrent = year == session.today().year();
    session.TaxYearStart = QDate(year, 1, 1);
    session.TaxYearEnd = QDate(year, 12, 31);
    // A latent result for a past year switches to the last-year report, which reads prices and
    // quantities as they stood at the tax year's end.
    if (session.CurrentReportName == report::LatentResultat && !session.TaxYearIsCurrent)
        session.CurrentReportName = report::LatentResultatIfjor;
}

} // namespace

bool AskTaxYear(Session &session)
{
    // Returns false and leaves the tax year unchanged when the question is cancelled, the answer
    // is no year, or the year does not suit the current report. Every refusal except a cancel
    // tells the user why.
    const QDate today = session.today();
    const std::optional<QString> answer =
        session.prompter().input(kTaxYearQuestion.withDefaultText(QString::number(today.year())));
    if (!answer)
        return false;
    const std::optional<int> year = TaxYearOfAnswer(*answer, today);
    if (!year) {
        session.prompter().inform(kNotATaxYearMessage.arg(answer->trimmed(), QString::number(today.year())));
        return false;
    }
    const QString problem = TaxYearProblem(*year, session.CurrentReportName, today);
    if (!problem.isEmpty()) {
        session.prompter().inform(problem);
        return false;
    }
    useTaxYear(session, *year);
    return true;
}

void SetTaxYear(Session &session, bool current)
{
    // Leaves the name switch of useTaxYear in effect, so asking for last year's latent result
    // moves to LatentResultatIfjor.
    useTaxYear(session, session.today().year() - (current ? 0 : 1));
}

bool RequestReport(Session &session, const QString &name)
{
    // The export mode and the handed-over tax totals are reset, so a report started here is a
    // plain one that begins from an empty handover.
    session.AkeliusMode = false;
    session.Handover = {};
    // An empty name asks for Realisert Gevinst.
    session.CurrentReportName = name.isEmpty() ? report::RealisertGevinst : name;
    session.NewReportRequested = true;
    if ((session.CurrentReportName == report::LatentResultat ||
         session.CurrentReportName == report::DetaljertTilSelvangivelse) &&
        !AskTaxYear(session)) {
        // A cancelled or refused tax year withdraws the request that was just marked.
        session.NewReportRequested = false;
        return false;
    }
    return true;
}

bool IsBuiltReport(const QString &name)
{
    return definitionOf(name) != nullptr;
}

PeriodEnds PeriodEndsOf(const QString &name)
{
    const ReportDefinition *definition = definitionOf(name);
    // An unknown name, tax-year labels, or a rule that reads no settings period give the empty
    // value.
    if (!definition || definition->taxYearPeriod)
        return {};
    switch (definition->periodRule) {
    case PeriodRule::Always:
    case PeriodRule::DatoUpToTaxYearEnd:
    case PeriodRule::SaleDatoInTaxYear:
        return {};
    case PeriodRule::DatoUpToEnd:
        // DatoUpToEnd tests only the period's end.
        return {false, true};
    case PeriodRule::InQuery:
    case PeriodRule::DatoInPeriod:
    case PeriodRule::SaleDatoInPeriod:
        return {true, true};
    }
    return {};
}

bool TakesCriteria(const QString &name)
{
    const ReportDefinition *definition = definitionOf(name);
    // An unknown name takes no criteria, just like a report with an empty criteria table.
    return definition && !definition->criteriaTable.isEmpty();
}

Question NewSecurityNameQuestion(const QString &ticker)
{
    return {QStringLiteral("report.newSecurityName"), QuestionKind::Input,
            QStringLiteral("Verdipapiret ") + ticker +
                QStringLiteral(" eksisterer ikke. Hve er navn/beskrivelse på papiret?"),
            Buttons::Ok, QStringLiteral("Nytt verdipapir")};
}

Question NewSecurityPriceQuestion(const QString &ticker)
{
    return {QStringLiteral("report.newSecurityPrice"), QuestionKind::Input,
            QStringLiteral("Verdipapiret ") + ticker +
                QStringLiteral(" eksisterer ikke. Hve er markedskurs på papiret?"),
            Buttons::Ok, QStringLiteral("Nytt verdipapir")};
}

QString RegisterMissingSecurity(Session &session, const QString &ticker, const QString &name, double price)
{
    RegisterRecord form = NewRegisterRecord();
    form.Ticker = ticker;
    form.Beskrivelse = name;
    // The price goes into the form as general number text, in the session's notation.
    form.Kurs = GeneralNumber(price, session.notation);
    return SaveSecurity(session, form, nullptr, false).message;
}

ReportPeriod ReportPeriodFromSettings(Session &session)
{
    const StoredPeriod stored = ReadStoredReportPeriod(*session.MainDatabase);
    // Either date stays invalid when the settings record lacks it or there is none.
    return {stored.start, stored.end};
}

namespace {

ReportGrid generateReport(Session &session, const ReportPeriod &period, const TradeListFilter &tradeList)
{
    // An empty name falls back to Realisert Gevinst and a missing tax year to last year, so a
    // report can run without the questions having been asked.
    if (session.CurrentReportName.isEmpty())
        session.CurrentReportName = report::RealisertGevinst;
    if (!session.TaxYearStart.isValid() || !session.TaxYearEnd.isValid()) {
        const int lastYear = session.today().year() - 1;
        session.TaxYearStart = QDate(lastYear, 1, 1);
        session.TaxYearEnd = QDate(lastYear, 12, 31);
    }
    const ReportDefinition *definition = definitionOf(session.CurrentReportName);
    // Names without a definition, Skatteoppsummering among them, cannot be generated here.
    if (!definition)
        throw std::invalid_argument("no such report");
    Database &db = *session.MainDatabase;
    // A break left over from before is cleared, so only a break during this run can cancel it.
    session.BreakRequested = false;

    ReportGrid grid;
    grid.name = definition->name;
    // Tax-year reports show the tax year as their period, and the others show the period given.
    grid.shownPeriod = definition->taxYearPeriod ? ReportPeriod{session.TaxYearStart, session.TaxYearEnd} : period;
    // An open end counts as later than today. For lot reports that selects "Rest>0" and reads Rest
    // instead of summing the sales.
    const bool periodEndsLater = !grid.shownPeriod.end.isValid() || grid.shownPeriod.end > session.today();

    if (definition->name == report::UrealisertGevinst)
        registerMissingSecurities(session);

    ReportSelection selection = selectionOf(session, *definition, periodEndsLater, grid.selection);
    if (definition->name == report::KjøpSalgsListe)
        addTradeListConditions(selection, tradeList, grid.shownPeriod);
    // Sales are summed up to the period's end, or to the tax year's end for last year's latent
    // result. An invalid end makes ReadReportRecords sum them all.
    const QDate soldUpTo = definition->name == report::LatentResultatIfjor ? session.TaxYearEnd
                                                                           : grid.shownPeriod.end;
    const ReportRecords records = ReadReportRecords(db, definition->source, selection, soldUpTo);

    QStringList titles;
    for (const QString &title : definition->columnLayout.split(u'|')) {
        // The first character of a title is its alignment mark: ">Kurs" gives a right-aligned
        // "Kurs".
        grid.rightAligned << title.startsWith(u'>');
        titles << title.mid(1);
    }
    const int columns = int(titles.size());
    // Row 0 holds the titles, which gridSum skips when it adds up a column.
    grid.rows << titles;
    // With no records the grid is only the titles and counts as complete. No computation is made,
    // so the tax reports hand nothing over.
    if (records.isEmpty()) {
        grid.noRecords = true;
        grid.complete = true;
        return grid;
    }

    // Each balance is read only for the report that shows it, so other reports make no balance
    // query.
    const ReportContext context{session,
                                Figures{session},
                                periodEndsLater,
                                session.now(),
                                // A period open at the start opens with nothing.
                                definition->name == report::Transaksjoner && period.start.isValid()
                                    ? BalanseFørDato(db, period.start, session)
                                    : 0,
                                // The balance at the end of the period's last day.
                                definition->name == report::Aksjeoversikt
                                    ? BalanseFørDato(db, period.end.addDays(1), session)
                                    : 0,
                                &session.Handover,
                                &grid.taxLines};
    std::unique_ptr<RowComputation> computation = definition->computation(context);

    const QStringList emptyRow(columns, QString());
    // The share form's lines start right below the titles.
    grid.rows << emptyRow;
    // The other reports leave row 1 empty between the titles and their first data row.
    if (definition->name != report::DetaljertTilSelvangivelse)
        grid.rows << emptyRow;
    // The last row is always the one the next record writes to, and both data bounds start on it.
    grid.firstDataRow = grid.dataRowsEnd = int(grid.rows.size()) - 1;
    RowBuffer buffer;
    bool firstIncluded = true;
    double previousGroupQuantity = 0;
    const auto writeRow = [&](int index) {
        QStringList &row = grid.rows[index];
        // Only the layout's columns are copied, so a computation that writes beyond them leaves no
        // trace in the grid.
        for (int i = 0; i < columns; ++i)
            row[i] = buffer.RowCells[i];
    };

    QElapsedTimer clock;
    clock.start();
    const int count = records.count();
    const FieldPositions positions(records.fields());
    qint64 shownSecond = -1;
    int shownPercent = -1;
    session.prompter().status(QStringLiteral("Produserer rapport, vennligst vent..."));
    for (int handled = 1; handled <= count; ++handled) {
        const Record record{records, handled - 1, positions};
        if (includes(*definition, record, grid.shownPeriod, session)) {
            // Swapping keeps the previous record's cells for the grouping test without a copy.
            // Only included records swap, so a record outside the period never breaks a group.
            std::swap(buffer.PreviousRow, buffer.RowCells);
            buffer.RowCells.fill(QString());
            buffer.RowQuantity = 0;
            computation->row(record, buffer);

            const bool newGroup = !buffer.ContinuesGroup;
            // A row opens before writing when a new group starts: for PerGroup after the first
            // included record, and for PerHeldGroup only when the group before held something.
            // With lots AAA 10, AAA 5, BBB 0 and CCC 3, the two AAA lots share row r, BBB opens
            // r+1 and CCC writes over it.
            if ((definition->placement == Placement::PerGroup && newGroup && !firstIncluded) ||
                (definition->placement == Placement::PerHeldGroup && newGroup && previousGroupQuantity != 0))
                grid.rows << emptyRow;
            writeRow(int(grid.rows.size()) - 1);
            // dataRowsEnd is one past the row just written.
            grid.dataRowsEnd = int(grid.rows.size());
            // A row closes after writing for PerRecord, and for PerHeldRecord only when the record
            // holds something; otherwise the next record writes over it.
            if (definition->placement == Placement::PerRecord ||
                (definition->placement == Placement::PerHeldRecord && buffer.RowQuantity != 0))
                grid.rows << emptyRow;
            previousGroupQuantity = buffer.RowQuantity;
            firstIncluded = false;
        }

        // The progress text changes with the second and the percentage, and is set only then.
        const qint64 elapsed = clock.elapsed();
        // The percentage is rounded: 7 of 9 handled gives 78.
        const int percent = qRound(100.0 * handled / count);
        if (elapsed / 1000 != shownSecond || percent != shownPercent) {
            shownSecond = elapsed / 1000;
            shownPercent = percent;
            // The estimate scales the elapsed time to all records: 30 s for 1000 of 4000 gives
            // "00:02:00".
            session.prompter().status(QStringLiteral("Produserer rapport,... (Tid: ") + elapsedText(elapsed) +
                                      QStringLiteral("  Estimert Tid: ") + elapsedText(elapsed * count / handled) +
                                      QStringLiteral("  ") + QString::number(percent) + QStringLiteral(" %)"));
        }
        session.prompter().progress(handled, count);
        // Pending events run every twentieth record, so that Esc reaches the window.
        if (handled % 20 == 0 || handled == count)
            session.prompter().letEventsRun(session.BreakRequested);
        if (session.BreakRequested) {
            session.BreakRequested = false;
            // A cancel returns the grid as far as it got, with complete left false and no totals
            // row.
            if (session.prompter().ask(kCancelReportQuestion) == Answer::Yes) {
                session.prompter().status({});
                return grid;
            }
        }
    }

    if (definition->totalsRow) {
        // A last row left by a record without a quantity gives its place to the totals.
        const bool lastRowHeldNothing =
            (definition->placement == Placement::PerHeldGroup || definition->placement == Placement::PerHeldRecord) &&
            !firstIncluded && buffer.RowQuantity == 0;
        // A last record that held nothing lets the totals take its row; otherwise the totals go
        // one past the last row.
        const int totalsIndex = int(grid.rows.size()) - (lastRowHeldNothing ? 1 : 0);
        const auto gridSum = [&](int column) {
            double sum = 0;
            // Adds the column from row 1 up to just before the totals row, reading each cell's
            // text as NumberOrZero does.
            for (int i = 1; i < totalsIndex; ++i)
                sum += NumberOrZero(grid.rows.at(i).at(column), session.notation);
            return sum;
        };
        computation->totals(buffer, gridSum);
        if (totalsIndex == grid.rows.size())
            grid.rows << emptyRow;
        writeRow(totalsIndex);
        grid.totalsRow = totalsIndex;
        // When the totals take over the last written row, dataRowsEnd falls back to the totals
        // row.
        grid.dataRowsEnd = qMin(grid.dataRowsEnd, totalsIndex);
    }
    grid.complete = true;
    session.prompter().status({});
    return grid;
}

bool asksTaxYear(const QString &name)
{
    // These are the same two reports for which RequestReport asks the tax year.
    return name == report::LatentResultat || name == report::DetaljertTilSelvangivelse;
}

} // namespace

ReportGrid LagRapport(Session &session, const ReportPeriod &period, const TradeListFilter &tradeList,
                      const std::optional<QString> &akeliusCode)
{
    // Outside export mode the report is only generated. There, the window's activation has asked
    // its questions already.
    if (!session.AkeliusMode)
        return generateReport(session, period, tradeList);
    // The export runs without the report window's activation, so it asks its questions here;
    // a cancelled one cancels the export.
    const bool answered = !asksTaxYear(session.CurrentReportName) || AskTaxYear(session);
    // The line prefix is asked only after a tax year is given. A cancel at either step gives no
    // prefix.
    const std::optional<QString> prefix = answered ? AkeliusLinePrefix(session, akeliusCode) : std::nullopt;
    if (!prefix) {
        // A cancelled export leaves export mode and returns an empty grid marked cancelled,
        // without generating the report.
        session.AkeliusMode = false;
        ReportGrid cancelled;
        cancelled.name = session.CurrentReportName;
        cancelled.cancelled = true;
        return cancelled;
    }
    ReportGrid grid = generateReport(session, period, tradeList);
    // The export file is written even when the generation was cancelled midway, from the rows the
    // grid holds.
    WriteAkeliusFile(session, grid, *prefix);
    return grid;
}
