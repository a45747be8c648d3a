/*
 * Tests the move of an old Access portfolio file into the program's own format, and the round trip
 * through the text export and import. MigrateAccessPortfolio runs on a TestPortfolio folder whose
 * main file is a copied fixture. On success the old file stays unchanged beside a new, empty
 * portfolio under a ".access" name. On a refusal or a failure the folder is compared entry by
 * entry, by SHA-1, before and after. A populated portfolio is also written by StartExport, read
 * into a fresh one by StartImport, and compared table by table.
 */
#include "migration/Migration.h"

#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/FileCheck.h"
#include "data/Schema.h"
#include "migration/AccessReader.h"
#include "migration/TextExport.h"
#include "migration/TextImport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kNwind = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/nwind.mdb");
const QString kDates = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/DateTestDatabase.mdb");

// Only the tests that need .mdb files use this guard; the export round trip and the FreeKeptName
// test run without libmdb.
#define SKIP_WITHOUT_ACCESS_FILES()                                                        \
    if (!AccessReader::available())                                                        \
        GTEST_SKIP() << "fyrval-mdb was not built (libmdb missing): Access files unread"; \
    if (!QFile::exists(kNwind) || !QFile::exists(kDates))                                  \
    GTEST_SKIP() << "the Access fixtures are absent"

// A file that cannot be opened gives an empty array, which differs from any real hash but equals
// the result for another missing file.
QByteArray sha1(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

// The folder's entries, hidden ones included, sorted.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// An ASSERT in a void helper returns only from the helper, not from the test. A negative byte
// count copies the whole file, and a positive one copies just that prefix, which is how the tests
// make a damaged file.
void copyFile(const QString &from, const QString &to, qint64 bytes = -1)
{
    QFile source(from);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile copy(to);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes < 0 ? source.readAll() : source.read(bytes));
}

// Every row of every table of the books, each as its values' texts, sorted, so that rows
// compare whatever their rowids and order. The file writes a null as an empty text and a
// number with 15 significant digits, so they are compared so.
std::map<QString, QStringList> booksOf(Database &db)
{
    std::map<QString, QStringList> books;
    for (const db::SchemaTable &table : db::portfolioSchema()) {
        const ResultSet rows = db.query(QStringLiteral("SELECT * FROM %1").arg(quoted(table.name)));
        QStringList lines;
        for (int r = 0; r < rows.count(); ++r) {
            QStringList texts;
            // blank stays true only while every value is null. Rows of nulls only are dropped,
            // matching the seeded blank row that the export leaves out.
            bool blank = true;
            for (const QVariant &value : rows.row(r).values) {
                blank = blank && value.isNull();
                // Doubles are printed with 15 significant digits on both sides, so that, for
                // example, a stored 98.25 reads as "98.25" in both databases.
                texts << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                               : value.toString());
            }
            if (!blank)
                lines << texts.join(u'|');
        }
        // Sorting makes the comparison independent of row order and rowids.
        lines.sort();
        books[table.name] = lines;
    }
    return books;
}

TEST(Migration, AnAccessFileOfOtherTablesLeavesAnEmptyWorkingPortfolioAndTheOldFileAsItWas)
{
    SKIP_WITHOUT_ACCESS_FILES();
    TestPortfolio portfolio(QDate(2003, 8, 15), false);
    Session &session = *portfolio.session;
    const QString main = portfolio.path(db::AksjeFil);
    // The nwind fixture holds none of the portfolio's tables, so the migration has no rows to
    // carry over.
    copyFile(kNwind, main);

    const MigrationResult result = MigrateAccessPortfolio(session);
    ASSERT_EQ(result.outcome, MigrationResult::Outcome::Done) << result.message.toStdString();
    // The old file is kept byte for byte under the main path plus ".access", and the new portfolio
    // takes the main name.
    EXPECT_EQ(result.oldFileNow, main + ".access");
    EXPECT_EQ(sha1(result.oldFileNow), sha1(kNwind));
    EXPECT_EQ(foreignFileMessage(main), QString());
    ASSERT_TRUE(session.MainDatabase);
    // result.tables gives every schema table with its row count after the migration, and all of
    // them must be empty.
    for (const TableRowCount &table : result.tables)
        EXPECT_EQ(table.rows, 0) << table.table.toStdString();
    EXPECT_EQ(result.tables.size(), db::portfolioSchema().size());
    // The old file's own tables are named in the summary with what they hold.
    const auto customers = std::find_if(result.leftBehind.begin(), result.leftBehind.end(),
                                        [](const TableRowCount &t) { return t.table == "Customers"; });
    ASSERT_NE(customers, result.leftBehind.end());
    EXPECT_GT(customers->rows, 0);
    EXPECT_TRUE(result.message.contains("Customers: " + QString::number(customers->rows)));
    // The portfolio works: it takes a security.
    PortfolioBuilder(session).security("NHY", "Norsk Hydro");

    // Another old file in the same place is kept under the next free name.
    session.MainDatabase.reset();
    session.HistoryDatabase.reset();
    // Nothing of the work is left behind.
    EXPECT_EQ(entriesOf(portfolio.dir.path()), QStringList({"AKSJE.MDB", "AKSJE.MDB.access", "HISTORY.MDB"}));
    ASSERT_TRUE(QFile::remove(main));
    copyFile(kDates, main);
    const MigrationResult again = MigrateAccessPortfolio(session);
    ASSERT_EQ(again.outcome, MigrationResult::Outcome::Done) << again.message.toStdString();
    // With ".access" taken, the second old file is kept as ".access2", and the first kept file is
    // left untouched.
    EXPECT_EQ(again.oldFileNow, main + ".access2");
    EXPECT_EQ(sha1(main + ".access"), sha1(kNwind));
    EXPECT_EQ(sha1(main + ".access2"), sha1(kDates));
}

// A file that is not carried over, or a step that fails, leaves the folder exactly as it was.
TEST(Migration, ARefusalOrAFailureLeavesTheFolderAsItWas)
{
    SKIP_WITHOUT_ACCESS_FILES();
    struct Case {
        QString what;
        std::function<QString(TestPortfolio &portfolio)> prepare;  // returns the old file
        MigrationResult::Outcome outcome;
    };
    // The three cases are a folder already holding this program's portfolio (refused), an old file
    // named explicitly while the folder has an AKSJE.MDB (refused), and a main file cut to 100000
    // bytes (failed).
    const QVector<Case> cases = {
        {"a portfolio of this program",
         [](TestPortfolio &portfolio) {
             // StartSession creates the program's own portfolio, and its databases are then closed
             // again before the migration runs.
             StartSession(*portfolio.session);
             portfolio.session->MainDatabase.reset();
             portfolio.session->HistoryDatabase.reset();
             // An empty path, like the default argument in the test above, leaves the choice of
             // the old file to MigrateAccessPortfolio.
             return QString();
         },
         MigrationResult::Outcome::Refused},
        {"an old file elsewhere while the folder holds a portfolio",
         [](TestPortfolio &portfolio) {
             copyFile(kNwind, portfolio.path("GAMMEL.MDB"));
             // Opening the file for writing creates an empty AKSJE.MDB in the folder.
             QFile(portfolio.path("AKSJE.MDB")).open(QIODevice::WriteOnly);
             return portfolio.path("GAMMEL.MDB");
         },
         MigrationResult::Outcome::Refused},
        {"an old file whose tables cannot be read",
         [](TestPortfolio &portfolio) {
             copyFile(kNwind, portfolio.path("AKSJE.MDB"), 100000);
             return QString();
         },
         MigrationResult::Outcome::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        TestPortfolio portfolio(QDate(2003, 8, 15), false);
        const QString folder = portfolio.dir.path();
        const QString oldFile = c.prepare(portfolio);
        // Every entry, hidden ones included, is hashed after prepare and before the migration.
        // Equal maps afterwards mean that no file was added, removed or changed.
        QMap<QString, QByteArray> before;
        for (const QString &name : entriesOf(folder))
            before[name] = sha1(QDir(folder).filePath(name));

        const MigrationResult result = MigrateAccessPortfolio(*portfolio.session, oldFile);
        EXPECT_EQ(result.outcome, c.outcome) << result.message.toStdString();
        // Every refusal and every failure must carry a message.
        EXPECT_FALSE(result.message.isEmpty());
        QMap<QString, QByteArray> after;
        for (const QString &name : entriesOf(folder))
            after[name] = sha1(QDir(folder).filePath(name));
        EXPECT_EQ(after, before);
    }
}

// The books of a portfolio written to EXPORT.TXT and read into a fresh portfolio come back
// row for row in every table.
TEST(Migration, TheBooksComeBackWholeThroughTheExportAndTheImport)
{
    TestPortfolio source;
    Session &session = *source.session;
    // The data covers a quote inside a name, a non-ASCII ticker, a CR LF inside a name, comma
    // decimals, a buy without a fee and a sale of part of the holding.
    PortfolioBuilder(session)
        .security("NHY", QStringLiteral("Norsk Hydro \"ASA\""), "123,5")
        .security(QStringLiteral("ØKO"), QStringLiteral("Økonomi\r\nog drift"))
        .buy("K1", "NHY", "05.03.2002", "100", "98,25", "150")
        .buy("K2", "NHY", "06.03.2002", "50", "99,5")
        .buy("K3", QStringLiteral("ØKO"), "01.02.2003", "10", "12,125", "0,5")
        .sell("S1", "NHY", "10.04.2003", "120", "110", "95");
    // A current share type keeps its own tax code.
    source.db().execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                            .arg(db::Verdipapir2::table, db::Verdipapir2::AKSJETYPE, db::Verdipapir2::SkattKode,
                                 db::Verdipapir2::TICKER),
                        {QStringLiteral("Industri - Norske aksjer/grunnfondsbevis registrert i VPS"),
                         QStringLiteral("A4"), QStringLiteral("ØKO")});
    // The second security gets its own tax code, so both rows carry values other than the seeded
    // ones.
    source.db().execute(QStringLiteral("UPDATE %1 SET %2 = 'A10' WHERE %3 = 'NHY'")
                            .arg(db::Verdipapir2::table, db::Verdipapir2::SkattKode, db::Verdipapir2::TICKER));
    // An Innskudd transaction with a fractional amount, bound as a double, adds a row that is
    // neither a buy nor a sale.
    source.db().execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ('M1', 'NHY', '2003-05-01', ?, ?)")
                            .arg(db::Transaksjon::table, db::Transaksjon::Transnummer, db::Transaksjon::Ticker,
                                 db::Transaksjon::Dato, db::Transaksjon::Beløp, db::Transaksjon::TransType),
                        {250.5, QStringLiteral("Innskudd")});
    // With no WHERE clause this sets every FasteData row's name, minimum fee, start date and flag,
    // so that table also carries values other than its seeds.
    source.db().execute(QStringLiteral("UPDATE %1 SET %2 = 'Hansen AS', %3 = 95, %4 = '2003-01-01', %5 = 1")
                            .arg(db::FasteData::table, db::FasteData::Firmanavn, db::FasteData::Min_Kurtasje,
                                 db::FasteData::Dato_Start, db::FasteData::DelOrd));
    // With empty options the export reads the session's portfolio and writes into its folder;
    // exported.file gives the path.
    const TextExportResult exported = StartExport(session, {});
    ASSERT_TRUE(exported.written) << exported.message.toStdString();

    TestPortfolio target;
    const TextImportResult imported = StartImport(*target.session, {exported.file, false, true});
    ASSERT_EQ(imported.outcome, TextImportResult::Outcome::Imported) << imported.message.toStdString();
    const auto expected = booksOf(source.db());
    const auto got = booksOf(target.db());
    for (const auto &[table, rows] : expected) {
        SCOPED_TRACE(table.toStdString());
        // at() throws for a table missing from the target, and gtest reports that as a failure.
        EXPECT_EQ(got.at(table), rows);
    }
    // This keeps the test from passing on empty books: the sale table must hold rows.
    EXPECT_FALSE(expected.at(db::Aksjesalg::table).isEmpty());
}

TEST(Migration, TheOldFileIsKeptUnderTheFirstFreeName)
{
    TestPortfolio portfolio(QDate(2003, 8, 15), false);
    const QString main = portfolio.path(db::AksjeFil);
    // The first kept name has no number. Once ".access" and ".access2" exist the next free one is
    // ".access3", so the numbering goes on from 2.
    EXPECT_EQ(FreeKeptName(main), main + ".access");
    QFile(main + ".access").open(QIODevice::WriteOnly);
    QFile(main + ".access2").open(QIODevice::WriteOnly);
    EXPECT_EQ(FreeKeptName(main), main + ".access3");
}

} // namespace
