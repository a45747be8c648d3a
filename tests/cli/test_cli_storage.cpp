// The portfolio files as another program, a cut-short start or the file system leave them.
#include "CliRunner.h"

#include "data/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace {

// Path of the main portfolio file inside the test folder.
QString mainFile(const CliRunner &cli)
{
    return cli.folder + QStringLiteral("/AKSJE.MDB");
}

} // namespace

TEST(CliStorage, AWriterHeldBackByAnotherProgramFailsInNorwegianWhileAListingGoesThrough)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"cash", "add", "--trans", "I1", "--date", "1.3.2003", "--amount", "1000"}).exitCode, 0);
    auto other = Database::open(mainFile(cli));
    // The other connection takes the write lock and keeps it until the ROLLBACK at the end. Other
    // writers wait, while readers can still read.
    other->execute(QStringLiteral("BEGIN IMMEDIATE"));

    QElapsedTimer timer;
    timer.start();
    const CliResult write = cli.run({"cash", "add", "--trans", "I2", "--date", "1.3.2003", "--amount", "5"});
    // Exit code 3 is used in these tests for failures of the files themselves: lock, link and
    // damage.
    EXPECT_EQ(write.exitCode, 3);
    EXPECT_TRUE(write.err.startsWith("Et annet program skriver i porteføljen (" + mainFile(cli) + ")"))
        << write.err.toStdString();
    // The writer gives up after the busy timeout and does not wait forever. The 4-second margin
    // covers starting the process.
    EXPECT_LT(timer.elapsed(), kBusyTimeoutMs + 4000);

    const CliResult listing = cli.run({"cash", "list"});
    EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    EXPECT_TRUE(listing.out.contains("I1\t"));
    // Releases the lock before the connection goes out of scope.
    other->execute(QStringLiteral("ROLLBACK"));
}

TEST(CliStorage, InitCreatesAMissingPriceFileAndLeavesNoHalfFileBehind)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    const QString history = cli.folder + QStringLiteral("/HISTORY.MDB");
    // The price file is removed so that the second init has to create it again.
    ASSERT_TRUE(QFile::remove(history));
    // An earlier creation cut short left its temporary file.
    QFile stray(history + QStringLiteral(".ny"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("half");
    stray.close();

    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(history));
    EXPECT_FALSE(QFile::exists(history + QStringLiteral(".ny")));
    // Exactly the two portfolio files remain. The half-written .ny file from before is gone, and
    // no new temporary file is left.
    EXPECT_EQ(QDir(cli.folder).entryList(QDir::Files), QStringList({"AKSJE.MDB", "HISTORY.MDB"}));
    // Later commands still succeed on the recreated files.
    EXPECT_EQ(cli.run({"security", "add", "NHY"}).exitCode, 0);
    EXPECT_EQ(cli.run({"security", "rename", "NHY", "NSK"}).exitCode, 0);
}

TEST(CliStorage, APortfolioFileIsNeverCreatedThroughALink)
{
    CliRunner cli;
    // The folder exists, and AKSJE.MDB is a symbolic link to a file that does not exist yet. Init
    // must refuse rather than create that target.
    ASSERT_TRUE(QDir().mkpath(cli.folder));
    const QString outside = cli.dir.filePath(QStringLiteral("utenfor.MDB"));
    ASSERT_TRUE(QFile::link(outside, mainFile(cli)));
    const CliResult init = cli.run({"init"});
    EXPECT_EQ(init.exitCode, 3);
    EXPECT_TRUE(init.err.contains("gjennom en lenke")) << init.err.toStdString();
    // Nothing was created at the link's target outside the folder.
    EXPECT_FALSE(QFile::exists(outside));
}

TEST(CliStorage, TwoTradesWithOneNewNumberAtOnceWriteOneOfThem)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"security", "add", "NHY"}).exitCode, 0);
    ASSERT_EQ(cli.run({"buy", "--trans", "K0", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1000", "--price", "100"})
                  .exitCode,
              0);
    // Eight rounds: even rounds buy and odd rounds sell. The four sales of 10 take from K0's 1000
    // shares, so they never run short.
    for (int round = 0; round < 8; ++round) {
        // Purchases and sales in turn, each pair racing for one new number.
        const bool sale = round % 2;
        const QString number = QStringLiteral("Z%1").arg(round);
        const QStringList command{sale ? "sell" : "buy", "--trans", number, "--ticker", "NHY", "--date", "1.2.2003",
                                  "--qty", "10", "--price", "100"};
        std::vector<std::unique_ptr<QProcess>> traders;
        for (int trader = 0; trader < 2; ++trader) {
            traders.push_back(std::make_unique<QProcess>());
            // Both processes are started before either is waited on, so they race for the same
            // number.
            traders.back()->start(QStringLiteral(FYRVAL_CLI),
                                  QStringList{"--folder", cli.folder, "--today", cli.today} + command);
        }
        QList<int> codes;
        for (const auto &trader : traders) {
            ASSERT_TRUE(trader->waitForFinished(60000));
            codes << trader->exitCode();
        }
        std::sort(codes.begin(), codes.end());
        // After sorting, exactly one process succeeded and the other was refused with code 1. Two
        // successes or two failures both fail.
        EXPECT_EQ(codes, QList<int>({0, 1})) << "round " << round;
        // The number appears once among the trades and once in the cash listing. The losing
        // process left neither a duplicate nor a stray cash entry.
        EXPECT_EQ(cli.run({sale ? "sales" : "lots"}).out.count(number + "\t"), 1) << "round " << round;
        EXPECT_EQ(cli.run({"cash", "list"}).out.count(number + "\t"), 1) << "round " << round;
    }
}

TEST(CliStorage, ACommandThatMeetsDamageRepairsTheFileForTheNext)
{
    CliRunner cli;
    ASSERT_EQ(cli.run({"init"}).exitCode, 0);
    {
        auto db = Database::open(mainFile(cli));
        Transaction transaction(*db);
        // 3000 rows in one transaction. Each TransType holds a marker such as mark1500mark, which
        // can be found in the file's raw bytes.
        for (int i = 1; i <= 3000; ++i)
            db->execute(QStringLiteral("INSERT INTO Transaksjon (Transnummer, TransType, Beløp) VALUES (?, ?, ?)"),
                        {QStringLiteral("T%1").arg(i), QStringLiteral("mark%1mark").arg(i), double(i)});
        transaction.commit();
    }
    {
        QFile file(mainFile(cli));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The byte offset of row 1500's marker in the whole file.
        const qint64 middle = file.readAll().indexOf("mark1500mark");
        ASSERT_GT(middle, 0);
        // Rounds down to the start of the 4096-byte block that holds the marker, e.g. 10000 / 4096
        // * 4096 = 8192. That block is then overwritten with 0xA5 bytes.
        file.seek(middle / 4096 * 4096);
        file.write(QByteArray(4096, '\xA5'));
    }
    // A command that does not read the damaged page is not held up by it.
    EXPECT_EQ(cli.run({"settings"}).exitCode, 0);

    const CliResult damaged = cli.run({"cash", "list"});
    // The first command that reads the damaged block reports the damage and repairs it. It keeps
    // the damaged file under the .skadet suffix.
    EXPECT_EQ(damaged.exitCode, 3);
    EXPECT_TRUE(damaged.err.contains("er skadet")) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains("er reparert")) << damaged.err.toStdString();
    EXPECT_TRUE(QFile::exists(mainFile(cli) + ".skadet"));
    // Nothing of the damaged file's journal is left beside it: it held no data.
    EXPECT_EQ(QDir(cli.folder).entryList(QDir::Files), QStringList({"AKSJE.MDB", "AKSJE.MDB.skadet", "HISTORY.MDB"}));

    // The repair says how many rows of the table it could not save, and the rest are there.
    const QRegularExpressionMatch lost =
        QRegularExpression(QStringLiteral("Tabellen Transaksjon: (\\d+) rader kunne ikke reddes\\.")).match(damaged.err);
    ASSERT_TRUE(lost.hasMatch()) << damaged.err.toStdString();
    const CliResult repaired = cli.run({"cash", "list"});
    EXPECT_EQ(repaired.exitCode, 0) << repaired.err.toStdString();
    EXPECT_TRUE(repaired.out.contains("T1\t"));
    EXPECT_TRUE(repaired.out.contains("T3000\t"));
    // Each cash row starts on a new line with T, and the header does not. So the row count must be
    // 3000 minus the lost rows, with the first and last rows present.
    EXPECT_EQ(repaired.out.count(QStringLiteral("\nT")), 3000 - lost.captured(1).toInt());
}
