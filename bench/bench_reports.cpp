// Times the heavy reports on the workload of 100,000 trades (or as many as the second argument
// says): "Realisert Gevinst", "Aksjeoversikt" and "Urealisert Gevinst" over all years up to
// today, so that the lot reports sum each lot's sales up to the period end, and "Detaljert til
// Selvangivelse" and the tax summary ("Skatteoppsummering") for 2023, the tax-year question
// answered with that year. Each runs five times (or as often as the first argument says); the
// medians of the time on the clock and of the processor time close the list: on a machine busy
// with other work the second shows what the report itself costs.
#include "SyntheticPortfolio.h"
#include "TradingWorkload.h"

#include "reports/Reports.h"
#include "reports/TaxSummary.h"
#include "settings/Portfolio.h"
#include "settings/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

QTextStream out(stdout);

struct Timing {
    qint64 clock;
    qint64 processor;
};

// Runs the report and tells what it gave.
Timing timed(const QString &name, const std::function<QString()> &report)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processorStart = std::clock();
    const QString gave = report();
    const Timing timing{timer.elapsed(), qint64(std::clock() - processorStart) * 1000 / CLOCKS_PER_SEC};
    out << name << ": " << timing.clock << " ms (processor " << timing.processor << " ms), " << gave << "\n";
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
    const int taxYear = kWorkloadLastDay.year();
    prompter.inputValues.insert(kTaxYearQuestion.id, QString::number(taxYear));
    QTemporaryDir dir;
    Session session(dir.path(), prompter);
    session.setToday(kWorkloadToday);
    StartSession(session);
    Workload workload;
    workload.trades = TradesArgument(argc, argv, 2);
    GenerateTradingWorkload(session, workload);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    const auto grid = [&](const QString &name) {
        return [&session, name] {
            RequestReport(session, name);
            const ReportGrid grid = LagRapport(session, {QDate(1900, 1, 1), session.today()});
            return QStringLiteral("%1 rows").arg(grid.rows.size());
        };
    };
    const QString taxReport = QStringLiteral("%1 %2").arg(report::DetaljertTilSelvangivelse).arg(taxYear);
    const QString taxSummary = QStringLiteral("%1 %2").arg(report::Skatteoppsummering).arg(taxYear);
    const std::vector<std::pair<QString, std::function<QString()>>> reports = {
        {report::RealisertGevinst, grid(report::RealisertGevinst)},
        {report::Aksjeoversikt, grid(report::Aksjeoversikt)},
        {report::UrealisertGevinst, grid(report::UrealisertGevinst)},
        {taxReport, grid(report::DetaljertTilSelvangivelse)},
        {taxSummary,
         [&session] {
             const TaxSummaryFigures figures = LagSkatteoppsummering(session);
             return QStringLiteral("year %1, gains %2, losses %3").arg(figures.year).arg(figures.gains, 0, 'f', 2)
                 .arg(figures.losses, 0, 'f', 2);
         }},
    };
    std::vector<QVector<Timing>> timings(reports.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < reports.size(); ++i)
            timings[i] << timed(reports[i].first, reports[i].second);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        QVector<qint64> clock, processor;
        for (const Timing &timing : timings[i]) {
            clock << timing.clock;
            processor << timing.processor;
        }
        out << "median " << reports[i].first << ": " << median(clock) << " ms (processor " << median(processor)
            << " ms)\n";
    }
    return 0;
}
