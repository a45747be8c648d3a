/*
 * Tests the report command by building portfolios through CLI commands in a fresh CliRunner
 * folder, then checking stdout, stderr and exit codes. The first test compares the CLI output of
 * six reports cell for cell with the grid that LagRapport builds for the same folder through a
 * Session. The other tests check four things: a period given on the command line leaves the saved
 * settings unchanged; misplaced or malformed options are refused with exit code 2 and no output;
 * tax-year words and ticker patterns select rows; and criteria files filter a report and report a
 * bad line by its number.
 */
#include "CliRunner.h"

#include "ScriptedPrompter.h"
#include "reports/Reports.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QFile>

namespace {

// NHY bought in three lots and sold over all three, with a dividend; ORK bought and held.
void buildPortfolio(const CliRunner &cli)
{
    // The steps run in this order because the sale and dividend need the NHY lots to exist. The
    // sale of 200 NHY takes all of K1 and K2 and half of K3, so its cost is 25 100 + 13 050 + 28
    // 095 / 2 = 52 197,50.
    const QList<QStringList> steps = {
        {"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "300", "--year-price", "280"},
        {"security", "add", "ORK", "--name", "Orkla", "--price", "120", "--year-price", "110"},
        {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "10.01.2002", "--qty", "100", "--price", "250",
         "--brokerage", "100"},
        {"buy", "--trans", "K2", "--ticker", "NHY", "--date", "15.03.2002", "--qty", "50", "--price", "260",
         "--brokerage", "50"},
        {"buy", "--trans", "K3", "--ticker", "NHY", "--date", "01.02.2003", "--qty", "100", "--price", "280",
         "--brokerage", "95"},
        {"buy", "--trans", "K4", "--ticker", "ORK", "--date", "05.05.2003", "--qty", "200", "--price", "100",
         "--brokerage", "150"},
        {"sell", "--trans", "S1", "--ticker", "NHY", "--date", "20.04.2003", "--qty", "200", "--price", "310",
         "--brokerage", "200"},
        {"dividend", "--trans", "D1", "--ticker", "NHY", "--date", "05.05.2003", "--per-share", "5"},
    };
    for (const QStringList &step : steps) {
        const CliResult result = cli.run(step);
        // The failing command and its stderr are streamed, so a broken setup step names itself.
        ASSERT_EQ(result.exitCode, 0) << step.join(' ').toStdString() << ": " << result.err.toStdString();
    }
}

// The grid the core gives for the same folder and period, as the report window shows it.
QString coreGrid(const CliRunner &cli, const QString &name, const ReportPeriod &period)
{
    // The session's today is fixed, so any date the core derives from today stays fixed.
    // StartSession opens the session before the report is requested.
    ScriptedPrompter prompter;
    Session session(cli.folder, prompter);
    session.setToday(QDate(2003, 8, 15));
    StartSession(session);
    RequestReport(session, name);
    QString text;
    // Cells are joined by tabs and each row ends in a newline, which is the shape the CLI prints
    // and the test compares with.
    for (const QStringList &row : LagRapport(session, period).rows)
        text += row.join('\t') + '\n';
    return text;
}

} // namespace

TEST(CliReport, PrintsTheCellsTheReportWindowShows)
{
    CliRunner cli;
    buildPortfolio(cli);
    // The period holds the sale of 20.04.2003 and the dividend of 05.05.2003, but none of the buys
    // of 2002.
    const ReportPeriod period{QDate(2003, 1, 1), QDate(2003, 6, 30)};
    const struct {
        QString name;
        // Reports marked false get only --to, because the options tests show that --from is
        // refused for the holdings reports.
        bool readsStart;  // the holdings read only the period's end
    } reports[] = {{report::RealisertGevinst, true}, {report::Aksjeoversikt, false},
                   {report::UrealisertGevinst, false}, {report::Utbytte, true},
                   {report::Transaksjoner, true},     {report::KjøpSalgsListe, true}};
    for (const auto &[name, readsStart] : reports) {
        // --to is given as yyyy-mm-dd and --from as d.m.yyyy, so both date spellings are covered.
        QStringList arguments = {"report", name, "--to", "2003-06-30"};
        if (readsStart)
            arguments << "--from" << "1.1.2003";
        const CliResult result = cli.run(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, coreGrid(cli, name, period)) << name.toStdString();
    }

    // Resultat traced: 200 × 310 − 200 brokerage = 61 800, minus cost 52 197,50 = 9 602,50. %Flat
    // is 9 602,50 / 52 197,50 = 18,40 %. The empty second line of the grid is part of the expected
    // output.
    const CliResult gains = cli.run({"report", "Realisert Gevinst", "--from", "1.1.2003", "--to", "30.6.2003"});
    EXPECT_EQ(gains.out, "Ticker\tFirma\tDato Salg\tAntall\tKjøpskurs\tSalgskurs\tResultat\t%Flat\t%PA\tKostpris\t"
                         "Kurtasje\tKurtasje Kjøp\n"
                         "\t\t\t\t\t\t\t\t\t\t\t\n"
                         "NHY\tNorsk Hydro\t20-apr-03\t200\t260,00\t310,00\t9 602,50\t18,40\t17,11\t52 197,50\t"
                         "200,00\t47,50\n"
                         "SUM\t\t\t\t\t\t9 602,50\t18,40\t19,47\t52 197,50\t200,00\t197,50\n");
}

TEST(CliReport, ThePeriodOfTheCommandLineIsNotSaved)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"settings", "set", "Dato_Start=01.01.2002", "Dato_Slutt=31.12.2002"}).exitCode, 0);
    // The listing is captured before any report runs, so the last check can show that the reports
    // wrote nothing back.
    const QString before = cli.run({"settings"}).out;
    buildPortfolio(cli);
    // The sale of 2003 lies outside the saved period but inside the one given.
    EXPECT_FALSE(cli.run({"report", "Realisert Gevinst"}).out.contains("NHY"));
    // The end date of 1.1.2004 lies past the sale of 20.04.2003, so NHY appears only through the
    // given period.
    EXPECT_TRUE(cli.run({"report", "Realisert Gevinst", "--from", "1.1.2003", "--to", "1.1.2004"}).out.contains("NHY"));
    EXPECT_EQ(cli.run({"settings"}).out, before);
}

TEST(CliReport, RefusalsAndTheEmptyReport)
{
    CliRunner cli;
    // An empty folder still gives exit 0 and the header row on stdout, with the empty result
    // reported on stderr.
    const CliResult empty = cli.run({"report", "Utbytte"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "Ticker\tFirma/Navn\tAntall\tUtbytte\tBeløp\n");
    EXPECT_EQ(empty.err, "Ingen poster funnet for rapport\n");

    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Every case is a usage error with exit 2, and its message names the offending option or
    // report. Utbytte takes none of these options. "forrige" is not a tax-year word that Latent
    // Resultat accepts, "xx" is no date, and the criteria file does not exist.
    const Case cases[] = {
        {{"report", "Utbytte", "--explain"}, 2, "--explain"},
        {{"report", "Gevinst"}, 2, "Ukjent rapport: Gevinst"},
        {{"report", "Utbytte", "--ticker", "N*"}, 2, "--ticker"},
        {{"report", "Utbytte", "--tax-year", "last"}, 2, "--tax-year"},
        {{"report", "Latent Resultat", "--tax-year", "forrige"}, 2, "--tax-year"},
        {{"report", "Utbytte", "--from", "xx"}, 2, "--from"},
        {{"report", "Utbytte", "--criteria", "finnes-ikke.txt"}, 2, "--criteria"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
}

TEST(CliReport, TaxYearAndTradeListPatterns)
{
    CliRunner cli;
    buildPortfolio(cli);
    // Last year's latent result values the lots held at the end of 2002 at the year-end price.
    const CliResult lastYear = cli.run({"report", "Latent Resultat", "--tax-year", "last"});
    ASSERT_EQ(lastYear.exitCode, 0) << lastYear.err.toStdString();
    EXPECT_TRUE(lastYear.out.contains("NHY\tNorsk Hydro\t10-jan-02\t100\t250,00\t280,00\t"));
    EXPECT_FALSE(lastYear.out.contains("ORK"));
    const CliResult thisYear = cli.run({"report", "Latent Resultat", "--tax-year", "current"});
    EXPECT_TRUE(thisYear.out.contains("ORK\tOrkla\t05-mai-03\t200\t100,00\t120,00\t"));

    const CliResult orkla =
        cli.run({"report", "Kjøp/Salgs Liste", "--from", "1.1.2003", "--to", "31.12.2003", "--ticker", "o*"});
    ASSERT_EQ(orkla.exitCode, 0) << orkla.err.toStdString();
    EXPECT_TRUE(orkla.out.contains("\tK4\tORK\tKjøp\t"));
    EXPECT_FALSE(orkla.out.contains("NHY"));
}

TEST(CliReport, ACriteriaFileFiltersTheReportAndABadLineIsRefusedWithItsNumber)
{
    CliRunner cli;
    buildPortfolio(cli);
    // The file is written into the runner's folder and closed when the QFile goes out of scope,
    // before the CLI reads it.
    const auto writeFile = [&](const QString &name, const QByteArray &text) {
        const QString path = cli.folder + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    };
    const QString nhyOnly =
        writeFile("nhy.txt", "# NHY only, newest first\nAksjekjøp\tTicker\t=\tnhy\nsort\tAksjekjøp\tDato\tdesc\n");
    const CliResult filtered = cli.run({"report", report::Aksjeoversikt, "--criteria", nhyOnly});
    ASSERT_EQ(filtered.exitCode, 0) << filtered.err.toStdString();
    EXPECT_TRUE(filtered.out.contains("\nNHY\t"));
    EXPECT_FALSE(filtered.out.contains("ORK"));

    // The dividends are sale rows: a row on the lots' Rest takes no part there.
    const QString withRest = writeFile("rest.txt", "Aksjekjøp\tTicker\t=\tNHY\tAnd\nAksjekjøp\tRest\t>\t0\n");
    const CliResult dividends = cli.run({"report", report::Utbytte, "--criteria", withRest});
    ASSERT_EQ(dividends.exitCode, 0) << dividends.err.toStdString();
    EXPECT_TRUE(dividends.out.contains("\nNHY\t"));

    const QString badValue = writeFile("bad.txt", "# comment\nAksjekjøp\tAntall\t>\tmange\n");
    const CliResult refused = cli.run({"report", report::Aksjeoversikt, "--criteria", badValue});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Linje 2: Antall må være et tall\n");
}
