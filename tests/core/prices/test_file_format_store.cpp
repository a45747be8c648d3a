/*
 * Tests the store of the price-file format record. SaveFileFormat writes a FileFormatEntry as the
 * window fills it, and ReadFileFormat returns the FileFormat record. FileFormatValueFromText turns
 * a field name and its text into a typed value, and StoreFileFormatValues writes a batch of such
 * values. Each TestPortfolio starts with a FileFormat record to update; once that is deleted,
 * saving, storing and finding all fail.
 */
#include "TestFolder.h"
#include "data/Schema.h"
#include "prices/FileFormatStore.h"
#include "prices/PriceFiles.h"

#include <gtest/gtest.h>

namespace F = db::FileFormat;

TEST(FileFormatStore, WindowEntryIsStoredAsTheWindowSavesIt)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    // The fields are preset so the save can be seen to keep some and clear others: Space1 and TAB3
    // are left empty in the entry and stay 33 and 44, while both rate fields end up NULL, as
    // counted below.
    db.execute(QStringLiteral("UPDATE %1 SET %2 = 5, %3 = 7, %4 = 33, %5 = 44")
                   .arg(quoted(F::table), quoted(F::RateInBase), quoted(F::RateInUSD), quoted(F::Space1),
                        quoted(F::TAB3)));

    FileFormatEntry entry;
    entry.tabSeparated = true;
    entry.space = {21, std::nullopt, 58, 66};
    entry.comma = {3, 0, 0};
    entry.tab = {1, 2, 3, std::nullopt};
    entry.ratefile = QStringLiteral("C:\\kurser.txt");
    entry.fullStopSeparator = true;
    entry.topic = QStringLiteral("  wintick|rt ");
    entry.item = QStringLiteral(" Symbol&OC.Last");
    entry.linkTimeout = 250;
    entry.webAddress = QStringLiteral("http://quotes.example/scripts/kurs?tabell=dump");
    entry.webServer = QStringLiteral("Netfonds");
    entry.ratesFromVikingen = true;
    ASSERT_TRUE(SaveFileFormat(db, entry));

    const FileFormat f = ReadFileFormat(db);
    // The chosen layout is stored as -1 and the others as 0, so tabSeparated gives -1 in the third
    // slot.
    EXPECT_EQ((std::array{f.SpaceSeparated, f.CommaSeparated, f.TABSeparated, f.DDELink}), (std::array{0, 0, -1, 0}));
    // A position left empty keeps what was stored.
    EXPECT_EQ((std::array{f.Space0, f.Space1, f.Space2, f.Space3}), (std::array{21, 33, 58, 66}));
    EXPECT_EQ((std::array{f.TAB0, f.TAB1, f.TAB2, f.TAB3}), (std::array{1, 2, 3, 44}));
    EXPECT_EQ(f.Comma0, 3);
    EXPECT_EQ(f.Ratefile, entry.ratefile);
    EXPECT_EQ((std::array{f.CommaSeparator, f.FullStopSeparator}), (std::array{0, -1}));
    // Topic and Item are stored trimmed of the blanks around them.
    EXPECT_EQ(f.Topic, QStringLiteral("wintick|rt"));
    EXPECT_EQ(f.Item, QStringLiteral("Symbol&OC.Last"));
    EXPECT_EQ(f.LinkTimeout, 250);
    EXPECT_EQ(f.WebAddress, entry.webAddress);
    EXPECT_EQ(f.WebServer, QStringLiteral("Netfonds"));
    EXPECT_TRUE(f.RatesFromVikingen);
    const QString unusedRates = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL AND %3 IS NULL")
                                    .arg(quoted(F::table), quoted(F::RateInBase), quoted(F::RateInUSD));
    EXPECT_EQ(db.scalar(unusedRates).toInt(), 1);

    entry.ratesFromVikingen = false;
    // Saving again with the flag false shows it is written in both directions, not only set.
    ASSERT_TRUE(SaveFileFormat(db, entry));
    EXPECT_FALSE(ReadFileFormat(db).RatesFromVikingen);
}

TEST(FileFormatStore, WithoutARecordNothingIsStored)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    db.execute(QStringLiteral("DELETE FROM %1").arg(quoted(F::table)));
    FileFormatEntry entry;
    entry.space = {21, 26, 58, 66};
    EXPECT_FALSE(SaveFileFormat(db, entry));
    // Storing values by name also fails without the record, and FindFileFormat then finds none.
    EXPECT_FALSE(StoreFileFormatValues(db, {{F::Space0, 21}}));
    EXPECT_FALSE(FindFileFormat(db));
}

TEST(FileFormatStore, ValuesAreReadFromTextByTheFieldsType)
{
    struct Case {
        const char *field;
        QString text;
        QVariant value; // invalid when the text is refused
        // The name as the store spells it; lookup ignores case, so "space0" comes back as Space0.
        const char *spelled = "";
    };
    // The whole-number fields accept -32768 to 32767, with blanks around them allowed, and refuse
    // one step past either end, a fraction or an empty text. LinkTimeout is read as a number with
    // a decimal comma, and Topic takes at most 30 characters.
    const Case cases[] = {
        {"space0", "21", 21, "Space0"},
        {"Comma1", " -32768 ", -32768, "Comma1"},
        {"TAB3", "32767", 32767, "TAB3"},
        {"TAB3", "32768", {}},
        {"Space1", "-32769", {}},
        {"Space1", "1.5", {}},
        {"Space1", "", {}},
        {"SpaceSeparated", "ja", {}},
        {"LinkTimeout", "2,5", 2.5, "LinkTimeout"},
        {"LinkTimeout", "250", 250.0, "LinkTimeout"},
        {"LinkTimeout", "lenge", {}},
        {"ratesfromvikingen", "ja", true, "RatesFromVikingen"},
        {"RatesFromVikingen", "0", false, "RatesFromVikingen"},
        {"RatesFromVikingen", "kanskje", {}},
        {"Topic", QString(30, QLatin1Char('t')), QString(30, QLatin1Char('t')), "Topic"},
        {"Topic", QString(31, QLatin1Char('t')), {}},
        {"WebServer", "", QString(), "WebServer"},
        {"Ukjent", "1", {}},
        // Carried over from older files, but not part of the record this program keeps.
        {"FyrvalFile", "C:\\kurser.mdb", {}},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<FileFormatValue> v = FileFormatValueFromText(QString::fromLatin1(c.field), c.text, &error);
        SCOPED_TRACE(std::string(c.field) + "=" + c.text.toStdString());
        if (!c.value.isValid()) {
            ASSERT_FALSE(v);
            // Each refused text must give an error naming the field, in any case.
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.field), Qt::CaseInsensitive)) << error.toStdString();
        } else {
            ASSERT_TRUE(v) << error.toStdString();
            EXPECT_EQ(v->field, QString::fromLatin1(c.spelled));
            EXPECT_EQ(v->value, c.value);
        }
    }
}

TEST(FileFormatStore, ValuesByNameAreStoredTogether)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    QVector<FileFormatValue> values;
    // "-1" makes SpaceSeparated the layout and "nei" reads as false; all five values are then
    // written by one call.
    for (const auto &[field, text] : {std::pair{"SpaceSeparated", "-1"}, {"space0", "21"}, {"Space1", "26"},
                                      {"WebServer", "P4"}, {"RatesFromVikingen", "nei"}}) {
        // A null error pointer is passed, since every text here is accepted.
        const std::optional<FileFormatValue> v = FileFormatValueFromText(field, text, nullptr);
        ASSERT_TRUE(v);
        values.append(*v);
    }
    ASSERT_TRUE(StoreFileFormatValues(db, values));
    const FileFormat f = ReadFileFormat(db);
    EXPECT_EQ(LayoutOf(f), PriceFileLayout::SpaceSeparated);
    EXPECT_EQ(f.Space0, 21);
    EXPECT_EQ(f.Space1, 26);
    EXPECT_EQ(f.WebServer, QStringLiteral("P4"));
    EXPECT_FALSE(f.RatesFromVikingen);
}
