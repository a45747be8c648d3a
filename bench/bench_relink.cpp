// Times relinking all sales of the workload of 100,000 trades (or as many as the argument says):
// once as the workload leaves them (every sale already drawn first in, first out, so nothing
// changes), and with every sale unmatched, one row naming no lot, as a broker import leaves them.
#include "SyntheticPortfolio.h"
#include "TradingWorkload.h"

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
    Workload workload;
    workload.trades = TradesArgument(argc, argv, 1);
    SilentPrompter prompter;
    for (const bool matched : {true, false}) {
        QTemporaryDir dir;
        Session session(dir.path(), prompter);
        session.setToday(kWorkloadToday);
        StartSession(session);
        workload.salesMatched = matched;
        GenerateTradingWorkload(session, workload);
        timedRelink(session, matched ? QStringLiteral("relink %1 trades already matched").arg(workload.trades)
                                     : QStringLiteral("relink %1 trades with every sale unmatched").arg(workload.trades));
    }
    return 0;
}
