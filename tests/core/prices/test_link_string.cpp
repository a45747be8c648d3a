#include "prices/LinkString.h"

#include <gtest/gtest.h>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

static void PrintTo(const LinkRequest &r, std::ostream *os)
{
    *os << '{' << r.topic.toStdString() << " ! " << r.item.toStdString() << ", row " << r.row << ", column "
        << r.column << '}';
}

TEST(LinkString, TakesTopicItemAndCellApart)
{
    struct Case {
        const char *link;
        std::optional<LinkRequest> expected;
    };
    const Case cases[] = {
        {"wintick|rt!NHY", LinkRequest{"wintick|rt", "NHY"}},
        // Only the first "!" separates.
        {"http|q.no/a!b!NHY", LinkRequest{"http|q.no/a", "b!NHY"}},
        {"INDEX(Excel|Stocks.Xls!R1C1:R9C9;3;2)", LinkRequest{"Excel|Stocks.Xls", "R1C1:R9C9", 3, 2}},
        {"INDEX(file|/k.txt!*;;2)", LinkRequest{"file|/k.txt", "*", 1, 2}},
        {"INDEX(file|/k.txt!*;4)", LinkRequest{"file|/k.txt", "*", 4, 0}},
        {"INDEX(file|/k.txt!*)", LinkRequest{"file|/k.txt", "*", 1, 0}},
        {"INDEX(file|/k.txt!NHY;1;12)", LinkRequest{"file|/k.txt", "NHY", 1, 12}},
        // Too short, or without "!": nothing to ask.
        {"a!", LinkRequest{}},
        {"wintick|rt", LinkRequest{}},
        // An INDEX link that cannot be taken apart.
        {"INDEX(file|/k.txt!*;x;2)", std::nullopt},
        {"INDEX(file|/k.txt!*;0;2)", std::nullopt},
        {"INDEX(file|/k.txt!*;1;b)", std::nullopt},
        {")INDEX(file|/k.txt!*;1;2", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkRequestOf(QString::fromUtf8(c.link)), c.expected) << c.link;
}

TEST(LinkString, AlternativesAreTriedInTheirOrder)
{
    struct Case {
        const char *link;
        std::optional<QStringList> expected;
    };
    const Case cases[] = {
        {"wintick|rt!NHY{.Last,.Close}", QStringList{"wintick|rt!NHY.Last", "wintick|rt!NHY.Close"}},
        {"a|b!{NHY,NHY.OL}", QStringList{"a|b!NHY", "a|b!NHY.OL"}},
        {"a|b!NHY{.Last}", QStringList{"a|b!NHY.Last"}},
        {"a|b!NHY", QStringList{"a|b!NHY"}},
        // Only the first group is expanded; the second stays for the transport.
        {"a|b!{x,y}{z,w}", QStringList{"a|b!x{z,w}", "a|b!y{z,w}"}},
        // A "," only after the "}" belongs to the link: no alternatives.
        {"a|b!N{x}y,z", QStringList{"a|b!N{x}y,z"}},
        {"a|b!N}x{", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkCandidates(QString::fromUtf8(c.link)), c.expected) << c.link;
}

TEST(LinkString, ReplyBecomesValue)
{
    const LinkRequest whole{"a|b", "NHY"};
    struct Case {
        const char *reply;
        LinkRequest request;
        const char *value;
    };
    const Case cases[] = {
        // Leading characters that cannot start a number go.
        {"NOK 123,50", whole, "123,50"},
        {"NHY\t123,50", whole, "123,50"},
        {"-4.25", whole, "-4.25"},
        {"ingen kurs", whole, ""},
        // A trailing "|" and trailing blanks go.
        {"123,50|", whole, "123,50"},
        {"123,50 ||  ", whole, "123,50"},
        // A cell: lines end with CR (LF after it ignored), cells are separated by tabs.
        {"NHY\t1\r\nORK\t2\r\nSTL\t3\r\n", {"a|b", "*", 2, 2}, "2"},
        {"NHY\t1\rORK\t2\rSTL\t3", {"a|b", "*", 3, 2}, "3"},
        {"NHY\t1\r\nORK\t2\r\n", {"a|b", "*", 2, 0}, "ORK\t2"},
        {"NHY\t1\r\nORK\t2\r\n", {"a|b", "*", 3, 1}, ""},
        {"NHY\t1\r\nORK\t2\r\n", {"a|b", "*", 1, 3}, ""},
        // A cell keeps its leading text: the cell is the value as published.
        {"NOK 7\t8\r\n", {"a|b", "*", 1, 1}, "NOK 7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkValueOf(QString::fromUtf8(c.reply), c.request), QString::fromUtf8(c.value)) << c.reply;
}

TEST(LinkString, LeadingRuleKeepsAtMostTwoHundredCharacters)
{
    const QString reply = QStringLiteral("NOK ") + QString(250, QLatin1Char('1'));
    EXPECT_EQ(LinkValueFromReply(reply), QString(200, QLatin1Char('1')));
}

TEST(LinkString, TopicNamesApplicationAndWhatItServes)
{
    EXPECT_EQ(LinkApplication("file|/home/kari/kurser.txt"), "file");
    EXPECT_EQ(LinkTopicName("file|/home/kari/kurser.txt"), "/home/kari/kurser.txt");
    EXPECT_EQ(LinkApplication("wintick"), "wintick");
    EXPECT_EQ(LinkTopicName("wintick"), "");
}
