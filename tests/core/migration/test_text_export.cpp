/*
 * Tests the export that writes books as quoted, comma-separated lines of Windows-1252 text.
 * ExportValueText renders one value in the program's notation, and ExportLine quotes and joins a
 * row. StartExport picks its source from the chosen folder, which may hold the session's own
 * portfolio, another portfolio of this program, or an old Access ledger read through AccessReader.
 * It writes into that folder or to an explicit output path. A small portfolio's export is compared
 * with a golden file, and a bad folder or a damaged ledger must leave no file.
 */
#include "migration/TextExport.h"

#include "PortfolioBuilder.h"
#include "TestFolder.h"
#include "data/Schema.h"
#include "migration/AccessReader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// This is the expected export of the portfolio built in WritesTheProgramsOwnPortfolioExactly, so
// any change to the format means this file changes too.
const QString kGolden = QStringLiteral(FYRVAL_TEST_FIXTURES "/migration/export/portfolio.txt");
const QString kNwind = QStringLiteral(FYRVAL_SHARED_FIXTURES "/mdb/nwind.mdb");

// A file that cannot be read gives empty contents, so a missing output compares equal only to
// another empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sha1(const QString &path)
{
    return QCryptographicHash::hash(contents(path), QCryptographicHash::Sha1);
}

TEST(TextExport, ValuesAreWrittenInTheProgramsNotationBetweenTheirQuotes)
{
    struct Case {
        QVariant value;
        QByteArray expected;  // Windows-1252
    };
    // The expected bytes show the rules. Text is trimmed, numbers take a decimal comma, booleans
    // read True and False, and dates are dd.MM.yyyy. A datetime at midnight drops its time, while
    // one with a time of day gains HH:mm:ss. Bytes become lowercase hex.
    const QVector<Case> cases = {
        {QVariant(), ""},
        {QString(), ""},
        {QStringLiteral("  Norsk Hydro  "), "Norsk Hydro"},
        {QStringLiteral("Si \"hei\"\r\nog gå"), "Si \xF0hei\xF0\xF1og g\xE5"},
        // A line end standing alone is kept as it is.
        {QStringLiteral("a\rb\nc"), "a\rb\nc"},
        {1234.5, "1234,5"},
        {-0.25, "-0,25"},
        {100, "100"},
        {true, "True"},
        {false, "False"},
        {QDate(2002, 3, 5), "05.03.2002"},
        {QDateTime(QDate(1898, 1, 1), QTime(0, 0), Qt::UTC), "01.01.1898"},
        {QDateTime(QDate(2002, 3, 5), QTime(14, 30), Qt::UTC), "05.03.2002 14:30:00"},
        {QByteArray("\x01\xff", 2), "01ff"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const QString text = ExportValueText(c.value);
        // toLatin1 gives one byte per character. The expected bytes used here mean the same in
        // Latin-1 and in Windows-1252, so the comparison holds.
        EXPECT_EQ(QByteArray(text.toLatin1()), c.expected);
    }
    // Each field is wrapped in double quotes and the fields are joined by commas. The comma inside
    // 12,5 stays as it is because it sits within the quotes.
    EXPECT_EQ(ExportLine({"TICKER", "", "12,5"}), QStringLiteral("\"TICKER\",\"\",\"12,5\""));
}

// A small portfolio of the program written whole: every table of the books in creation order
// with its seeded blank row left out, the internal tables not at all.
TEST(TextExport, WritesTheProgramsOwnPortfolioExactly)
{
    TestPortfolio portfolio;
    Session &session = *portfolio.session;
    PortfolioBuilder(session)
        .security("NHY", QStringLiteral("Norsk Hydro \"ASA\""), "123,5")
        .security(QStringLiteral("ØKO"), QStringLiteral(" Økonomi  "))
        .buy("K1", "NHY", "05.03.2002", "100", "98,25", "150")
        .sell("S1", "NHY", "10.04.2003", "40", "110");
    // A transaction type holding CR LF, and a row in VentendeKursflytting, bring tables other than
    // securities and trades into the golden file.
    portfolio.db().execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('M1', '2003-05-01', 250.5, ?)")
                               .arg(db::Transaksjon::table, db::Transaksjon::Transnummer, db::Transaksjon::Dato,
                                    db::Transaksjon::Beløp, db::Transaksjon::TransType),
                           {QStringLiteral("Innskudd\r\nfra bank")});
    portfolio.db().execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('NHY', 'NHX')")
                               .arg(db::VentendeKursflytting::table, db::VentendeKursflytting::Fra,
                                    db::VentendeKursflytting::Til));

    const TextExportResult result = StartExport(session, {});
    ASSERT_TRUE(result.written) << result.message.toStdString();
    EXPECT_EQ(result.file, portfolio.path(kExportFileName));
    // The done message is the fixed text followed directly by the full path of the file.
    EXPECT_EQ(result.message, kExportDoneMessage + portfolio.path(kExportFileName));
    const QByteArray written = contents(result.file);
    // On a mismatch the written bytes are saved in the temp folder, so they can be compared with
    // the golden file or copied over it.
    if (written != contents(kGolden)) {
        QFile actual(QDir::temp().filePath("portfolio.actual.txt"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(written);
        FAIL() << "EXPORT.TXT differs from " << kGolden.toStdString() << "; written to "
               << actual.fileName().toStdString();
    }
}

TEST(TextExport, TheChosenFolderDecidesTheSourceAndWhereTheFileGoes)
{
    TestPortfolio portfolio;
    Session &session = *portfolio.session;
    PortfolioBuilder(session).security("NHY");
    QTemporaryDir oldInstallation;

    // A folder that does not exist: nothing is written.
    const TextExportResult missing = StartExport(session, {oldInstallation.filePath("QPS"), {}});
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(missing.message, kExportBadFolderMessage);
    EXPECT_FALSE(QFile::exists(oldInstallation.filePath("QPS/EXPORT.TXT")));

    // A folder without the old ledger file: the portfolio's own books, written there.
    const TextExportResult own = StartExport(session, {oldInstallation.path(), {}});
    ASSERT_TRUE(own.written) << own.message.toStdString();
    EXPECT_EQ(own.file, oldInstallation.filePath(kExportFileName));
    // Each row starts after a CR LF, so the security row shows as CR LF, then the quoted ticker
    // and a comma.
    EXPECT_TRUE(contents(own.file).contains("\r\n\"NHY\","));

    // --out names the file.
    const QString elsewhere = oldInstallation.filePath("ut.txt");
    EXPECT_TRUE(StartExport(session, {{}, elsewhere}).written);
    // With only the output file given, the source is the session's own portfolio, so the bytes
    // equal those written into the folder without a ledger.
    EXPECT_EQ(contents(elsewhere), contents(own.file));

    // The portfolio folder chosen as the old installation: its AKSJE.MDB is the portfolio's own.
    const TextExportResult chosenOwn = StartExport(session, {portfolio.dir.path(), {}});
    ASSERT_TRUE(chosenOwn.written) << chosenOwn.message.toStdString();
    EXPECT_EQ(chosenOwn.file, portfolio.path(kExportFileName));
    EXPECT_EQ(contents(chosenOwn.file), contents(own.file));

    // Another portfolio of this program in the chosen folder: that one is written.
    TestPortfolio other;
    PortfolioBuilder(*other.session).security("ORK");
    const TextExportResult fromOther = StartExport(session, {other.dir.path(), {}});
    ASSERT_TRUE(fromOther.written) << fromOther.message.toStdString();
    // ORK is present and NHY is absent, so the other folder's portfolio was read, not the
    // session's.
    EXPECT_TRUE(contents(fromOther.file).contains("\r\n\"ORK\","));
    EXPECT_FALSE(contents(fromOther.file).contains("\"NHY\""));
}

TEST(TextExport, AnOldAccessLedgerIsExportedAndLeftAsItWas)
{
    if (!AccessReader::available())
        GTEST_SKIP() << "fyrval-mdb was not built (libmdb missing): Access files unread";
    if (!QFile::exists(kNwind))
        GTEST_SKIP() << "the Access fixtures are absent";
    TestPortfolio portfolio;
    QTemporaryDir oldInstallation;
    const QString ledger = oldInstallation.filePath("AKSJE.MDB");
    ASSERT_TRUE(QFile::copy(kNwind, ledger));
    const QByteArray before = sha1(ledger);

    const TextExportResult result = StartExport(*portfolio.session, {oldInstallation.path(), {}});
    ASSERT_TRUE(result.written) << result.message.toStdString();
    // The ledger's hash is unchanged and the folder gains only EXPORT.TXT, so reading the Access
    // file writes nothing beside it.
    EXPECT_EQ(sha1(ledger), before);
    EXPECT_EQ(QDir(oldInstallation.path()).entryList(QDir::Files), (QStringList{"AKSJE.MDB", "EXPORT.TXT"}));

    // Splitting on LF leaves the CR at the end of each line, which is why every expected line ends
    // in \r.
    const QList<QByteArray> lines = contents(result.file).split('\n');
    QList<QByteArray> headers;
    for (const QByteArray &line : lines)
        if (line.startsWith('['))
            headers << line;
    // The user tables in the order the file lists them; system tables are skipped.
    EXPECT_EQ(headers, (QList<QByteArray>{"[Hushol,Order Details]\r", "[Hushol,Orders]\r", "[Hushol,Products]\r",
                                          "[Hushol,Shippers]\r", "[Hushol,Categories]\r", "[Hushol,Customers]\r",
                                          "[Hushol,Employees]\r", "[Hushol,Suppliers]\r", "[Hushol,Ums\xE4tze]\r"}));
    // The line after a header holds the field names and the rows follow it, so orders + 4 is the
    // third data row (row 2), the same row whose ShipName the reader test checks.
    const qsizetype orders = lines.indexOf("[Hushol,Orders]\r");
    ASSERT_GE(orders, 0);
    EXPECT_EQ(lines[orders + 1], "\"OrderID\",\"CustomerID\",\"EmployeeID\",\"OrderDate\",\"RequiredDate\","
                                 "\"ShippedDate\",\"ShipVia\",\"Freight\",\"ShipName\",\"ShipAddress\",\"ShipCity\","
                                 "\"ShipRegion\",\"ShipPostalCode\",\"ShipCountry\"\r");
    // This row shows the conversions on real data: dates as dd.MM.yyyy, money with a decimal
    // comma, and accented letters as single Windows-1252 bytes.
    EXPECT_EQ(lines[orders + 4], "\"10332\",\"MEREP\",\"3\",\"17.11.1994\",\"29.12.1994\",\"21.11.1994\",\"2\","
                                 "\"52,84\",\"M\xE8re Paillarde\",\"43 rue St. Laurent\",\"Montr\xE9\x61l\","
                                 "\"Qu\xE9\x62\x65\x63\",\"H1J 1C3\",\"Canada\"\r");
    // The address with a CR LF inside is written as one field, the pair becoming the same single
    // byte as in ExportValueText.
    EXPECT_TRUE(contents(result.file).contains("\"507 - 20th Ave. E.\xF1\x41pt. 2A\""));
}

TEST(TextExport, ADamagedAccessLedgerGivesItsMessageAndNoFile)
{
    if (!AccessReader::available())
        GTEST_SKIP() << "fyrval-mdb was not built (libmdb missing): Access files unread";
    TestPortfolio portfolio;
    QTemporaryDir oldInstallation;
    const QString ledger = oldInstallation.filePath("Aksje.mdb");
    QFile file(ledger);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 5000 bytes of 0x01 do not form a readable ledger. The file is named Aksje.mdb in mixed case
    // and is still taken as the folder's ledger, since the message names it.
    file.write(QByteArray(5000, '\x01'));
    file.close();

    const TextExportResult result = StartExport(*portfolio.session, {oldInstallation.path(), {}});
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.message.contains(ledger)) << result.message.toStdString();
    // The failed export leaves no EXPORT.TXT in the folder.
    EXPECT_FALSE(QFile::exists(oldInstallation.filePath(kExportFileName)));
}

} // namespace
