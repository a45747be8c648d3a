// fyrval-cli upgrade, backup and security update-from, end to end on a portfolio folder.
#include "CliRunner.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

// Runs one or more semicolon-separated SQL statements on an SQLite file, so a test can alter the
// portfolio or build a source file outside the program.
void sql(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // ASSERT in a void helper only returns from the helper; the test itself carries on after a
    // failure here.
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(CliUpgrade, UpgradeBackupAndTheDealersListFromAScript)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"security", "add", "NHY", "--name", "Hydro"}).exitCode, 0);

    // A field the layout lacks is added by the command; a second run finds nothing to do.
    sql(QDir(cli.folder).filePath("AKSJE.MDB"), "ALTER TABLE Verdipapir2 DROP COLUMN ISIN");
    // With the ISIN field dropped from the register table, upgrade adds it back and names it in
    // its report.
    CliResult upgraded = cli.run({"upgrade"});
    EXPECT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.out.contains("ISIN")) << upgraded.out.toStdString();
    upgraded = cli.run({"upgrade"});
    EXPECT_EQ(upgraded.exitCode, 0);
    // The layout is now complete, so ISIN is no longer reported.
    EXPECT_FALSE(upgraded.out.contains("ISIN"));

    const QString list = cli.dir.filePath("liste.db");
    // A list in the layout update-from reads: NHY is already registered and gets a new name, while
    // ORK is not yet.
    sql(list, "CREATE TABLE Aksjer (Ticker TEXT, Name TEXT, YearRate DOUBLE, Asset DOUBLE, Recalced DOUBLE, "
              "CompanyNumber TEXT, StockType TEXT, RiskHistory TEXT, AssetNumber TEXT);"
              "INSERT INTO Aksjer VALUES ('NHY', 'Norsk Hydro', 250, NULL, NULL, NULL, NULL, NULL, 'NO0005052605');"
              "INSERT INTO Aksjer VALUES ('ORK', 'Orkla', 60, NULL, NULL, NULL, NULL, NULL, NULL)");
    const CliResult updated = cli.run({"security", "update-from", list, "--add-new"});
    EXPECT_EQ(updated.exitCode, 0) << updated.err.toStdString();
    // Only ORK is new, so one row is added.
    EXPECT_TRUE(updated.out.contains("Det ble lagt til 1 poster.")) << updated.out.toStdString();
    const QString register_ = cli.run({"security", "list"}).out;
    EXPECT_TRUE(register_.contains("Norsk Hydro"));
    EXPECT_TRUE(register_.contains("ORK"));
    // A file that does not exist makes update-from exit with 1.
    EXPECT_EQ(cli.run({"security", "update-from", cli.dir.filePath("finnes-ikke.db")}).exitCode, 1);

    const QString target = cli.dir.filePath("kopi");
    const CliResult backup = cli.run({"backup", target});
    EXPECT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    // The backup holds both database files.
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath("AKSJE.MDB")));
    EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath("HISTORY.MDB")));
    // The copy is a portfolio of its own.
    CliRunner copy;
    // The second runner is pointed at the backup folder before it runs anything, so it works on
    // the copy.
    copy.folder = target;
    EXPECT_TRUE(copy.run({"security", "list"}).out.contains("ORK"));

    // A folder that holds a portfolio is overwritten only when the question is answered Yes.
    ASSERT_EQ(copy.run({"security", "add", "EQNR", "--name", "Equinor"}).exitCode, 0);
    // The target now holds a portfolio, and without --yes the backup is refused and the copy keeps
    // EQNR.
    const CliResult refused = cli.run({"backup", target});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("har allerede en portefølje")) << refused.err.toStdString();
    EXPECT_TRUE(copy.run({"security", "list"}).out.contains("EQNR"));
    const CliResult overwritten = cli.run({"--yes", "backup", target});
    EXPECT_EQ(overwritten.exitCode, 0) << overwritten.err.toStdString();
    // Answered Yes, the backup overwrites the copy, so EQNR is gone.
    EXPECT_FALSE(copy.run({"security", "list"}).out.contains("EQNR"));
}
