#include "reports/TaxReport.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "reports/Reports.h"

namespace {

// How the explanation writes its values: amounts in kroner and øre, ratios and per-share
// amounts in full, dates as the system writes them.
struct Words {
    const Notation &n;
    QString amount(double v) const { return FormatNumber(v, kFormatStandard, n); }
    QString number(double v) const { return GeneralNumber(v, n); }
    QString date(QDate d) const { return d.isValid() ? DateText(d, n) : QStringLiteral("(ingen dato)"); }
};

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
    const QString lot = step.lotFound ? QStringLiteral("kjøp %1 (%2)").arg(step.lotNumber, step.lotType.isEmpty()
                                                                                       ? QStringLiteral("Kjøp")
                                                                                       : step.lotType)
                                      : QStringLiteral("kjøp %1, som ikke finnes").arg(step.lotNumber);
    const QString row = index == 0 ? QStringLiteral("Salgsraden %1").arg(step.row.Transnummer)
                                   : QStringLiteral("Lukkeraden %1 (%2)").arg(step.row.Transnummer, step.row.Type);
    QString ratio = w.number(step.stepRatio);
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
    for (const RiskEntryUse &entry : step.riskEntries) {
        if (entry.skip == RiskSkip::None)
            lines << QStringLiteral("    RISK %1: %2 × faktor %3 = %4 per aksje")
                         .arg(w.date(entry.date), w.number(entry.amount), w.number(entry.factor),
                              w.number(entry.contribution));
        else
            lines << QStringLiteral("    RISK «%1»: %2").arg(entry.text, riskSkipText(entry.skip));
    }
    if (!step.predecessor.isEmpty())
        lines << QStringLiteral("    %1 ble laget av kjøp %2 (%3)")
                     .arg(step.lotNumber, step.predecessor,
                          step.predecessorFromJournal ? QStringLiteral("etter hendelsesjournalen")
                                                      : QStringLiteral("transnummeret uten siste tegn"));
}

void explainDividends(QStringList &lines, const TaxLine &line, const Words &w)
{
    const TaxWalk &walk = line.walk;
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

TaxLine ComputeTaxLine(const SaleRow &sale, bool securityFound, const TaxBooks &books, const Notation &notation)
{
    TaxLine line;
    line.sale = sale;
    line.securityFound = securityFound;
    if (!securityFound)
        return line;
    line.originalDate = sale.OriginalKjøpsdato.isValid();
    line.acquisitionDate = line.originalDate ? sale.OriginalKjøpsdato : sale.Dato_Kjøp;
    line.originalPrice = sale.OriginalKjøpskurs.value_or(0) != 0;
    line.purchasePrice = line.originalPrice ? *sale.OriginalKjøpskurs : sale.Kjøpskurs;
    line.purchaseBrokerage =
        sale.OriginalKurtasje.value_or(0) != 0 ? *sale.OriginalKurtasje : sale.Kurtasje_Kjøp;
    line.walk = WalkTaxChain(sale, books, notation);
    line.proceeds = sale.Antall * sale.Kurs;
    line.entryValue = line.purchasePrice * sale.Antall;
    line.risk = sale.Antall * line.walk.riskPerShare;
    line.dividendAmount = sale.Antall * line.walk.dividendCorrection;
    line.correctedEntry = line.entryValue + line.risk + line.dividendAmount;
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
    if (!line.securityFound) {
        lines << QStringLiteral("  %1 finnes ikke i registeret; linjen er tom og teller ikke med").arg(sale.Ticker);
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
    lines << QStringLiteral("  Kurtasje ved kjøp %1 og salg %2 inngår ikke i beløpene")
                 .arg(w.amount(line.purchaseBrokerage), w.amount(sale.Kurtasje.value_or(0)));
    for (int i = 0; i < line.walk.steps.size(); ++i)
        explainStep(lines, line.walk.steps.at(i), i, w);
    if (!line.walk.stopMessage.isEmpty())
        lines << QStringLiteral("  ") + line.walk.stopMessage;
    else
        explainDividends(lines, line, w);
    lines << QStringLiteral("  RISK-beløp (203) = %1 × %2 per aksje = %3")
                 .arg(w.number(sale.Antall), w.number(line.walk.riskPerShare), w.amount(line.risk));
    lines << QStringLiteral("  Korrigert for Utbytte (204) = %1 × %2 per aksje = %3")
                 .arg(w.number(sale.Antall), w.number(line.walk.dividendCorrection), w.amount(line.dividendAmount));
    lines << QStringLiteral("  Korrigert inngverdi (207) = %1 + %2 + %3 = %4")
                 .arg(w.amount(line.entryValue), w.amount(line.risk), w.amount(line.dividendAmount),
                      w.amount(line.correctedEntry));
    lines << QStringLiteral("  Gevinst/Tap (208) = %1 − %2 = %3")
                 .arg(w.amount(line.proceeds), w.amount(line.correctedEntry), w.amount(line.gainLoss));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const TaxLine *TaxLineOfRow(const ReportGrid &grid, int row)
{
    return row >= 1 && row <= grid.taxLines.size() ? &grid.taxLines.at(row - 1) : nullptr;
}

QVector<const TaxLine *> TaxLinesOfSale(const ReportGrid &grid, const QString &saleNumber)
{
    QVector<const TaxLine *> lines;
    for (const TaxLine &line : grid.taxLines)
        if (line.sale.Transnummer == saleNumber)
            lines << &line;
    return lines;
}
