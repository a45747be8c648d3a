/*
 * Tests for bringing portfolio files up to the current layout, and for backups. PlanTableUpgrade
 * compares a table's existing fields with layout entries of the form "name,TYPE;size" and plans
 * what to create, add or convert. UpgradeFile applies such plans to a whole file and reports
 * changes, plus fields it kept unchanged because their values would not fit.
 * UpgradeAndRepairPortfolio runs the upgrade on the session's files, reopens them and runs the
 * Rest check. BackupPortfolio copies the main and price files into another folder, and refuses
 * some targets.
 */
#include "BooksBalance.h"
#include "PortfolioBuilder.h"
#include "TestFolder.h"

#include "data/Backup.h"
#include "data/SchemaUpgrade.h"
#include "maintenance/PortfolioUpgrade.h"

#include <QFile>
#include <sqlite3.h>

namespace {

FieldInfo field(const QString &name, const QString &declared)
{
    // Parses a declared type such as "TEXT(15)" or "BIT" into the FieldInfo the planner compares
    // against layout entries.
    return Catalog::parseDeclaredType(name, declared);
}

QString declaredTypeOf(Database &db, const QString &table, const QString &name)
{
    // Returns the declared type of the named field, or an empty text when the table has no field
    // of that name.
    for (const FieldInfo &info : db.catalog().fields(table))
        if (info.name == name)
            return info.declaredType;
    return {};
}

// A portfolio file of ours as an older version left it: no ISIN in the register, cash entry
// numbers of ten characters, the rate precision kept as text, no share type table.
std::unique_ptr<Database> olderPortfolioFile(const QString &path)
{
    std::unique_ptr<Database> db = Database::open(path);
    // The three precision texts cover a number, an empty text and a word. The INSERT of a NULL
    // rowid adds a row with every field null as rowid 3. '1234567890' exactly fills the old
    // TEXT(10) width.
    for (const char *sql : {
             "CREATE TABLE Verdipapir2 (TICKER TEXT(15), BESKRIVELSE TEXT(50), KURS DOUBLE)",
             "INSERT INTO Verdipapir2 VALUES ('NHY', 'Norsk Hydro', 123.5)",
             "CREATE TABLE Transaksjon (Transnummer TEXT(10), Ticker TEXT(15), Dato DATE, \"Beløp\" DOUBLE, "
             "TransType TEXT(30))",
             "INSERT INTO Transaksjon VALUES ('K1', 'NHY', '2003-01-02', -1000, 'Kjøp')",
             "INSERT INTO Transaksjon VALUES ('1234567890', 'NHY', '2003-02-03', 500, 'Salg')",
             "INSERT INTO Transaksjon (rowid) VALUES (NULL)",
             "CREATE TABLE FasteData (Firmanavn TEXT(50), KursPresisjon TEXT(5))",
             "INSERT INTO FasteData VALUES ('Kari', '3')",
             "INSERT INTO FasteData VALUES ('Ola', '')",
             "INSERT INTO FasteData VALUES ('Per', 'tre')",
         })
        db->execute(QString::fromUtf8(sql));
    return db;
}

} // namespace

TEST(SchemaUpgrade, PlansOnlyWhatTheLayoutLacks)
{
    const QStringList entries{"Ticker,TEXT;15", "Antall,DOUBLE;5", "Flagg,BOOLEAN;5", "Teller,INTEGER;5",
                              "Navn,TEXT;50"};
    struct Case {
        const char *what;
        bool exists;
        QVector<FieldInfo> existing;
        QVector<QPair<FieldChange::Kind, QString>> expected;
    };
    // Field names match without regard to letter case. SHORT is accepted for INTEGER and BIT for
    // BOOLEAN, while LONG for INTEGER and TEXT for DOUBLE are converted. A TEXT(10) where 15 is
    // wanted is converted. Changes come in the order of the entries, as the expected lists show.
    const Case cases[] = {
        {"missing table", false, {}, {{FieldChange::Kind::Add, "Ticker"}, {FieldChange::Kind::Add, "Antall"},
                                      {FieldChange::Kind::Add, "Flagg"}, {FieldChange::Kind::Add, "Teller"},
                                      {FieldChange::Kind::Add, "Navn"}}},
        {"complete, other letter case, SHORT and BIT", true,
         {field("TICKER", "TEXT(15)"), field("antall", "DOUBLE"), field("Flagg", "BIT"), field("Teller", "SHORT"),
          field("Navn", "TEXT(50)")},
         {}},
        {"missing field and shorter text", true,
         {field("Ticker", "TEXT(10)"), field("Antall", "DOUBLE"), field("Flagg", "BIT"), field("Teller", "SHORT")},
         {{FieldChange::Kind::Convert, "Ticker"}, {FieldChange::Kind::Add, "Navn"}}},
        {"text where a number belongs", true,
         {field("Ticker", "TEXT(15)"), field("Antall", "TEXT(5)"), field("Flagg", "BIT"), field("Teller", "LONG"),
          field("Navn", "TEXT(50)")},
         {{FieldChange::Kind::Convert, "Antall"}, {FieldChange::Kind::Convert, "Teller"}}},
    };
    for (const Case &c : cases) {
        const TableUpgradePlan plan = PlanTableUpgrade(QStringLiteral("T"), c.exists, c.existing, entries);
        // A table that does not exist is created, and then every entry appears as an Add.
        EXPECT_EQ(plan.create, !c.exists) << c.what;
        QVector<QPair<FieldChange::Kind, QString>> got;
        for (const FieldChange &change : plan.changes)
            got.append({change.kind, change.wanted.name});
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(SchemaUpgrade, AnOlderFileGetsTheLayoutWithEveryValueKept)
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db = olderPortfolioFile(dir.filePath(QStringLiteral("AKSJE.MDB")));

    const UpgradeReport report = UpgradeFile(*db, PortfolioFile::Main);
    // An empty kept list means no field had to be left in its old form.
    EXPECT_TRUE(report.kept.isEmpty()) << report.kept.join('\n').toStdString();

    // The register gets ISIN as a text of 30, empty on the rows it had.
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("Verdipapir2"), QStringLiteral("ISIN")), QStringLiteral("TEXT(30)"));
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT ISIN FROM Verdipapir2 WHERE TICKER = 'NHY'")).isNull());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT KURS FROM Verdipapir2")).toDouble(), 123.5);

    // Cash entry numbers are widened to 20 with every value and rowid kept, the blank row blank.
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("Transaksjon"), QStringLiteral("Transnummer")),
              QStringLiteral("TEXT(20)"));
    const ResultSet cash = db->query(QStringLiteral("SELECT rowid, Transnummer, \"Beløp\" FROM Transaksjon ORDER BY rowid"));
    ASSERT_EQ(cash.count(), 3);
    EXPECT_EQ(cash.row(0).values.at(0).toString(), QStringLiteral("K1"));
    EXPECT_EQ(cash.row(1).values.at(0).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(cash.row(1).values.at(1).toDouble(), 500);
    // The all-null row keeps its rowid 3 through the widening.
    EXPECT_EQ(cash.row(2).rowid, 3);
    EXPECT_TRUE(cash.row(2).values.at(0).isNull());
    db->execute(QStringLiteral("UPDATE Transaksjon SET Transnummer = '12345678901234567890' WHERE rowid = 1"));
    // The new width is enforced: 20 characters are accepted and 21 raise DbError.
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE Transaksjon SET Transnummer = '123456789012345678901'")), DbError);

    // The rate precision becomes a number: "3" is 3, an empty or wordy text 0.
    const ResultSet precision = db->query(QStringLiteral("SELECT KursPresisjon FROM FasteData ORDER BY rowid"));
    // The converted precision values are doubles: 3 from "3", and 0 from both the empty text and
    // the word.
    EXPECT_EQ(precision.row(0).values.at(0), QVariant(3.0));
    EXPECT_EQ(precision.row(1).values.at(0), QVariant(0.0));
    EXPECT_EQ(precision.row(2).values.at(0), QVariant(0.0));
    // UtskriftPrSide is not in the older file, so the upgrade must have added it as SHORT.
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("FasteData"), QStringLiteral("UtskriftPrSide")), QStringLiteral("SHORT"));

    // The share type table is created with its six fields, and the view lists the books.
    EXPECT_EQ(db->catalog().fields(QStringLiteral("AksjeTyper")).size(), 6);
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("AksjeTyper"), QStringLiteral("Kode")), QStringLiteral("TEXT(15)"));
    EXPECT_NO_THROW(db->query(QStringLiteral("SELECT * FROM %1").arg(quoted(db::KjøpOgSalg::view))));
    EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
    // No ".oppgradering" file is left next to the database once the upgrade is done.
    EXPECT_FALSE(QFile::exists(db->path() + QStringLiteral(".oppgradering")));

    // Twice changes nothing the second time.
    const int writes = sqlite3_total_changes(db->handle());
    const UpgradeReport again = UpgradeFile(*db, PortfolioFile::Main);
    EXPECT_TRUE(again.changes.isEmpty()) << again.changes.join('\n').toStdString();
    EXPECT_EQ(sqlite3_total_changes(db->handle()), writes);
}

TEST(SchemaUpgrade, AFieldWhoseValuesWouldNotSurviveIsLeftAsItWas)
{
    QTemporaryDir dir;
    std::unique_ptr<Database> db = olderPortfolioFile(dir.filePath(QStringLiteral("AKSJE.MDB")));
    // Gives ISIN a width of 40 and fills it with 35 characters. The layout's TEXT(30) could not
    // hold these values, so the field must stay as it is.
    db->execute(QStringLiteral("ALTER TABLE Verdipapir2 ADD COLUMN ISIN TEXT(40)"));
    db->execute(QStringLiteral("UPDATE Verdipapir2 SET ISIN = ?"), {QString(35, QLatin1Char('X'))});

    const UpgradeReport report = UpgradeFile(*db, PortfolioFile::Main);
    // Exactly one kept entry is reported, and it names ISIN.
    ASSERT_EQ(report.kept.size(), 1);
    EXPECT_TRUE(report.kept.first().contains(QStringLiteral("ISIN")));
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("Verdipapir2"), QStringLiteral("ISIN")), QStringLiteral("TEXT(40)"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ISIN FROM Verdipapir2")).toString().size(), 35);
    // The other tables were brought up to date all the same.
    EXPECT_EQ(declaredTypeOf(*db, QStringLiteral("Transaksjon"), QStringLiteral("Transnummer")),
              QStringLiteral("TEXT(20)"));
}

TEST(SchemaUpgrade, TheCommandRepairsUpgradesReopensAndChecksTheRests)
{
    TestPortfolio portfolio;
    PortfolioBuilder(*portfolio.session).security("NHY").buy("K1", "NHY", "02.01.2003", "100", "10");
    // An older layout and a lot whose Rest disagrees with its (no) sales.
    portfolio.db().execute(QStringLiteral("ALTER TABLE Verdipapir2 DROP COLUMN ISIN"));
    // With no sales stored, K1's Rest should equal its quantity of 100. A Rest of 40 gives the
    // Rest check one mismatch to find.
    portfolio.db().execute(QStringLiteral("UPDATE \"Aksjekjøp\" SET Rest = 40 WHERE Transnummer = 'K1'"));

    // The Rest check's offer to print is answered No, so the command goes on without printing.
    portfolio.prompter.expect(kPrintRestMismatches.id, Answer::No);
    const PortfolioUpgradeResult result = UpgradeAndRepairPortfolio(*portfolio.session);
    EXPECT_FALSE(result.aborted);
    EXPECT_TRUE(result.report.changes.join('\n').contains(QStringLiteral("ISIN")));
    // Both databases are open again after the command has reopened them.
    ASSERT_TRUE(portfolio.session->MainDatabase);
    ASSERT_TRUE(portfolio.session->HistoryDatabase);
    EXPECT_TRUE(portfolio.db().catalog().hasField(QStringLiteral("Verdipapir2"), QStringLiteral("ISIN")));
    ASSERT_TRUE(result.restChecked);
    EXPECT_EQ(result.rest.mismatches.size(), 1u);
    ExpectBooksBalance(portfolio.db());
}

TEST(SchemaUpgrade, AMissingPriceFileIsReportedAndTheRestIsDone)
{
    TestPortfolio portfolio;
    // Closes the price database, then removes its file together with SQLite's -wal and -shm files
    // so no trace of it is left.
    portfolio.session->HistoryDatabase.reset();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(portfolio.session->historyDatabasePath() + suffix);
    portfolio.db().execute(QStringLiteral("ALTER TABLE Verdipapir2 DROP COLUMN ISIN"));

    // The failure on the missing price file is answered Ignore. The command reports it, still
    // upgrades the main file and checks the Rests.
    portfolio.prompter.failureChoices = {FailureChoice::Ignore};
    const PortfolioUpgradeResult result = UpgradeAndRepairPortfolio(*portfolio.session);
    ASSERT_FALSE(portfolio.prompter.messages.isEmpty());
    EXPECT_TRUE(portfolio.prompter.messages.first().startsWith(kUpgradeFailureMessage));
    EXPECT_FALSE(result.aborted);
    EXPECT_TRUE(result.restChecked);
    ASSERT_TRUE(portfolio.session->MainDatabase);
    EXPECT_TRUE(portfolio.db().catalog().hasField(QStringLiteral("Verdipapir2"), QStringLiteral("ISIN")));
    // The upgrade does not create a new price file in place of the missing one.
    EXPECT_FALSE(QFile::exists(portfolio.session->historyDatabasePath()));
}

TEST(PortfolioBackup, ACopyTakenWhileAnotherCommandWritesIsConsistent)
{
    TestPortfolio portfolio;
    PortfolioBuilder(*portfolio.session).security("NHY").buy("K1", "NHY", "02.01.2003", "100", "10");

    // Another program is in the middle of a long command on the same portfolio.
    std::unique_ptr<Database> writer = Database::open(portfolio.session->mainDatabasePath());
    // BEGIN IMMEDIATE takes the write lock, and the Rest update stays uncommitted while the backup
    // runs.
    writer->execute(QStringLiteral("BEGIN IMMEDIATE"));
    writer->execute(QStringLiteral("UPDATE \"Aksjekjøp\" SET Rest = 0"));

    QTemporaryDir target;
    const QStringList written = BackupPortfolio(*portfolio.session, target.path());
    // The change is committed only after the copy is written. A copy showing Rest 0 would
    // therefore contain uncommitted data.
    writer->execute(QStringLiteral("COMMIT"));
    // Two files are written: the main file first and the price file last.
    ASSERT_EQ(written.size(), 2);

    std::unique_ptr<Database> copy = Database::open(written.first(), Database::Mode::ReadOnly);
    EXPECT_TRUE(copy->checkIntegrity());
    // The copy is of one moment: before the other command's uncommitted change.
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Rest FROM \"Aksjekjøp\" WHERE Transnummer = 'K1'")).toDouble(), 100);
    ExpectBooksBalance(*copy);
    std::unique_ptr<Database> prices = Database::open(written.last(), Database::Mode::ReadOnly);
    EXPECT_TRUE(prices->catalog().hasTable(db::History::table));
}

TEST(PortfolioBackup, RefusesThePortfolioFolderAndAForeignFile)
{
    TestPortfolio portfolio;
    // Giving the portfolio's own folder as the target raises DbError.
    EXPECT_THROW(BackupPortfolio(*portfolio.session, portfolio.dir.path()), DbError);

    QTemporaryDir target;
    QFile foreign(target.filePath(QStringLiteral("AKSJE.MDB")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("Standard Jet DB and more bytes of someone else's file");
    foreign.close();
    // A file of the main database's name that is not a portfolio also makes the backup raise
    // DbError.
    EXPECT_THROW(BackupPortfolio(*portfolio.session, target.path()), DbError);
    QFile kept(foreign.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The existing file still starts with its own bytes, so the refused backup did not overwrite
    // it.
    EXPECT_TRUE(kept.readAll().startsWith("Standard Jet DB"));
}
