// The corporate actions from the command line: the same rows and messages as the window, and
// an undo that gives back the portfolio file as it was.
#include "CliRunner.h"

#include "data/Database.h"
#include "data/Schema.h"

#include <QDir>

namespace {

// Every test builds a fresh fixture, so each gets its own temporary portfolio. NHY holds 60 open
// shares of K1 (100 bought, 40 sold in February) and ORK holds 50, all before the 1 June actions
// below.
struct ActionCli : CliRunner {
    ActionCli()
    {
        ok({"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "60"});
        ok({"security", "add", "ORK", "--name", "Orkla", "--price", "20"});
        ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price", "50",
            "--brokerage", "30"});
        ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "40", "--price", "60",
            "--brokerage", "0"});
        ok({"buy", "--trans", "K2", "--ticker", "ORK", "--date", "1.3.2003", "--qty", "50", "--price", "30",
            "--brokerage", "10"});
    }

    // The failure reports the command line and its stderr. EXPECT keeps the test running, and the
    // result is returned so callers can check the output as well as the exit code.
    CliResult ok(const QStringList &arguments) const
    {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    // Every row of every table of AKSJE.MDB, with its rowid, as text.
    QString dump() const
    {
        // The file is opened read-only, so taking a dump cannot itself change the file it is
        // compared against.
        std::unique_ptr<Database> db =
            Database::open(QDir(folder).filePath(db::AksjeFil), Database::Mode::ReadOnly);
        QString text;
        for (const TableInfo &table : db->catalog().tables()) {
            // Views hold no rows of their own; dumping them would only repeat table rows.
            if (table.isView)
                continue;
            const ResultSet rows =
                db->query(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table.name)));
            for (int i = 0; i < rows.count(); ++i) {
                QStringList values;
                for (const QVariant &value : rows.row(i).values)
                    values << (value.isNull() ? QStringLiteral("NULL")
                                              : QString::fromLatin1(value.typeName()) + QLatin1Char(':')
                                                    + value.toString());
                text += table.name + QLatin1Char('|') + values.join(QLatin1Char('|')) + QLatin1Char('\n');
            }
        }
        return text;
    }
};

} // namespace

// Each action runs on a fresh fixture. The file must change, the action must be listed exactly
// once, and undoing it by its listed key must restore the dump exactly and empty the listing.
TEST(ActionCli, EachActionAndItsUndoLeaveTheFileAsItWas)
{
    struct Case {
        QStringList action;
        QString listed;
        QString output;
    };
    const QString done = QStringLiteral("Operasjonen er ferdig!\n");
    const QString hint = QStringLiteral("\nGå inn i Verdipapirer fra hovedmenyen for å legge inn data for ticker.\n");
    // Merge and demerge register their new tickers, and each announcement is followed by the hint.
    // The listing shows NHY for the lowercase "nhy" given to adjust.
    const std::vector<Case> cases{
        {{"action", "adjust", "nhy", "--date", "1.6.2003", "--factor", "1:2"}, "NHY\t2003-06-01\tJustering", done},
        {{"action", "merge", "NHY", "ORK", "--date", "1.6.2003", "--factor", "1:2", "--new", "nytt"},
         "NHY\t2003-06-01\tFusjon", "Den nye tickerkoden er lagt til i verdipapir registeret." + hint + done},
        {{"action", "demerge", "NHY", "--date", "1.6.2003", "--factor", "1:3", "--new1", "NYA", "--new2", "NYB"},
         "NHY\t2003-06-01\tFisjon",
         "Tickeren NYA er lagt til i verdipapir registeret." + hint + "Tickeren NYB er lagt til i verdipapir registeret."
             + hint + done},
        {{"action", "bonus", "NHY", "--date", "1.6.2003", "--factor", "10:1"}, "NHY\t2003-06-01\tEmisjon", done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.join(' ').toStdString());
        ActionCli cli;
        const QString before = cli.dump();
        EXPECT_EQ(cli.ok(c.action).out, c.output);
        EXPECT_NE(cli.dump(), before);
        EXPECT_EQ(cli.ok({"action", "list"}).out, "Ticker\tDato\tType\n" + c.listed + "\n");
        // The listed line, for example "NHY\t2003-06-01\tJustering", splits into the ticker, ISO
        // date and type that undo takes as its three arguments.
        const QStringList event = c.listed.split('\t');
        EXPECT_EQ(cli.ok({"action", "undo", event[0], event[1], event[2]}).out, "Angring er fullført!\n");
        // The comparison covers every row, rowid and value type, not just the holding.
        EXPECT_EQ(cli.dump(), before);
        EXPECT_EQ(cli.ok({"action", "list"}).out, "Ticker\tDato\tType\n");
    }
}

// The 60 open shares of K1 are closed by sale row K1S at the purchase price 50 and reopened as lot
// K1B. The lot has 120 = 60 × 2 shares at 25 = 50 / 2, with 18 = 30 × 60 / 100 of K1's brokerage,
// a cost of 3018 = 60 × 50 + 18, and K1's date 2003-01-01 kept beside the action date.
TEST(ActionCli, TheAdjustmentWritesTheWindowsRows)
{
    ActionCli cli;
    cli.ok({"action", "adjust", "NHY", "--date", "1.6.2003", "--factor", "1:2"});
    const QString lots = cli.ok({"lots", "--ticker", "NHY"}).out;
    EXPECT_TRUE(lots.contains("K1B\tNHY\t120\t25\t18\t3018\t120\t2003-06-01\tJustering\t\t2003-01-01")) << lots.toStdString();
    const QString sales = cli.ok({"sales", "--ticker", "NHY"}).out;
    EXPECT_TRUE(sales.contains("K1S\tNHY\t60\t50\t0\t\tK1\t50\t0\t2003-06-01\t2003-01-01\tJustering"))
        << sales.toStdString();
}

// Exit code 1 means a refused action and 2 a usage error. All cases run on one fixture, and the
// file must stay unchanged through all of them.
TEST(ActionCli, RefusalsAndUsageErrors)
{
    ActionCli cli;
    const QString before = cli.dump();
    struct Case {
        QStringList arguments;
        int exitCode;
        QString err;
    };
    // NYA and nya are refused as the same name. An adjustment dated on the day of sale S1 is
    // refused, since the sale counts as after that date. A factor without a colon and a merge with
    // one ticker are usage errors.
    const std::vector<Case> cases{
        {{"action", "adjust", "XXX", "--date", "1.6.2003", "--factor", "1:2"}, 1,
         "Ticker er ikke registrert som verdipapir\n"},
        {{"action", "adjust", "NHY", "--date", "1.6.2003", "--factor", "0:2"}, 1,
         "Faktorene må være tall større enn 0. Fyll ut begge faktorene med tall større enn 0.\n"},
        {{"action", "demerge", "NHY", "--date", "1.6.2003", "--factor", "1:3", "--new1", "NYA", "--new2", "nya"}, 1,
         "De nye tickernavnene må være forskjellig\n"},
        {{"action", "adjust", "NHY", "--date", "1.2.2003", "--factor", "1:2"}, 1,
         "Du har solgt følgende post(er) etter 01.02.2003 : S1, slett disse salgene før du utfører "
         "splitt/justering.\n"},
        {{"action", "undo", "NHY", "1.6.2003", "Justering"}, 1, "Hendelsen finnes ikke.\n"},
        {{"action", "adjust", "NHY", "--date", "1.6.2003", "--factor", "2"}, 2, "--factor trenger F1:F2\n"},
        {{"action", "merge", "NHY", "--date", "1.6.2003", "--factor", "1:1", "--new", "NY"}, 2,
         "action merge trenger TICKER1 TICKER2\n"},
    };
    for (const Case &c : cases) {
        const CliResult result = cli.run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // The match is on endsWith, so the message only has to close stderr.
        EXPECT_TRUE(result.err.endsWith(c.err)) << result.err.toStdString();
    }
    EXPECT_EQ(cli.dump(), before);
}
