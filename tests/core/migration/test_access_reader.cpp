/*
 * Tests AccessReader against two shared .mdb fixtures, one Jet 3 file and one Jet 4 file. The
 * tests check the catalog (the tables, which of them are user tables, and each field's name, type
 * name and size), the typed values of chosen cells, null versus empty text, and full row counts.
 * They also check that every kind of failure of the helper process becomes an error message naming
 * the file. catalog() and rows() return a result that tests false on failure, after which error()
 * holds the message.
 */
#include "migration/AccessReader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixture folder comes from a build-time macro, and the two files below are the only inputs
// these tests read.
const QString kFixtures = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/");
const QString kNwind = kFixtures + QStringLiteral("nwind.mdb");
const QString kDates = kFixtures + QStringLiteral("DateTestDatabase.mdb");

// This guard opens each test here. GTEST_SKIP returns from the test body, so a reader that was not
// built, or a missing fixture, ends the test as skipped rather than failed. The second skip has no
// semicolon; the caller's own closes it.
#define SKIP_WITHOUT_READER()                                                              \
    if (!AccessReader::available())                                                        \
        GTEST_SKIP() << "fyrval-mdb was not built (libmdb missing): Access files unread"; \
    if (!QFile::exists(kNwind) || !QFile::exists(kDates))                                  \
    GTEST_SKIP() << "the Access fixtures are absent"

// Expected dates are built in UTC at whole minutes, for example utc(1994, 11, 16) is midnight of
// that day. The value test compares both the metatype and the value, so a date must come back as a
// QDateTime.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(AccessReader, ListsTheTablesOfJet3AndJet4FilesWithTheirFields)
{
    SKIP_WITHOUT_READER();
    AccessReader northwind(kNwind);
    const auto catalog = northwind.catalog();
    ASSERT_TRUE(catalog) << northwind.error().toStdString();
    // nwind.mdb is a Jet 3 file and DateTestDatabase.mdb below is a Jet 4 file, so both catalog
    // layouts are covered.
    EXPECT_TRUE(catalog->jet3);

    QStringList userTables;
    for (const AccessTable &table : catalog->tables)
        if (table.isUserTable())
            userTables << table.name;
    // The list is compared in order, so the reader must keep the order in which it finds the
    // tables rather than sort them. The last name has a non-ASCII letter.
    EXPECT_EQ(userTables, (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                                        "Customers", "Employees", "Suppliers", QStringLiteral("Umsätze")}));
    // System tables stay in the catalog and find() reaches them; only isUserTable() tells them
    // apart.
    ASSERT_TRUE(catalog->find("MSysObjects"));
    EXPECT_FALSE(catalog->find("MSysObjects")->isUserTable());

    const AccessTable *orders = catalog->find("Orders");
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->fields.size(), 14);
    // An AccessField compares its name, type name and size. A long is 4 bytes, datetime and money
    // are 8, and a text field reports its declared length, which is 5 for CustomerID.
    EXPECT_EQ(orders->fields[0], (AccessField{"OrderID", "long", 4}));
    EXPECT_EQ(orders->fields[1], (AccessField{"CustomerID", "text", 5}));
    EXPECT_EQ(orders->fields[3], (AccessField{"OrderDate", "datetime", 8}));
    EXPECT_EQ(orders->fields[7], (AccessField{"Freight", "money", 8}));

    AccessReader dates(kDates);
    const auto jet4 = dates.catalog();
    ASSERT_TRUE(jet4) << dates.error().toStdString();
    EXPECT_FALSE(jet4->jet3);
    const AccessTable *dateTest = jet4->find("DateTest");
    ASSERT_TRUE(dateTest);
    EXPECT_TRUE(dateTest->isUserTable());
    // Jet 4 keeps two bytes a character; the size is told in characters.
    EXPECT_EQ(dateTest->fields.last(), (AccessField{"ShortTextCol", "text", 255}));
    // A memo has no fixed length, so its size is reported as 0.
    EXPECT_EQ(dateTest->fields[4], (AccessField{"LongTextCol", "memo", 0}));
}

TEST(AccessReader, ReadsKnownValuesWithNullsDatesAndNumbers)
{
    SKIP_WITHOUT_READER();
    struct Case {
        QString file;
        QString table;
        int row;
        int field;
        QVariant expected;
    };
    // Each case gives a file, a table, a zero-based row and field index, and the QVariant expected
    // there. Because the metatype must match too, 18.0 must come back as a double and true as a
    // bool, not as text.
    const QVector<Case> cases = {
        // Money, single floats, yes/no values.
        {kNwind, "Products", 0, 1, QStringLiteral("Chai")},
        {kNwind, "Products", 0, 5, 18.0},
        {kNwind, "Products", 4, 5, 21.35},
        {kNwind, "Products", 4, 9, true},
        {kNwind, "Products", 0, 9, false},
        {kNwind, "Order Details", 1, 2, 9.8},
        // A single float comes as the decimal it shows, not its widened binary value.
        {kNwind, "Order Details", 6, 4, 0.15},
        // Text of code page 1252 and a line break inside a value.
        {kNwind, "Orders", 2, 8, QStringLiteral("Mère Paillarde")},
        {kNwind, "Employees", 0, 7, QStringLiteral("507 - 20th Ave. E.\r\nApt. 2A")},
        {kNwind, "Orders", 0, 3, utc(1994, 11, 16)},
        // Dates before 1900, before 1000 and in 9999.
        {kDates, "DateTest", 1, 1, utc(9999, 1, 1)},
        {kDates, "DateTest", 2, 1, utc(1898, 1, 1)},
        {kDates, "DateTest", 3, 3, utc(634, 1, 1)},
        {kDates, "DateTest", 5, 4, QStringLiteral("New line\r\nin field")},
        {kDates, "DateTest", 4, 5, QStringLiteral("Escaped new line \\r\\n in field")},
    };
    for (const Case &c : cases) {
        // The trace labels each failure with its table, row and field, since the loop would
        // otherwise report only the values.
        SCOPED_TRACE((c.table + " row " + QString::number(c.row) + " field " + QString::number(c.field)).toStdString());
        AccessReader reader(c.file);
        const auto read = reader.rows(c.table);
        ASSERT_TRUE(read) << reader.error().toStdString();
        // This bounds the index, so a table that comes back short fails here instead of reading
        // past the end of rows.
        ASSERT_GT(read->rows.size(), c.row);
        const QVariant value = read->rows[c.row][c.field];
        EXPECT_EQ(value.metaType(), c.expected.metaType());
        EXPECT_EQ(value, c.expected);
    }
}

TEST(AccessReader, TellsNullFromEmptyAndReadsEveryRow)
{
    SKIP_WITHOUT_READER();
    AccessReader reader(kNwind);
    const auto orders = reader.rows("Orders");
    ASSERT_TRUE(orders) << reader.error().toStdString();
    // 830 here and 2155 below are the full row counts of these fixture tables, so a reader that
    // stops early or drops rows fails.
    EXPECT_EQ(orders->rows.size(), 830);
    EXPECT_EQ(orders->fields.size(), 14);
    // "Bon app'" has no region: a null, not an empty text.
    const AccessRow &bonApp = orders->rows[1];
    EXPECT_EQ(bonApp[8], QStringLiteral("Bon app'"));
    // An invalid QVariant is how a database null comes back; an empty field would be a valid,
    // empty string.
    EXPECT_FALSE(bonApp[11].isValid());
    EXPECT_EQ(bonApp[12], QStringLiteral("13008"));

    const auto details = reader.rows("Order Details");
    ASSERT_TRUE(details);
    EXPECT_EQ(details->rows.size(), 2155);
}

// A helper that hangs, one that crashes, a file cut short and a missing one: each gives a
// message naming the file, within the time limit.
TEST(AccessReader, AFailureOfTheReaderBecomesAMessageNamingTheFile)
{
    SKIP_WITHOUT_READER();
    QTemporaryDir dir;
    // The copy keeps only the first 100000 bytes of the file, and the detail expected for it is
    // the table-read message, not the missing-file one.
    const QString truncated = dir.filePath("Aksje.mdb");
    {
        QFile source(kNwind);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QFile copy(truncated);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(source.read(100000));
    }
    // Writes a shell script to run as the helper, so that it can hang, die by a signal or stop
    // after one line of output. Owner read and execute permission is enough to run it.
    auto script = [&](const QString &name, const QByteArray &body) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    };
    struct Case {
        QString what;
        QString file;
        QString helper;
        QString detail;
    };
    // sleep 30 outlasts the one-second limit, kill -SEGV makes the shell die by a signal, and the
    // last script prints one format line and exits, so the output is incomplete.
    const QVector<Case> cases = {
        {"truncated", truncated, AccessReader::defaultHelper(), "cannot read the table"},
        {"missing", dir.filePath("Borte.mdb"), AccessReader::defaultHelper(), "filen finnes ikke"},
        {"hanging", kNwind, script("hang.sh", "exec sleep 30"), "ikke ferdig innen 1 sekunder"},
        {"crashing", kNwind, script("crash.sh", "kill -SEGV $$"), "stoppet uventet"},
        {"cut short", kNwind, script("short.sh", "printf 'format\\tjet3\\n'"), "ufullstendig"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // The second argument is the time limit in milliseconds; 1000 gives the "1 sekunder" in
        // the expected hang message. The third argument is the helper to run.
        AccessReader reader(c.file, 1000, c.helper);
        QElapsedTimer clock;
        clock.start();
        // Both calls must fail. In the hang case each call waits out its one-second limit, so two
        // calls stay well under the 5000 ms bound.
        EXPECT_FALSE(reader.catalog());
        EXPECT_FALSE(reader.rows("Orders"));
        EXPECT_LT(clock.elapsed(), 5000);
        // Whatever the cause, the message starts with the same prefix holding the file path, then
        // a colon and the detail.
        EXPECT_TRUE(reader.error().startsWith("Kan ikke lese Access-filen " + c.file + ": "))
            << reader.error().toStdString();
        EXPECT_TRUE(reader.error().contains(c.detail)) << reader.error().toStdString();
    }
}

} // namespace
