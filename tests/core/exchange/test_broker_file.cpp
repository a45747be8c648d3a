// The broker file reader: fields cut by width lists, sections, the old letter codes, numbers as
// whole part and decimals, and malformed trade lines turned into failures with their line.
#include "BrokerLines.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// HentLinje cuts a line into fields by a ';'-separated width list, drops trailing blanks and keeps
// leading ones. For example, "   x" with "2;2" gives "  " trimmed to "" and then " x".
TEST(BrokerFile, HentLinjeCutsFieldsByTheWidthList)
{
    struct Case {
        const char *line;
        const char *widths;
        QStringList fields;
    };
    const Case cases[] = {
        {"ab  cde f", "4;3;2", {"ab", "cde", " f"}},            // trailing blanks go, leading stay
        {"abcdef", "2;0;2;", {"ab", "cd"}},                     // a width of 0 makes no field
        {"abc", "2;5;4;", {"ab", "c", ""}},                     // past the end: short, then empty
        {"   x", "2;2", {"", " x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HentLinje(QString::fromUtf8(c.line), QString::fromUtf8(c.widths)), c.fields) << c.line;
    // A line of only blanks, like an empty one, gives a false result rather than a list of empty
    // fields.
    EXPECT_FALSE(HentLinje(QStringLiteral("    "), QStringLiteral("2;2;")));
    EXPECT_FALSE(HentLinje(QString(), QStringLiteral("2;2;")));
}

TEST(BrokerFile, CodesDatesAndNumbers)
{
    // Only the part up to the first dot is dropped, so "A.B.C" keeps "B.C", and a code without a
    // dot, such as an ISIN, passes unchanged.
    EXPECT_EQ(QPSTicker(QStringLiteral("XX.NHY")), QStringLiteral("NHY"));
    EXPECT_EQ(QPSTicker(QStringLiteral("A.B.C")), QStringLiteral("B.C"));
    EXPECT_EQ(QPSTicker(QStringLiteral("NO0005052605")), QStringLiteral("NO0005052605"));
    // The test fixes the mapping: '[' becomes Æ, '\' becomes Ø and ']' becomes Å.
    EXPECT_EQ(WithNorwegianLetters(QStringLiteral("[RE \\STBY ]S")), QStringLiteral("ÆRE ØSTBY ÅS"));

    // Only the first eight characters are read as yyyyMMdd, so trailing text is ignored. Seven
    // digits, dashes, month 13 and empty text all give an invalid date.
    EXPECT_EQ(LinkDate(QStringLiteral("20030215")), QDate(2003, 2, 15));
    EXPECT_EQ(LinkDate(QStringLiteral("20030215xx")), QDate(2003, 2, 15));
    for (const char *bad : {"2003021", "2003-2-15", "20031399", "", "abcdefgh"})
        EXPECT_FALSE(LinkDate(QString::fromUtf8(bad)).isValid()) << bad;

    struct Number {
        const char *whole;
        const char *decimals;
        std::optional<double> value;
    };
    // Both parts are trimmed and read as the digits before and after a point, so "05" gives .05,
    // not 5 hundredths of a count. The sign belongs to the whole part, so "-3","25" is -3.25, and
    // two empty parts give 0. A letter, a point or a sign in the decimals gives no value.
    const Number numbers[] = {
        {"12", "5", 12.5},   {"  12", "05  ", 12.05}, {"", "", 0.0},     {"-3", "25", -3.25},
        {"", "75", 0.75},    {"007", "", 7.0},        {"1x", "", std::nullopt},
        {"12", "5a", std::nullopt}, {"1.5", "", std::nullopt}, {"12", "-5", std::nullopt},
    };
    for (const Number &n : numbers) {
        const std::optional<double> value =
            WholeAndDecimals(QString::fromUtf8(n.whole), QString::fromUtf8(n.decimals));
        // An assert, so that when one side has no value the other is never dereferenced.
        ASSERT_EQ(value.has_value(), n.value.has_value()) << n.whole << "," << n.decimals;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *n.value) << n.whole << "," << n.decimals;
        }
    }
}

TEST(BrokerFile, SectionsGiveSecuritiesAndTradesInFileOrder)
{
    // Line numbers count from 1 over the whole file: header 1, <INVESTOR> 2, investor 3, <SEC> 4,
    // two securities 5 and 6, <TRANS> 7, and the trades 8, 9 and 10.
    const QStringList lines =
        BrokerFileLines({SecLine("NO0005052605", "Norsk Hydro", "NHY"), SecLine("NO1", "Bj[rn \\l ]s", "BJ")},
                        {{.reference = "R1", .quantityDecimals = "5", .price = "120", .priceDecimals = "25",
                          .currency = "SEK", .rate = "85", .amount = "12030", .suffix = "7", .brokerage = "95"},
                         {.reference = "R2", .side = "X"},
                         {.reference = "R3", .side = "S", .cancel = "D"}});
    const BrokerFile file = ReadBrokerLines(lines);
    ASSERT_EQ(file.securities.size(), 2u);
    EXPECT_EQ(file.securities[0].isin, QStringLiteral("NO0005052605"));
    EXPECT_EQ(file.securities[0].name, QStringLiteral("Norsk Hydro"));
    EXPECT_EQ(file.securities[1].ticker, QStringLiteral("BJ"));
    EXPECT_EQ(file.securities[1].name, QStringLiteral("BjÆrn Øl Ås"));

    // Any other side than "B" and "S" is passed over.
    ASSERT_EQ(file.trades.size(), 2u);
    const BrokerTrade &buy = file.trades[0];
    EXPECT_EQ(buy.error, QString());
    EXPECT_EQ(buy.line, 8);
    EXPECT_TRUE(buy.isBuy());
    EXPECT_FALSE(buy.cancel);
    EXPECT_EQ(buy.date, QDate(2003, 1, 2));
    // The whole part "100" and the decimals "5" give 100.5, and the price "120" with "25" gives
    // 120.25.
    EXPECT_DOUBLE_EQ(buy.quantity, 100.5);
    EXPECT_DOUBLE_EQ(buy.price, 120.25);
    EXPECT_DOUBLE_EQ(buy.rate, 85);
    EXPECT_DOUBLE_EQ(buy.amount, 12030);
    EXPECT_DOUBLE_EQ(buy.brokerage, 95);
    EXPECT_EQ(buy.currency, QStringLiteral("SEK"));
    // The reference and the suffix are joined with '-'. R3, which has no suffix, keeps its bare
    // reference.
    EXPECT_EQ(LagTransNr(buy), QStringLiteral("R1-7"));

    const BrokerTrade &cancel = file.trades[1];
    // "D" in the cancel field marks the trade as a cancellation. It is still a sale because its
    // side is "S".
    EXPECT_TRUE(cancel.cancel);
    EXPECT_TRUE(cancel.isSell());
    EXPECT_EQ(cancel.line, 10);
    EXPECT_EQ(LagTransNr(cancel), QStringLiteral("R3"));
}

TEST(BrokerFile, EmptyCurrencyAndRateZeroAreNokAtOne)
{
    // A blank currency with a rate of "0" is read as NOK at rate 1.
    const BrokerFile file = ReadBrokerLines(BrokerFileLines({}, {{.reference = "R1", .rate = "0"}}));
    ASSERT_EQ(file.trades.size(), 1u);
    EXPECT_EQ(file.trades[0].currency, QStringLiteral("NOK"));
    EXPECT_DOUBLE_EQ(file.trades[0].rate, 1);
}

TEST(BrokerFile, MalformedTradeLinesCarryTheirFault)
{
    struct Case {
        TradeLine trade;
        int cutAt;  // the line is cut here when above 0
        const char *error;
    };
    // Each fault quotes the raw whole and decimal fields in quotes. "12,5" fails because a comma
    // is not a decimal point, and "1O0" fails because it holds a letter O. A line cut at 100
    // characters reports its length.
    const Case cases[] = {
        {{.reference = "R1"}, 100, "Linjen er for kort (100 tegn)"},
        {{.reference = "R1", .quantity = "1O0"}, 0, "Antall er ikke et tall: '1O0' ''"},
        {{.reference = "R1", .quantity = "", .quantityDecimals = ""}, 0, "Antall mangler"},
        {{.reference = "R1", .date = "2003O102"}, 0, "Ugyldig dato: '2003O102'"},
        {{.reference = "R1", .price = "12,5"}, 0, "Kurs er ikke et tall: '12,5' ''"},
        {{.reference = "R1", .brokerageDecimals = "x"}, 0, "Kurtasje er ikke et tall: '' 'x'"},
        {{.reference = "R1", .code = ""}, 0, "Verdipapirkode mangler"},
        {{.reference = ""}, 0, "Referanse mangler"},
    };
    for (const Case &c : cases) {
        QString line = c.trade.text();
        if (c.cutAt > 0)
            line.truncate(c.cutAt);
        const BrokerFile file = ReadBrokerLines({QStringLiteral("<TRANS>"), line});
        ASSERT_EQ(file.trades.size(), 1u) << c.error;
        EXPECT_EQ(file.trades[0].error, QString::fromUtf8(c.error));
        EXPECT_EQ(file.trades[0].line, 2);
    }
}

// Any line, of any length and any characters, in any section, is read without a crash; a trade
// read from it is either sound or carries its fault.
TEST(BrokerFile, ArbitraryLinesNeverBreakTheReader)
{
    // The fixed seed makes every run read the same 300 random files.
    QRandomGenerator random(17);
    const QString alphabet = QStringLiteral("0123456789 BSD-.,;[]\\<>TRANSECæøå\t");
    const QStringList tags{"<INVESTOR>", "<SEC>", "<PORT>", "<TRANS>", "<PAY>"};
    for (int round = 0; round < 300; ++round) {
        QStringList lines;
        for (int i = 0; i < 20; ++i) {
            // About one line in six is a section tag, so trades also land in the other sections.
            if (random.bounded(6) == 0) {
                lines << tags.at(random.bounded(int(tags.size())));
                continue;
            }
            QString line = TradeLine{.reference = QStringLiteral("R%1").arg(i)}.text();
            // Each line is cut to a random length below 400, from nothing to longer than a trade
            // line.
            line.truncate(random.bounded(400));
            // From 0 to 7 characters are replaced. The empty check keeps bounded from being called
            // with 0.
            for (int k = random.bounded(8); k > 0 && !line.isEmpty(); --k)
                line[random.bounded(int(line.size()))] = alphabet.at(random.bounded(int(alphabet.size())));
            lines << line;
        }
        for (const BrokerTrade &trade : ReadBrokerLines(lines).trades) {
            // Faulty trades and cancellations carry no promise of fields. Every other trade must
            // have a date, a quantity and a code.
            if (!trade.error.isEmpty() || trade.cancel)
                continue;
            EXPECT_TRUE(trade.date.isValid());
            EXPECT_NE(trade.quantity, 0);
            EXPECT_FALSE(trade.code.isEmpty());
        }
    }
}

TEST(BrokerFile, FileIsReadAsWindows1252)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("megler.txt"));
    // The letters ø and Å come back intact only if ReadBrokerFile decodes with the same one-byte
    // code page that writeLegacyLines writes.
    ASSERT_TRUE(writeLegacyLines(path, {QStringLiteral("<SEC>"), SecLine("NO1", "Bjølsen Ås", "BJ")}));
    QString error;
    const std::optional<BrokerFile> file = ReadBrokerFile(path, &error);
    ASSERT_TRUE(file) << error.toStdString();
    ASSERT_EQ(file->securities.size(), 1u);
    EXPECT_EQ(file->securities[0].name, QStringLiteral("Bjølsen Ås"));
    // A missing file gives no value. The error pointer may be left out.
    EXPECT_FALSE(ReadBrokerFile(dir.filePath(QStringLiteral("mangler.txt"))));
}

} // namespace
