#pragma once

// What the report commands (report, akelius, tax-summary) share.

#include "Cli.h"

#include "reports/Reports.h"

// The tax summary is a form with a command of its own; the report commands build grids.
inline const QString kTaxSummaryCommandMessage =
    QStringLiteral("Skatteoppsummeringen lages med fyrval-cli tax-summary.");

// --tax-year current|last|YEAR answers the tax-year question the named report asks (the tax
// summary asks it for "Latent Resultat"). A value that names no year is a usage error; a year
// the report cannot be built for is refused with the message the question would give.
inline void answerTaxYearOption(CliContext &context, const Options &options, const QString &reportName)
{
    const QString option = QStringLiteral("--tax-year");
    if (!options.has(option))
        return;
    const QString value = options.value(option);
    const QDate today = context.session.today();
    std::optional<int> year;
    if (value == QStringLiteral("current"))
        year = today.year();
    else if (value == QStringLiteral("last"))
        year = today.year() - 1;
    else
        year = TaxYearOfAnswer(value, today);
    if (!year)
        throw UsageError(option + QStringLiteral(" tar current, last eller et årstall: ") +
                         kNotATaxYearMessage.arg(value, QString::number(today.year())));
    const QString problem = TaxYearProblem(*year, reportName, today);
    if (!problem.isEmpty())
        throw Refusal(problem + QStringLiteral(" (") + option + QStringLiteral(")"));
    context.prompter.inputValues[kTaxYearQuestion.id] = QString::number(*year);
}
