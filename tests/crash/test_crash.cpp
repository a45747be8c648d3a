// fyrval-cli killed with SIGKILL at random moments of its long commands. After every kill both
// database files are sound, the books balance, and each file holds exactly what it held before
// the command or exactly what the whole command leaves, never a part of it.
#include "../core/exchange/BrokerLines.h"
#include "BooksBalance.h"
#include "KillTest.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kKills = 50;
const QString kToday = QStringLiteral("31.12.2030");
const QStringList kSymbols{QStringLiteral("NHY"), QStringLiteral("STL"), QStringLiteral("ORK"), QStringLiteral("TEL")};
// Trades per symbol in the broker file; sized so that each command runs a few hundred milliseconds.
constexpr int kTradesPerSymbol = 400;
constexpr int kPriceDays = 1000;

// The argument vector of one fyrval-cli run, built before any fork so the child only executes.
class CliCall {
public:
    CliCall(const QString &folder, const QStringList &arguments)
    {
        const QStringList all = QStringList{QStringLiteral(FYRVAL_CLI), QStringLiteral("--folder"), folder,
                                            QStringLiteral("--today"), kToday} + arguments;
        for (const QString &argument : all)
            m_bytes.push_back(argument.toLocal8Bit());
        for (QByteArray &bytes : m_bytes)
            m_argv.push_back(bytes.data());
        m_argv.push_back(nullptr);
    }

    // In a forked child: becomes fyrval-cli, its output discarded.
    [[noreturn]] void exec() const
    {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execv(m_argv.front(), m_argv.data());
        _exit(127);
    }

    // Runs to the end; the microseconds from the fork to the exit, as KillDuring counts them.
    int runToEnd() const
    {
        QElapsedTimer timer;
        timer.start();
        const pid_t child = fork();
        if (child == 0)
            exec();
        int status = -1;
        waitpid(child, &status, 0);
        const int micros = int(timer.nsecsElapsed() / 1000);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << m_bytes.at(5).toStdString() << " failed";
        return micros;
    }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_argv;
};

void CopyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

QString Integrity(Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// Every table of the file, by name, each row by rowid with its values' types.
QString Dump(Database &db)
{
    QStringList lines;
    QStringList tables;
    for (const TableInfo &table : Catalog(db).tables())
        if (!table.isView)
            tables << table.name;
    tables.sort();
    for (const QString &table : tables) {
        lines << "[" + table + "]";
        const ResultSet rows = db.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table)));
        for (int i = 0; i < rows.count(); ++i) {
            QStringList values{QString::number(rows.row(i).rowid)};
            for (const QVariant &value : rows.row(i).values)
                values << (value.isNull() ? QStringLiteral("NULL")
                                          : QString::fromLatin1(value.typeName()) + ":" + value.toString());
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

struct FolderDump {
    QString main;
    QString history;
    bool operator==(const FolderDump &) const = default;
};

// Opens the folder's files as the next program would (SQLite rolls back what a kill left
// half-written), checks the file and the books, and dumps both files.
FolderDump CheckedDump(const QString &folder, int round)
{
    FolderDump dump;
    {
        const std::unique_ptr<Database> db = Database::open(folder + "/" + db::AksjeFil, Database::Mode::ReadWriteExisting);
        EXPECT_EQ(Integrity(*db), "ok") << "round " << round;
        ExpectBooksBalance(*db);
        dump.main = Dump(*db);
    }
    const std::unique_ptr<Database> history =
        Database::open(folder + "/" + db::HistoryFil, Database::Mode::ReadWriteExisting);
    EXPECT_EQ(Integrity(*history), "ok") << "round " << round;
    dump.history = Dump(*history);
    return dump;
}

// A portfolio folder made ready by setup commands, then one command run once to its end and
// killed at uniformly random moments of its measured run time, from a fresh copy each time.
class Crash : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));

    void SetUp() override { startReady(); }

    // A new portfolio whose price layout is a date line "#YYYYMMDD" and then "NO<symbol>,<rate>" lines.
    void startReady() const
    {
        QDir(ready).removeRecursively();
        setup({"file-format", "set", "CommaSeparated=-1", "Comma0=2", "RatesFromVikingen=1"});
    }

    void setup(const QStringList &arguments) const { CliCall(ready, arguments).runToEnd(); }

    // A broker file of buys and sales of every symbol, on consecutive days from 2000.
    QString writeBrokerFile() const
    {
        QStringList secLines;
        std::vector<TradeLine> trades;
        for (int s = 0; s < kSymbols.size(); ++s) {
            const QString &symbol = kSymbols.at(s);
            secLines << SecLine(QStringLiteral("NO000000000%1").arg(s), symbol + " ASA", symbol);
            for (int i = 0; i < kTradesPerSymbol; ++i) {
                const bool sale = i % 3 == 2;
                trades.push_back({.reference = (sale ? QStringLiteral("S") : QStringLiteral("K")) + symbol + QString::number(i),
                                  .code = symbol,
                                  .side = sale ? "S" : "B",
                                  .date = QDate(2000, 1, 3).addDays(i).toString("yyyyMMdd"),
                                  .quantity = sale ? "150" : "100",
                                  .price = QString::number(10 + (i * 7 + s) % 50),
                                  .brokerage = QString::number(i % 30)});
            }
        }
        const QString path = dir.filePath(QStringLiteral("megler.txt"));
        EXPECT_TRUE(writeLegacyLines(path, BrokerFileLines(secLines, trades)));
        return path;
    }

    QString writePriceFile() const
    {
        QStringList lines;
        for (int day = 0; day < kPriceDays; ++day) {
            lines << "#" + QDate(2001, 1, 1).addDays(day).toString("yyyyMMdd");
            for (int s = 0; s < kSymbols.size(); ++s)
                lines << QStringLiteral("NO%1,%2").arg(kSymbols.at(s)).arg(50 + (day * 3 + s * 11) % 40);
        }
        const QString path = dir.filePath(QStringLiteral("kurser.txt"));
        EXPECT_TRUE(writeLegacyLines(path, lines));
        return path;
    }

    void importTrades() const { setup({"import-broker", writeBrokerFile(), "--code", "XXX"}); }

    // Runs the command on a copy of the ready folder to learn the files after it and its run
    // time, then kills it on fresh copies. A price save writes the history and then the register
    // in two steps: a kill between them leaves the new prices without the register's, and the
    // same command run again brings the register up to date.
    void killDuring(const QStringList &command, quint32 seed, bool historyFirst = false) const
    {
        const FolderDump before = CheckedDump(ready, -1);
        const QString round = dir.filePath(QStringLiteral("round"));
        CopyFolder(ready, round);
        const CliCall call(round, command);
        const int runMicros = call.runToEnd();
        const FolderDump after = CheckedDump(round, -1);
        ASSERT_NE(before, after) << "the command changes nothing";
        const FolderDump between{before.main, after.history};

        QRandomGenerator random(seed);
        int cutShort = 0;
        for (int i = 0; i < kKills; ++i) {
            CopyFolder(ready, round);
            KillDuring([&] { call.exec(); }, random, runMicros);
            const FolderDump found = CheckedDump(round, i);
            if (historyFirst && found == between && between != before) {
                call.runToEnd();
                EXPECT_TRUE(CheckedDump(round, i) == after) << "round " << i << ": running again does not finish it";
                continue;
            }
            EXPECT_TRUE(found == before || found == after)
                << "round " << i << ": the files hold part of the command (portfolio as before: "
                << (found.main == before.main) << ", as after: " << (found.main == after.main)
                << "; prices as before: " << (found.history == before.history)
                << ", as after: " << (found.history == after.history) << ")";
            cutShort += found == before;
        }
        // Most kills must land before the command's commit, or the test proves little.
        EXPECT_GT(cutShort, kKills / 4) << "run time " << runMicros << " µs";
        std::printf("%s: %d µs per run, %d of %d kills before the commit\n", qPrintable(command.mid(0, 2).join(' ')),
                    runMicros, cutShort, kKills);
    }
};

TEST_F(Crash, RelinkOfAllSales)
{
    importTrades();
    // An older lot of each symbol that the sales have not drawn on: relinking moves them all to it.
    for (const QString &symbol : kSymbols)
        setup({"buy", "--trans", "E" + symbol, "--ticker", symbol, "--date", "1.6.1999", "--qty", "100000", "--price", "5"});
    killDuring({"relink"}, 1);
}

TEST_F(Crash, CorporateActionAndItsUndo)
{
    importTrades();
    killDuring({"action", "adjust", "NHY", "--date", "1.1.2030", "--factor", "1:2"}, 2);
    setup({"action", "adjust", "NHY", "--date", "1.1.2030", "--factor", "1:2"});
    killDuring({"action", "undo", "NHY", "2030-01-01", "Justering"}, 3);
}

TEST_F(Crash, BrokerImport)
{
    killDuring({"import-broker", writeBrokerFile(), "--code", "XXX"}, 4);
}

TEST_F(Crash, PriceLoad)
{
    importTrades();
    killDuring({"prices", "import", writePriceFile()}, 5, true);
}

TEST_F(Crash, TextImport)
{
    importTrades();
    const QString exported = dir.filePath(QStringLiteral("EXPORT.TXT"));
    setup({"export-text", "--out", exported});
    startReady();
    killDuring({"import-text", exported}, 6);
}

} // namespace
