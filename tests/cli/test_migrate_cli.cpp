// fyrval-cli migrate, end to end on a folder holding an old Access AKSJE.MDB.
#include "CliRunner.h"

#include "data/FileCheck.h"
#include "migration/AccessReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// The Access fixture shared with other test suites; when it or the Access reader is absent, the
// test is skipped.
const QString kNwind = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/nwind.mdb");

// An unreadable file gives an empty array, so two missing files compare equal.
QByteArray sha1(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

} // namespace

TEST(CliMigrate, PutsAWorkingPortfolioBesideTheOldFileAndRefusesToDoItTwice)
{
    if (!AccessReader::available() || !QFile::exists(kNwind))
        GTEST_SKIP() << "no Access reader or no Access fixture";
    CliRunner cli;
    // The new portfolio goes beside the old file, not into the folder of --folder.
    const QString old = cli.dir.filePath("gammel/AKSJE.MDB");
    ASSERT_TRUE(QDir().mkpath(cli.dir.filePath("gammel")));
    ASSERT_TRUE(QFile::copy(kNwind, old));

    // The old file is kept byte for byte as AKSJE.MDB.access. A new portfolio takes its place and
    // is recognised as a portfolio file, and the --folder folder is never created.
    const CliResult migrated = cli.run({"migrate", old});
    EXPECT_EQ(migrated.exitCode, 0) << migrated.err.toStdString();
    EXPECT_TRUE(migrated.out.contains("Den gamle filen er beholdt uendret som " + old + ".access")) <<
        migrated.out.toStdString();
    EXPECT_TRUE(migrated.out.contains("Verdipapir2: 0"));
    EXPECT_EQ(sha1(old + ".access"), sha1(kNwind));
    EXPECT_EQ(foreignFileMessage(old), QString());
    EXPECT_FALSE(QFileInfo::exists(cli.folder));

    // Later commands now use the migrated portfolio in gammel.
    cli.folder = cli.dir.filePath("gammel");
    const CliResult added = cli.run({"security", "add", "NHY", "--name", "Norsk Hydro"});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();

    const QByteArray portfolio = sha1(old);
    // The path is no longer an Access file, so migrate refuses it, leaves it unchanged and makes
    // no second .access copy.
    const CliResult again = cli.run({"migrate", old});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("er ikke en Access-database")) << again.err.toStdString();
    EXPECT_EQ(sha1(old), portfolio);
    EXPECT_FALSE(QFileInfo::exists(old + ".access2"));
}
