/*
 * Turns the figures handed over by the tax reports into the fields and lines of the tax summary
 * form. LagSkatteoppsummering asks for the tax year and generates Latent Resultat and then
 * Detaljert til Selvangivelse into the session's handover. It then replaces the handover's
 * brokerage with the brokerage paid in the tax year and passes everything, with the settings' two
 * tax rates, to ComputeTaxSummary. TaxSummaryLines formats those rounded figures beside their
 * captions.
 */
#include "reports/TaxSummary.h"

#include "data/Conversions.h"
#include "data/Format.h"
#include "reports/Reports.h"
#include "reports/TaxReport.h"
#include "settings/Session.h"
#include "settings/Settings.h"

#include <cmath>

namespace {

// An amount as the form shows it: to the øre.
double shown(double amount)
{
    // Rounds half away from zero after scaling to øre: 1234.567 becomes 123456.7, then 123457, so
    // 1234.57.
    return std::round(amount * 100) / 100;
}

} // namespace

TaxSummaryFigures ComputeTaxSummary(const TaxHandover &handover, double incomeTaxPercent, double wealthTaxPercent,
                                    QDate taxYearStart)
{
    TaxSummaryFigures f;
    f.year = taxYearStart.isValid() ? taxYearStart.year() : 0;
    f.wealth = shown(handover.wealth);
    f.gains = shown(handover.gains);
    f.losses = shown(handover.losses);
    f.brokerage = shown(handover.brokerage);
    // The taxable income and its tax take the brokerage as shown.
    const double income = handover.gains - handover.losses - f.brokerage;
    f.taxableIncome = shown(income);
    // Zero counts as a loss, so only a positive shown income gets the gain caption.
    f.taxableIncomeCaption = f.taxableIncome > 0 ? kNettoGainCaption : kNettoLossCaption;
    f.incomeTaxPercent = shown(incomeTaxPercent);
    // The tax comes from the unrounded income. Example: gains 1000.004, losses 0 and brokerage
    // 10.006 (shown as 10.01) give an income of 989.994, shown as 989.99; at 22 percent the tax is
    // 217.79868, shown as 217.80.
    f.incomeTax = shown(income * incomeTaxPercent / 100);
    f.wealthTaxPercent = shown(wealthTaxPercent);
    // Uses the handed-over wealth before rounding, not the shown wealth.
    f.wealthTax = shown(wealthTaxPercent * handover.wealth / 100);
    // The net figures take the other fields as shown.
    f.net = shown(f.taxableIncome - f.incomeTax - f.wealthTax);
    f.latentResult = shown(handover.latentResult);
    f.latentTaxPercent = f.incomeTaxPercent;
    f.latentTax = shown(f.latentResult * incomeTaxPercent / 100);
    f.netLatent = shown(f.latentResult - f.latentTax);
    return f;
}

TaxSummaryFigures LagSkatteoppsummering(Session &session)
{
    // Cleared first so that figures from an earlier report cannot carry into this summary; the two
    // reports generated below fill it again.
    session.Handover = {};
    const QString requested = session.CurrentReportName;
    // AskTaxYear runs while the current report is Latent Resultat. On cancel or refusal the
    // requested name is put back and no report is generated.
    session.CurrentReportName = report::LatentResultat;
    if (!AskTaxYear(session)) {
        session.CurrentReportName = requested;
        TaxSummaryFigures cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    // The period is read once and both reports use it.
    const ReportPeriod period = ReportPeriodFromSettings(session);
    LagRapport(session, period);
    session.CurrentReportName = report::DetaljertTilSelvangivelse;
    LagRapport(session, period);
    // The report hands it over only when it has lines; what was paid does not depend on them.
    session.Handover.brokerage = BrokeragePaid(*session.MainDatabase, session.TaxYearStart, session.TaxYearEnd);
    session.CurrentReportName = report::Skatteoppsummering;

    const SettingsForm settings = ReadSettingsForm(session);
    return ComputeTaxSummary(session.Handover, NumberOrZero(settings.InntektProsent, session.notation),
                             NumberOrZero(settings.FormueProsent, session.notation), session.TaxYearStart);
}

QVector<TaxSummaryLine> TaxSummaryLines(const TaxSummaryFigures &f, const Notation &notation)
{
    const auto amount = [&](double v) { return FormatNumber(v, kFormatStandard, notation); };
    return {
        {QStringLiteral("Beregningsår"), f.year == 0 ? QString() : QString::number(f.year)},
        {QStringLiteral("Formue (Likningsverdi), overføres til 4.1.8"), amount(f.wealth)},
        {QStringLiteral("Sum gevinst Post 301 på RF-1061"), amount(f.gains)},
        {QStringLiteral("Sum tap Post 302 på RF-1061"), amount(f.losses)},
        {QStringLiteral("Total betalt kurtasje Post 303"), amount(f.brokerage)},
        {f.taxableIncomeCaption, amount(f.taxableIncome)},
        {QStringLiteral("Skatt på gevinst/tap"), amount(f.incomeTaxPercent)},
        {QStringLiteral("SkattGevinst"), amount(f.incomeTax)},
        {QStringLiteral("Skatt på formue"), amount(f.wealthTaxPercent)},
        {QStringLiteral("SkattFormue"), amount(f.wealthTax)},
        {QStringLiteral("Netto resultat etter skatt"), amount(f.net)},
        {QStringLiteral("Latent resultat"), amount(f.latentResult)},
        {QStringLiteral("Skatt på latent resultat"), amount(f.latentTaxPercent)},
        {QStringLiteral("SkattLatent"), amount(f.latentTax)},
        {QStringLiteral("Netto latent resultat"), amount(f.netLatent)},
    };
}
