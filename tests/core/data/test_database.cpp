/*
 * Tests how portfolio and price files are created, checked, completed and repaired when a session
 * starts, and how Database, Transaction, ResultSet and Catalog read and write them. Most tests
 * build a TestPortfolio, run StartSession on its session, and then check the files on disk or
 * query rows through SQL. Tests that change bytes on disk first reset MainDatabase and
 * HistoryDatabase, so the next StartSession reopens the changed files. The helpers at the top hash
 * a file to prove it is unchanged and count the rows of a table.
 */
#include "TestFolder.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace {

// Hashes the whole file with SHA-256, so a test can compare the file before and after without
// keeping both copies.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A portfolio file holding `content` is refused as not ours and left as it was, with no
// journal and no history file beside it.
void expectRefusedAndLeftAsItWas(const char *label, const QByteArray &content)
{
    TestPortfolio portfolio(QDate(2003, 8, 15), false);
    const QString path = portfolio.path(db::AksjeFil);
    {
        // The content goes straight to the main file's path before StartSession runs, so the
        // refusal is judged on these bytes alone.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The inner block has already closed the file, so this hash covers every byte written.
    const QByteArray before = fileHash(path);
    try {
        StartSession(*portfolio.session);
        // Reaching this line means StartSession accepted the file. A refusal must be a DbError of
        // kind FileNotOurs whose message names the path.
        ADD_FAILURE() << label << " was opened";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbErrorKind::FileNotOurs) << label;
        EXPECT_TRUE(error.message().contains(path)) << label;
    }
    EXPECT_EQ(fileHash(path), before) << label;
    // No -wal file beside it and no price file show that nothing was written or created next to
    // the refused file.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal")) << label;
    EXPECT_FALSE(QFileInfo::exists(portfolio.path(db::HistoryFil))) << label;
}

qint64 rowCount(Database &db, const QString &table)
{
    // quoted() is applied before the name is spliced into the SQL, since a table name cannot be
    // bound as a parameter.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toLongLong();
}

} // namespace

TEST(PortfolioFiles, FirstStartCreatesBothFilesWithSeededRowsAndSecondStartAddsNothing)
{
    TestPortfolio portfolio;
    ASSERT_TRUE(portfolio.session->HistoryDatabase);
    {
        // A folder the first start creates is the owner's alone, and so are the files.
        Session fresh(portfolio.path("new/portfolio"), portfolio.prompter);
        StartSession(fresh);
        // Masking with 0x0077 keeps only Qt's group and other permission bits, so zero means
        // neither group nor others may read, write or enter.
        EXPECT_EQ(QFileInfo(fresh.ProgramFolder).permissions() & 0x0077, 0);
        for (const QString &file : {fresh.mainDatabasePath(), fresh.historyDatabasePath()})
            EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << file.toStdString();
    }

    Database &db = portfolio.db();
    // After the first start, every table in portfolioSchema holds exactly one row and the price
    // table is empty. The repeated StartSession below must leave each count at one, so no second
    // seed row is added.
    for (const db::SchemaTable &table : db::portfolioSchema())
        EXPECT_EQ(rowCount(db, table.name), 1) << table.name.toStdString();
    EXPECT_EQ(rowCount(*portfolio.session->HistoryDatabase, db::History::table), 0);

    StartSession(*portfolio.session);
    for (const db::SchemaTable &table : db::portfolioSchema())
        EXPECT_EQ(rowCount(portfolio.db(), table.name), 1) << table.name.toStdString();
}

TEST(PortfolioFiles, TablesKeepTheirDeclaredTypesAndSizes)
{
    TestPortfolio portfolio;
    Catalog catalog = portfolio.db().catalog();
    for (const db::SchemaTable &table : db::portfolioSchema()) {
        const QVector<FieldInfo> fields = catalog.fields(table.name);
        // Columns are matched by position, so the i-th schema entry must be the i-th column with
        // the same name, type and size. ASSERT_LT stops the test before it reads past a table that
        // has fewer columns than declared.
        for (int i = 0; i < table.entries.size(); ++i) {
            const FieldInfo expected = FieldFromEntry(table.entries.at(i));
            ASSERT_LT(i, fields.size());
            EXPECT_EQ(fields.at(i).name, expected.name);
            EXPECT_EQ(fields.at(i).type, expected.type) << expected.name.toStdString();
            EXPECT_EQ(fields.at(i).size, expected.size) << expected.name.toStdString();
        }
    }
    // The lowercase table name and upper-case field name check that catalog lookups find Aksjekjøp
    // and Ticker whatever their case.
    EXPECT_TRUE(catalog.hasField(QStringLiteral("aksjekjøp"), QStringLiteral("TICKER")));
    EXPECT_TRUE(catalog.hasTable(db::KjøpOgSalg::view));
}

TEST(PortfolioFiles, ExistingInstallationWithoutHistoryFileRunsWithoutIt)
{
    TestPortfolio portfolio;
    // Both databases are closed before the price file is deleted, so StartSession reopens from
    // disk, leaves HistoryDatabase empty and does not create the file again.
    portfolio.session->HistoryDatabase.reset();
    portfolio.session->MainDatabase.reset();
    ASSERT_TRUE(QFile::remove(portfolio.path(db::HistoryFil)));
    StartSession(*portfolio.session);
    EXPECT_FALSE(portfolio.session->HistoryDatabase);
    EXPECT_FALSE(QFileInfo::exists(portfolio.path(db::HistoryFil)));
}

TEST(PortfolioFiles, KjopOgSalgGivesPurchasesPositiveAndSalesNegativeWithNullDefaults)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    // Clearing both tables removes the seeded rows, so the view returns only the three rows
    // inserted below.
    db.execute(QStringLiteral("DELETE FROM Aksjekjøp; "));
    db.execute(QStringLiteral("DELETE FROM Aksjesalg"));
    db.execute(QStringLiteral("INSERT INTO Aksjekjøp (Transnummer, Ticker, Antall, Kurs, Kurtasje, Dato) "
                              "VALUES ('K1', 'NHY', 100, 50, 95, '2002-03-05')"));
    db.execute(QStringLiteral("INSERT INTO Aksjekjøp (Transnummer, Ticker, Antall, Kurs, Type, Dato) "
                              "VALUES ('K2', 'NHY', 10, 40, 'Splitt', '2002-04-01')"));
    db.execute(QStringLiteral("INSERT INTO Aksjesalg (Transnummer, Ticker, Antall, Kurs, Kurtasje, Dato) "
                              "VALUES ('S1', 'NHY', 30, 60, 20, '2002-05-01')"));
    ResultSet rows = db.query(QStringLiteral("SELECT * FROM KjøpOgSalg ORDER BY Transnummer"));
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.fields(), QStringList({"Dato", "Transnummer", "Ticker", "TransType", "Antall", "Kurs", "Kostnad",
                                          "BeløpI"}));
    struct Expected {
        const char *type;
        double antall, kostnad, belop;
    };
    // Traced from the inserts: K1 costs 100 × 50 + 95 = 5095. K2 has no Kurtasje, so Kostnad reads
    // 0 and BeløpI is 10 × 40 = 400. S1 turns Antall to −30 and gives −(30 × 60) + 20 = −1780.
    const Expected expected[] = {{"Kjøp", 100, 95, 5095}, {"Splitt", 10, 0, 400}, {"Salg", -30, 20, -1780}};
    for (int i = 0; i < 3; ++i) {
        rows.moveTo(i);
        EXPECT_EQ(rows.value("TransType").toString(), QString::fromUtf8(expected[i].type));
        EXPECT_DOUBLE_EQ(rows.value("Antall").toDouble(), expected[i].antall);
        EXPECT_DOUBLE_EQ(rows.value("Kostnad").toDouble(), expected[i].kostnad);
        EXPECT_DOUBLE_EQ(rows.value("BeløpI").toDouble(), expected[i].belop);
    }
}

TEST(PortfolioFiles, FileThatIsNotOursIsRefusedAndLeftByteForByte)
{
    QByteArray random(8192, '\0');
    // A fixed seed makes the random case the same bytes on every run, so a failure can be
    // repeated.
    QRandomGenerator generator(42);
    for (char &byte : random)
        byte = char(generator.bounded(256));

    QByteArray otherSqlite;
    {
        // A valid SQLite file with an unrelated table, made through the raw sqlite3 API in a
        // scratch folder, shows that being SQLite is not enough to be accepted.
        QTemporaryDir scratch;
        sqlite3 *handle = nullptr;
        const QByteArray path = scratch.filePath("other.db").toUtf8();
        sqlite3_open(path.constData(), &handle);
        sqlite3_exec(handle, "CREATE TABLE t (x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        QFile file(QString::fromUtf8(path));
        file.open(QIODevice::ReadOnly);
        otherSqlite = file.readAll();
    }
    // The header case holds only the 16-byte SQLite header text, and the empty case holds no
    // bytes. All four cases must be refused as FileNotOurs and left unchanged.
    const QVector<QPair<const char *, QByteArray>> cases = {
        {"random bytes", random},
        {"another program's SQLite file", otherSqlite},
        {"truncated header", QByteArray("SQLite format 3\0", 16)},
        {"empty file", QByteArray()},
    };
    for (const auto &[label, content] : cases)
        expectRefusedAndLeftAsItWas(label, content);
}

TEST(PortfolioFiles, LegacyAccessFileIsRefusedAndLeftByteForByte)
{
    QFile jet(QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/nwind.mdb"));
    // The test is skipped rather than failed when the shared sample file cannot be opened.
    if (!jet.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the legacy sample " << jet.fileName().toStdString() << " is missing";
    expectRefusedAndLeftAsItWas("legacy Access file", jet.readAll());
}

TEST(PortfolioFiles, DamagedFileIsRepairedFromItsReadableRowsAndTheOriginalKept)
{
    TestPortfolio portfolio;
    // 4000 rows spread the table over many pages, so overwriting one page in the middle leaves
    // readable rows on both sides of it.
    const int rows = 4000;
    {
        Database &db = portfolio.db();
        Transaction transaction(db);
        Statement insert(db, QStringLiteral("INSERT INTO Transaksjon (Transnummer, TransType, Beløp) VALUES (?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            insert.bindAll({QStringLiteral("T%1").arg(i), QStringLiteral("mark%1mark").arg(i), double(i)});
            insert.run();
            insert.reset();
        }
        transaction.commit();
    }
    // Both connections are closed so that the bytes edited next are exactly what the next
    // StartSession reads.
    portfolio.session->MainDatabase.reset();
    portfolio.session->HistoryDatabase.reset();

    // Overwrite the table page that holds the middle row with garbage.
    const QString path = portfolio.path(db::AksjeFil);
    QByteArray damagedBytes;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        const qint64 middleRow = file.readAll().indexOf("mark2000mark");
        ASSERT_GT(middleRow, 0);
        // The offset of the row T2000's marker is rounded down to the start of its 4096-byte page.
        // For example, an offset of 10000 gives 8192, and the whole page from there is
        // overwritten.
        file.seek(middleRow / pageSize * pageSize);
        file.write(QByteArray(int(pageSize), '\xA5'));
        file.close();
        // Reopening for reading captures the file exactly as left on disk, which the .skadet copy
        // must later match byte for byte.
        file.open(QIODevice::ReadOnly);
        damagedBytes = file.readAll();
    }

    StartSession(*portfolio.session);
    Database &db = portfolio.db();
    // The repaired file passes the integrity check and holds more than half but fewer than all
    // 4000 rows. So rows outside the overwritten page were copied and the lost rows were not
    // recreated. The KjøpOgSalg view is rebuilt too.
    EXPECT_TRUE(db.checkIntegrity());
    const qint64 recovered = db.scalar(QStringLiteral("SELECT count(*) FROM Transaksjon WHERE TransType LIKE 'mark%'")).toLongLong();
    EXPECT_GT(recovered, rows / 2);
    EXPECT_LT(recovered, rows);
    // Rows before and after the damage survive with their values.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Beløp FROM Transaksjon WHERE Transnummer = 'T1'")).toDouble(), 1.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Beløp FROM Transaksjon WHERE Transnummer = 'T4000'")).toDouble(), 4000.0);
    EXPECT_TRUE(db.catalog().hasTable(db::KjøpOgSalg::view));

    // The damaged file is kept unchanged beside the repaired one, under the same name with .skadet
    // added.
    QFile backup(path + ".skadet");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), damagedBytes);
}

TEST(Storage, TextLongerThanItsFieldIsRefusedNamingTheFieldAndNothingIsWritten)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    try {
        // A 16-character value is refused with TextTooLong, and TICKER is named in both field()
        // and message(). With the fifteen-letter insert below, this fixes the limit at 15
        // characters.
        db.execute(QStringLiteral("INSERT INTO Verdipapir2 (TICKER) VALUES (?)"), {QString(16, QLatin1Char('X'))});
        ADD_FAILURE() << "a 16-character symbol was stored";
    } catch (const DbError &error) {
        EXPECT_EQ(error.kind(), DbErrorKind::TextTooLong);
        EXPECT_EQ(error.field(), QStringLiteral("TICKER"));
        EXPECT_TRUE(error.message().contains("TICKER"));
    }
    // Fifteen characters, Norwegian letters counted as one each, fit.
    db.execute(QStringLiteral("INSERT INTO Verdipapir2 (TICKER) VALUES (?)"), {QStringLiteral("ÆØÅÆØÅÆØÅÆØÅÆØÅ")});
    // Two rows means the seeded row plus the fifteen-letter one, so the refused insert wrote
    // nothing.
    EXPECT_EQ(rowCount(db, db::Verdipapir2::table), 2);
}

TEST(Storage, FailureKindsAreTold)
{
    TestPortfolio portfolio;
    Database &history = *portfolio.session->HistoryDatabase;
    const QString insertRate = QStringLiteral("INSERT INTO History (Symbol, RateDate, Rate) VALUES (?, ?, ?)");
    history.execute(insertRate, {"NHY", "2003-08-15", 100.0});
    // kindOf runs an action and returns the kind of DbError it throws, or Other when nothing is
    // thrown, so an error that never comes shows as a mismatch.
    const auto kindOf = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const DbError &error) {
            return error.kind();
        }
        return DbErrorKind::Other;
    };
    // Inserting the same Symbol and RateDate again with another Rate is a DuplicateKey. An unknown
    // column is FieldMissing whether it is named in SQL or asked of a ResultSet.
    EXPECT_EQ(kindOf([&] { history.execute(insertRate, {"NHY", "2003-08-15", 101.0}); }), DbErrorKind::DuplicateKey);
    EXPECT_EQ(kindOf([&] { portfolio.db().execute("SELECT Nosuchfield FROM Verdipapir2"); }), DbErrorKind::FieldMissing);
    ResultSet settings = portfolio.db().openTable(db::FasteData::table);
    EXPECT_EQ(kindOf([&] { settings.value("Nosuchfield"); }), DbErrorKind::FieldMissing);
}

TEST(Storage, TransactionRollsBackUnlessCommittedAndNestedGuardsAreOneCommand)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    const auto insert = [&](const char *number) {
        db.execute(QStringLiteral("INSERT INTO Transaksjon (Transnummer) VALUES (?)"), {QString::fromUtf8(number)});
    };
    {
        // An uncommitted Transaction rolls back when it leaves scope, so A is undone and only the
        // seeded row is left.
        Transaction command(db);
        insert("A");
    }
    EXPECT_EQ(rowCount(db, db::Transaksjon::table), 1);
    {
        Transaction command(db);
        insert("B");
        {
            Transaction inner(db);
            insert("C");
        }  // the inner part fails and is undone alone
        {
            // A committed inner guard keeps D inside the outer command, and the outer command must
            // itself commit for B and D to stay.
            Transaction inner(db);
            insert("D");
            inner.commit();
        }
        command.commit();
    }
    // IS NOT NULL leaves out the seeded row, so only the rows inserted here are listed, in
    // insertion order.
    ResultSet rows = db.query(QStringLiteral("SELECT Transnummer FROM Transaksjon WHERE Transnummer IS NOT NULL ORDER BY rowid"));
    QStringList numbers;
    for (int i = 0; i < rows.count(); ++i)
        numbers << rows.row(i).values.at(0).toString();
    EXPECT_EQ(numbers, QStringList({"B", "D"}));
}

TEST(Storage, ResultSetBrowsesFindsAndWritesByRowid)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    db.execute(QStringLiteral("DELETE FROM Verdipapir2"));
    // O'BRIEN holds a quote mark, which checks that such a value is stored and read back whole.
    for (const char *ticker : {"NHY", "O'BRIEN", "STL", "ORK"})
        db.execute(QStringLiteral("INSERT INTO Verdipapir2 (TICKER, KURS) VALUES (?, 10)"), {QString::fromUtf8(ticker)});

    // openTable takes a WHERE clause with bound values. All four rows pass KURS > 5.
    ResultSet rows = db.openTable(db::Verdipapir2::table, QStringLiteral("KURS > ?"), {5.0});
    ASSERT_EQ(rows.count(), 4);
    EXPECT_TRUE(rows.last());
    // Field lookup ignores case, so ticker finds TICKER.
    EXPECT_EQ(rows.value("ticker").toString(), "ORK");
    // Moving past either end returns false and leaves eof() or bof() true.
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(rows.eof());
    EXPECT_TRUE(rows.first());
    EXPECT_FALSE(rows.previous());
    EXPECT_TRUE(rows.bof());

    const auto startsWithO = [](const ResultSet &r) { return r.value("TICKER").toString().startsWith('O'); };
    ASSERT_TRUE(rows.findFirst(startsWithO));
    EXPECT_EQ(rows.value("TICKER").toString(), "O'BRIEN");
    ASSERT_TRUE(rows.findNext(startsWithO));
    EXPECT_EQ(rows.value("TICKER").toString(), "ORK");
    // A failed findNext leaves the cursor on the last match, ORK, so the edit below changes ORK.
    EXPECT_FALSE(rows.findNext(startsWithO));
    EXPECT_EQ(rows.value("TICKER").toString(), "ORK");

    // edit sets ORK's KURS to 12.5 and remove() deletes NHY. add() appends TEL, returns its rowid
    // and moves onto it, and a field not given, here KURS, stays null.
    rows.edit({{"KURS", 12.5}});
    rows.first();
    rows.remove();
    const qint64 added = rows.add({{"TICKER", "TEL"}});
    EXPECT_EQ(rows.value("TICKER").toString(), "TEL");

    // Row keeps rowid apart from values, so values.at(0) is TICKER. The stored order is O'BRIEN,
    // STL, ORK at 12.5, then TEL.
    ResultSet stored = db.query(QStringLiteral("SELECT rowid, TICKER, KURS FROM Verdipapir2 ORDER BY rowid"));
    ASSERT_EQ(stored.count(), 4);
    EXPECT_EQ(stored.row(0).values.at(0).toString(), "O'BRIEN");
    EXPECT_EQ(stored.row(2).values.at(1).toDouble(), 12.5);
    EXPECT_EQ(stored.row(3).rowid, added);
    EXPECT_TRUE(stored.row(3).values.at(1).isNull());
}

// A gateway writes a row by its rowid; the window's set then shows the change without
// writing it a second time, and a filtered set stays on the same table.
TEST(Storage, ResultSetShowsAGatewaysWriteWithoutWritingItself)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    db.execute(QStringLiteral("DELETE FROM Verdipapir2"));
    for (const char *ticker : {"NHY", "ORK", "STL"})
        db.execute(QStringLiteral("INSERT INTO Verdipapir2 (TICKER, KURS) VALUES (?, 10)"), {QString::fromUtf8(ticker)});
    const auto stored = [&] {
        QStringList rows;
        const ResultSet all = db.query(QStringLiteral("SELECT TICKER, KURS FROM Verdipapir2 ORDER BY rowid"));
        for (int i = 0; i < all.count(); ++i)
            rows << all.row(i).values.at(0).toString() + "=" + all.row(i).values.at(1).toString();
        return rows;
    };

    ResultSet rows = db.openTable(db::Verdipapir2::table);
    rows.moveTo(1);
    // showEdited changes only the shown values and ignores a name that is not a field. showRemoved
    // drops the current row from the set and moves to the next one; on the last row it leaves
    // eof() true. None of these calls writes to the table.
    rows.showEdited({{"KURS", 12.5}, {"NotAField", 1}});
    EXPECT_EQ(rows.value("KURS").toDouble(), 12.5);
    EXPECT_EQ(rows.value("TICKER").toString(), "ORK");
    rows.showRemoved();
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.value("TICKER").toString(), "STL");
    rows.showRemoved();
    EXPECT_TRUE(rows.eof());
    EXPECT_EQ(stored(), QStringList({"NHY=10", "ORK=10", "STL=10"}));

    // filtered keeps only rows whose first value, TICKER, starts with S. Its edit still writes by
    // rowid into Verdipapir2, so STL's stored KURS becomes 11.
    ResultSet found = db.openTable(db::Verdipapir2::table).filtered([](const ResultSet::Row &row) {
        return row.values.at(0).toString().startsWith('S');
    });
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.value("TICKER").toString(), "STL");
    found.edit({{"KURS", 11.0}});
    EXPECT_EQ(stored(), QStringList({"NHY=10", "ORK=10", "STL=11"}));
}

// A kept statement that selects "*" shows a column added after it was first run.
TEST(Storage, KeptStatementReadsColumnsAddedSinceItWasPrepared)
{
    TestPortfolio portfolio;
    Database &db = portfolio.db();
    const QString sql = QStringLiteral("SELECT rowid, * FROM AksjeTyper");
    // The statement is cached before Notat exists. Read again for AksjeTyper after addColumn, it
    // must list the new column and give each row as many values as there are fields.
    EXPECT_FALSE(db.rows(db.cached(sql)).hasField(QStringLiteral("Notat")));
    db.catalog().addColumn(db::AksjeTyper::table, {QStringLiteral("Notat"), FieldType::Text, 12, {}});
    const ResultSet rows = db.rows(db.cached(sql), db::AksjeTyper::table);
    EXPECT_TRUE(rows.hasField(QStringLiteral("Notat")));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.fields().size(), rows.row(0).values.size());
}

TEST(Storage, CatalogAddsAndDropsColumns)
{
    TestPortfolio portfolio;
    Catalog catalog = portfolio.db().catalog();
    // The added column keeps its declared Text type and size 12, so a 13-character value is
    // refused.
    catalog.addColumn(db::AksjeTyper::table, {QStringLiteral("Notat"), FieldType::Text, 12, {}});
    const FieldInfo added = catalog.fields(db::AksjeTyper::table).last();
    EXPECT_EQ(added.type, FieldType::Text);
    EXPECT_EQ(added.size, 12);
    EXPECT_THROW(portfolio.db().execute("UPDATE AksjeTyper SET Notat = ?", {QString(13, 'x')}), DbError);
    catalog.dropColumn(db::AksjeTyper::table, QStringLiteral("Notat"));
    EXPECT_FALSE(catalog.hasField(db::AksjeTyper::table, QStringLiteral("Notat")));
}

TEST(PortfolioFiles, ForeignPriceFileIsReportedAndThePortfolioRunsWithoutIt)
{
    TestPortfolio portfolio;
    portfolio.session->HistoryDatabase.reset();
    portfolio.session->MainDatabase.reset();
    const QString path = portfolio.path(db::HistoryFil);
    ASSERT_TRUE(QFile::remove(path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The main database still opens, and the foreign price file is reported once through the
        // prompter with its path.
        file.write("Standard Jet DB");
    }
    StartSession(*portfolio.session);
    EXPECT_TRUE(portfolio.session->MainDatabase);
    EXPECT_FALSE(portfolio.session->HistoryDatabase);
    ASSERT_EQ(portfolio.prompter.messages.size(), 1);
    EXPECT_TRUE(portfolio.prompter.messages.first().contains(path));
}

TEST(Storage, OpeningAnExistingFileOnlyNeverCreatesOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NOSUCH.MDB");
    // Neither ReadWriteExisting nor ReadOnly may create an absent file: each throws DbError and
    // leaves nothing at the path.
    for (const Database::Mode mode : {Database::Mode::ReadWriteExisting, Database::Mode::ReadOnly}) {
        EXPECT_THROW(Database::open(path, mode), DbError);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
