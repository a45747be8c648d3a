// demo
#include "Cli.h"

#include "demo/DemoPortfolio.h"

namespace {

int demo(CliContext &context, const QStringList &args)
{
    const QString command = QStringLiteral("demo");
    // readOptions with an empty option list, followed by refuseWords, rejects every option and
    // word, so "demo" runs only with no arguments.
    refuseWords(readOptions(command, args, {}), command);
    // FillDemoPortfolio returns an empty text when it has filled the portfolio; any other text is
    // its reason for not doing so, and it ends the command as a Refusal.
    const QString refusal = FillDemoPortfolio(context.session);
    if (!refusal.isEmpty())
        throw Refusal(refusal);
    return ExitDone;
}

const RegisterCommands registered{
    {QStringLiteral("demo"), {},
     QStringLiteral("fyller en tom portefølje med en oppdiktet demoportefølje: kjøp, salg, utbytte, "
                    "hendelser og kurser for de tre siste årene"),
     demo},
};

} // namespace
