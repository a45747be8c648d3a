// relink, check-rest, upgrade, backup
#include "Cli.h"

#include "lots/Relink.h"
#include "lots/RestCheck.h"
#include "maintenance/PortfolioUpgrade.h"

namespace {

int relink(CliContext &context, const QStringList &args)
{
    // relink accepts no words and no options.
    refuseWords(readOptions(QStringLiteral("relink"), args, {}), QStringLiteral("relink"));
    // The status text is printed here rather than shown: a command line prints nothing on paper.
    const RelinkResult result = KnyttAlleSalg(context.session, false);
    // Any outcome other than Done exits with a failure and prints no status.
    if (result.outcome != RelinkOutcome::Done)
        return ExitFailure;
    // The finished message gets a newline added here; a non-empty status is written as it stands.
    out() << (result.status.isEmpty() ? kRelinkFinishedMessage + QLatin1Char('\n') : result.status);
    out().flush();
    return ExitDone;
}

int checkRest(CliContext &context, const QStringList &args)
{
    refuseWords(readOptions(QStringLiteral("check-rest"), args, {}), QStringLiteral("check-rest"));
    // The lines from KontrollerRest are written as one block, with no separator added.
    out() << KontrollerRest(context.session).lines;
    out().flush();
    return ExitDone;
}

int upgrade(CliContext &context, const QStringList &args)
{
    refuseWords(readOptions(QStringLiteral("upgrade"), args, {}), QStringLiteral("upgrade"));
    const PortfolioUpgradeResult result = UpgradeAndRepairPortfolio(context.session);
    // Repairs come first, then the layout changes, then what was kept, one per line, followed by
    // the Rest check's lines.
    for (const QString &line : result.repairs + result.report.changes + result.report.kept)
        out() << line << '\n';
    out() << result.rest.lines;
    out().flush();
    // Everything is printed before this test, so even an aborted upgrade shows what it did. A
    // session left without a main database also counts as a failure.
    if (result.aborted || !context.session.MainDatabase)
        return ExitFailure;
    // The "already up to date" line appears only when the report has neither changes nor kept
    // lines.
    if (result.report.changes.isEmpty() && result.report.kept.isEmpty())
        out() << "Databasen har allerede oppsettet til denne versjonen." << Qt::endl;
    return ExitDone;
}

int backup(CliContext &context, const QStringList &args)
{
    const Options options = readOptions(QStringLiteral("backup"), args, {});
    // The folder must be the single word, and no options are accepted.
    const QString folder = oneWord(options, QStringLiteral("backup"), QStringLiteral("MAPPE"));
    const QStringList written = BackupPortfolio(context.session, folder);
    // An empty list means no file was written; the Refusal adds a hint about --yes.
    if (written.isEmpty())
        throw Refusal(kBackupNotWrittenMessage + QStringLiteral(" (--yes skriver over den)"));
    for (const QString &path : written)
        out() << path << '\n';
    out().flush();
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("relink"), QString(),
     QStringLiteral("knytter alle salg mot kjøpene på nytt, eldste kjøp først, og viser status"), relink, true},
    {QStringLiteral("check-rest"), QString(),
     QStringLiteral("retter Rest på kjøp som ikke stemmer med salgene, og viser kjøpene som ble rettet"),
     checkRest, true},
    {QStringLiteral("upgrade"), QString(),
     QStringLiteral("kontrollerer og reparerer databasefilene, gir dem oppsettet til denne versjonen og "
                    "kontrollerer Rest på kjøpene"),
     upgrade},
    {QStringLiteral("backup"), QStringLiteral("MAPPE"),
     QStringLiteral("skriver sikkerhetskopi av AKSJE.MDB og HISTORY.MDB til mappen, også mens programmet kjører"),
     backup},
};

} // namespace
