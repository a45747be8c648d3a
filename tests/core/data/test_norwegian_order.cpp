#include "data/Database.h"
#include "data/NorwegianOrder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Texts in alphabetical order: code-point order with Æ, Ø, Å right after Z and æ, ø, å right
// after z. "AA" is two letters A, not Å. A letter outside the Latin alphabet sorts by its code
// point, also one that UTF-16 writes as two units (U+1D400 after U+FFFD).
const QStringList kInOrder = {
    "",    "A",     "AAPL", "AB",  "ABC", "Abc", "Z",  "ZZ", "Æ",   "ÆØ",  "ØL",         "Å",
    "ÅLF", "[INDEX]", "aa",   "z",   "æ",   "ø",   "å",  "É",  "Ω",   "\uFFFD", "\U0001D400",
};

} // namespace

TEST(NorwegianOrder, EachTextSortsBeforeTheOnesAfterIt)
{
    for (int i = 0; i < kInOrder.size(); ++i)
        for (int j = 0; j < kInOrder.size(); ++j) {
            SCOPED_TRACE(kInOrder.at(i).toStdString() + " against " + kInOrder.at(j).toStdString());
            const int compared = CompareNorwegian(kInOrder.at(i), kInOrder.at(j));
            EXPECT_EQ(compared < 0, i < j);
            EXPECT_EQ(compared == 0, i == j);
        }
}

TEST(NorwegianOrder, SqlSortsByTheCollationAsTheProgramDoes)
{
    QTemporaryDir dir;
    const std::unique_ptr<Database> db = Database::open(dir.filePath("ORDER.MDB"));
    db->execute(QStringLiteral("CREATE TABLE Symbols (Symbol TEXT)"));
    QStringList shuffled = kInOrder;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    for (const QString &symbol : shuffled)
        db->execute(QStringLiteral("INSERT INTO Symbols (Symbol) VALUES (?)"), {symbol});

    ResultSet rows = db->query(QStringLiteral("SELECT Symbol FROM Symbols ORDER BY Symbol COLLATE NORWEGIAN"));
    QStringList sorted;
    for (bool more = rows.first(); more; more = rows.next())
        sorted << rows.value(QStringLiteral("Symbol")).toString();
    EXPECT_EQ(sorted, kInOrder);

    std::sort(shuffled.begin(), shuffled.end(), NorwegianLess);
    EXPECT_EQ(shuffled, kInOrder);
}
