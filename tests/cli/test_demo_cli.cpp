#include "CliRunner.h"

#include "demo/DemoPortfolio.h"

namespace {

TEST(DemoCli, FillsAnEmptyFolderOnceWithAPortfolioTheReportsShow)
{
    CliRunner cli;
    cli.today = QStringLiteral("15.01.2024");
    const CliResult filled = cli.run({QStringLiteral("demo")});
    ASSERT_EQ(filled.exitCode, 0) << filled.err.toStdString();

    const CliResult holdings = cli.run({QStringLiteral("report"), QStringLiteral("Aksjeoversikt")});
    ASSERT_EQ(holdings.exitCode, 0) << holdings.err.toStdString();
    for (const char *ticker : {"EQNR", "FJORD", "VOLVB"})
        EXPECT_TRUE(holdings.out.contains(QLatin1String(ticker))) << ticker << '\n' << holdings.out.toStdString();

    const CliResult again = cli.run({QStringLiteral("demo")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(kDemoNeedsEmptyPortfolioMessage)) << again.err.toStdString();
}

} // namespace
