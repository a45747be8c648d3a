// The rows of a corporate action from the command line: neither its closing rows nor its lots
// are deleted, and a sale dated before it takes none of its shares; the holding stays right.
#include "CliRunner.h"

namespace {

// NHY: 100 bought in January, 40 sold in February; the action on 1 June.
struct ActedCli : CliRunner {
    ActedCli(const QString &action, const QString &factor)
    {
        ok({"security", "add", "NHY", "--name", "Norsk Hydro", "--price", "60"});
        ok({"buy", "--trans", "K1", "--ticker", "NHY", "--date", "1.1.2003", "--qty", "100", "--price", "50",
            "--brokerage", "30"});
        ok({"sell", "--trans", "S1", "--ticker", "NHY", "--date", "1.2.2003", "--qty", "40", "--price", "60",
            "--brokerage", "0"});
        ok({"action", action, "NHY", "--date", "1.6.2003", "--factor", factor});
    }

    CliResult ok(const QStringList &arguments) const
    {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return result;
    }

    // Refused with the message; the books as they were.
    void refused(const QStringList &arguments, const QString &message) const
    {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const QString lots = ok({"lots"}).out;
        const QString sales = ok({"sales"}).out;
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), (message + "\n").toStdString());
        EXPECT_EQ(ok({"lots"}).out, lots);
        EXPECT_EQ(ok({"sales"}).out, sales);
    }

    QString holding() const { return ok({"holding", "NHY", "1.7.2003"}).out.trimmed(); }
};

const QString kUndoHint = QStringLiteral("Angre hendelsen med «Angre Splitt / Fusjon».");

} // namespace

TEST(ActionRowGuardsCli, NeitherTheClosingRowNorTheNewLotsOfAnActionAreDeleted)
{
    ActedCli split("adjust", "1:2");
    split.refused({"sale", "delete", "K1S"},
                  "Salgsposten er en del av en aksjehendelse (Justering) og kan ikke slettes. " + kUndoHint);
    split.refused({"sale", "change", "K1S", "--price", "55"},
                  "Salgsposten er en del av en aksjehendelse (Justering) og kan ikke endres. " + kUndoHint);
    EXPECT_EQ(split.holding(), "120");

    ActedCli bonus("bonus", "10:1");
    for (const char *lot : {"K1E", "K1B"})
        bonus.refused({"lot", "delete", lot},
                      "Kjøpsposten er en del av en aksjehendelse (Emisjon) og kan ikke slettes. " + kUndoHint);
    bonus.refused({"sale", "delete", "K1B"},
                  "Salgsposten er en del av en aksjehendelse (Emisjon) og kan ikke slettes. " + kUndoHint);
    EXPECT_EQ(bonus.holding(), "66");
    EXPECT_EQ(bonus.ok({"action", "undo", "NHY", "1.6.2003", "Emisjon"}).out, "Angring er fullført!\n");
    EXPECT_EQ(bonus.holding(), "60");
}

TEST(ActionRowGuardsCli, ASaleBeforeTheActionTakesNoneOfItsShares)
{
    ActedCli split("adjust", "1:2");
    const QString maxAntall = QStringLiteral("Kan ikke selge mer enn max antall!");
    // Even with the date warning answered Yes.
    split.refused({"--yes", "sell", "--trans", "S2", "--ticker", "NHY", "--date", "1.3.2003", "--qty", "10",
                   "--price", "70"},
                  maxAntall);
    split.refused({"--yes", "sale", "change", "S1", "--qty", "50"}, maxAntall);
    split.refused({"--yes", "sale", "change", "S1", "--take", "K1B=10"},
                  "Kjøpet K1B er ikke blant de åpne kjøpene av NHY.");
    // The February sale executed again from K1, and a sale after the action from the action's lot.
    split.ok({"sale", "change", "S1", "--price", "55"});
    split.ok({"sell", "--trans", "S2", "--ticker", "NHY", "--date", "1.7.2003", "--qty", "20", "--price", "70"});
    EXPECT_EQ(split.holding(), "100");
    const QString sales = split.ok({"sales", "--ticker", "NHY"}).out;
    EXPECT_TRUE(sales.contains("S1	NHY	40	55	")) << sales.toStdString();
    EXPECT_TRUE(sales.contains("	K1B	")) << sales.toStdString();
}
