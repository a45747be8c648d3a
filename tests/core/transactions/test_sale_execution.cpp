// Executing, changing and deleting a sale as one command: all of it or nothing, also when the
// process is killed in the middle or another command arrives meanwhile.
#include "TradePortfolio.h"

#include "KillTest.h"
#include "data/CommandScope.h"

#include <unistd.h>

namespace {

// Every row of the trade tables as text, in table order.
QString dump(Database &db)
{
    QString text;
    for (const QString &table : {db::Aksjekjøp::table, db::Aksjesalg::table, db::Transaksjon::table}) {
        const ResultSet rows = db.query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table)));
        for (int i = 0; i < rows.count(); ++i) {
            QStringList values;
            for (const QVariant &value : rows.row(i).values)
                values << value.toString();
            text += table + QLatin1Char('|') + values.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}

// The portfolio's sale S1 changed to `antall` shares, as the window replaces it.
SaleResult changeSale(TradePortfolio &p, const QString &antall)
{
    const ResultSet rows = p.saleRows("S1");
    SaleForm form = OpenSaleForChange(*p.session, ShownSaleRow(rows, *p.session)).form;
    form.Antall = antall;
    const LotList list = VisKjøpsliste(p.db(), "NHY", NumberOrZero(antall, p.session->notation), "S1");
    return LagreSalg(*p.session, form, list, nullptr, false, "S1", false);
}

// A portfolio of `lots` lots of ten shares of NHY and a sale S1 of half of them.
void buyLotsAndSellHalf(TradePortfolio &p, int lots)
{
    for (int i = 0; i < lots; ++i)
        p.buy(QStringLiteral("K%1").arg(i), "NHY", QDate(2000, 1, 1).addDays(i).toString("dd.MM.yyyy"), "10", "100");
    p.sell("S1", "NHY", "01.01.2003", QString::number(lots * 5), "120", "95");
}

// The sale S1 as stored: the shares its rows sold, and whether its one cash entry and the
// lots' Rest agree with them.
double soldByS1(TradePortfolio &p)
{
    const double sold = NumberOrZero(p.db().scalar(
        QStringLiteral("SELECT total(%1) FROM %2 WHERE %3 = 'S1'")
            .arg(quoted(db::Aksjesalg::Antall), quoted(db::Aksjesalg::table), quoted(db::Aksjesalg::Transnummer))));
    const ResultSet cash = p.cash("S1");
    EXPECT_EQ(cash.count(), 1);
    if (cash.count() == 1) {
        EXPECT_NEAR(number(cash, 0, db::Transaksjon::Beløp), sold * 120 - 95, 0.005);
    }
    const double rest = NumberOrZero(p.db().scalar(
        QStringLiteral("SELECT total(%1) FROM %2").arg(quoted(db::Aksjekjøp::Rest), quoted(db::Aksjekjøp::table))));
    EXPECT_NEAR(rest + sold, 10.0 * p.count(db::Aksjekjøp::table), 1e-7);
    return sold;
}

} // namespace

TEST(SaleExecution, AChangeAbortedHalfWayLeavesTheSaleAsItWas)
{
    TradePortfolio p;
    buyLotsAndSellHalf(p, 6);
    const QString before = dump(p.db());
    // The fourth row of the changed sale cannot be written; Abort ends the change.
    p.db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.%2 = 'K3' AND NEW.%3 = 'S1' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                       .arg(quoted(db::Aksjesalg::table), quoted(db::Aksjesalg::Transnummer_Kjøp),
                            quoted(db::Aksjesalg::Transnummer)));
    p.prompter.failureChoices = {FailureChoice::Abort};
    EXPECT_EQ(changeSale(p, "50").outcome, TradeOutcome::Aborted);
    p.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(dump(p.db()), before);

    ASSERT_TRUE(changeSale(p, "50").done());
    EXPECT_DOUBLE_EQ(soldByS1(p), 50);
}

TEST(SaleExecution, ADeletedSaleGivesItsSharesBackAndASecondDeleteFindsNothing)
{
    TradePortfolio p;
    buyLotsAndSellHalf(p, 4);
    ASSERT_TRUE(DeleteSale(*p.session, "S1").done());
    EXPECT_EQ(p.count(db::Aksjesalg::table), 0);
    EXPECT_TRUE(p.cash("S1").isEmpty());
    EXPECT_DOUBLE_EQ(p.rest("K0"), 10);
    const TradeResult again = DeleteSale(*p.session, "S1");
    EXPECT_EQ(again.outcome, TradeOutcome::Refused);
    EXPECT_EQ(again.message, kNoSaleToDeleteMessage);
}

TEST(SaleExecution, ACommandArrivingWhileAnotherRunsIsRefusedNotNested)
{
    TradePortfolio p;
    buyLotsAndSellHalf(p, 2);
    const QString before = dump(p.db());
    {
        CommandScope running(p.db());
        try {
            DeleteSale(*p.session, "S1");
            ADD_FAILURE() << "the second command ran inside the first";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), kCommandRunningMessage);
        }
        // The first command ends without committing: nothing of the second one stays either.
    }
    EXPECT_EQ(dump(p.db()), before);
}

// A process that holds a sale open for change, or is replacing it, is killed at random
// moments; the books are then as before or as after the change, never between.
TEST(SaleExecution, KillingAProcessThatChangesASaleLeavesTheBooksWhole)
{
    TradePortfolio p;
    buyLotsAndSellHalf(p, 300);
    QRandomGenerator random(20031215);
    for (int round = 0; round < 60; ++round) {
        const bool onlyOpen = round % 6 == 0;
        KillDuring(
            [&] {
                // The child works on its own connection, as another program would.
                ScriptedPrompter prompter;
                Session session(p.dir.path(), prompter);
                session.setToday(QDate(2003, 8, 15));
                StartSession(session);
                const ResultSet rows = FindSaleRows(*session.MainDatabase, "S1");
                const OpenedSale opened = OpenSaleForChange(session, ShownSaleRow(rows, session));
                VisKjøpsliste(*session.MainDatabase, "NHY", 1000, "S1");
                if (onlyOpen || !opened.done())
                    for (;;)
                        pause();
                for (int i = 0;; ++i) {
                    SaleForm form = opened.form;
                    form.Antall = QString::number(i % 2 ? 1500 : 1000);
                    const LotList list =
                        VisKjøpsliste(*session.MainDatabase, "NHY", NumberOrZero(form.Antall, session.notation), "S1");
                    LagreSalg(session, form, list, nullptr, false, "S1", false);
                }
            },
            random, 80000);

        EXPECT_EQ(p.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        ExpectBooksBalance(p.db());
        const double sold = soldByS1(p);
        EXPECT_TRUE(sold == 1500 || sold == 1000) << "after kill " << round << " the sale sold " << sold;
    }
}

TEST(SaleExecution, KillingAProcessThatSellsFromManyLotsLeavesTheSaleWholeOrAbsent)
{
    TradePortfolio p;
    buyLotsAndSellHalf(p, 300);
    QRandomGenerator random(20031216);
    for (int round = 0; round < 50; ++round) {
        KillDuring(
            [&] {
                ScriptedPrompter prompter;
                Session session(p.dir.path(), prompter);
                session.setToday(QDate(2003, 8, 15));
                StartSession(session);
                // A new sale of every open share, over the 150 lots S1 left open, and away again.
                const SaleForm form = PortfolioBuilder::saleForm("S2", "NHY", "01.02.2003", "1500", "130", "95");
                for (;;) {
                    LagreSalg(session, form, VisKjøpsliste(*session.MainDatabase, "NHY", 1500), nullptr, true, {},
                              false);
                    DeleteSale(session, "S2");
                }
            },
            random, 80000);
        EXPECT_EQ(p.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
        ExpectBooksBalance(p.db());
        const int rows = p.saleRows("S2").count();
        EXPECT_TRUE(rows == 0 || rows == 150) << "after kill " << round << " the sale has " << rows << " rows";
        EXPECT_EQ(p.cash("S2").count(), rows ? 1 : 0) << "after kill " << round;
    }
}
