// Times two charts from the core on the workload of 100,000 trades (or as many as the second
// argument says), whose price history holds a rate for each of its 200 shares on every weekday
// of ten years: "Kurs Historikk" for 10 shares and "Fortjeneste i forhold til index" for 50
// shares against another as the index, both over the ten years in 20 points. Each runs five
// times (or as often as the first argument says); the medians of the time on the clock and of
// the processor time close each list: on a machine busy with other work the second shows what
// the chart itself costs.
#include "SyntheticPortfolio.h"
#include "TradingWorkload.h"

#include "graphs/Graphs.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

QTextStream out(stdout);

qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void timeGraph(Session &session, const GraphCriteria &criteria, int runs)
{
    QVector<qint64> clock;
    QVector<qint64> processor;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t processorStart = std::clock();
        const std::optional<GraphContent> content = ComputeGraph(session, criteria);
        clock << timer.elapsed();
        processor << qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC;
        out << criteria.name << ": " << clock.last() << " ms (processor " << processor.last() << " ms), "
            << (content ? content->seriesNames.size() : 0) << " series\n";
        out.flush();
    }
    out << "median " << criteria.name << ": " << median(clock) << " ms (processor " << median(processor) << " ms)\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    session.setToday(kWorkloadToday);
    StartSession(session);
    Workload workload;
    workload.trades = TradesArgument(argc, argv, 2);
    GenerateTradingWorkload(session, workload);
    const QStringList &tickers = WorkloadTickers();

    GraphCriteria history;
    history.name = graph::KursHistorikk;
    history.tickers = tickers.mid(0, 10);
    history.from = kWorkloadFirstDay;
    history.points = 20;
    timeGraph(session, history, runs);

    GraphCriteria index;
    index.name = graph::FortjenesteIndex;
    index.tickers = tickers.mid(0, 50);
    index.indexSymbol = tickers.last();
    index.from = kWorkloadFirstDay;
    index.points = 20;
    timeGraph(session, index, runs);
    return 0;
}
