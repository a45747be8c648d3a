/*
 * Checks RiskHistory, which keeps entries as one text of "dd.MM.yyyy : amount;" records. Insert
 * checks the date and the amount before it appends anything, and it returns a refusal message or
 * an empty string. Entries and listLines read the text back. Removing lines rewrites the text from
 * the parsed entries. Reading accepts either decimal mark whatever notation is given, so text
 * written on one system reads the same on another.
 */
#include "register/RiskHistory.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2003, 8, 15);

// A notation with the opposite marks to the Norwegian one, used to show that reading and inserting
// do not depend on the decimal mark.
Notation decimalPoint()
{
    Notation n;
    n.decimalMark = QLatin1Char('.');
    n.groupSeparator = QLatin1Char(',');
    return n;
}

} // namespace

TEST(RiskHistory, InsertWritesTheEntryOnceAndListsIt)
{
    RiskHistory history;
    // An empty return means accepted, and the short date "1.1.2003" is stored padded as
    // "01.01.2003".
    EXPECT_EQ(history.insert("1.1.2003", "12,5", kToday), "");
    EXPECT_EQ(history.text(), "01.01.2003 : 12,5;");
    EXPECT_EQ(history.listLines(), QStringList{"Risk Dato : 01.01.2003   Risk Beløp : 12,5"});
    // The same date and amount again adds nothing; another amount on that date does.
    EXPECT_EQ(history.insert("01.01.2003", "12,50", kToday), "");
    EXPECT_EQ(history.text(), "01.01.2003 : 12,5;");
    // "010103" is read as 01.01.2003 and stored in the same padded form, beside the first entry.
    EXPECT_EQ(history.insert("010103", "-3,25", kToday), "");
    EXPECT_EQ(history.text(), "01.01.2003 : 12,5;01.01.2003 : -3,25;");
}

TEST(RiskHistory, InsertNeedsADateAndAnAmount)
{
    struct Case {
        const char *date, *amount, *message;
    };
    // The date is checked first, so a case missing both gets only the date message; "31.02.2003"
    // is refused here, though reading stored text rolls it over.
    const Case cases[] = {
        {"", "5", "Du må angi en Risk Dato"},
        {"31.02.2003", "5", "Du må angi en Risk Dato"},
        {"", "", "Du må angi en Risk Dato"},
        {"1.1.2003", "", "Du må angi et Risk Beløp"},
        // An amount that is no number would be entered as 0.
        {"1.1.2003", "1,234.5", "Du må angi et Risk Beløp"},
        {"1.1.2003", "tolv", "Du må angi et Risk Beløp"},
    };
    for (const Case &c : cases) {
        // Each case starts from one stored entry, so a refused insert must leave exactly that
        // text.
        RiskHistory history("01.01.2002 : 1;");
        EXPECT_EQ(history.insert(c.date, c.amount, kToday), QString::fromUtf8(c.message)) << c.date << c.amount;
        EXPECT_EQ(history.text(), "01.01.2002 : 1;");
    }
}

TEST(RiskHistory, EntriesFollowTheReadingRules)
{
    struct Case {
        const char *what;
        const char *text;
        Notation notation;
        QVector<std::pair<QDate, double>> entries;
    };
    const QDate jan2002(2002, 1, 1), jan2003(2003, 1, 1);
    const Case cases[] = {
        {"two entries", "01.01.2002 : 12,5;01.01.2003 : -3,25;", Notation::norwegian(),
         {{jan2002, 12.5}, {jan2003, -3.25}}},
        {"written with a point, read with a comma", "01.01.2002 : 12.5;", Notation::norwegian(), {{jan2002, 12.5}}},
        {"written with a comma, read with a point", "01.01.2002 : 12,5;", decimalPoint(), {{jan2002, 12.5}}},
        {"no final separator: the last entry is lost", "01.01.2002 : 1;01.01.2003 : 2", Notation::norwegian(),
         {{jan2002, 1}}},
        {"leading and doubled separators", ";;01.01.2002 : 1;;01.01.2003 : 2;", Notation::norwegian(),
         {{jan2002, 1}, {jan2003, 2}}},
        {"the field's name holds no entries", "RiskHistorie", Notation::norwegian(), {}},
        {"empty", "", Notation::norwegian(), {}},
        {"day beyond the month runs on", "31.02.2003 : 4;", Notation::norwegian(), {{QDate(2003, 3, 3), 4}}},
        {"invalid date", "01.13.2003 : 4;", Notation::norwegian(), {{QDate(), 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The date is optional, and value_or(QDate()) turns a missing one into an invalid QDate,
        // so the "invalid date" case compares equal.
        const QVector<RiskHistory::Entry> entries = RiskHistory(c.text).entries(c.notation);
        ASSERT_EQ(entries.size(), c.entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries.at(i).date.value_or(QDate()), c.entries.at(i).first);
            EXPECT_DOUBLE_EQ(entries.at(i).amount, c.entries.at(i).second);
        }
    }
    // An entry without a valid date is still listed.
    EXPECT_EQ(RiskHistory("01.13.2003 : 4;").listLines(), QStringList{"Risk Dato : 01.13.2003   Risk Beløp : 4"});
    // The unterminated second entry is neither read nor listed, so one line remains.
    EXPECT_EQ(RiskHistory("01.01.2002 : 1;01.01.2003 : 2").listLines().size(), 1);
}

TEST(RiskHistory, DeletingSelectedLinesKeepsTheOthersInOrder)
{
    const QString three = "01.01.2001 : 1;01.01.2002 : 2,5;01.01.2003 : -3;";
    struct Case {
        QList<int> selected;
        const char *expected;
    };
    // Selections are zero-based positions in text order, their own order does not matter, and
    // removing all of them leaves an empty text.
    const Case cases[] = {
        {{1}, "01.01.2001 : 1;01.01.2003 : -3;"},
        {{}, "01.01.2001 : 1;01.01.2002 : 2,5;01.01.2003 : -3;"},
        {{0, 1, 2}, ""},
        {{2, 0}, "01.01.2002 : 2,5;"},
    };
    for (const Case &c : cases) {
        RiskHistory history(three);
        history.removeLines(c.selected);
        EXPECT_EQ(history.text(), c.expected);
    }
    // Rewriting drops what stood after the last separator.
    RiskHistory unfinished("01.01.2001 : 1;01.01.2002 : 2");
    unfinished.removeLines({});
    EXPECT_EQ(unfinished.text(), "01.01.2001 : 1;");
}

TEST(RiskHistory, InsertOnADecimalPointSystem)
{
    RiskHistory history;
    // The amount keeps the point it was typed with, and reading with the Norwegian notation still
    // gives 12.5.
    EXPECT_EQ(history.insert("1.1.2003", "12.5", kToday, decimalPoint()), "");
    EXPECT_EQ(history.text(), "01.01.2003 : 12.5;");
    EXPECT_DOUBLE_EQ(history.entries(Notation::norwegian()).first().amount, 12.5);
}
