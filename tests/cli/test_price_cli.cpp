/*
 * Exercises the prices commands: set, list and delete, import of a text file in the layout chosen
 * by the portfolio's file-format settings, and import-db from another price database. Helpers run
 * the CLI and return the listing. registerPrice opens the portfolio database directly to read the
 * register's KURS and KURSDATO, so each test can check whether a command also updated the
 * register. The file-format settings are written straight into the database. Rows dated today show
 * as 2003-08-15.
 */
#include "CliRunner.h"

#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "data/Schema.h"

#include <QFile>

// Failures show texts, not their bytes.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The tab-separated header of prices list; a listing with no rows is exactly this line.
const QString kHeader = QStringLiteral("Symbol\tRateDate\tRate\tModule\tVolume\n");

void expectRun(const CliRunner &cli, const QStringList &arguments)
{
    const CliResult result = cli.run(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
}

// The extra arguments follow "prices list", for example a symbol, --date or --last.
QString listing(const CliRunner &cli, const QStringList &arguments = {})
{
    const CliResult result = cli.run(QStringList{"prices", "list"} + arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out;
}

// The register's price and price date of the security, as "KURS KURSDATO".
QString registerPrice(const CliRunner &cli, const QString &ticker)
{
    const std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::AksjeFil);
    using namespace db::Verdipapir2;
    const ResultSet rows = db->query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                         .arg(quoted(KURS), quoted(KURSDATO), quoted(table), quoted(TICKER)),
                                     {ticker});
    // An unknown ticker gives an empty string; otherwise the result looks like "124 2003-01-03",
    // the price and its ISO date joined by a space.
    return rows.isEmpty() ? QString()
                          : rows.row(0).values.at(0).toString() + QLatin1Char(' ') + rows.row(0).values.at(1).toString();
}

QString writeFile(const CliRunner &cli, const QString &name, const QByteArray &bytes)
{
    // Files go into the test's temporary folder, and the full path is returned for use as a
    // command argument.
    const QString path = cli.dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(CliPrices, SetListAndDelete)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY", "--price", "5"});
    // The symbol is upper-cased, and dates may be d.m.yyyy, ISO or ddmmyy; a decimal comma or
    // point is accepted. STL is not in the register, yet its price is still stored in the history.
    expectRun(cli, {"prices", "set", "nhy", "3.1.2003", "124.5"});
    expectRun(cli, {"prices", "set", "NHY", "2003-01-02", "123,5"});
    expectRun(cli, {"prices", "set", "STL", "020103", "70"});
    // The right button's save: the history only.
    expectRun(cli, {"prices", "set", "NHY", "04.01.2003", "125", "--no-register"});
    // A stored date gets the new rate in its place.
    expectRun(cli, {"prices", "set", "NHY", "3.1.2003", "124"});

    // Rows appear in the order they were first stored, not by date; the re-set 3.1 row keeps its
    // first place and carries the new rate 124.
    EXPECT_EQ(listing(cli), kHeader + "NHY\t2003-01-03\t124\t\t\n"
                                      "NHY\t2003-01-02\t123.5\t\t\n"
                                      "STL\t2003-01-02\t70\t\t\n"
                                      "NHY\t2003-01-04\t125\t\t\n");
    // The register took 124 from the last set that updated it; the 04.01 set with --no-register
    // left the register alone.
    EXPECT_EQ(registerPrice(cli, "NHY"), "124 2003-01-03");

    // --date filters on one day, and the symbol filter ignores case.
    EXPECT_EQ(listing(cli, {"nhy", "--date", "2.1.2003"}), kHeader + "NHY\t2003-01-02\t123.5\t\t\n");
    EXPECT_EQ(listing(cli, {"--date", "2.1.2003"}), kHeader + "NHY\t2003-01-02\t123.5\t\t\n"
                                                              "STL\t2003-01-02\t70\t\t\n");
    // The last stored row of each symbol, whatever its date.
    EXPECT_EQ(listing(cli, {"--last"}), kHeader + "STL\t2003-01-02\t70\t\t\n"
                                                  "NHY\t2003-01-04\t125\t\t\n");

    expectRun(cli, {"prices", "delete", "nhy", "4.1.2003"});
    // The second delete finds nothing, so it fails with exit 1 and names the date as dd.mm.yyyy.
    const CliResult again = cli.run({"prices", "delete", "NHY", "4.1.2003"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "Det finnes ingen kurs for NHY den 04.01.2003.\n");
    // With 04.01 gone, NHY's last stored row is 02.01, since it was stored after the 03.01 row.
    EXPECT_EQ(listing(cli, {"NHY", "--last"}), kHeader + "NHY\t2003-01-02\t123.5\t\t\n");

    const struct {
        QStringList arguments;
        int exitCode;
    } refused[] = {
        {{"prices", "set", "NHY", "3.1.2003"}, 2},
        {{"prices", "set", "NHY", "xx", "1"}, 2},
        {{"prices", "set", "NHY", "3.1.2003", "abc"}, 2},
        {{"prices", "list", "NHY", "STL"}, 2},
        {{"prices", "delete", "NHY"}, 2},
    };
    // Each of these is a usage error, exit 2: a missing rate, an unreadable date, a non-numeric
    // rate, two symbols to list, or delete without a date.
    for (const auto &c : refused)
        EXPECT_EQ(cli.run(c.arguments).exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
}

// A Vikingen file with several price lines under each date, read for the listed symbols: those
// with open lots, or with --all-symbols the whole register.
TEST(CliPrices, ImportReadsTheFileInTheFileFormatsLayout)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "NHY", "--price", "5"});
    expectRun(cli, {"security", "add", "STL", "--price", "7"});
    expectRun(cli, {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price", "10"});
    {
        using namespace db::FileFormat;
        const std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::AksjeFil);
        // The UPDATE has no WHERE, so it sets these format fields on every row of the FileFormat
        // table.
        db->execute(QStringLiteral("UPDATE %1 SET %2 = -1, %3 = 2, %4 = 1")
                        .arg(quoted(table), quoted(CommaSeparated), quoted(Comma0), quoted(RatesFromVikingen)));
    }
    // Two date lines, one of six digits and one of eight, each followed by NO-prefixed price
    // lines; one line ends in a stray comma.
    const QString path = writeFile(cli, "kurser.txt",
                                   "#030115\r\nNONHY,120\r\nNOSTL,70\r\n#20030116\r\nNONHY,121,\r\nNOSTL,71\r\n");

    // Only NHY has an open lot, so STL is skipped; the register takes the latest of the file's NHY
    // rates, 121 on 2003-01-16.
    expectRun(cli, {"prices", "import", path});
    EXPECT_EQ(listing(cli), kHeader + "NHY\t2003-01-15\t120\t\t\nNHY\t2003-01-16\t121\t\t\n");
    EXPECT_EQ(registerPrice(cli, "NHY"), "121 2003-01-16");

    // --all-symbols reads STL too, and --no-register leaves STL's register price at 7, dated when
    // it was added.
    expectRun(cli, {"prices", "import", path, "--all-symbols", "--no-register"});
    EXPECT_EQ(listing(cli, {"STL"}), kHeader + "STL\t2003-01-15\t70\t\t\nSTL\t2003-01-16\t71\t\t\n");
    EXPECT_EQ(registerPrice(cli, "STL"), "7 2003-08-15");

    // A missing price file exits with 3, and the message names the file.
    const CliResult missing = cli.run({"prices", "import", cli.dir.filePath("ingen.txt")});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains("ingen.txt")) << missing.err.toStdString();
}

TEST(CliPrices, CommaFileRowsAreDatedToday)
{
    CliRunner cli;
    const QString path = writeFile(cli, "kurser.csv", "NHY,,123.5\nstl , ,12.50\n\n");
    // A new portfolio's file format chooses no layout: nothing is read, and the command says so.
    const CliResult unread = cli.run({"prices", "import", path});
    // A new portfolio still exits with 0: a warning goes to stderr and no price is stored.
    EXPECT_EQ(unread.exitCode, 0);
    EXPECT_TRUE(unread.err.contains("Filformat...")) << unread.err.toStdString();
    EXPECT_EQ(listing(cli), kHeader);
    {
        using namespace db::FileFormat;
        const std::unique_ptr<Database> db = Database::open(cli.folder + "/" + db::AksjeFil);
        // Now the comma layout is set, so each row is dated today. " stl " is trimmed and
        // upper-cased, the blank line is skipped, and 12.50 is stored as 12.5.
        db->execute(QStringLiteral("UPDATE %1 SET %2 = -1, %3 = 3").arg(quoted(table), quoted(CommaSeparated), quoted(Comma0)));
    }
    expectRun(cli, {"prices", "import", path});
    EXPECT_EQ(listing(cli), kHeader + "NHY\t2003-08-15\t123.5\t\t\nSTL\t2003-08-15\t12.5\t\t\n");
}

TEST(CliPrices, ImportDbSavesTheRowsOfAnotherPriceDatabase)
{
    CliRunner cli;
    expectRun(cli, {"security", "add", "ABC", "--price", "5"});
    const QString source = cli.dir.filePath("gammel.mdb");
    {
        const std::unique_ptr<Database> db = Database::open(source);
        // A separate price database with the history schema; the third row has a null rate.
        CreateHistorySchema(*db);
        for (const QVariantList &row : {QVariantList{"OS.ABC", "2003-01-02", 10.5}, QVariantList{"OS.ABC", "2003-01-03", 11},
                                        QVariantList{"OS.ABC", "2003-01-04", QVariant()}})
            db->execute(QStringLiteral(R"(INSERT INTO "History" ("Symbol", "RateDate", "Rate") VALUES (?, ?, ?))"), row);
    }

    expectRun(cli, {"prices", "import-db", source});
    // The OS. prefix is removed from the symbol and the null-rate row is not saved; the register
    // takes the last row, 11 on 2003-01-03.
    EXPECT_EQ(listing(cli), kHeader + "ABC\t2003-01-02\t10.5\t\t\nABC\t2003-01-03\t11\t\t\n");
    EXPECT_EQ(registerPrice(cli, "ABC"), "11 2003-01-03");

    // A missing source file exits with 1 and the fixed message.
    const CliResult missing = cli.run({"prices", "import-db", cli.dir.filePath("ingen.mdb")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Unable to open selected Fyrval database file. Please make sure the file exist on selected "
                           "path.\n");

    const QString access =
        writeFile(cli, "old.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, '\0'));
    // A file that starts with an Access header is refused with a message naming Access, while a
    // file of plain text bytes fails with exit 3.
    const CliResult old = cli.run({"prices", "import-db", access});
    EXPECT_EQ(old.exitCode, 1);
    EXPECT_TRUE(old.err.contains("Access")) << old.err.toStdString();

    const CliResult foreign = cli.run({"prices", "import-db", writeFile(cli, "tekst.mdb", QByteArray(200, 'x'))});
    EXPECT_EQ(foreign.exitCode, 3);
}
