// What the report commands take from their options: only what the report uses, the answers
// whose defaults would be wrong, and the tax year as a year.
#include "CliRunner.h"

#include "ScriptedPrompter.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "reports/Reports.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QFile>

namespace {

void run(const CliRunner &cli, const QList<QStringList> &steps)
{
    for (const QStringList &step : steps) {
        const CliResult result = cli.run(step);
        ASSERT_EQ(result.exitCode, 0) << step.join(' ').toStdString() << ": " << result.err.toStdString();
    }
}

// ORK bought in 2001 and partly sold the same year, with a sale of 2003 beside it.
void buildPortfolio(const CliRunner &cli)
{
    run(cli, {
                 {"security", "add", "ORK", "--name", "Orkla", "--price", "120"},
                 {"buy", "--trans", "K1", "--ticker", "ORK", "--date", "10.01.2001", "--qty", "100", "--price", "80"},
                 {"sell", "--trans", "S1", "--ticker", "ORK", "--date", "20.06.2001", "--qty", "40", "--price", "95"},
                 {"sell", "--trans", "S2", "--ticker", "ORK", "--date", "20.03.2003", "--qty", "10", "--price", "99"},
             });
}

} // namespace

TEST(CliReportOptions, AnOptionTheReportHasNoUseForIsAUsageError)
{
    CliRunner cli;
    buildPortfolio(cli);
    const QString criteria = cli.folder + QStringLiteral("/orkla.txt");
    QFile file(criteria);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Aksjekjøp\tTicker\t=\tORK\n");
    file.close();
    const QString summary = QStringLiteral("Skatteoppsummeringen lages med fyrval-cli tax-summary.");

    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        // The tax reports read the tax year, not the period.
        {{"report", "Detaljert til Selvangivelse", "--from", "1.1.2003"}, "--from"},
        {{"report", "Detaljert til Selvangivelse", "--to", "31.12.2003"}, "--to"},
        {{"report", "Latent Resultat", "--to", "31.12.2003"}, "--to"},
        // The register reads no period, the holdings only its end.
        {{"report", "Verdipapirer", "--to", "31.12.2003"}, "--to"},
        {{"report", "Aksjeoversikt", "--from", "1.1.2003"}, "--from"},
        {{"report", "Urealisert Gevinst", "--from", "1.1.2003"}, "--from"},
        // The trade list has patterns of its own.
        {{"report", "Kjøp/Salgs Liste", "--criteria", criteria}, "--criteria"},
        {{"report", "Realisert Gevinst", "--security-name", "ORK=Orkla"}, "--security-name"},
        {{"report", "Detaljert til Selvangivelse", "--tax-year", "2004"}, "--tax-year"},
        {{"report", "Skatteoppsummering"}, summary},
        {{"akelius", "--report", "Skatteoppsummering", "--code", "K"}, summary},
    };
    for (const auto &c : cases) {
        const CliResult result = cli.run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 2) << what;
        EXPECT_TRUE(result.err.contains(c.message)) << what << ": " << result.err.toStdString();
        EXPECT_EQ(result.out, QString()) << what;
    }
    EXPECT_FALSE(QFile::exists(cli.folder + QStringLiteral("/Akelius.txt")));
}

// A lot whose security has left the register: the report asks its name and price, whose
// defaults (no name, the price 0) would show a loss of everything. Until both come from options
// the command is refused with the question and the option, and nothing is registered.
TEST(CliReportOptions, AMissingSecurityIsNamedAndPricedByOptions)
{
    CliRunner cli;
    buildPortfolio(cli);
    {
        ScriptedPrompter prompter;
        Session session(cli.folder, prompter);
        StartSession(session);
        session.MainDatabase->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                          .arg(quoted(db::Verdipapir2::table), quoted(db::Verdipapir2::TICKER)),
                                      {QStringLiteral("ORK")});
    }
    const QString report = QStringLiteral("Urealisert Gevinst");
    const struct {
        QStringList options;
        int exitCode;
        QString err;
    } refusals[] = {
        {{}, 1, NewSecurityNameQuestion("ORK").text + " (--security-name ORK=NAVN)\n"},
        {{"--security-name", "ORK=Orkla"}, 1, NewSecurityPriceQuestion("ORK").text + " (--security-price ORK=KURS)\n"},
        {{"--security-price", "ORK=121,5"}, 1, NewSecurityNameQuestion("ORK").text + " (--security-name ORK=NAVN)\n"},
        {{"--security-name", "ORK=Orkla", "--security-price", "ORK=mye"}, 2,
         "Ugyldig tall for --security-price: mye\n"},
        {{"--security-name", "ORK=Orkla", "--security-price", "ORK=121,5", "--security-name", "NHY=Hydro"}, 1,
         "--security-name NHY: ingen kjøp mangler verdipapiret NHY i registeret\n"},
    };
    for (const auto &c : refusals) {
        const CliResult result = cli.run(QStringList{"report", report} + c.options);
        const std::string what = c.options.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << what;
        EXPECT_EQ(result.err, c.err) << what;
        EXPECT_EQ(result.out, QString()) << what;
        EXPECT_FALSE(cli.run({"security", "list"}).out.contains("ORK")) << what;
    }

    const CliResult answered =
        cli.run({"report", report, "--security-name", "ORK=Orkla", "--security-price", "ORK=121,5"});
    ASSERT_EQ(answered.exitCode, 0) << answered.err.toStdString();
    EXPECT_TRUE(answered.out.contains("\nORK\tOrkla\t10-jan-01\t50\t80,00\t121,50\t2 075,00\t"))
        << answered.out.toStdString();
    EXPECT_TRUE(cli.run({"security", "list"}).out.contains("\nORK\tOrkla\t121.5\t"));
}

// --tax-year takes a year as the tax-year question does: any year up to this one for the tax
// lines, this year and last year for the latent result and so for the summary.
TEST(CliReportOptions, TheTaxYearOptionTakesAYear)
{
    CliRunner cli;
    buildPortfolio(cli);
    const CliResult lines = cli.run({"report", "Detaljert til Selvangivelse", "--tax-year", "2001"});
    ASSERT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    EXPECT_TRUE(lines.out.contains("\nOrkla\t")) << lines.out.toStdString();
    EXPECT_TRUE(lines.out.contains("\t10.01.2001\t20.06.2001\t")) << lines.out.toStdString();
    EXPECT_FALSE(lines.out.contains("20.03.2003"));

    const CliResult exported = cli.run({"akelius", "--tax-year", "2001", "--code", "K"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QFile file(cli.folder + QStringLiteral("/Akelius.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray akelius = file.readAll();
    EXPECT_TRUE(akelius.startsWith("<K>Orkla\t")) << akelius.toStdString();
    EXPECT_TRUE(akelius.contains("\t10.01.2001\t20.06.2001\t")) << akelius.toStdString();

    const CliResult summary = cli.run({"tax-summary", "--tax-year", "2001"});
    EXPECT_EQ(summary.exitCode, 1);
    EXPECT_EQ(summary.err, kLatentResultYearMessage.arg(2003).arg(2002) + " (--tax-year)\n");
    EXPECT_EQ(summary.out, QString());
}
