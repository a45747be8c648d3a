// Times importing a broker file of 10,000 trades (a second workload of the same shares and years,
// drawn from another seed, its numbers apart) into the workload of 100,000 trades (or as many as
// the argument says), the relink included; then the same file again under the same code (every
// row replaced), and the removal of that import.
#include "SyntheticPortfolio.h"
#include "TradingWorkload.h"

#include "exchange/BrokerImport.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

namespace {

// Shared by timed and main, and flushed after each line, so each result appears as its step
// finishes.
QTextStream out(stdout);

template <typename Work>
void timed(const QString &what, Work work)
{
    QElapsedTimer timer;
    timer.start();
    // std::clock counts the process's processor time, shown next to the wall clock; the arithmetic
    // below turns its ticks into milliseconds.
    const std::clock_t processorStart = std::clock();
    // Each step returns its own summary, printed after its times.
    const QString result = work();
    const qint64 processor = qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC;
    out << what << ": " << timer.elapsed() << " ms (processor " << processor << " ms) " << result << "\n";
    out.flush();
}

// Formats an import's counts, adding "relinked" only when the result reports a relink.
QString counts(const ImportResult &result)
{
    return QStringLiteral("[%1 purchases, %2 sales, %3 failures%4]")
        .arg(result.counts.purchases)
        .arg(result.counts.sales)
        .arg(result.failures.size())
        .arg(result.relinked ? QStringLiteral(", relinked") : QString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Workload workload;
    workload.trades = TradesArgument(argc, argv, 1);
    const int trades = workload.trades;
    // A second workload over the same shares and years: seed 2 gives other trades, and the "I"
    // prefix keeps its numbers apart from those of the main workload.
    Workload imported;
    imported.trades = 10000;
    imported.seed = 2;
    imported.numberPrefix = QStringLiteral("I");
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    // Today is set before the session starts, so the session opens on a day after the workload's
    // last year.
    session.setToday(kWorkloadToday);
    StartSession(session);
    GenerateTradingWorkload(session, workload);
    const QString path = dir.filePath(QStringLiteral("megler.txt"));
    if (QString error; !WriteWorkloadBrokerFile(path, imported, &error)) {
        out << error << "\n";
        // Exits with code 3 when the broker file cannot be written, after printing the reason.
        return 3;
    }

    BrokerFile file;
    timed(QStringLiteral("read a file of %1 trades").arg(imported.trades), [&] {
        file = *ReadBrokerFile(path);
        return QStringLiteral("[%1 trades]").arg(file.trades.size());
    });
    timed(QStringLiteral("import them into %1 trades, relink included").arg(trades),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), false)); });
    timed(QStringLiteral("import the same file again (every row replaced)"),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), false)); });
    timed(QStringLiteral("import it once more without relink (remainder correction)"),
          [&] { return counts(ImportBrokerFile(session, file, {}, QStringLiteral("BENCH"), true)); });
    timed(QStringLiteral("remove the import, relink included"), [&] {
        const DeleteImportResult removed = DeleteTrans(session, QStringLiteral("BENCH"));
        return QStringLiteral("[%1 lots, %2 sale rows, %3 cash entries]")
            .arg(removed.lots)
            .arg(removed.saleRows)
            .arg(removed.cashEntries);
    });
    return 0;
}
