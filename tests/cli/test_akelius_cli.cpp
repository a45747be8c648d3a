/*
 * Tests the akelius command, which writes a report's lines to Akelius.txt in the portfolio folder.
 * The expected bytes come from running the core in-process over the same folder: a session with
 * the CLI's fixed date, LagRapport over the saved period, then AkeliusLines with the code in angle
 * brackets as prefix, each line in Windows-1252 ending in CRLF. The tests cover the code taken
 * from the option before the settings, a report with no records, the tax-year path used when no
 * report is named, and refusals that leave no file.
 */
#include "CliRunner.h"

#include "ScriptedPrompter.h"
#include "data/Codec1252.h"
#include "reports/Akelius.h"
#include "reports/Reports.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QFile>

namespace {

// A sale of a security whose name needs the code page, in the saved report period.
void buildPortfolio(const CliRunner &cli)
{
    // The settings fix the report period to 2003 so the March sale falls inside it. The ticker and
    // name use Ø, Æ and Å, which only come out right through the code page.
    const QList<QStringList> steps = {
        {"settings", "set", "Dato_Start=01.01.2003", "Dato_Slutt=31.12.2003"},
        {"security", "add", "SKØ", "--name", "Skøyen Ærfugl Å/S", "--price", "12"},
        {"buy", "--trans", "K1", "--ticker", "SKØ", "--date", "01.02.2003", "--qty", "300", "--price", "10",
         "--brokerage", "25"},
        {"sell", "--trans", "S1", "--ticker", "SKØ", "--date", "15.03.2003", "--qty", "300", "--price", "12,5",
         "--brokerage", "25"},
    };
    // ASSERT in a void helper returns only from the helper; the calling test goes on and fails on
    // its later checks.
    for (const QStringList &step : steps) {
        const CliResult result = cli.run(step);
        ASSERT_EQ(result.exitCode, 0) << step.join(' ').toStdString() << ": " << result.err.toStdString();
    }
}

// The file the export must write: the core's lines of the report over the same folder (a tax
// report of the given tax year).
QByteArray expectedFile(const CliRunner &cli, const QString &name, const QString &prefix, int taxYear = 0)
{
    ScriptedPrompter prompter;
    Session session(cli.folder, prompter);
    // This matches CliRunner's --today of 15.08.2003, so the core sees the same date as the
    // command.
    session.setToday(QDate(2003, 8, 15));
    StartSession(session);
    session.CurrentReportName = name;
    // Only the tax report asks for a tax year; the scripted prompter answers that question with
    // the given year.
    if (taxYear != 0) {
        prompter.expectInput(kTaxYearQuestion.id, QString::number(taxYear));
        AskTaxYear(session);
    }
    QByteArray bytes;
    // Each line goes through toWindows1252 and gets CRLF, the form the exported file must take
    // byte for byte.
    for (const QString &line : AkeliusLines(LagRapport(session, ReportPeriodFromSettings(session)), prefix))
        bytes += toWindows1252(line) + "\r\n";
    return bytes;
}

QByteArray akeliusFile(const CliRunner &cli)
{
    QFile file(cli.folder + QStringLiteral("/Akelius.txt"));
    // A missing file reads as empty, the same as an emptied one, so RefusalsWriteNothing checks
    // existence instead.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CliAkelius, WritesTheReportWithTheCodeAndSaysWhere)
{
    CliRunner cli;
    buildPortfolio(cli);
    const QString message = kAkeliusExportedMessage + cli.folder + QStringLiteral("/Akelius.txt\n");

    // The code Å1 is not ASCII, so the prefix is encoded along with the rest of the line.
    const CliResult answered = cli.run({"akelius", "--report", "Realisert Gevinst", "--code", "Å1"});
    ASSERT_EQ(answered.exitCode, 0) << answered.err.toStdString();
    EXPECT_EQ(answered.out, message);
    EXPECT_EQ(akeliusFile(cli), expectedFile(cli, report::RealisertGevinst, QStringLiteral("<Å1>")));

    // The option goes before the settings' code; without it the settings' code is used.
    ASSERT_EQ(cli.run({"settings", "set", "AkeliusKode=Bø42"}).exitCode, 0);
    // ZZZ given on the command line wins over Bø42 stored in the settings.
    const CliResult given = cli.run({"akelius", "--report", "Realisert Gevinst", "--code", "ZZZ"});
    EXPECT_EQ(given.out, message);
    EXPECT_EQ(akeliusFile(cli), expectedFile(cli, report::RealisertGevinst, QStringLiteral("<ZZZ>")));
    const CliResult stored = cli.run({"akelius", "--report", "Realisert Gevinst"});
    EXPECT_EQ(stored.out, message);
    EXPECT_EQ(akeliusFile(cli), expectedFile(cli, report::RealisertGevinst, QStringLiteral("<Bø42>")));

    // A report without records empties the file and says so as the report does.
    const CliResult empty = cli.run({"akelius", "--report", "Utbytte"});
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_EQ(empty.out, QString());
    // The no-records message goes to stderr while the exit code stays 0.
    EXPECT_EQ(empty.err, QString(kNoRecordsMessage + '\n'));
    // The earlier export's content is gone: the file is emptied, not left as it was.
    EXPECT_EQ(akeliusFile(cli), QByteArray());
}

// With today 15.08.2003, "last" means 2002, so only the ORK sale of June 2002 appears and the SKØ
// sale of 2003 does not.
TEST(CliAkelius, WithoutAReportItWritesTheTaxDetailsOfTheTaxYear)
{
    CliRunner cli;
    buildPortfolio(cli);
    // A sale of last year, beside this year's sale of the shared portfolio.
    const QList<QStringList> steps = {
        {"security", "add", "ORK", "--name", "Orkla", "--price", "100", "--orgnr", "910747711", "--nominal", "1,25"},
        {"buy", "--trans", "K2", "--ticker", "ORK", "--date", "10.01.2002", "--qty", "100", "--price", "80"},
        {"sell", "--trans", "S2", "--ticker", "ORK", "--date", "20.06.2002", "--qty", "40", "--price", "95"},
    };
    for (const QStringList &step : steps)
        ASSERT_EQ(cli.run(step).exitCode, 0) << step.join(' ').toStdString();

    // With no --report, the command exports the detailed tax-return report of the chosen year.
    const CliResult result = cli.run({"akelius", "--tax-year", "last", "--code", "123"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, kAkeliusExportedMessage + cli.folder + QStringLiteral("/Akelius.txt\n"));
    const QByteArray file = akeliusFile(cli);
    EXPECT_EQ(file, expectedFile(cli, report::DetaljertTilSelvangivelse, QStringLiteral("<123>"), 2002));
    // Last year's one line and the totals, in the share form's cells.
    EXPECT_TRUE(file.startsWith("<123>Orkla\t910747711\t")) << file.toStdString();
    EXPECT_EQ(file.count("\r\n"), 2);
    // Thirteen tabs on each of the two lines means fourteen cells per line.
    EXPECT_EQ(file.count('\t'), 2 * 13);
}

// A missing code with none stored is exit 1 with the question text and the option to use.
// --tax-year beside a report, an unknown report and a bare report name are usage errors (exit 2).
TEST(CliAkelius, RefusalsWriteNothing)
{
    CliRunner cli;
    buildPortfolio(cli);
    const struct {
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {{"akelius", "--report", "Realisert Gevinst"}, 1, kAkeliusCodeQuestion.text + " (--code)"},
        {{"akelius", "--report", "Realisert Gevinst", "--code", "K", "--tax-year", "last"}, 2, "--tax-year"},
        {{"akelius", "--report", "Latent Resultat", "--code", "K", "--tax-year", "forrige"}, 2, "--tax-year"},
        {{"akelius", "--report", "Gevinst", "--code", "K"}, 2, "Ukjent rapport: Gevinst"},
        {{"akelius", "Utbytte"}, 2, "Utbytte"},
    };
    for (const auto &c : cases) {
        const CliResult result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(cli.folder + QStringLiteral("/Akelius.txt")));
    }
}
