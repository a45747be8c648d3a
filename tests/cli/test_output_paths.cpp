/*
 * Checks that commands writing files resolve a relative output path against the directory they
 * were started in. They must also refuse any output path that names one of the portfolio's
 * database files, whether given relatively, absolutely, through ".." or through a symbolic link.
 * runIn starts the CLI in a chosen working directory with the same --folder and --today that
 * CliRunner passes. digest hashes AKSJE.MDB before and after the refused runs to show the books
 * were not touched.
 */
#include "CliRunner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

QByteArray digest(const QString &path)
{
    QFile file(path);
    // A failed open is recorded, but the hash of the empty read is still returned.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// fyrval-cli started in `workingDir`.
CliResult runIn(const CliRunner &cli, const QString &workingDir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // --folder and --today come first, as CliRunner::run passes them, so only the working
    // directory differs from an ordinary run.
    process.start(QStringLiteral(FYRVAL_CLI),
                  QStringList{QStringLiteral("--folder"), cli.folder, QStringLiteral("--today"), cli.today} + arguments);
    // A run that does not finish within 60 seconds fails the check, yet its exit code and output
    // are still read.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(CliOutputPaths, ARelativeOutputIsWrittenWhereTheCommandStartedAndNeverOverAPortfolioFile)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "300"}).exitCode, 0);
    ASSERT_EQ(cli.run({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "10.01.2003", "--qty", "100", "--price",
                       "250"})
                  .exitCode,
              0);
    const QString elsewhere = cli.dir.filePath(QStringLiteral("annet"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    // Started in annet, the relative name oversikt.pdf must land there and not in the portfolio
    // folder.
    const CliResult written = runIn(cli, elsewhere, {"report", "Aksjeoversikt", "--pdf", "oversikt.pdf"});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(elsewhere).filePath("oversikt.pdf")));
    EXPECT_FALSE(QFile::exists(QDir(cli.folder).filePath("oversikt.pdf")));

    // The books named relatively, absolutely, through ".." and through a link.
    ASSERT_TRUE(QFile::link(QDir(cli.folder).filePath("AKSJE.MDB"), QDir(elsewhere).filePath("lenke.pdf")));
    const QByteArray books = digest(QDir(cli.folder).filePath("AKSJE.MDB"));
    // "../portefølje/..." reaches the portfolio from annet, so these cases need the portfolio
    // folder to be named portefølje beside annet; the last case names the -wal companion file
    // rather than the database itself.
    const struct {
        QString workingDir;
        QStringList arguments;
    } cases[] = {
        {cli.folder, {"report", "Aksjeoversikt", "--pdf", "AKSJE.MDB"}},
        {elsewhere, {"report", "Aksjeoversikt", "--pdf", QDir(cli.folder).filePath("HISTORY.MDB")}},
        {elsewhere, {"tax-summary", "--pdf", "../portefølje/AKSJE.MDB"}},
        {elsewhere, {"graph", "Kurs Historikk", "--tickers", "NHY", "--png", "lenke.pdf"}},
        {elsewhere, {"export-text", "--out", "../portefølje/AKSJE.MDB-wal"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliResult refused = runIn(cli, c.workingDir, c.arguments);
        EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("er en av porteføljens databasefiler")) << refused.err.toStdString();
    }
    // The books hash the same as before the refused runs, and lots still opens the portfolio.
    EXPECT_EQ(digest(QDir(cli.folder).filePath("AKSJE.MDB")), books);
    EXPECT_EQ(cli.run({"lots"}).exitCode, 0);
}
