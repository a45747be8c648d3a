/*
 * Runs the demo command on an empty folder. It then checks that the holdings report and the index
 * graph read the portfolio it made, and that a second run is refused because the folder is no
 * longer empty.
 */
#include "CliRunner.h"

#include "demo/DemoPortfolio.h"

namespace {

TEST(DemoCli, FillsAnEmptyFolderOnceWithAPortfolioTheReportsShow)
{
    CliRunner cli;
    // A fixed date, so the demo and its reports do not depend on the clock.
    cli.today = QStringLiteral("15.01.2024");
    const CliResult filled = cli.run({QStringLiteral("demo")});
    ASSERT_EQ(filled.exitCode, 0) << filled.err.toStdString();

    const CliResult holdings = cli.run({QStringLiteral("report"), QStringLiteral("Aksjeoversikt")});
    ASSERT_EQ(holdings.exitCode, 0) << holdings.err.toStdString();
    for (const char *ticker : {"EQNR", "FJORD", "VOLVB"})
        EXPECT_TRUE(holdings.out.contains(QLatin1String(ticker))) << ticker << '\n' << holdings.out.toStdString();

    // The demo's history holds an index the portfolio's return is compared with.
    const CliResult index = cli.run({"graph", "Fortjeneste i forhold til index", "--index", "OSEBX", "--from",
                                     "01.01.2023"});
    ASSERT_EQ(index.exitCode, 0) << index.err.toStdString();
    // The graph's column header names the index next to the portfolio's return.
    EXPECT_TRUE(index.out.contains("label\tOSEBX\tAvkastning")) << index.out.toStdString();

    const CliResult again = cli.run({QStringLiteral("demo")});
    // The refusal uses exit code 1 and the message constant shared with the demo code.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(kDemoNeedsEmptyPortfolioMessage)) << again.err.toStdString();
}

} // namespace
