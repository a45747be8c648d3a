// fyrval-cli import-text, end to end on a portfolio folder with an EXPORT.TXT of the older program.
#include "CliRunner.h"

#include "data/Codec1252.h"

#include <QFile>

namespace {

// Two securities of old share types, one name with a quote and one with a line break, two lots
// without a type with their cash entries, the settings with yes/no words, and a blank row.
const QByteArray kOldExport = toWindows1252(QStringLiteral(
    "[Hushol,Verdipapir2]\r\n"
    "\"TICKER\",\"BESKRIVELSE\",\"KURS\",\"AKSJETYPE\",\"SkattKode\"\r\n"
    "\"BELSHIP\",\"Belships \u00F0A\u00F0\",\"12,5\",\"Skipsaksje\",\"\"\r\n"
    "\"NHY\",\"Norsk Hydro\u00F1ASA\",\"310\",\"Industriaksje\",\"\"\r\n"
    "\"\",\"\",\"\",\"\",\"\"\r\n"
    "[Hushol,Aksjekjøp]\r\n"
    "\"Transnummer\",\"Ticker\",\"Antall\",\"Kurs\",\"Rest\",\"Dato\",\"Type\"\r\n"
    "\"K1\",\"NHY\",\"100\",\"300,5\",\"100\",\"05.03.2002\",\"\"\r\n"
    "\"K2\",\"BELSHIP\",\"1000\",\"10\",\"1000\",\"06.03.2002\",\"\"\r\n"
    "[Hushol,Transaksjon]\r\n"
    "\"Transnummer\",\"Ticker\",\"Dato\",\"Beløp\",\"TransType\"\r\n"
    "\"K1\",\"NHY\",\"05.03.2002\",\"-30145\",\"Kjøp\"\r\n"
    "\"K2\",\"BELSHIP\",\"06.03.2002\",\"-10095\",\"Kjøp\"\r\n"
    "[Hushol,FasteData]\r\n"
    "\"Firmanavn\",\"DelOrd\",\"AutomatiskSalg\"\r\n"
    "\"Ola Nordmann\",\"True\",\"False\"\r\n"));

// Fixture that writes kOldExport as EXPORT.TXT into the test's temporary folder when it is built,
// so each test starts from a fresh portfolio folder with the same old export beside it.
struct ImportTextCli : CliRunner {
    const QString exportFile = dir.filePath(QStringLiteral("EXPORT.TXT"));

    ImportTextCli()
    {
        QFile file(exportFile);
        // A failed open is reported, but the constructor goes on, and the later imports then fail
        // on the missing file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldExport);
    }

    CliResult ok(const QStringList &arguments) const
    {
        // Every command a test expects to succeed goes through here, so a non-zero exit shows the
        // command line and its stderr.
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    // The listing's lines after its header.
    QStringList lines(const QStringList &arguments) const
    {
        // SkipEmptyParts drops the empty piece after the final newline, so the list counts rows
        // exactly; the output must hold at least the header line for removeFirst.
        QStringList all = ok(arguments).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        all.removeFirst();
        return all;
    }

    // The field is found by name in the tab-separated header, so the test does not depend on
    // column order; value(index) gives an empty string for a short row or for a field not in the
    // header (index -1).
    QStringList column(const QStringList &arguments, const QString &field) const
    {
        const QStringList all = ok(arguments).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const qsizetype index = all.first().split(QLatin1Char('\t')).indexOf(field);
        QStringList values;
        for (const QString &line : all.mid(1))
            values << line.split(QLatin1Char('\t')).value(index);
        return values;
    }
};

} // namespace

TEST(CliImportText, ReadsTheOldFileAndReadingItAgainAddsNoCashEntryTwice)
{
    ImportTextCli cli;
    const CliResult first = cli.ok({"import-text", cli.exportFile});
    EXPECT_EQ(first.out.toStdString(), "File Imported to database!\nKontantposter lagt til: 2. Fantes fra før: 0.\n");
    // The empty SkattKode cells are filled from the old share types, in listing order BELSHIP then
    // NHY: Skipsaksje gives A8 and Industriaksje gives A4.
    EXPECT_EQ(cli.column({"security", "list"}, "SkattKode"), (QStringList{"A8", "A4"}));
    // The old file's marker characters come out as a plain double quote and as the literal text
    // \r\n in the listing.
    EXPECT_EQ(cli.column({"security", "list"}, "BESKRIVELSE"), (QStringList{"Belships \"A\"", "Norsk Hydro\\r\\nASA"}));
    // Lots whose Type is empty in the file are stored as Kjøp.
    EXPECT_EQ(cli.column({"lots"}, "Type"), (QStringList{"Kjøp", "Kjøp"}));
    EXPECT_EQ(cli.lines({"cash", "list"}).size(), 2);

    // The tables now hold two rows each: the question is printed and answered No, so those
    // tables are read over.
    const CliResult again = cli.ok({"import-text", cli.exportFile});
    EXPECT_TRUE(again.err.contains("The table Verdipapir2 in the Hushol inneholder poster."))
        << again.err.toStdString();
    // Because the tables were read over, nothing is counted, neither as added nor as already
    // there.
    EXPECT_EQ(again.out.toStdString(), "File Imported to database!\nKontantposter lagt til: 0. Fantes fra før: 0.\n");

    // With --overwrite-all no question is printed and the tables are replaced. The two cash
    // entries are found already and counted under "Fantes fra før", so each table still holds two
    // rows.
    const CliResult overwriting = cli.ok({"import-text", cli.exportFile, "--overwrite-all"});
    EXPECT_TRUE(overwriting.err.isEmpty()) << overwriting.err.toStdString();
    EXPECT_EQ(overwriting.out.toStdString(),
              "File Imported to database!\nKontantposter lagt til: 0. Fantes fra før: 2.\n");
    EXPECT_EQ(cli.lines({"security", "list"}).size(), 2);
    EXPECT_EQ(cli.lines({"lots"}).size(), 2);
    EXPECT_EQ(cli.lines({"cash", "list"}).size(), 2);
}

TEST(CliImportText, ClearEmptiesTheTablesOfTheFileOnlyAndAMissingFileIsRefused)
{
    ImportTextCli cli;
    cli.ok({"security", "add", "STB"});
    cli.ok({"buy", "--trans", "K9", "--ticker", "STB", "--date", "1.3.2003", "--qty", "100", "--price", "10",
            "--brokerage", "0"});
    cli.ok({"sell", "--trans", "S9", "--ticker", "STB", "--date", "1.4.2003", "--qty", "50", "--price", "12",
            "--brokerage", "0"});

    // --clear empties only the tables the file names: STB and its lot K9 are gone, replaced by the
    // file's two securities and lots.
    cli.ok({"import-text", cli.exportFile, "--clear"});
    EXPECT_EQ(cli.column({"lots"}, "Transnummer"), (QStringList{"K1", "K2"}));
    EXPECT_EQ(cli.column({"security", "list"}, "TICKER"), (QStringList{"BELSHIP", "NHY"}));
    // The file names no sales: the sale stays.
    EXPECT_EQ(cli.column({"sales"}, "Transnummer"), QStringList{"S9"});

    // A missing file exits with 1 and the message; no file argument at all is a usage error, exit
    // 2.
    const CliResult missing = cli.run({"import-text", cli.dir.filePath("NONE.TXT")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "Can't find file for import!\n");
    EXPECT_EQ(cli.run({"import-text"}).exitCode, 2);
}
