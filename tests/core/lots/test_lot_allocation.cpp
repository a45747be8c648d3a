#include "data/Notation.h"
#include "lots/LotAllocation.h"

#include <gtest/gtest.h>

namespace {

// Open lots with these Rest values (Antall equal to Rest), oldest first.
LotList lotsOf(std::initializer_list<double> rests)
{
    LotList list;
    int month = 1;
    for (const double rest : rests) {
        LotListRow row;
        row.Transnummer = QStringLiteral("K%1").arg(month);
        row.Dato = QDate(2003, month++, 1);
        row.Antall = rest;
        row.Rest = rest;
        row.Kurs = 10;
        list.push_back(row);
    }
    return list;
}

std::vector<double> solgt(const LotList &list)
{
    std::vector<double> values;
    for (const LotListRow &row : list)
        values.push_back(row.Solgt);
    return values;
}

} // namespace

TEST(LotAllocation, FirstInFirstOutTakesTheOldestLotsFirst)
{
    struct Case {
        std::initializer_list<double> rests;
        double antall;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{100, 50, 80}, 120, {100, 20, 0}},
        {{100, 50, 80}, 100, {100, 0, 0}},
        {{100, 50, 80}, 230, {100, 50, 80}},
        {{100, 50, 80}, 0, {0, 0, 0}},
        {{100, 50, 80}, 30, {30, 0, 0}},
        {{0.5, 1.25, 2}, 1.5, {0.5, 1, 0}},
        {{}, 10, {}},
        // Sums of fractions carry binary noise (0,1 + 0,2 is a little more than 0,3, and 0,3 +
        // 0,6 a little less than 0,9): the lots are still sold out, and no sliver is drawn.
        {{0.1, 0.2, 0.5}, 0.3, {0.1, 0.2, 0}},
        {{0.1, 0.2, 0.3}, 0.6, {0.1, 0.2, 0.3}},
        {{0.3, 0.6, 0.5}, 0.9, {0.3, 0.6, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(solgt(FørstInnFørstUt(lotsOf(c.rests), c.antall)), c.expected) << c.antall;
    EXPECT_FALSE(MoreShares(0.1 + 0.2, 0.3));
    EXPECT_FALSE(MoreShares(0.3, 0.1 + 0.2));
    EXPECT_TRUE(MoreShares(0.300001, 0.3));
}

TEST(LotAllocation, TypedQuantityChangesOnlyTheLotAndThoseBelowIt)
{
    struct Case {
        const char *what;
        double sale;
        std::size_t row;
        double value;
        std::vector<double> expected;
        double antall;
    };
    // Lots of 100 (January), 50 (February) and 80 (March); a sale of 120 is allocated 100/20/0.
    const Case cases[] = {
        {"40 into March raises the total", 120, 2, 40, {100, 20, 40}, 160},
        {"10 into January takes the shortage from the lots below", 120, 0, 10, {10, 50, 60}, 120},
        {"0 into February: March covers it", 120, 1, 0, {100, 0, 20}, 120},
        {"5 into March leaves the lots above as they are", 120, 2, 5, {100, 20, 5}, 125},
        {"the same value changes nothing", 120, 1, 20, {100, 20, 0}, 120},
        {"a shortage the lots below cannot cover lowers the total", 230, 1, 0, {100, 0, 80}, 180},
    };
    for (const Case &c : cases) {
        const HandAllocation result =
            AllocateByHand(FørstInnFørstUt(lotsOf({100, 50, 80}), c.sale), c.row, c.value, c.sale);
        EXPECT_EQ(solgt(result.list), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(result.antall, c.antall) << c.what;
    }
    // 0,1 typed into a lot of a sale of 0,3: the lot below gives its whole 0,2, not 0,2 less
    // binary noise that would stay behind as its Rest.
    const HandAllocation fractions = AllocateByHand(FørstInnFørstUt(lotsOf({0.7, 0.2, 0.5}), 0.3), 0, 0.1, 0.3);
    EXPECT_EQ(solgt(fractions.list), (std::vector<double>{0.1, 0.2, 0}));
    EXPECT_EQ(fractions.antall, 0.3);
}

TEST(LotAllocation, TheCellTakesFromZeroUpToTheLotsRest)
{
    const LotListRow row = lotsOf({50})[0];
    EXPECT_EQ(HandAllocationPrompt(row, Notation::norwegian()), "Skriv inn antallet aksjer (maks 50)");
    EXPECT_TRUE(HandAllocationAccepts(row, 0));
    EXPECT_TRUE(HandAllocationAccepts(row, 50));
    EXPECT_FALSE(HandAllocationAccepts(row, 50.5));
    EXPECT_FALSE(HandAllocationAccepts(row, -1));

    // What is typed into the cell: the allocation it gives, or nothing, and the window asks again.
    const LotList list = lotsOf({50, 30});
    for (const QString refused : {"", "abc", "12x", "-1", "50,5"})
        EXPECT_FALSE(TypeIntoSolgt(list, 0, refused, 60, Notation::norwegian())) << refused.toStdString();
    EXPECT_FALSE(TypeIntoSolgt(list, 2, QStringLiteral("1"), 60, Notation::norwegian()));
    const std::optional<HandAllocation> typed = TypeIntoSolgt(list, 0, QStringLiteral(" 12,5 "), 60, Notation::norwegian());
    ASSERT_TRUE(typed);
    EXPECT_EQ(solgt(typed->list), (std::vector<double>{12.5, 30}));
    EXPECT_DOUBLE_EQ(typed->antall, 42.5);
}

TEST(LotAllocation, BrokerageSharesOfSaleAndLot)
{
    struct Case {
        double a, b, c, d;
        double expected;
    };
    // A sale brokerage of 30 on 120 shares split 100/20, and at price 0.
    const Case saleRows[] = {{30, 100, 120, 55, 25}, {30, 20, 120, 55, 5}, {30, 100, 120, 0, 0}};
    for (const Case &c : saleRows)
        EXPECT_DOUBLE_EQ(SaleRowBrokerage(c.a, c.b, c.c, c.d), c.expected);
    // 100 of a lot of 100 with brokerage 80; 20 of a lot of 50 with brokerage 50; a lot of 0.
    const Case lotShares[] = {{100, 100, 80, 0, 80}, {20, 50, 50, 0, 20}, {20, 0, 50, 0, 0}};
    for (const Case &c : lotShares)
        EXPECT_DOUBLE_EQ(LotBrokerageShare(c.a, c.b, c.c), c.expected);
}

TEST(LotAllocation, AverageCostFollowsFirstInFirstOutWhateverTheHandAllocation)
{
    LotList list = lotsOf({100, 50, 80});
    list[0].Kurs = 10;
    list[0].Kurtasje = 100;  // 1 per share
    list[1].Kurs = 20;
    list[1].Kurtasje = 0;
    // 100 × (10 + 1) + 20 × 20 = 1500 for 120 shares.
    EXPECT_DOUBLE_EQ(*BeregnSnittkost(list, 120), 12.5);
    const HandAllocation byHand = AllocateByHand(FørstInnFørstUt(list, 120), 2, 40, 120);
    EXPECT_DOUBLE_EQ(*BeregnSnittkost(byHand.list, 120), 12.5);
    EXPECT_FALSE(BeregnSnittkost(list, 231));
    EXPECT_FALSE(BeregnSnittkost(list, 0));
    EXPECT_FALSE(BeregnSnittkost({}, 1));
}

TEST(LotAllocation, SumRowAndTheAverageCostOfWhatRemains)
{
    LotList list = lotsOf({100, 50});
    list[0].Kurtasje = 80;
    list[1].Antall = 100;  // half of this lot is sold
    list[1].Kurs = 12;
    list[1].Kurtasje = 40;
    const LotListSums sums = SumLotList(list);
    EXPECT_DOUBLE_EQ(sums.antall, 200);
    EXPECT_DOUBLE_EQ(sums.rest, 150);
    EXPECT_DOUBLE_EQ(sums.kurtasje, 120);
    EXPECT_DOUBLE_EQ(sums.kursRest, 1600);
    // 100 × 10 + 80, and 50 × 12 + 50/100 × 40: 1700 over 150 shares.
    EXPECT_DOUBLE_EQ(sums.kostRest, 1700);
    EXPECT_EQ(VsCellText(sums, Notation::norwegian()), "VS= 11,33");

    list[0].Antall = 0;
    EXPECT_FALSE(KostRest(list[0]));
    EXPECT_EQ(VsCellText(SumLotList({}), Notation::norwegian()), "VS=");

    // The whole average, however large, as the list's other amounts show theirs.
    list[0].Antall = 100;
    list[0].Kurs = 1800;
    EXPECT_EQ(VsCellText(SumLotList(list), Notation::norwegian()), "VS= 1 204,67");
}
