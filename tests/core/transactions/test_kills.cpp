// Another process killed at random moments while it writes the portfolio: afterwards the
// file is sound and the books are as before or as after its command, never between.
#include "TradePortfolio.h"

#include "KillTest.h"
#include "prices/PriceTable.h"
#include "register/PendingPriceMoves.h"
#include "register/Register.h"
#include "transactions/TradeTables.h"

#include <QDir>

namespace {

// The number of rounds in each test; every round kills a child process once, at a moment drawn
// from the seeded generator.
constexpr int kKills = 50;

// A session of the child process on the portfolio folder.
struct ChildSession {
    // Declared before session so that it is constructed first: members are built in declaration
    // order, and session takes this prompter in its constructor.
    ScriptedPrompter prompter;
    Session session;
    explicit ChildSession(const QString &folder) : session(folder, prompter)
    {
        // Today is fixed before StartSession, so every round starts with the same date.
        session.setToday(QDate(2003, 8, 15));
        StartSession(session);
    }
};

// SQLite's integrity_check returns the single text "ok" when the file has no damage, which is what
// each round expects.
QString integrity(Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

} // namespace

TEST(Kills, AFirstStartCutShortLeavesAFolderThatStarts)
{
    QTemporaryDir dir;
    // A fixed seed makes the kill moments repeat from run to run.
    QRandomGenerator random(1);
    for (int round = 0; round < kKills; ++round) {
        // Each round uses a new folder, so each kill lands during a first start.
        const QString folder = dir.filePath(QString::number(round));
        KillDuring([&] { ChildSession child(folder); }, random, 30000);

        ScriptedPrompter prompter;
        Session session(folder, prompter);
        // The parent must start normally on whatever the killed first start left behind.
        ASSERT_NO_THROW(StartSession(session)) << "round " << round;
        EXPECT_EQ(integrity(*session.MainDatabase), "ok") << "round " << round;
        EXPECT_TRUE(session.HistoryDatabase) << "round " << round;
        EXPECT_EQ(session.RateFormat, "#,##0.00") << "round " << round;
        // No AKSJE.MDB.ny file may remain once the start has finished.
        EXPECT_FALSE(QFile::exists(folder + "/AKSJE.MDB.ny")) << "round " << round;
    }
}

TEST(Kills, ALotChangedWhileKilledIsAsBeforeOrAsAfterWithItsSales)
{
    TradePortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "10");
    p.sell("S1", "NHY", "01.02.2003", "30", "20");
    QRandomGenerator random(2);
    for (int round = 0; round < kKills; ++round) {
        KillDuring(
            [&] {
                ChildSession child(p.dir.path());
                // An endless loop that alternates Kurs between 10 and 12 keeps the child saving
                // until it is killed, so the kill lands somewhere inside a save.
                for (int i = 0;; ++i) {
                    // The lot is read again on each pass so that each save works on the stored
                    // state.
                    ResultSet lots = FindLot(*child.session.MainDatabase, "K1");
                    LotForm form = ShownLot(lots, child.session);
                    form.Kurs = i % 2 ? "12" : "10";
                    SaveLot(child.session, form, &lots, false);
                }
            },
            random, 40000);
        EXPECT_EQ(integrity(p.db()), "ok") << "round " << round;
        ExpectBooksBalance(p.db());
        const double kurs = NumberOrZero(p.lot("K1").value(db::Aksjekjøp::Kurs));
        EXPECT_TRUE(kurs == 10 || kurs == 12) << "round " << round;
        // The sale row's purchase price must match the lot's, which shows that the lot and its
        // sales were written together.
        EXPECT_EQ(number(p.saleRows("S1"), 0, db::Aksjesalg::Kjøpskurs), kurs) << "round " << round;
    }
}

TEST(Kills, ARenameKilledAnywhereEndsWithOneSymbolEverywhere)
{
    TradePortfolio p;
    p.security("ABC");
    p.buy("K1", "ABC", "01.01.2003", "100", "10");
    p.sell("S1", "ABC", "01.02.2003", "30", "20");
    PriceTable(*p.session->HistoryDatabase).setRate("ABC", QDate(2003, 1, 2), 10);
    QRandomGenerator random(3);
    for (int round = 0; round < kKills; ++round) {
        KillDuring(
            [&] {
                ChildSession child(p.dir.path());
                for (;;) {
                    // Renaming back and forth keeps a rename running when the kill comes.
                    RenameSecurity(child.session, "ABC", "XYZ", false);
                    RenameSecurity(child.session, "XYZ", "ABC", false);
                }
            },
            random, 40000);
        // The next start finishes a move of the prices the kill cut short.
        p.session->MainDatabase.reset();
        p.session->HistoryDatabase.reset();
        OpenPortfolio(*p.session);
        EXPECT_EQ(integrity(p.db()), "ok") << "round " << round;
        const bool abc = SecurityExists(p.db(), "ABC");
        // Exactly one of the two symbols may exist after the kill.
        EXPECT_NE(abc, SecurityExists(p.db(), "XYZ")) << "round " << round;
        const QString symbol = abc ? "ABC" : "XYZ";
        EXPECT_EQ(text(p.lot("K1"), 0, db::Aksjekjøp::Ticker), symbol) << "round " << round;
        EXPECT_EQ(text(p.saleRows("S1"), 0, db::Aksjesalg::Ticker), symbol) << "round " << round;
        EXPECT_EQ(text(p.cash("S1"), 0, db::Transaksjon::Ticker), symbol) << "round " << round;
        // The single price set before the loop must have followed the symbol into the history
        // database.
        EXPECT_EQ(PriceTable(*p.session->HistoryDatabase).prices(symbol).size(), 1) << "round " << round;
        // After reopening, no pending price move may be left over.
        EXPECT_TRUE(PendingPriceMoveTable(p.db()).all().empty()) << "round " << round;
    }
}
