// Times relinking all sales of a portfolio of 100,000 trades (or as many as the argument says):
// 60 % lots and 40 % sales over 200 securities, with the sales matched lot by lot (so that first in, first out moves most of
// them), again once matched, and with every sale unmatched as an import leaves them.
#include "SyntheticPortfolio.h"

#include "lots/Relink.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

namespace {

QTextStream out(stdout);

// The time on the clock and the processor time: on a machine busy with other work the second
// shows what the relink itself costs.
void timedRelink(Session &session, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    const RelinkResult result = KnyttAlleSalg(session, false);
    const qint64 processor = qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC;
    out << what << ": " << timer.elapsed() << " ms (processor " << processor << " ms, " << result.shortages.size()
        << " sales short of shares)\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int trades = TradesArgument(argc, argv, 1);
    const PortfolioSize portfolio = TradesPortfolio(trades);
    SilentPrompter prompter;
    {
        QTemporaryDir dir;
        Session session(dir.path(), prompter);
        StartSession(session);
        GenerateSyntheticPortfolio(session, portfolio);
        timedRelink(session, QStringLiteral("relink %1 trades matched lot by lot").arg(trades));
        timedRelink(session, QStringLiteral("relink them again (nothing to change)"));
    }
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    PortfolioSize unmatched = portfolio;
    unmatched.salesMatched = false;
    GenerateSyntheticPortfolio(session, unmatched);
    timedRelink(session, QStringLiteral("relink %1 trades with every sale unmatched").arg(trades));
    return 0;
}
