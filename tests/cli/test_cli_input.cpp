// What fyrval-cli takes from its command line: numbers, text, help for the groups of commands.
#include "CliRunner.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QFile>
#include <algorithm>

namespace {

// Each test starts from a fresh folder that already holds the security NHY. The constructor only
// records a failure, so a test goes on even if the setup fails.
struct InputCli : CliRunner {
    InputCli() { EXPECT_EQ(run({"security", "add", "NHY"}).exitCode, 0); }

    // Records a nonzero exit with the command line and its stderr, but still returns the result.
    // It is used for setup steps and listings that must succeed.
    CliResult ok(const QStringList &arguments) const
    {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    // The listing's lines after its header.
    QStringList rows(const QStringList &listing) const
    {
        // SkipEmptyParts drops the empty piece after the final newline, and removeFirst then drops
        // the header. For example, "H\nA\nB\n" becomes A and B.
        QStringList lines = ok(listing).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // With no output at all there is no header to remove, and the result stays empty.
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    // Runs the program through the shell, so that an argument may hold bytes that are no UTF-8.
    CliResult runShell(const QString &script) const
    {
        QProcess process;
        // With sh -c, the argument after the script becomes $0. So the script sees the program as
        // $0, the folder as $1 and the date as $2.
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), script, QStringLiteral(FYRVAL_CLI), folder, today});
        // Waits up to 60 seconds. If the wait fails, the check fails and the exit code and output
        // are whatever the process has left.
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

// Whether a usage text lists the command, with its usage or alone on its line.
bool listsCommand(const QString &usage, const QString &command)
{
    const QStringList lines = usage.split(QLatin1Char('\n'));
    // A command counts only at the two-space indent, either alone or followed by a space. So "
    // cash add --trans T" lists "cash add", but "  cash addx" does not.
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
        return line == "  " + command || line.startsWith("  " + command + " ");
    });
}

// A purchase of 100 NHY at 10 with no brokerage. Tests store it first so they can later check that
// nothing beyond it was added.
const QStringList kBuyK1 = {"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100",
                            "--price", "10", "--brokerage", "0"};

} // namespace

TEST(CliInput, ADecimalPointIsTheSameAsADecimalComma)
{
    InputCli cli;
    // The same purchase is made twice, once with decimal points and once with decimal commas,
    // under the numbers K1 and K2.
    cli.ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price", "12.5",
            "--brokerage", "0.25"});
    cli.ok({"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price", "12,5",
            "--brokerage", "0,25"});
    const QStringList lots = cli.rows({"lots"});
    ASSERT_EQ(lots.size(), 2);
    // section(tab, 1) keeps everything from the second tab-separated field onward. This ignores
    // the differing transaction number and requires every other field to match.
    EXPECT_EQ(lots.at(0).section(QLatin1Char('\t'), 1), lots.at(1).section(QLatin1Char('\t'), 1));
    // The tabs on both sides make 12.5 and 0.25 whole adjacent fields. The listing writes them
    // with a point, whichever way they were entered.
    EXPECT_TRUE(lots.at(0).contains("\t12.5\t0.25\t")) << lots.at(0).toStdString();
}

TEST(CliInput, AbsurdNumbersAreNoNumbersAndNothingIsStored)
{
    InputCli cli;
    cli.ok(kBuyK1);
    struct Case {
        QStringList arguments;
        QString option;
    };
    // Each case names the option the message must blame. 1e999 does not fit in a double at all,
    // while 1e300 and -1e15 fit but are out of any sensible range.
    const QList<Case> cases = {
        {{"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1e300", "--price", "10"},
         "--qty"},
        {{"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "-1e15"},
         "--price"},
        {{"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "1",
          "--brokerage", "1e999"},
         "--brokerage"},
        {{"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "1e300", "--price", "10"},
         "--qty"},
        {{"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "10", "--price", "1e300"},
         "--price"},
        {{"cash", "add", "--trans", "I1", "--date", "1.1.2003", "--amount", "1e300"}, "--amount"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(c.arguments);
        // Exit code 2 is what these tests expect for every argument the program refuses before
        // touching the data.
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.startsWith("Ugyldig tall for " + c.option)) << result.err.toStdString();
    }
    // Only K1's effects remain: one lot, no sale, and one cash row, which is the entry the
    // purchase made.
    EXPECT_EQ(cli.rows({"lots"}).size(), 1);
    EXPECT_EQ(cli.rows({"sales"}).size(), 0);
    EXPECT_EQ(cli.rows({"cash", "list"}).size(), 1);
}

TEST(CliInput, AnArgumentWithAControlCharacterIsAUsageError)
{
    InputCli cli;
    // The texts hold a tab, a line feed, a carriage return, an escape, U+0085 and DEL. They are
    // placed at the start, in the middle and at the end of the text.
    const QStringList texts = {"K\t2", "K2\n", "K\r2", QStringLiteral("\x1b[2J"), QStringLiteral("K\u00852"),
                               QStringLiteral("K\x7f")};
    for (const QString &text : texts) {
        // Each text is tried in a transaction number, a number, a ticker, a name, a cash type and
        // a setting value.
        const QList<QStringList> commands = {
            {"buy", "--trans", text, "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "10"},
            {"buy", "--trans", "K2", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "1" + text},
            {"security", "add", text},
            {"security", "update", "NHY", "--name", "Norsk " + text},
            {"cash", "add", "--trans", "I1", "--date", "1.1.2003", "--amount", "5", "--type", text},
            {"settings", "set", "Firmanavn=" + text},
        };
        for (const QStringList &command : commands) {
            const CliResult result = cli.run(command);
            EXPECT_EQ(result.exitCode, 2) << command.join(' ').toStdString();
            EXPECT_TRUE(result.err.contains("kontrolltegn")) << result.err.toStdString();
            // The character itself does not reach the terminal.
            EXPECT_FALSE(result.err.contains(text)) << result.err.toStdString();
        }
    }
    // A control character in the --folder value is refused with the same code before any listing
    // is made.
    EXPECT_EQ(cli.run({"--folder", cli.folder + "\n", "lots"}).exitCode, 2);
    // No refused command stored anything: no lots, no cash rows, and NHY as the only security.
    EXPECT_EQ(cli.rows({"lots"}).size(), 0);
    EXPECT_EQ(cli.rows({"security", "list"}).size(), 1);
    EXPECT_EQ(cli.rows({"cash", "list"}).size(), 0);
}

TEST(CliInput, AnArgumentThatIsNoUtf8IsRefusedNotStoredAsAReplacementCharacter)
{
    InputCli cli;
    // "æ" in Windows-1252, and an overlong "/".
    for (const char *bytes : {"\\346", "\\300\\257"}) {
        // The shell's printf turns the octal escape put in place of %1 into a raw byte. The ticker
        // argument is then "X" followed by that byte.
        const CliResult result = cli.runShell(QStringLiteral("\"$0\" --folder \"$1\" --today \"$2\" security add "
                                                             "\"X$(printf '%1')\"")
                                                  .arg(QLatin1String(bytes)));
        EXPECT_EQ(result.exitCode, 2) << bytes;
        EXPECT_TRUE(result.err.contains("UTF-8")) << result.err.toStdString();
    }
    // Neither refusal added a security, so only NHY is listed.
    EXPECT_EQ(cli.rows({"security", "list"}).size(), 1);
    // Well-formed UTF-8 goes through the same way.
    EXPECT_EQ(cli.runShell(QStringLiteral("\"$0\" --folder \"$1\" --today \"$2\" security add \"$(printf 'X\\303\\246')\""))
                  .exitCode,
              0);
    // The newline before and the tab after make the match a whole first field of a row, not part
    // of another text.
    EXPECT_TRUE(cli.ok({"security", "list"}).out.contains(QStringLiteral("\nXÆ\t")));
}

TEST(CliInput, ListingsEscapeLineBreaksAndTabsThatOldFilesHold)
{
    InputCli cli;
    {
        // The description is written straight through Database, which bypasses the program's
        // control-character check, just as a file from elsewhere could hold it. The scope closes
        // the connection before the listing runs.
        auto db = Database::open(cli.folder + QStringLiteral("/AKSJE.MDB"));
        db->execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(db::Verdipapir2::table, db::Verdipapir2::BESKRIVELSE, db::Verdipapir2::TICKER),
                    {QStringLiteral("Norsk\tHydro\r\nASA \\ Oslo"), QStringLiteral("NHY")});
    }
    const QStringList rows = cli.rows({"security", "list"});
    ASSERT_EQ(rows.size(), 1);
    // A tab is shown as \t, CR LF as \r\n, and a backslash is doubled. This keeps one row on one
    // line and keeps the escapes unambiguous.
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("NHY\tNorsk\\tHydro\\r\\nASA \\\\ Oslo\t")))
        << rows.first().toStdString();
}

TEST(CliInput, AGroupOfCommandsListsItsCommands)
{
    InputCli cli;
    struct Case {
        QString group;
        QStringList commands;
    };
    // The commands each group's help must list. Each is written with its group, as it appears in
    // the usage.
    const QList<Case> cases = {
        {"security", {"security add", "security update", "security rename", "security delete", "security list"}},
        {"cash", {"cash add", "cash delete", "cash list", "cash balance"}},
        {"lot", {"lot update", "lot delete"}},
        {"sale", {"sale change", "sale delete"}},
        {"settings", {"settings set"}},
    };
    for (const Case &c : cases) {
        const CliResult help = cli.run({c.group, "--help"});
        EXPECT_EQ(help.exitCode, 0) << c.group.toStdString() << ": " << help.err.toStdString();
        const CliResult alone = cli.run({c.group});
        const CliResult unknown = cli.run({c.group, "nosuch"});
        for (const QString &command : c.commands) {
            EXPECT_TRUE(listsCommand(help.out, command)) << command.toStdString() << "\n" << help.out.toStdString();
            // "settings" alone is a command of its own and succeeds, so only its --help is
            // checked.
            if (c.group != QLatin1String("settings")) {
                EXPECT_TRUE(listsCommand(alone.err, command)) << command.toStdString();
                EXPECT_TRUE(listsCommand(unknown.err, command)) << command.toStdString();
            }
        }
        if (c.group != QLatin1String("settings")) {
            EXPECT_EQ(alone.exitCode, 2) << c.group.toStdString();
            EXPECT_EQ(unknown.exitCode, 2) << c.group.toStdString();
            // An unknown command is named together with its group at the start of the message.
            EXPECT_TRUE(unknown.err.startsWith("Ukjent kommando: " + c.group + " nosuch")) << unknown.err.toStdString();
        }
    }
    // The summary follows each usage.
    EXPECT_TRUE(cli.run({"cash", "--help"}).out.contains("cash add --trans T --date D --amount N"));
    EXPECT_TRUE(cli.run({"cash", "--help"}).out.contains("registrerer en kontantpost"));
    // A command of its own is still run, and its own help still shown.
    EXPECT_EQ(cli.run({"settings"}).exitCode, 0);
    EXPECT_EQ(cli.run({"cash", "add", "--help"}).exitCode, 0);
    EXPECT_EQ(cli.run({"nosuch", "--help"}).exitCode, 2);
}

TEST(CliInput, ATextTooLongForItsFieldIsARefusalInEveryCommand)
{
    InputCli cli;
    cli.ok(kBuyK1);
    cli.ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "10", "--price", "12",
            "--brokerage", "0"});
    cli.ok({"cash", "add", "--trans", "I1", "--date", "1.1.2003", "--amount", "5"});
    // 60 characters. A 26-character number follows: K and 25 nines.
    const QString longText(60, QLatin1Char('X'));
    const QString longNumber = QStringLiteral("K") + QString(25, QLatin1Char('9'));
    const QList<QStringList> commands = {
        {"buy", "--trans", longText, "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "10"},
        // Long enough for the lot, not for its cash entry.
        {"buy", "--trans", longNumber, "--ticker", "NHY", "--date", "1.1.2003", "--qty", "1", "--price", "10"},
        {"lot", "update", "K1", "--trans", longText},
        {"sell", "--trans", longText, "--ticker", "NHY", "--date", "1.3.2003", "--qty", "1", "--price", "10"},
        {"sale", "change", "S1", "--trans", longText},
        {"dividend", "--trans", longText, "--ticker", "NHY", "--date", "1.4.2003", "--per-share", "1"},
        {"cash", "add", "--trans", longText, "--date", "1.1.2003", "--amount", "5"},
        {"cash", "add", "--trans", "I2", "--date", "1.1.2003", "--amount", "5", "--type", longText},
        {"security", "add", "ORK", "--name", longText},
        {"security", "update", "NHY", "--orgnr", longText},
        {"settings", "set", "Firmanavn=" + longText},
    };
    // The five listings are taken before the refusals and compared after. This shows that no
    // refused command wrote anything, not even part of its change.
    const QStringList before = {cli.ok({"lots"}).out, cli.ok({"sales"}).out, cli.ok({"cash", "list"}).out,
                                cli.ok({"security", "list"}).out, cli.ok({"settings"}).out};
    for (const QStringList &command : commands) {
        const CliResult result = cli.run(command);
        // Code 1, not 2: these arguments are well formed, and the refusal comes from the field's
        // size when storing.
        EXPECT_EQ(result.exitCode, 1) << command.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Teksten er for lang for feltet")) << result.err.toStdString();
    }
    const QStringList after = {cli.ok({"lots"}).out, cli.ok({"sales"}).out, cli.ok({"cash", "list"}).out,
                               cli.ok({"security", "list"}).out, cli.ok({"settings"}).out};
    EXPECT_EQ(after, before);
}

TEST(CliInput, AListingCommandsMessagesGoToStderr)
{
    InputCli cli;
    cli.ok(kBuyK1);
    // A price file that is not ours is reported when the portfolio opens.
    QFile history(cli.folder + QStringLiteral("/HISTORY.MDB"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly | QIODevice::Truncate));
    history.write(QByteArray(4096, 'x'));
    history.close();
    for (const QStringList &listing : QList<QStringList>{{"lots"}, {"cash", "list"}, {"security", "list"}}) {
        const CliResult result = cli.run(listing);
        EXPECT_EQ(result.exitCode, 0) << listing.join(' ').toStdString();
        // The complaint about the price file goes to stderr. Stdout still holds exactly the header
        // and one row: the K1 lot, its cash entry, and NHY.
        EXPECT_FALSE(result.err.isEmpty()) << listing.join(' ').toStdString();
        const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
        // Security listings start with a TICKER column. Lot and cash listings start with
        // Transnummer.
        EXPECT_TRUE(lines.at(0).startsWith(listing.first() == QLatin1String("security") ? "TICKER\t" : "Transnummer\t"))
            << result.out.toStdString();
    }
}
