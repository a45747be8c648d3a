/*
 * Tests the init and settings commands. Init creates AKSJE.MDB and HISTORY.MDB. The listing shows
 * values derived from stored ones, and "settings set" applies range rules with exit 1 and parse or
 * name errors with exit 2. A refused command writes nothing, and a portfolio file that is no
 * database makes every command fail, stays byte for byte unchanged and gets no HISTORY.MDB beside
 * it.
 */
#include "CliRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST(CliSettings, InitCreatesBothFilesAndSettingsShowsTheDerivedValues)
{
    CliRunner cli;
    const CliResult init = cli.run({"init"});
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(cli.folder + "/AKSJE.MDB"));
    EXPECT_TRUE(QFileInfo::exists(cli.folder + "/HISTORY.MDB"));

    const CliResult settings = cli.run({"settings"});
    ASSERT_EQ(settings.exitCode, 0);
    // RateFormat follows KursPresisjon: the default precision of 2 gives two zeros after the
    // point, and precision 3 gives "#,##0.000".
    EXPECT_EQ(ListedValue(settings.out, "KursPresisjon"), "2");
    EXPECT_EQ(ListedValue(settings.out, "RateFormat"), "#,##0.00");
    EXPECT_EQ(ListedValue(settings.out, "SplitWords"), "true");
}

TEST(CliSettings, SetAppliesTheWindowsRulesAndMessages)
{
    CliRunner cli;
    // "010102" is read as day, month and two-digit year, so it becomes 2002-01-01. "nei" turns
    // SplitWords off.
    const CliResult set = cli.run({"settings", "set", "Min_Kurtasje=95", "Kurtasje_Prosent=0.05",
                                   "KursPresisjon=3", "Firmanavn=Ærlig Øks", "Dato_Start=010102", "DelOrd=nei"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    CliResult shown = cli.run({"settings"});
    EXPECT_EQ(ListedValue(shown.out, "Kurtasje_Prosent"), "0.05");
    EXPECT_EQ(ListedValue(shown.out, "Firmanavn"), "Ærlig Øks");
    EXPECT_EQ(ListedValue(shown.out, "Dato_Start"), "2002-01-01");
    EXPECT_EQ(ListedValue(shown.out, "RateFormat"), "#,##0.000");
    EXPECT_EQ(ListedValue(shown.out, "SplitWords"), "false");

    // A setting that is not named keeps its value; so does the stored start date.
    ASSERT_EQ(cli.run({"settings", "set", "VPS_Gebyr=10"}).exitCode, 0);
    shown = cli.run({"settings"});
    EXPECT_EQ(ListedValue(shown.out, "Dato_Start"), "2002-01-01");
    EXPECT_EQ(ListedValue(shown.out, "Min_Kurtasje"), "95");

    struct Case {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    const Case refused[] = {
        {{"Kurtasje_Prosent=2,5"}, 1, "Kurtasje Prosent kan ikke være større enn 2 %"},
        {{"Min_Kurtasje=-1"}, 1, "Minimum kurtasje kan ikke være negativ"},
        {{"InntektProsent=101"}, 1, "Med den skatteprosenten, er det kanskje bedre å investere i noe annet enn aksjer!!!"},
        {{"Min_Kurtasje=mye"}, 2, "Min_Kurtasje"},
        {{"Dato_Slutt=ab"}, 2, "Dato_Slutt"},
        {{"Ukjent=1"}, 2, "Ukjent"},
        {{QStringLiteral("AkeliusKode=") + QString(51, QLatin1Char('x'))}, 1, "AkeliusKode"},
    };
    for (const Case &c : refused) {
        // Each refused command also sets VPS_Gebyr=99 before the bad assignment. The check after
        // the loop finds 10, showing that a refusal discards the whole command, including its
        // valid assignments.
        const CliResult result = cli.run(QStringList{"settings", "set", "VPS_Gebyr=99"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    // Nothing of a refused command is written.
    EXPECT_EQ(ListedValue(cli.run({"settings"}).out, "VPS_Gebyr"), "10");
}

TEST(CliSettings, ForeignPortfolioFileMakesEveryCommandFailAndStaysIdentical)
{
    CliRunner cli;
    ASSERT_TRUE(QDir().mkpath(cli.folder));
    const QString path = cli.folder + "/AKSJE.MDB";
    // The 200 repeated text lines give a file that is clearly not a database. Its exact bytes are
    // kept so the end can prove that no command touched it.
    const QByteArray content = QByteArray("Dette er ingen database.\r\n").repeated(200);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    for (const QStringList &arguments : {QStringList{"init"}, QStringList{"settings"},
                                         QStringList{"settings", "set", "VPS_Gebyr=1"}}) {
        const CliResult result = cli.run(arguments);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.err.contains(path)) << result.err.toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    EXPECT_FALSE(QFileInfo::exists(cli.folder + "/HISTORY.MDB"));
}

TEST(CliSettings, UsageErrorsExitWithTwo)
{
    CliRunner cli;
    // The four usage errors are an unknown command, an unknown option before the command, "set"
    // with no assignment, and an assignment without "=".
    EXPECT_EQ(cli.run({"nosuchcommand"}).exitCode, 2);
    EXPECT_EQ(cli.run({"--bogus", "init"}).exitCode, 2);
    EXPECT_EQ(cli.run({"settings", "set"}).exitCode, 2);
    EXPECT_EQ(cli.run({"settings", "set", "VPS_Gebyr"}).exitCode, 2);
}
