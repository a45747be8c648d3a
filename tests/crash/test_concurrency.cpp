// Two fyrval-cli processes on one portfolio at nearly the same moment: a long command and a
// sale of the symbol it works on. Whichever wins, nothing is lost and no share is sold twice;
// the loser is refused with a rule's message or the message that another program is writing.
#include "../core/exchange/BrokerLines.h"
#include "BooksBalance.h"
#include "data/Codec1252.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "transactions/Sales.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace Kjøp = db::Aksjekjøp;
namespace Salg = db::Aksjesalg;
namespace Kasse = db::Transaksjon;

const QString kToday = QStringLiteral("31.12.2030");
const QString kSymbol = QStringLiteral("NHY");
const QString kRaceSale = QStringLiteral("SRACE");
constexpr double kRaceQuantity = 5000;
constexpr int kRounds = 6;
// The sale starts up to this long after the other command, so it lands before, inside or after its commit.
constexpr int kMaxDelayMs = 150;
// The start of the text a write refused for another program's lock carries.
const QString kBusyText = QStringLiteral("Et annet program skriver i porteføljen");

struct Outcome {
    int exitCode = -1;
    QString error;
};

QProcess *StartCli(const QString &folder, const QStringList &arguments, QObject *parent)
{
    auto *process = new QProcess(parent);
    process->start(QStringLiteral(FYRVAL_CLI),
                   QStringList{QStringLiteral("--folder"), folder, QStringLiteral("--today"), kToday} + arguments);
    return process;
}

Outcome Finish(QProcess *process)
{
    EXPECT_TRUE(process->waitForFinished(60000));
    return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
            QString::fromUtf8(process->readAllStandardError()).trimmed()};
}

Outcome RunCli(const QString &folder, const QStringList &arguments)
{
    QObject owner;
    return Finish(StartCli(folder, arguments, &owner));
}

void CopyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name)) << name.toStdString();
}

// The refusals a sale may meet when the lots change under it: the changed lot's message, then
// the line that the sale is stopped.
const QStringList kSaleRefusals{kMaxAntallMessage,        kLotGoneMessage,          kLotDateChangedMessage,
                                kLotAntallChangedMessage, kLotRestChangedMessage,   kLotKursChangedMessage,
                                kLotKurtasjeChangedMessage, kNoLotsForTickerMessage};
// A split refuses when a sale after its date exists; the message goes on to name the sales.
const QStringList kActionRefusals{QStringLiteral("Du har solgt følgende post(er) etter ")};

// A process either finished or was refused: exit 1 with the start of one of its rule messages,
// or exit 3 because the other held the write lock too long.
void ExpectDoneOrRefused(const Outcome &outcome, const QStringList &ruleMessages, const char *who, int round)
{
    if (outcome.exitCode == 0)
        return;
    const auto opens = [&](const QString &message) { return outcome.error.startsWith(message); };
    const bool ruleRefusal = outcome.exitCode == 1 && std::ranges::any_of(ruleMessages, opens);
    const bool busyRefusal = outcome.exitCode == 3 && outcome.error.startsWith(kBusyText);
    EXPECT_TRUE(ruleRefusal || busyRefusal)
        << "round " << round << ": " << who << " exit " << outcome.exitCode << ": " << outcome.error.toStdString();
}

double Number(Database &db, const QString &sql, const QVariantList &parameters = {})
{
    return db.scalar(sql, parameters).toDouble();
}

class Concurrency : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));

    // A portfolio of NHY bought and sold from a broker file, with one older lot that a relink
    // moves the sales to.
    void SetUp() override
    {
        setup({"import-broker", writeBrokerFile("base.txt", "B", 2000, 400), "--code", "AAA"});
        setup({"buy", "--trans", "ENHY", "--ticker", kSymbol, "--date", "1.6.1999", "--qty", "1000", "--price", "5"});
    }

    void setup(const QStringList &arguments) const
    {
        const Outcome outcome = RunCli(ready, arguments);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.error.toStdString();
    }

    // Buys of 100 and every third trade a sale of 150, on consecutive days from the year given.
    QString writeBrokerFile(const QString &name, const QString &prefix, int year, int trades) const
    {
        std::vector<TradeLine> lines;
        for (int i = 0; i < trades; ++i) {
            const bool sale = i % 3 == 2;
            lines.push_back({.reference = prefix + (sale ? QStringLiteral("S") : QStringLiteral("K")) + QString::number(i),
                             .code = kSymbol,
                             .side = sale ? "S" : "B",
                             .date = QDate(year, 1, 3).addDays(i).toString("yyyyMMdd"),
                             .quantity = sale ? "150" : "100",
                             .price = QString::number(10 + i % 50),
                             .brokerage = QString::number(i % 30)});
        }
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeLegacyLines(path, BrokerFileLines({SecLine("NO0000000001", "NHY ASA", kSymbol)}, lines)));
        return path;
    }

    static int lotCount(const QString &folder)
    {
        const std::unique_ptr<Database> db =
            Database::open(folder + "/" + db::AksjeFil, Database::Mode::ReadWriteExisting);
        return int(Number(*db, QStringLiteral("SELECT count(*) FROM %1").arg(quoted(Kjøp::table))));
    }

    // Runs `command` and the sale side by side on fresh copies of the ready portfolio, the
    // sale started a seeded moment later, and checks the books after each round; `landed`
    // checks that the command's own work is whole when it reports success.
    void raceWithSale(const QStringList &command, const QStringList &commandRefusals, quint32 seed,
                      const std::function<void(const QString &folder)> &landed = {}) const
    {
        QRandomGenerator random(seed);
        const QString round = dir.filePath(QStringLiteral("round"));
        int salesDone = 0;
        int commandsDone = 0;
        for (int i = 0; i < kRounds; ++i) {
            CopyFolder(ready, round);
            QObject owner;
            QProcess *other = StartCli(round, command, &owner);
            QThread::msleep(random.bounded(kMaxDelayMs));
            QProcess *sale = StartCli(round,
                                      {"sell", "--trans", kRaceSale, "--ticker", kSymbol, "--date", "15.6.2030",
                                       "--qty", QString::number(kRaceQuantity), "--price", "100"},
                                      &owner);
            const Outcome otherOutcome = Finish(other);
            const Outcome saleOutcome = Finish(sale);
            ExpectDoneOrRefused(otherOutcome, commandRefusals, "the other command", i);
            ExpectDoneOrRefused(saleOutcome, kSaleRefusals, "the sale", i);
            checkBooks(round, saleOutcome.exitCode == 0, i);
            if (landed && otherOutcome.exitCode == 0)
                landed(round);
            salesDone += saleOutcome.exitCode == 0;
            commandsDone += otherOutcome.exitCode == 0;
        }
        std::printf("%s: the sale done in %d, the command in %d of %d rounds\n", qPrintable(command.first()), salesDone,
                    commandsDone, kRounds);
    }

    static void checkBooks(const QString &folder, bool saleDone, int round)
    {
        const std::unique_ptr<Database> db =
            Database::open(folder + "/" + db::AksjeFil, Database::Mode::ReadWriteExisting);
        ExpectBooksBalance(*db);

        // The sale is whole or absent: its rows and its one cash entry together.
        const double sold = Number(*db, QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = ?")
                                            .arg(quoted(Salg::Antall), quoted(Salg::table), quoted(Salg::Transnummer)),
                                   {kRaceSale});
        const double entries = Number(*db, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                               .arg(quoted(Kasse::table), quoted(Kasse::Transnummer)),
                                      {kRaceSale});
        EXPECT_DOUBLE_EQ(sold, saleDone ? kRaceQuantity : 0) << "round " << round;
        EXPECT_EQ(entries, saleDone ? 1 : 0) << "round " << round;

        // No share sold twice: no lot below zero, and no more sold than bought.
        EXPECT_EQ(Number(*db, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < 0").arg(quoted(Kjøp::table), quoted(Kjøp::Rest))),
                  0)
            << "round " << round;
        const double bought = Number(*db, QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = ?")
                                              .arg(quoted(Kjøp::Antall), quoted(Kjøp::table), quoted(Kjøp::Ticker)),
                                     {kSymbol});
        const double soldFromLots = Number(*db, QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = ? AND %4 <> ''")
                                                    .arg(quoted(Salg::Antall), quoted(Salg::table), quoted(Salg::Ticker),
                                                         quoted(Salg::Transnummer_Kjøp)),
                                           {kSymbol});
        EXPECT_LE(soldFromLots, bought) << "round " << round;
    }
};

TEST_F(Concurrency, SaleDuringRelink)
{
    raceWithSale({"relink"}, {}, 11);
}

TEST_F(Concurrency, SaleDuringBrokerImport)
{
    // Two of every three trades in the file are buys, each a lot of its own.
    constexpr int kTrades = 300;
    const int lotsBefore = lotCount(ready);
    raceWithSale({"import-broker", writeBrokerFile("race.txt", "R", 2001, kTrades), "--code", "BBB"}, {}, 12,
                 [&](const QString &folder) { EXPECT_EQ(lotCount(folder), lotsBefore + kTrades * 2 / 3); });
}

TEST_F(Concurrency, SaleDuringCorporateAction)
{
    raceWithSale({"action", "adjust", kSymbol, "--date", "1.1.2030", "--factor", "1:2"}, kActionRefusals, 13);
}

} // namespace
