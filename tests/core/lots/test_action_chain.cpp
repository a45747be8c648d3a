// Corporate actions met by what comes after them: a relink of every sale, the tax walk back
// through the lot chain, and the undo. Shares sold before an event came from the lots it closed,
// never from its new lots, and each RISK entry counts once per share.
#include "ActionPortfolio.h"

#include "DatabaseDump.h"
#include "lots/Relink.h"
#include "register/RegisterTable.h"
#include "reports/Reports.h"
#include "reports/TaxSummary.h"
#include "reports/TaxWalk.h"

#include <gtest/gtest.h>

namespace {

namespace Salg = db::Aksjesalg;

struct ChainPortfolio : ActionPortfolio {
    ChainPortfolio()
    {
        RegisterTable securities(db());
        Security nhy = *securities.find("NHY");
        nhy.BESKRIVELSE = "Norsk Hydro";
        nhy.KURS = 120;
        securities.update(nhy);
    }

    // A sale of `antall` shares taken by hand from the lot at `row` of the symbol's lot list.
    void sellByHand(const QString &number, const QString &ticker, const QString &dato, double antall,
                    std::size_t row, const QString &kurs, const QString &kurtasje)
    {
        LotList list = VisKjøpsliste(db(), ticker, antall);
        for (std::size_t i = 0; i < row; ++i)
            list = TypeIntoSolgt(std::move(list), i, 0.0, antall)->list;
        const SaleForm form = saleForm(number, ticker, dato, QString::number(antall), kurs, kurtasje);
        const SaleResult result = LagreSalg(*session, form, list, nullptr, true, {}, false);
        ASSERT_TRUE(result.done()) << result.message.toStdString();
    }

    RelinkResult relink() { return KnyttAlleSalg(*session, false); }

    // The rows of a sale as "lot:quantity@purchase price", and its realised gain.
    QString rowsOf(const QString &saleNumber)
    {
        const ResultSet rows = saleRows(saleNumber);
        QStringList items;
        for (int i = 0; i < rows.count(); ++i)
            items << text(rows, i, Salg::Transnummer_Kjøp) + QLatin1Char(':')
                         + QString::number(number(rows, i, Salg::Antall)) + QLatin1Char('@')
                         + QString::number(number(rows, i, Salg::Kjøpskurs));
        return items.join(QLatin1Char(' '));
    }
    double gainOf(const QString &saleNumber)
    {
        const ResultSet rows = saleRows(saleNumber);
        double gain = 0;
        for (int i = 0; i < rows.count(); ++i)
            gain += number(rows, i, Salg::Antall) * (number(rows, i, Salg::Kurs) - number(rows, i, Salg::Kjøpskurs))
                    - number(rows, i, Salg::Kurtasje) - number(rows, i, Salg::Kurtasje_Kjøp);
        return gain;
    }
};

} // namespace

TEST(ActionChain, ASaleBeforeABonusIssueKeepsItsLotThroughARelink)
{
    ChainPortfolio p;
    p.buy("P1", "NHY", "10.01.2003", "100", "110");
    p.buy("P2", "NHY", "12.01.2003", "100", "110");
    // 40 taken from the second lot by hand: 40 × (120 − 110) − 12 = 388.
    p.sellByHand("S1", "NHY", "01.02.2003", 40, 1, "120", "12");
    ASSERT_EQ(p.rowsOf("S1"), "P2:40@110");
    const QString before = DumpDatabase(p.db());

    ASSERT_TRUE(p.act(form(ActionKind::Fondsemisjon, "NHY", "10", "1")).done());
    // The copy lots carry the event's date: 100 × 110 / 110 and 60 × 110 / 66.
    EXPECT_EQ(text(p.lot("P1B"), 0, db::Aksjekjøp::Dato), "2003-06-01");
    EXPECT_EQ(p.relink().shortages.size(), 0u);
    EXPECT_EQ(p.rowsOf("S1"), "P2:40@110");
    EXPECT_DOUBLE_EQ(p.gainOf("S1"), 388);

    const TradeResult undone = p.undo("NHY", kEvent, "Emisjon");
    ASSERT_TRUE(undone.done()) << undone.message.toStdString();
    EXPECT_EQ(DumpDatabase(p.db()), before);
}

TEST(ActionChain, TheTaxWalkCountsEachRiskEntryOncePerShareThroughABonusIssue)
{
    ChainPortfolio p;
    RegisterTable securities(p.db());
    Security nhy = *securities.find("NHY");
    // Dated between the purchase and the event: it belongs to the old lot's time only.
    nhy.RiskHistorie = QStringLiteral("01.03.2003 : 2;");
    securities.update(nhy);
    p.buy("K1", "NHY", "01.01.2003", "100", "110");
    ASSERT_TRUE(p.act(form(ActionKind::Fondsemisjon, "NHY", "10", "1")).done());
    p.sell("S1", "NHY", "01.07.2003", "110", "130");
    // 100 old shares are 110 new ones: 2 per old share is 2 × 100 / 110 per new share, whether
    // the new share is a bonus share or one of the copy lot.
    for (const QString &lot : {QStringLiteral("K1E"), QStringLiteral("K1B")}) {
        SCOPED_TRACE(lot.toStdString());
        const TaxWalk walk = WalkSaleRow(*p.session, "S1", lot);
        ASSERT_EQ(walk.steps.size(), 2);
        EXPECT_DOUBLE_EQ(walk.riskPerShare, 2.0 * 100 / 110);
    }
}

TEST(ActionChain, EveryKindOfEventOnPartlySoldLotsKeepsTheEarlierSalesThroughARelinkAndItsUndo)
{
    struct Case {
        const char *name;
        ActionForm action;  // empty Ticker1: a dividend paid in shares
        QString listedAs;   // the symbol the event is listed under
        QString type;
    };
    const std::vector<Case> cases{
        {"split", form(ActionKind::Justering, "NHY", "1", "2"), "NHY", "Justering"},
        {"reverse split", form(ActionKind::Justering, "NHY", "3", "1"), "NHY", "Justering"},
        {"merger into a new symbol", form(ActionKind::Fusjon, "NHY", "1", "2", "NYTT", {}, "ORK"), "NHY", "Fusjon"},
        {"merger into the first symbol", form(ActionKind::Fusjon, "NHY", "1", "2", "NHY", {}, "ORK"), "NHY",
         "Fusjon"},
        {"demerger", form(ActionKind::Fisjon, "NHY", "1", "3", "NYA", "NYB"), "NHY", "Fisjon"},
        {"bonus issue", form(ActionKind::Fondsemisjon, "NHY", "10", "1"), "NHY", "Emisjon"},
        {"bonus issue into another symbol", form(ActionKind::Fondsemisjon, "NHY", "4", "1", "ORK"), "NHY",
         "Emisjon"},
        {"dividend in shares", form(ActionKind::Justering, {}, {}, {}), "NHY", "Utbytte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChainPortfolio p;
        p.buy("K1", "NHY", "01.01.2003", "100", "110", "20");
        p.buy("K2", "NHY", "01.02.2003", "100", "120", "10");
        p.buy("K3", "ORK", "01.03.2003", "50", "30", "10");
        // The first lot sold out and the second partly, before the event.
        p.sell("S0", "NHY", "15.03.2003", "100", "125", "10");
        p.sell("S1", "NHY", "01.04.2003", "40", "130", "12");
        p.sell("S2", "ORK", "20.04.2003", "20", "35", "5");
        const QString before = DumpDatabase(p.db());

        if (c.action.Ticker1.isEmpty())
            p.dividend("U1", "NHY", kEventText, "160", "2", DividendPaid::InShares);
        else
            ASSERT_TRUE(p.act(c.action).done());
        ExpectBooksBalance(p.db());
        const QString acted = DumpDatabase(p.db());

        // Every sale was dated before the event: the relink finds them all where they are.
        const RelinkResult relinked = p.relink();
        EXPECT_EQ(relinked.shortages.size(), 0u);
        EXPECT_EQ(relinked.correctedRests, 0);
        EXPECT_EQ(p.rowsOf("S0"), "K1:100@110");
        EXPECT_EQ(p.rowsOf("S1"), "K2:40@120");
        EXPECT_DOUBLE_EQ(p.gainOf("S1"), 40 * (130 - 120) - 12 - 4);
        EXPECT_EQ(p.rowsOf("S2"), "K3:20@30");
        EXPECT_EQ(DumpDatabase(p.db()), acted);

        // Brokerage paid is what the real sales paid, whatever the event wrote: S0 10 + 20,
        // S1 12 + 40 / 100 × 10, S2 5 + 20 / 50 × 10.
        p.prompter.expectInput(kTaxYearQuestion.id, "2003");
        EXPECT_DOUBLE_EQ(LagSkatteoppsummering(*p.session).brokerage, 55);

        const TradeResult undone = p.undo(c.listedAs, kEvent, c.type);
        ASSERT_TRUE(undone.done()) << undone.message.toStdString();
        EXPECT_EQ(DumpDatabase(p.db()), before);
    }
}

TEST(ActionChain, ASaleOnALotAnEventClosedKeepsWhatItTookFromIt)
{
    ChainPortfolio p;
    p.buy("K1", "NHY", "01.01.2003", "100", "50", "30");
    p.sell("S1", "NHY", "01.02.2003", "40", "60", "10");
    ASSERT_TRUE(p.act(form(ActionKind::Justering, "NHY", "1", "2")).done());
    const QString acted = DumpDatabase(p.db());

    // Deleted, the sale would give K1 back 40 shares that the split's 120 already hold.
    EXPECT_EQ(DeleteSale(*p.session, "S1").message, kClosedLotSaleDeleteMessage.arg("K1", "Justering"));
    const auto change = [&](double antall, double kurs) {
        const LotList list = VisKjøpsliste(p.db(), "NHY", antall, "S1", QDate(2003, 2, 1));
        return ExecuteSale(*p.session, {"S1", "NHY", QDate(2003, 2, 1), antall, kurs, 10}, list, false, "S1");
    };
    EXPECT_EQ(change(30, 60).message, kClosedLotSaleChangeMessage.arg("K1", "Justering"));
    EXPECT_EQ(DumpDatabase(p.db()), acted);

    // A new price over the same shares stays on the lot it drew on.
    const SaleResult repriced = change(40, 61);
    ASSERT_TRUE(repriced.done()) << repriced.message.toStdString();
    EXPECT_EQ(p.rowsOf("S1"), "K1:40@50");
    EXPECT_EQ(p.rest("K1"), 0);
    EXPECT_EQ(p.rest("K1B"), 120);
}
