/*
 * Builds the lines of "Detaljert til Selvangivelse" and writes how each figure on a line was
 * reached. ComputeTaxLine turns one sale row into a TaxLine, using WalkTaxChain for the RISK and
 * dividend amounts per share and BrokeragePaid for brokerage. TaxLineExplanation then writes that
 * TaxLine as text, with explainStep and explainDividends for the walk, and sumText for the sums
 * whose written terms must add up. TaxLineOfRow and TaxLinesOfSale look up lines in a built
 * ReportGrid, whose taxLines follow its data rows from row 1. The database overload of
 * BrokeragePaid sums the same brokerage over a date range.
 */
#include "reports/TaxReport.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "data/Schema.h"
#include "reports/Reports.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// How the explanation writes its values: amounts in kroner and øre, ratios and per-share
// amounts in full, dates as the system writes them.
struct Words {
    const Notation &n;
    QString amount(double v) const { return FormatNumber(v, kFormatStandard, n); }
    QString number(double v) const { return GeneralNumber(v, n); }
    QString date(QDate d) const { return d.isValid() ? DateText(d, n) : QStringLiteral("(ingen dato)"); }
};

// One amount of a sum the explanation writes, added or subtracted.
struct Term {
    double amount;
    bool subtracted = false;
};

// Beyond fifteen digits a double's decimal form is noise: no sum is written finer than that.
constexpr double kExactUnits = 1e15;
// The last number of decimals sumText tries before it settles for the finest sum it could write.
constexpr int kFinestDecimals = 9;

// Returns 1 for a zero or negative exponent, which gives unitsToØre a step of 1 at two decimals.
qint64 powerOfTen(int exponent)
{
    qint64 power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

// The amount rounded to the decimals as the report rounds it, in units of its last decimal;
// nullopt when those units lie beyond what a double holds exactly.
std::optional<qint64> shownUnits(double amount, int decimals, const Notation &n)
{
    // Also rejects NaN, since every comparison with NaN is false. Example: 1e12 at 3 decimals is
    // 1e15 units, which gives nullopt.
    if (!(std::abs(amount) * double(powerOfTen(decimals)) < kExactUnits))
        return std::nullopt;
    // Formats the number the way the report writes it, then strips the group separators and the
    // decimal mark. Example: 1234.5 at 2 decimals is written as 1 234,50 and read back as 123450
    // units.
    QString digits = NumberFormat(PrecisionFormat(decimals)).text(amount, n);
    digits.remove(n.groupSeparator).remove(n.decimalMark);
    bool ok = false;
    const qint64 units = digits.toLongLong(&ok);
    // Fails if the written form holds anything other than digits and a sign that toLongLong
    // accepts.
    return ok ? std::optional<qint64>(units) : std::nullopt;
}

// Units of the given decimals rounded half away from zero, as the report rounds, to øre.
qint64 unitsToØre(qint64 units, int decimals)
{
    // At two decimals the step is 1 and step / 2 is 0, so the units come back unchanged.
    const qint64 step = powerOfTen(decimals - 2);
    // Example: 12345 units at 3 decimals (12.345) gives a step of 10, so (12345 + 5) / 10 = 1235
    // øre, which is 12.35.
    const qint64 øre = (std::llabs(units) + step / 2) / step;
    return units < 0 ? -øre : øre;
}

// "a + b − c = r": the amounts and their result written with the same decimals, so that the
// amounts as written add up to the result as written. Two decimals, as the report shows its
// amounts, where that adds up; otherwise as many as it takes, and the result is followed by the
// figure the report shows, which it rounds to. Where no number of decimals adds up, the result
// written at the finest is the sum of the amounts as written.
QString sumText(const QVector<Term> &terms, double result, const Notation &n)
{
    struct Written {
        int decimals = 0;
        QVector<qint64> terms;
        qint64 sum = 0;
    };
    // Stays empty when the result cannot be written even at two decimals; the text then falls back
    // to the report's own format for every amount.
    std::optional<Written> finest;
    const std::optional<qint64> reportØre = shownUnits(result, 2, n);
    // Example: 10.004 + 0.004 = 10.008. At 2 decimals the terms add to 10.00 but the result shows
    // as 10.01, so the loop goes on. At 3 decimals 10004 + 4 = 10008, which rounds to 1001 øre, so
    // the loop stops there.
    for (int decimals = 2; decimals <= kFinestDecimals && reportØre; ++decimals) {
        Written written{decimals, {}, 0};
        for (const Term &term : terms) {
            const std::optional<qint64> units = shownUnits(term.amount, decimals, n);
            if (!units)
                break;
            written.terms << *units;
            written.sum += term.subtracted ? -*units : *units;
        }
        const std::optional<qint64> resultUnits = shownUnits(result, decimals, n);
        // A term or result past exact range ends the search, and finest keeps the last count of
        // decimals that fit.
        if (written.terms.size() < terms.size() || !resultUnits)
            break;
        finest = written;
        // Both checks are needed. The written sum must equal the written result, and it must round
        // to the øre the report shows, so the "avrundet" figure agrees with the sum.
        if (written.sum == *resultUnits && unitsToØre(written.sum, decimals) == *reportØre)
            break;
    }

    const auto amount = [&](double v) { return FormatNumber(v, kFormatStandard, n); };
    const auto unitsText = [&](qint64 units) {
        return NumberFormat(PrecisionFormat(finest->decimals))
            .text(double(units) / double(powerOfTen(finest->decimals)), n);
    };
    QString text;
    for (int i = 0; i < terms.size(); ++i) {
        if (i > 0)
            text += terms.at(i).subtracted ? QStringLiteral(" − ") : QStringLiteral(" + ");
        // Every term is written with the same decimals as the sum, so a reader can add them by
        // hand.
        text += finest ? unitsText(finest->terms.at(i)) : amount(terms.at(i).amount);
    }
    // When no count of decimals matched, this writes the sum of the written terms rather than the
    // result.
    text += QStringLiteral(" = ") + (finest ? unitsText(finest->sum) : amount(result));
    // The report's rounded figure is appended only when more than two decimals were needed.
    if (finest && finest->decimals > 2)
        text += QStringLiteral(", avrundet ") + amount(result);
    return text;
}

QString riskSkipText(RiskSkip skip)
{
    switch (skip) {
    case RiskSkip::None:
        return {};
    case RiskSkip::NoDate:
        return QStringLiteral("ikke brukt: datoen er ugyldig");
    case RiskSkip::NotAfterAcquired:
        return QStringLiteral("ikke brukt: datert på eller før ervervsdatoen");
    case RiskSkip::AfterDisposed:
        return QStringLiteral("ikke brukt: datert etter realisasjonsdatoen");
    }
    // Reached only for a value outside the named enumerators.
    return {};
}

QString dividendRuleText(DividendRule rule)
{
    switch (rule) {
    case DividendRule::BeforeAcquisitionEarly:
        return QStringLiteral("lagt til: betalt på eller før ervervsdatoen i ervervsåret (1992/1993)");
    case DividendRule::AfterAcquisition:
        return QStringLiteral("trukket fra: betalt etter ervervsdatoen i ervervsåret");
    case DividendRule::AfterDisposal:
        return QStringLiteral("lagt til i sin helhet: betalt etter salget i salgsåret");
    }
    return {};
}

void explainStep(QStringList &lines, const TaxChainStep &step, int index, const Words &w)
{
    // A lot type left blank is written as "Kjøp". A lot missing from the books is still named by
    // its number.
    const QString lot = step.lotFound ? QStringLiteral("kjøp %1 (%2)").arg(step.lotNumber, step.lotType.isEmpty()
                                                                                       ? QStringLiteral("Kjøp")
                                                                                       : step.lotType)
                                      : QStringLiteral("kjøp %1, som ikke finnes").arg(step.lotNumber);
    // Step 0 is always the sale row itself; each later step is a closing row further back in the
    // chain.
    const QString row = index == 0 ? QStringLiteral("Salgsraden %1").arg(step.row.Transnummer)
                                   : QStringLiteral("Lukkeraden %1 (%2)").arg(step.row.Transnummer, step.row.Type);
    QString ratio = w.number(step.stepRatio);
    // The price ratio is written only for later steps whose closing row has a nonzero quantity and
    // price.
    if (index > 0 && step.row.Antall * step.row.Kurs != 0)
        ratio += QStringLiteral(" (kurs %1 på det nye kjøpet / kurs %2 på lukkeraden)")
                     .arg(w.number(step.madeLotKurs), w.number(step.row.Kurs));
    lines << QStringLiteral("  Trinn %1: %2, %3, trekker på %4; ervervet %5%6, realisert %7; trinnforhold %8; "
                            "faktor %9")
                 .arg(index + 1)
                 .arg(row, step.row.Ticker, lot, w.date(step.acquired),
                      step.originalDate ? QStringLiteral(" (opprinnelig kjøpsdato)") : QString(),
                      w.date(step.disposed), ratio, w.number(step.riskFactor));
    if (!step.securityFound)
        lines << QStringLiteral("    %1 finnes ikke i registeret; ingen RISK-beløp").arg(step.row.Ticker);
    else if (step.riskEntries.isEmpty())
        lines << QStringLiteral("    %1 har ingen RISK-beløp").arg(step.row.Ticker);
    // An entry that was used shows amount × factor = contribution per share. A skipped entry shows
    // its raw text and the reason it was skipped.
    for (const RiskEntryUse &entry : step.riskEntries) {
        if (entry.skip == RiskSkip::None)
            lines << QStringLiteral("    RISK %1: %2 × faktor %3 = %4 per aksje")
                         .arg(w.date(entry.date), w.number(entry.amount), w.number(entry.factor),
                              w.number(entry.contribution));
        else
            lines << QStringLiteral("    RISK «%1»: %2").arg(entry.text, riskSkipText(entry.skip));
    }
    // Says whether the predecessor lot came from the event journal or from the lot's number minus
    // its last character.
    if (!step.predecessor.isEmpty())
        lines << QStringLiteral("    %1 ble laget av kjøp %2 (%3)")
                     .arg(step.lotNumber, step.predecessor,
                          step.predecessorFromJournal ? QStringLiteral("etter hendelsesjournalen")
                                                      : QStringLiteral("transnummeret uten siste tegn"));
}

void explainDividends(QStringList &lines, const TaxLine &line, const Words &w)
{
    const TaxWalk &walk = line.walk;
    // Sales out of scope get one line and no dividend list. Only Counted lists each dividend that
    // was used.
    switch (walk.dividendScope) {
    case DividendScope::NoNumbers:
        lines << QStringLiteral("  Utbytte: salget eller kjøpet mangler transnummer; ingen korreksjon");
        return;
    case DividendScope::NotForeign:
        lines << QStringLiteral("  Utbytte: %1 er ikke en utenlandsk aksje; ingen korreksjon").arg(line.sale.Ticker);
        return;
    case DividendScope::Counted:
        break;
    }
    lines << QStringLiteral("  Utbytte av %1, opprinnelig ervervet %2; %3 solgte aksjer per opprinnelige aksje")
                 .arg(walk.dividendTicker, w.date(walk.dividendAcquired), w.number(walk.shareFactor));
    if (walk.dividends.isEmpty())
        lines << QStringLiteral("    ingen utbytte teller med");
    for (const DividendUse &use : walk.dividends)
        lines << QStringLiteral("    %1: %2 per aksje %3: %4 per solgte aksje")
                     .arg(w.date(use.date), w.number(use.perShare), dividendRuleText(use.rule),
                          w.number(use.contribution));
}

} // namespace

double BrokeragePaid(const SaleRow &row)
{
    // The rows the share form has lines for: numbered sales drawn on a lot. A sale not yet
    // linked to its lots has no line, and its brokerage counts once it has.
    const bool realSale = !row.Transnummer.isEmpty() && RealisesGain(GainFigures(row));
    // Both sides of the brokerage count, and a missing sale brokerage counts as 0. Any other row
    // counts 0 in full.
    return realSale ? row.Kurtasje.value_or(0) + row.Kurtasje_Kjøp : 0;
}

double BrokeragePaid(Database &db, QDate from, QDate to)
{
    namespace Salg = db::Aksjesalg;
    // The date bounds are ISO text compared as strings, which orders them as dates, so both ends
    // are included. The rowid order keeps the summation order fixed, so the same rows always give
    // the same floating-point total.
    const ResultSet rows = db.query(
        QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 >= ? AND %7 <= ? ORDER BY rowid")
            .arg(quoted(Salg::Transnummer), quoted(Salg::Transnummer_Kjøp), quoted(Salg::Type),
                 quoted(Salg::Kurtasje), quoted(Salg::Kurtasje_Kjøp), quoted(Salg::table), quoted(Salg::Dato)),
        {IsoDate(from), IsoDate(to)});
    double paid = 0;
    for (int i = 0; i < rows.count(); ++i) {
        const auto &values = rows.row(i).values;
        // Only the five selected columns are filled in, which are the ones the row overload reads.
        SaleRow row;
        row.Transnummer = TextOrEmpty(values.value(0));
        row.Transnummer_Kjøp = TextOrEmpty(values.value(1));
        row.Type = TextOrEmpty(values.value(2));
        row.Kurtasje = NumberOrZero(values.value(3));
        row.Kurtasje_Kjøp = NumberOrZero(values.value(4));
        paid += BrokeragePaid(row);
    }
    return paid;
}

TaxLine ComputeTaxLine(const SaleRow &sale, bool securityFound, const TaxBooks &books, const Notation &notation)
{
    TaxLine line;
    line.sale = sale;
    line.securityFound = securityFound;
    // Brokerage was paid on the sale whether or not its security is registered.
    line.brokeragePaid = BrokeragePaid(sale);
    // Without a registered security, the line keeps only the sale, the flag and the brokerage, and
    // every figure stays at its default.
    if (!securityFound)
        return line;
    // The original purchase date and price take precedence when present. A price of 0 counts as
    // absent.
    line.originalDate = sale.OriginalKjøpsdato.isValid();
    line.acquisitionDate = line.originalDate ? sale.OriginalKjøpsdato : sale.Dato_Kjøp;
    line.originalPrice = sale.OriginalKjøpskurs.value_or(0) != 0;
    line.purchasePrice = line.originalPrice ? *sale.OriginalKjøpskurs : sale.Kjøpskurs;
    line.walk = WalkTaxChain(sale, books, notation);
    line.proceeds = sale.Antall * sale.Kurs;
    line.entryValue = line.purchasePrice * sale.Antall;
    line.risk = sale.Antall * line.walk.riskPerShare;
    line.dividendAmount = sale.Antall * line.walk.dividendCorrection;
    // Example: 100 shares sold at 50 and bought at 40, with RISK 0.5 and dividend correction 0.2
    // per share. That gives 5000 in proceeds, 4000 entry value, 50 RISK and 20 dividend, so the
    // corrected entry is 4070 and the gain is 930.
    line.correctedEntry = line.entryValue + line.risk + line.dividendAmount;
    // The parts are subtracted one by one, so the result can differ in its last bits from proceeds
    // − correctedEntry. The sum in the explanation chooses its decimals so the written figures
    // still agree.
    line.gainLoss = line.proceeds - line.risk - line.entryValue - line.dividendAmount;
    return line;
}

QString TaxLineExplanation(const TaxLine &line, const Notation &notation)
{
    const Words w{notation};
    const SaleRow &sale = line.sale;
    QStringList lines;
    lines << QStringLiteral("Salg %1, kjøp %2: %3 %4 aksjer realisert %5")
                 .arg(sale.Transnummer, sale.Transnummer_Kjøp, sale.Ticker, w.number(sale.Antall), w.date(sale.Dato));
    // The terms are purchase then sale brokerage. The total is brokeragePaid, which is 0 for rows
    // BrokeragePaid does not count.
    const QString brokerage =
        QStringLiteral("  Betalt kurtasje (kjøp + salg) = %1; inngår ikke i beløpene, men i post 303")
            .arg(sumText({{sale.Kurtasje_Kjøp}, {sale.Kurtasje.value_or(0)}}, line.brokeragePaid, notation));
    // An unregistered security gets only the header, this notice and the brokerage line. Every
    // text ends with a newline.
    if (!line.securityFound) {
        lines << QStringLiteral("  %1 finnes ikke i registeret; linjen er tom og teller ikke med").arg(sale.Ticker);
        lines << brokerage;
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    lines << QStringLiteral("  Ervervsdato (104): %1 (%2)")
                 .arg(w.date(line.acquisitionDate), line.originalDate ? QStringLiteral("opprinnelig kjøpsdato")
                                                                      : QStringLiteral("kjøpsdato på salgsraden"));
    lines << QStringLiteral("  Realisasjons vederlag (201) = %1 × %2 = %3")
                 .arg(w.number(sale.Antall), w.number(sale.Kurs), w.amount(line.proceeds));
    lines << QStringLiteral("  Inngangsverdi (202) = %1 × %2 = %3 (%4)")
                 .arg(w.number(sale.Antall), w.number(line.purchasePrice), w.amount(line.entryValue),
                      line.originalPrice ? QStringLiteral("opprinnelig kjøpskurs")
                                         : QStringLiteral("kjøpskurs på salgsraden"));
    lines << brokerage;
    for (int i = 0; i < line.walk.steps.size(); ++i)
        explainStep(lines, line.walk.steps.at(i), i, w);
    // A walk that stopped writes its stop message instead of the dividend section. The RISK and
    // dividend lines below still follow.
    if (!line.walk.stopMessage.isEmpty())
        lines << QStringLiteral("  ") + line.walk.stopMessage;
    else
        explainDividends(lines, line, w);
    lines << QStringLiteral("  RISK-beløp (203) = %1 × %2 per aksje = %3")
                 .arg(w.number(sale.Antall), w.number(line.walk.riskPerShare), w.amount(line.risk));
    lines << QStringLiteral("  Korrigert for Utbytte (204) = %1 × %2 per aksje = %3")
                 .arg(w.number(sale.Antall), w.number(line.walk.dividendCorrection), w.amount(line.dividendAmount));
    lines << QStringLiteral("  Korrigert inngverdi (207) = ") +
                 sumText({{line.entryValue}, {line.risk}, {line.dividendAmount}}, line.correctedEntry, notation);
    lines << QStringLiteral("  Gevinst/Tap (208) = ") +
                 sumText({{line.proceeds}, {line.correctedEntry, true}}, line.gainLoss, notation);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Row 0 holds the titles, so row n maps to taxLines[n − 1]. Any other row, including the empty row
// and the totals row, gives nullptr. The pointer points into the grid.
const TaxLine *TaxLineOfRow(const ReportGrid &grid, int row)
{
    return row >= 1 && row <= grid.taxLines.size() ? &grid.taxLines.at(row - 1) : nullptr;
}

// Returns the lines whose sale number matches, in grid order, or an empty vector when none match.
// An empty number matches lines without a sale number.
QVector<const TaxLine *> TaxLinesOfSale(const ReportGrid &grid, const QString &saleNumber)
{
    QVector<const TaxLine *> lines;
    for (const TaxLine &line : grid.taxLines)
        if (line.sale.Transnummer == saleNumber)
            lines << &line;
    return lines;
}
