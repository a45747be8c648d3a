// Times the three heavy reports on a portfolio of 100,000 trades (or as many as the second
// argument says): 60 % lots and 40 % sale rows over 200 securities, over all years up to today, so that the lot reports sum each
// lot's sales up to the period end. Each report runs five times (or as often as the argument
// says); the medians of the time on the clock and of the processor time close the list: on a
// machine busy with other work the second shows what the report itself costs.
#include "SyntheticPortfolio.h"

#include "reports/Reports.h"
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

struct Timing {
    qint64 clock;
    qint64 processor;
};

Timing timedReport(Session &session, const QString &name)
{
    const ReportPeriod allYears{QDate(1900, 1, 1), session.today()};
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    RequestReport(session, name);
    const ReportGrid grid = LagRapport(session, allYears);
    const Timing timing{timer.elapsed(), qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC};
    out << name << ": " << timing.clock << " ms (processor " << timing.processor << " ms), " << grid.rows.size()
        << " rows\n";
    out.flush();
    return timing;
}

qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SilentPrompter prompter;
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    StartSession(session);
    GenerateSyntheticPortfolio(session, TradesPortfolio(TradesArgument(argc, argv, 2), 20));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QStringList names = {report::RealisertGevinst, report::Aksjeoversikt, report::UrealisertGevinst};
    QVector<QVector<Timing>> timings(names.size());
    for (int run = 0; run < runs; ++run)
        for (int i = 0; i < names.size(); ++i)
            timings[i] << timedReport(session, names.at(i));
    for (int i = 0; i < names.size(); ++i) {
        QVector<qint64> clock, processor;
        for (const Timing &timing : timings.at(i)) {
            clock << timing.clock;
            processor << timing.processor;
        }
        out << "median " << names.at(i) << ": " << median(clock) << " ms (processor " << median(processor) << " ms)\n";
    }
    return 0;
}
