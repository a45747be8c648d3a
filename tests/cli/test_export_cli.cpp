// fyrval-cli export-text, end to end on a portfolio folder.
#include "CliRunner.h"

#include "migration/AccessReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

// The Access fixture's path is built from a macro set at build time.
const QString kNwind = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/nwind.mdb");

// Returns an empty array when the file cannot be opened. A missing file then fails every
// startsWith, contains and equality check against real content.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CliExport, WritesThePortfolioOrRefusesAFolderThatIsNotThere)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"security", "add", "NHY", "--name", "Norsk Hydro"}).exitCode, 0);

    const CliResult own = cli.run({"export-text"});
    // Without --out, the text file is written inside the portfolio folder.
    const QString written = cli.folder + "/EXPORT.TXT";
    EXPECT_EQ(own.exitCode, 0) << own.err.toStdString();
    EXPECT_EQ(own.out, "Filen er eksportert til " + written + "\n");
    // The export uses CR LF line ends, a bracketed section line per table, and quoted field names
    // and values.
    EXPECT_TRUE(contents(written).startsWith("[Hushol,Verdipapir2]\r\n\"TICKER\",\"BESKRIVELSE\","));
    EXPECT_TRUE(contents(written).contains("\r\n\"NHY\",\"Norsk Hydro\","));

    const QString chosen = cli.dir.filePath("kopi.txt");
    EXPECT_EQ(cli.run({"export-text", "--out", chosen}).exitCode, 0);
    // --out writes the same bytes, only to the chosen path.
    EXPECT_EQ(contents(chosen), contents(written));

    const CliResult missing = cli.run({"export-text", "--from", cli.dir.filePath("QPS")});
    EXPECT_EQ(missing.exitCode, 1);
    // A --from folder that does not exist is refused with exit 1 and this exact message.
    EXPECT_EQ(missing.err, "Feil sti for Fyrval QPS!\n");
    // A bare argument instead of --from is a usage error.
    EXPECT_EQ(cli.run({"export-text", "QPS"}).exitCode, 2);
}

TEST(CliExport, ReadsAnOldAccessLedgerWithoutChangingItAndReportsADamagedOne)
{
    if (!AccessReader::available())
        GTEST_SKIP() << "fyrval-mdb was not built (libmdb missing): Access files unread";
    if (!QFile::exists(kNwind))
        GTEST_SKIP() << "the Access fixtures are absent";
    CliRunner cli;
    const QString old = cli.dir.filePath("QPS");
    QDir().mkpath(old);
    // The old ledger is placed as Aksje.mdb in a QPS folder, and the export is written beside it.
    ASSERT_TRUE(QFile::copy(kNwind, old + "/Aksje.mdb"));
    const QByteArray before = contents(old + "/Aksje.mdb");

    const CliResult result = cli.run({"export-text", "--from", old});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The ledger's bytes are unchanged after the export.
    EXPECT_EQ(contents(old + "/Aksje.mdb"), before);
    EXPECT_TRUE(contents(old + "/EXPORT.TXT").contains("\r\n[Hushol,Orders]\r\n\"OrderID\",\"CustomerID\","));

    QFile damaged(old + "/Aksje.mdb");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Keeping only the first 100000 bytes makes a damaged ledger.
    damaged.write(before.left(100000));
    damaged.close();
    const CliResult failed = cli.run({"export-text", "--from", old});
    // An unreadable ledger is a file failure, code 3, and the message names the file.
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_TRUE(failed.err.startsWith("Kan ikke lese Access-filen " + old + "/Aksje.mdb: "))
        << failed.err.toStdString();
}
