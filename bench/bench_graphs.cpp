// Times two charts from the core: "Kurs Historikk" for 10 securities over 20 points on a
// price history of 1,000,000 rows, and "Fortjeneste i forhold til index" for 50 securities
// over 20 points on a portfolio of 100,000 trades (or as many as the second argument says). Each
// runs five times (or as often as the first argument says); the medians of the time on the clock and
// of the processor time close each list: on a machine busy with other work the second shows
// what the chart itself costs.
#include "SyntheticPortfolio.h"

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

constexpr PortfolioSize kLongHistory{200, 1, 0, 0, 5000};
const QDate kFirstDay(1995, 1, 2);

QStringList tickers(int count)
{
    QStringList names;
    for (int s = 0; s < count; ++s)
        names << QStringLiteral("SYN%1").arg(s, 5, 10, QLatin1Char('0'));
    return names;
}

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
    {
        QTemporaryDir dir;
        Session session(dir.path(), prompter);
        StartSession(session);
        GenerateSyntheticPortfolio(session, kLongHistory);
        session.setToday(kFirstDay.addDays(kLongHistory.pricesPerSecurity));
        GraphCriteria criteria;
        criteria.name = graph::KursHistorikk;
        criteria.tickers = tickers(10);
        criteria.from = kFirstDay;
        criteria.points = 20;
        timeGraph(session, criteria, runs);
    }
    {
        QTemporaryDir dir;
        Session session(dir.path(), prompter);
        StartSession(session);
        GenerateSyntheticPortfolio(session, TradesPortfolio(TradesArgument(argc, argv, 2)));
        session.setToday(QDate(2020, 1, 1));
        GraphCriteria criteria;
        criteria.name = graph::FortjenesteIndex;
        // Without a price history every rate, the index's too, is the register's.
        criteria.tickers = tickers(50);
        criteria.indexSymbol = tickers(200).last();
        criteria.from = kFirstDay;
        criteria.points = 20;
        timeGraph(session, criteria, runs);
    }
    return 0;
}
