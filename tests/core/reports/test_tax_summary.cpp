// The tax summary: its figures from the handed-over values, rounded as the form shows them, and
// the whole summary of a small portfolio.
#include "ReportFixture.h"

#include "reports/TaxSummary.h"
#include "settings/Settings.h"

TEST(TaxSummary, TheFormsFiguresAreComputedFromTheFiguresAsShown)
{
    struct Case {
        TaxHandover handover;
        double incomePercent, wealthPercent;
        // taxable income, its caption, income tax, wealth tax, net, latent tax, net latent
        double taxable;
        QString caption;
        double incomeTax, wealthTax, net, latentTax, netLatent;
    };
    const Case cases[] = {
        // The brokerage 100,006 shows as 100,01: 1000,004 − 200 − 100,01 = 699,994, shown 699,99;
        // its tax 195,99832 shows as 196,00; the net takes the shown figures.
        {{1000.004, 200, 100.006, 5000, 100000}, 28, 1.1, 699.99, kNettoGainCaption, 196, 1100, -596.01, 1400, 3600},
        {{100, 300, 50, -1000, 0}, 28, 0, -250, kNettoLossCaption, -70, 0, -180, -280, -720},
        // Nothing taxable is no gain.
        {{100, 50, 50, 0, 0}, 28, 0, 0, kNettoLossCaption, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const TaxSummaryFigures f = ComputeTaxSummary(c.handover, c.incomePercent, c.wealthPercent, QDate(2003, 1, 1));
        EXPECT_EQ(f.year, 2003);
        EXPECT_DOUBLE_EQ(f.taxableIncome, c.taxable);
        EXPECT_EQ(f.taxableIncomeCaption, c.caption);
        EXPECT_DOUBLE_EQ(f.incomeTax, c.incomeTax);
        EXPECT_DOUBLE_EQ(f.wealthTax, c.wealthTax);
        EXPECT_DOUBLE_EQ(f.net, c.net);
        EXPECT_DOUBLE_EQ(f.latentTax, c.latentTax);
        EXPECT_DOUBLE_EQ(f.netLatent, c.netLatent);
    }
    EXPECT_EQ(ComputeTaxSummary({}, 0, 0, QDate()).year, 0);
}

TEST(TaxSummary, TheSummaryOfASmallPortfolio)
{
    ReportPortfolio portfolio;
    SettingsForm settings = ReadSettingsForm(*portfolio.session);
    settings.InntektProsent = "28";
    settings.FormueProsent = "1,1";
    ASSERT_EQ(SaveSettingsForm(*portfolio.session, settings), "");

    portfolio.prompter.expectInput(kTaxYearQuestion.id, "2003");
    const TaxSummaryFigures f = LagSkatteoppsummering(*portfolio.session);
    EXPECT_EQ(portfolio.session->CurrentReportName, report::Skatteoppsummering);
    EXPECT_EQ(f.year, 2003);
    // The latent result and the tax value of the lots held, as "Latent Resultat" totals them.
    EXPECT_DOUBLE_EQ(f.latentResult, 3915);
    EXPECT_DOUBLE_EQ(f.wealth, 24677.92);
    // Gains of the year's sales: STB 5 000; NHY 6 000 + 2 500 + 1 500; TEL 200; ORK 750.
    EXPECT_DOUBLE_EQ(f.gains, 15950);
    EXPECT_DOUBLE_EQ(f.losses, 0);
    // Sale and purchase brokerage of the year's sales: 100 + 0, 200 + 197,50, 30 + 30, 40 + 37,50.
    EXPECT_DOUBLE_EQ(f.brokerage, 635);
    EXPECT_DOUBLE_EQ(f.taxableIncome, 15315);
    EXPECT_EQ(f.taxableIncomeCaption, kNettoGainCaption);
    EXPECT_DOUBLE_EQ(f.incomeTax, 4288.2);
    EXPECT_DOUBLE_EQ(f.wealthTax, 271.46);
    EXPECT_DOUBLE_EQ(f.net, 15315 - 4288.2 - 271.46);

    const QVector<TaxSummaryLine> lines = TaxSummaryLines(f, portfolio.session->notation);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.at(0).label, "Beregningsår");
    EXPECT_EQ(lines.at(0).value, "2003");
    EXPECT_EQ(lines.at(5).label, kNettoGainCaption);
    EXPECT_EQ(lines.at(5).value, "15 315,00");
    EXPECT_EQ(lines.at(7).label, "SkattGevinst");
}

// Cancelling the tax-year question, or answering a year whose latent result the register has no
// prices for, gives no summary; the report shown before stays the current one.
TEST(TaxSummary, WithoutATaxYearThereIsNoSummary)
{
    const struct {
        std::optional<QString> answer;
        QStringList messages;  // after the question
    } cases[] = {
        {std::nullopt, {}},
        {"2001", {kLatentResultYearMessage.arg(2003).arg(2002)}},
    };
    for (const auto &c : cases) {
        ReportPortfolio portfolio;
        portfolio.session->CurrentReportName = report::Utbytte;
        portfolio.prompter.expectInput(kTaxYearQuestion.id, c.answer);
        const TaxSummaryFigures f = LagSkatteoppsummering(*portfolio.session);
        EXPECT_TRUE(f.cancelled);
        EXPECT_EQ(portfolio.session->CurrentReportName, report::Utbytte);
        EXPECT_FALSE(portfolio.session->TaxYearStart.isValid());
        EXPECT_EQ(portfolio.prompter.messages, QStringList{kTaxYearQuestion.text} + c.messages);
    }
}
