#pragma once

#include "data/Notation.h"

#include <QDate>
#include <QString>
#include <QVector>

class Session;

// The figures the tax reports hand to the tax summary: "Detaljert til Selvangivelse" the gains,
// losses and brokerage of the year's sales, "Latent Resultat" (this year or last) the latent
// result and the wealth. Cleared when a new report is requested.
struct TaxHandover {
    double gains = 0;         // post 301, the sum of the positive gains
    double losses = 0;        // post 302, the losses as a positive number
    double brokerage = 0;     // post 303, BrokeragePaid in the tax year
    double latentResult = 0;  // the total result of the held lots
    double wealth = 0;        // the total tax value, "Formue (Likningsverdi)"
};

// Every figure of the tax summary form, each as the form shows it (rounded to øre): the
// figures computed from others use the others as shown.
struct TaxSummaryFigures {
    bool cancelled = false;  // the tax-year question was cancelled or refused: no figures
    int year = 0;  // the tax year; 0 when no tax year is set
    double wealth = 0;
    double gains = 0;
    double losses = 0;
    double brokerage = 0;
    double taxableIncome = 0;  // gains − losses − brokerage
    QString taxableIncomeCaption;  // the post 304 text for a gain or for a loss
    double incomeTaxPercent = 0;
    double incomeTax = 0;
    double wealthTaxPercent = 0;
    double wealthTax = 0;
    double net = 0;  // net result after tax
    double latentResult = 0;
    double latentTaxPercent = 0;
    double latentTax = 0;
    double netLatent = 0;
};

inline const QString kNettoGainCaption = QStringLiteral("Netto Post 304 på RF-1061, overf. til 3.1.5 (gevinst)");
inline const QString kNettoLossCaption = QStringLiteral("Netto Post 304 på RF-1061, overf. til 3.3.8 (tap)");

// The form's figures from the handed-over values and the settings' income and wealth tax rates.
TaxSummaryFigures ComputeTaxSummary(const TaxHandover &handover, double incomeTaxPercent, double wealthTaxPercent,
                                    QDate taxYearStart);

// The tax summary command: asks the tax year, generates "Latent Resultat" for it and "Detaljert
// til Selvangivelse", takes the brokerage paid in the tax year from the books, and gives the
// figures. CurrentReportName is "Skatteoppsummering" afterwards. A cancelled or refused tax-year
// question gives cancelled figures and leaves CurrentReportName as it was. Throws on failure.
TaxSummaryFigures LagSkatteoppsummering(Session &session);

// The form's figures as its lines, in the form's order: the caption beside each field (the
// field's name where the form has none), and the value as the form shows it.
struct TaxSummaryLine {
    QString label;
    QString value;
};
QVector<TaxSummaryLine> TaxSummaryLines(const TaxSummaryFigures &figures, const Notation &notation);
