// relink, check-rest
#include "Cli.h"

#include "lots/Relink.h"
#include "lots/RestCheck.h"

namespace {

int relink(CliContext &context, const QStringList &args)
{
    refuseWords(readOptions(QStringLiteral("relink"), args, {}), QStringLiteral("relink"));
    // The status text is printed here rather than shown: a command line prints nothing on paper.
    const RelinkResult result = KnyttAlleSalg(context.session, false);
    if (result.outcome != RelinkOutcome::Done)
        return ExitFailure;
    out() << (result.status.isEmpty() ? kRelinkFinishedMessage + QLatin1Char('\n') : result.status);
    out().flush();
    return ExitDone;
}

int checkRest(CliContext &context, const QStringList &args)
{
    refuseWords(readOptions(QStringLiteral("check-rest"), args, {}), QStringLiteral("check-rest"));
    out() << KontrollerRest(context.session).lines;
    out().flush();
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("relink"), QString(),
     QStringLiteral("knytter alle salg mot kjøpene på nytt, eldste kjøp først, og viser status"), relink, true},
    {QStringLiteral("check-rest"), QString(),
     QStringLiteral("retter Rest på kjøp som ikke stemmer med salgene, og viser kjøpene som ble rettet"),
     checkRest, true},
};

} // namespace
